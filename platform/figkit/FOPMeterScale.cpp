#include "figkit/FOPMeterScale.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "mfc/NumberText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_SERIAL(CFOPMeterScale, CObject, 0)
IMPLEMENT_SERIAL(CFOPMeterEllipticalScale, CFOPMeterScale, 0)

namespace
{
const int kScaleVersion = 1;
const int kMaxTicks = 400;
const int kStyleMax[CFOPMeterScale::STYLE_COUNT] = {4, 4, 4, 3, 6};

double Radians(double deg)
{
    return deg * std::numbers::pi / 180.0;
}

void RefuseScale(CArchive& ar)
{
    AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

bool Meet(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Numbers too close to read: every second, fourth, fifth... one is kept, the first and the last
// among them, at the least stride where none runs into the next (nor, round a ring, the last into
// the first). Where no even stride serves, each number that would run into the one kept before is
// left out, but for the last, which takes that one's place unless it comes back to the first.
void LeaveOutCrowded(std::vector<FOPScaleLabel>& labels, BOOL bRing)
{
    const size_t n = labels.size();
    // Two numbers closer than a small gap read as one.
    const auto near = [](const CRect& a, CRect b)
    {
        b.InflateRect(3, 1);
        return Meet(a, b);
    };
    const auto clear = [&](const std::vector<FOPScaleLabel>& kept)
    {
        for (size_t i = 1; i < kept.size(); ++i)
            if (near(kept[i - 1].rcText, kept[i].rcText))
                return false;
        return !bRing || kept.size() < 2 || !near(kept.front().rcText, kept.back().rcText);
    };
    if (n < 2 || clear(labels))
        return;
    std::vector<FOPScaleLabel> kept;
    for (size_t stride = 2; stride < n; ++stride)
    {
        if ((n - 1) % stride != 0)
            continue;
        kept.clear();
        for (size_t i = 0; i < n; i += stride)
            kept.push_back(labels[i]);
        if (clear(kept))
        {
            labels.swap(kept);
            return;
        }
    }
    kept.clear();
    for (size_t i = 0; i < n; ++i)
    {
        if (!kept.empty() && near(kept.back().rcText, labels[i].rcText))
        {
            if (i + 1 < n || kept.size() < 2)
                continue;
            kept.pop_back();
        }
        kept.push_back(labels[i]);
    }
    // Round a ring the last may come back to the first.
    if (bRing && kept.size() >= 2 && near(kept.front().rcText, kept.back().rcText))
        kept.pop_back();
    labels.swap(kept);
}

// A number under what the gauge draws over its scale, or past what the gauge may paint, is left out
// rather than half shown.
void LeaveOutCovered(std::vector<FOPScaleLabel>& labels, const CRect& rcKeepOut, const CRect& rcKeepIn)
{
    const auto outside = [&](const CRect& rc)
    {
        return !rcKeepIn.IsRectEmpty() && (rc.left < rcKeepIn.left || rc.top < rcKeepIn.top ||
                                           rc.right > rcKeepIn.right || rc.bottom > rcKeepIn.bottom);
    };
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [&](const FOPScaleLabel& label) {
                                    return (!rcKeepOut.IsRectEmpty() && Meet(label.rcText, rcKeepOut)) ||
                                           outside(label.rcText);
                                }),
                 labels.end());
}
} // namespace

CFOPMeterScale::CFOPMeterScale() = default;

int CFOPMeterScale::GetStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < STYLE_COUNT ? m_aStyles[nIndex] : 0;
}

void CFOPMeterScale::SetStyle(int nIndex, int nValue)
{
    // A value outside the member's range keeps the style it had.
    if (nIndex >= 0 && nIndex < STYLE_COUNT && nValue >= 0 && nValue <= kStyleMax[nIndex])
        m_aStyles[nIndex] = nValue;
}

double CFOPMeterScale::ValueToFraction(double dValue) const
{
    // An infinity stands past its end of the scale as a huge value does; NaN has no place on it
    // (an indicator draws no reading for it) and is taken as the start.
    if (std::isnan(dValue))
        return 0.0;
    if (m_nMaximum == m_nMinimum)
        return dValue > m_nMaximum ? 1.0 : 0.0;
    const double f = (dValue - m_nMinimum) / (double(m_nMaximum) - m_nMinimum);
    return std::clamp(f, 0.0, 1.0);
}

double CFOPMeterScale::FractionToValue(double dFraction) const
{
    return m_nMinimum + (double(m_nMaximum) - m_nMinimum) * dFraction;
}

CPoint CFOPMeterScale::ValueToPoint(double dValue, int nSide) const
{
    if (!m_pHost)
        return CPoint(0, 0);
    const CPoint a = m_pHost->GetMeterStartPoint();
    const CPoint b = m_pHost->GetMeterEndPoint();
    const double f = ValueToFraction(dValue);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // The side is to the right when walking from the start to the end.
    const double sx = len > 0 ? -dy / len : 0.0, sy = len > 0 ? dx / len : 0.0;
    return CPoint(CFODrawHelper::RoundValue(a.x + dx * f - sx * nSide),
                  CFODrawHelper::RoundValue(a.y + dy * f - sy * nSide));
}

double CFOPMeterScale::PointToValue(CPoint point) const
{
    if (!m_pHost)
        return m_nMinimum;
    const CPoint a = m_pHost->GetMeterStartPoint();
    const CPoint b = m_pHost->GetMeterEndPoint();
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0.0)
        return m_nMinimum;
    const double f = ((point.x - a.x) * dx + (point.y - a.y) * dy) / len2;
    return FractionToValue(f);
}

double CFOPMeterScale::TickStep() const
{
    const double span = double(m_nMaximum) - m_nMinimum;
    if (!(m_dTickUnit > 0.0) || !std::isfinite(m_dTickUnit) || span <= 0.0)
        return 0.0;
    // A range too wide for its unit takes every 2nd, 5th, 10th, 20th... tick, so that the ticks
    // still run to its end.
    double step = m_dTickUnit;
    for (int k = 0; span / step > kMaxTicks && std::isfinite(step); ++k)
        step = m_dTickUnit * (k % 3 == 0 ? 2 : k % 3 == 1 ? 5 : 10) * std::pow(10.0, k / 3);
    return step;
}

int CFOPMeterScale::TickCount() const
{
    const double step = TickStep();
    if (!(step > 0.0) || !std::isfinite(step))
        return 0;
    const double span = double(m_nMaximum) - m_nMinimum;
    return int(std::min(double(kMaxTicks), std::floor(span / step + 1e-9))) + 1;
}

CString CFOPMeterScale::FormatLabel(double dValue) const
{
    return AfxFormatNumber(dValue, GetStyle(4));
}

CRect CFOPMeterScale::TextBox(CDC* pDC, const CString& strText, int x, int y, UINT nAlign)
{
    TEXTMETRIC tm = {};
    pDC->GetTextMetrics(&tm);
    const int width = pDC->GetTextExtent(strText).cx;
    int left = x;
    if ((nAlign & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (nAlign & TA_RIGHT)
        left = x - width;
    int baseline = y + tm.tmAscent;
    if ((nAlign & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (nAlign & TA_BOTTOM)
        baseline = y - tm.tmDescent;
    return CRect(left, baseline - tm.tmAscent, left + width, baseline + tm.tmDescent);
}

std::vector<FOPScaleLabel> CFOPMeterScale::GetLabels(CDC* pDC) const
{
    std::vector<FOPScaleLabel> labels;
    if (!pDC || !m_pHost || GetStyle(3) == 0)
        return labels;
    const int ticks = TickCount();
    const int freq = std::max(1, m_nMajorFrequency);
    // The numbers start just past the major ticks, on the side away from a bar indicator.
    const int len = 2 + 2 * GetStyle(2);
    for (int i = 0; i < ticks; i += freq)
    {
        const double v = m_nMinimum + i * TickStep();
        const CString text = FormatLabel(v);
        const CPoint p = ValueToPoint(v, -len - 3);
        labels.push_back({v, text, TextBox(pDC, text, p.x, p.y + 4, TA_LEFT | TA_BASELINE)});
    }
    LeaveOutCrowded(labels, FALSE);
    LeaveOutCovered(labels, m_rcKeepOut, m_rcKeepIn);
    return labels;
}

void CFOPMeterScale::DrawLabels(CDC* pDC) const
{
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    for (const FOPScaleLabel& label : GetLabels(pDC))
        pDC->TextOut(label.rcText.left, label.rcText.top, label.strText);
    pDC->SetTextAlign(oldAlign);
}

void CFOPMeterScale::Draw(CDC* pDC)
{
    if (!pDC || !m_pHost)
        return;
    const CPoint a = m_pHost->GetMeterStartPoint();
    const CPoint b = m_pHost->GetMeterEndPoint();
    CPen pen(PS_SOLID, 1, m_crScale);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(a);
    pDC->LineTo(b);
    const int ticks = TickCount();
    const int freq = std::max(1, m_nMajorFrequency);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(m_crLabel);
    // Ticks and numbers go to the right of the line as it runs from foot to head (a bar indicator
    // stands on the other side).
    for (int i = 0; i < ticks && GetStyle(0) != 0; ++i)
    {
        const double v = m_nMinimum + i * TickStep();
        const int len = 2 + 2 * (i % freq == 0 ? GetStyle(2) : GetStyle(1));
        pDC->MoveTo(ValueToPoint(v, 0));
        pDC->LineTo(ValueToPoint(v, -len));
    }
    DrawLabels(pDC);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}

void CFOPMeterScale::Serialize(CArchive& ar)
{
    FOSerializeVersion(ar, kScaleVersion);
    if (ar.IsStoring())
    {
        ar << LONG(m_nMinimum) << LONG(m_nMaximum) << m_dTickUnit << LONG(m_nMajorFrequency)
           << DWORD(m_crScale) << DWORD(m_crLabel);
        for (int s : m_aStyles)
            ar << LONG(s);
        return;
    }
    LONG mn, mx, freq;
    double unit;
    DWORD c1, c2;
    ar >> mn >> mx >> unit >> freq >> c1 >> c2;
    if (!std::isfinite(unit) || freq < 0)
        RefuseScale(ar);
    m_nMinimum = int(mn);
    m_nMaximum = int(mx);
    m_dTickUnit = unit;
    m_nMajorFrequency = int(freq);
    m_crScale = c1;
    m_crLabel = c2;
    for (int i = 0; i < STYLE_COUNT; ++i)
    {
        LONG s;
        ar >> s;
        if (s < 0 || s > kStyleMax[i])
            RefuseScale(ar);
        m_aStyles[i] = int(s);
    }
}

// Elliptical scale

double CFOPMeterEllipticalScale::ValueToAngle(double dValue) const
{
    // The scale's angles run clockwise on the screen; the result counts the other way.
    return -(m_dStartAngle + m_dSweepAngle * ValueToFraction(dValue));
}

CPoint CFOPMeterEllipticalScale::GetCentre() const
{
    return m_pHost ? m_pHost->GetMeterRect().CenterPoint() : CPoint(0, 0);
}

int CFOPMeterEllipticalScale::GetRadius() const
{
    if (!m_pHost)
        return 0;
    const CRect rc = m_pHost->GetMeterRect();
    return std::max(0, std::min(rc.Width(), rc.Height()) / 2);
}

CPoint CFOPMeterEllipticalScale::ValueToRadiusPoint(double dValue, double dRadiusFraction) const
{
    const CPoint c = GetCentre();
    const double a = Radians(ValueToAngle(dValue));
    const double r = GetRadius() * dRadiusFraction;
    return CPoint(CFODrawHelper::RoundValue(c.x + r * std::cos(a)),
                  CFODrawHelper::RoundValue(c.y - r * std::sin(a)));
}

CPoint CFOPMeterEllipticalScale::ValueToPoint(double dValue, int) const
{
    return ValueToRadiusPoint(dValue, 0.9);
}

double CFOPMeterEllipticalScale::PointToValue(CPoint point) const
{
    const CPoint c = GetCentre();
    if (point == c || m_dSweepAngle == 0.0 || !std::isfinite(m_dSweepAngle))
        return m_nMinimum;
    // Clockwise on the screen, like the scale's angles.
    const double deg = std::atan2(double(point.y - c.y), double(point.x - c.x)) * 180.0 / std::numbers::pi;
    double d = std::fmod(deg - m_dStartAngle, 360.0);
    if (d < 0)
        d += 360.0;
    const double sweep = std::fabs(m_dSweepAngle);
    // In the gap past the end: the nearer end.
    if (d > sweep)
        d = (d - sweep) < (360.0 - d) ? sweep : 0.0;
    return FractionToValue(d / sweep);
}

std::vector<FOPScaleLabel> CFOPMeterEllipticalScale::GetLabels(CDC* pDC) const
{
    std::vector<FOPScaleLabel> labels;
    if (!pDC || !m_pHost || GetStyle(3) == 0 || GetRadius() < 40)
        return labels;
    const int ticks = TickCount();
    const int freq = std::max(1, m_nMajorFrequency);
    const double r = GetRadius();
    for (int i = 0; i < ticks; i += freq)
    {
        const double v = m_nMinimum + i * TickStep();
        const CString text = FormatLabel(v);
        // Centred on its point of the ring, at two thirds of the radius; a wide number comes nearer
        // the middle until its far corner keeps inside the ticks (t solves
        // |(|cos a| t + w/2, |sin a| t + h/2)| = 0.76 r).
        const CRect size = TextBox(pDC, text, 0, 0, TA_LEFT | TA_TOP);
        const double w = size.Width(), h = size.Height(), a = Radians(ValueToAngle(v));
        const double b = std::fabs(std::cos(a)) * w + std::fabs(std::sin(a)) * h, limit = 0.76 * r;
        const double t = (std::sqrt(std::max(0.0, b * b - (w * w + h * h) + 4 * limit * limit)) - b) / 2;
        const CPoint p = ValueToRadiusPoint(v, std::clamp(t / r, 0.45, 0.66));
        const CPoint corner(p.x - size.Width() / 2, p.y - size.Height() / 2);
        labels.push_back({v, text, size + corner});
        // A ring too small for its numbers shows only its ticks.
        if (w > 0.55 * r)
            return {};
    }
    LeaveOutCrowded(labels, TRUE);
    LeaveOutCovered(labels, m_rcKeepOut, m_rcKeepIn);
    return labels;
}

int CFOPMeterEllipticalScale::GetLabelClearance(CDC* pDC) const
{
    const CPoint c = GetCentre();
    double nearest = 1e9;
    for (const FOPScaleLabel& label : GetLabels(pDC))
    {
        // The nearest point of the number's box (its far edge is exclusive).
        const double dx =
            std::max({double(label.rcText.left - c.x), 0.0, double(c.x - label.rcText.right + 1)});
        const double dy =
            std::max({double(label.rcText.top - c.y), 0.0, double(c.y - label.rcText.bottom + 1)});
        nearest = std::min(nearest, std::hypot(dx, dy));
    }
    return int(std::min(nearest, 1e9));
}

void CFOPMeterEllipticalScale::Draw(CDC* pDC)
{
    if (!pDC || !m_pHost || GetRadius() < 4)
        return;
    const CPoint c = GetCentre();
    const int r = GetRadius();
    // The ring the scale stands on.
    const CRect ring(c.x - r, c.y - r, c.x + r, c.y + r);
    CFODrawHelper::FillEllipse(pDC, ring, m_crScale, m_crScale, m_nScaleStyle == 0 ? 0 : 1);
    CPen pen(PS_SOLID, 1, m_crLabel);
    CPen* old = pDC->SelectObject(&pen);
    const int ticks = TickCount();
    const int freq = std::max(1, m_nMajorFrequency);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(m_crLabel);
    // Minor ticks closer than 3 pixels on the ring would only blur it.
    const double spacing =
        ticks > 1 ? 2.0 * std::numbers::pi * r * std::fabs(m_dSweepAngle) / 360.0 / (ticks - 1) : 0;
    const bool minors = spacing >= 3.0;
    for (int i = 0; i < ticks; ++i)
    {
        const double v = m_nMinimum + i * TickStep();
        const bool major = i % freq == 0;
        if (!major && !minors)
            continue;
        pDC->MoveTo(ValueToRadiusPoint(v, major ? 0.78 : 0.84));
        pDC->LineTo(ValueToRadiusPoint(v, 0.92));
    }
    DrawLabels(pDC);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}

void CFOPMeterEllipticalScale::Serialize(CArchive& ar)
{
    CFOPMeterScale::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_dStartAngle << m_dSweepAngle << LONG(m_nScaleStyle);
        return;
    }
    double start, sweep;
    LONG style;
    ar >> start >> sweep >> style;
    if (!std::isfinite(start) || !std::isfinite(sweep) || std::fabs(sweep) > 360.0)
        RefuseScale(ar);
    m_dStartAngle = start;
    m_dSweepAngle = sweep;
    m_nScaleStyle = int(style);
}
