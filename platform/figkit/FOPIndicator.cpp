#include "figkit/FOPIndicator.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOPMeterScale.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "mfc/FitText.h"
#include "mfc/NumberText.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CFOPIndicator, CObject, 0)
IMPLEMENT_SERIAL(CFOPIndicatorKnob, CFOPIndicator, 0)
IMPLEMENT_SERIAL(CFOPIndicatorNumber, CFOPIndicator, 0)
IMPLEMENT_SERIAL(CFOPIndicatorElliptical, CFOPIndicator, 0)
IMPLEMENT_SERIAL(CFOPIndicatorBar, CFOPIndicator, 0)

namespace
{
const int kIndicatorVersion = 1;

void RefuseIndicator(CArchive& ar)
{
    AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

double ReadFinite(CArchive& ar)
{
    double d;
    ar >> d;
    if (!std::isfinite(d))
        RefuseIndicator(ar);
    return d;
}

const CFOPMeterEllipticalScale* AsElliptical(const CFOPMeterScale* pScale)
{
    return dynamic_cast<const CFOPMeterEllipticalScale*>(pScale);
}

// A radius of a round indicator's part, made smaller where the scale's numbers come nearer: the
// part stays two pixels clear of them.
int ClearOfNumbers(CDC* pDC, const CFOPMeterEllipticalScale* pScale, int nRadius)
{
    return std::max(0, std::min(nRadius, pScale->GetLabelClearance(pDC) - 2));
}

// The widest half width, at most nHalf, of a box centred on x over the rows [top, bottom) that meets
// no number (with a pixel to spare) and stays in the bounds (the ellipse in them when round).
int ClearHalfWidth(const std::vector<FOPScaleLabel>& labels, const CRect& bounds, BOOL bRound, int x, int top,
                   int bottom, int nHalf)
{
    if (top < bounds.top || bottom > bounds.bottom)
        return 0;
    int half = std::min({nHalf, x - int(bounds.left), int(bounds.right) - x});
    if (bRound)
    {
        const double a = bounds.Width() / 2.0, b = bounds.Height() / 2.0;
        const double cx = bounds.left + a, cy = bounds.top + b;
        const double dy = std::max(std::fabs(top - cy), std::fabs(bottom - cy));
        if (b <= 0 || dy >= b)
            return 0;
        half = std::min(half, int(a * std::sqrt(1.0 - (dy / b) * (dy / b)) - std::fabs(x - cx)));
    }
    for (const FOPScaleLabel& label : labels)
    {
        CRect r = label.rcText;
        r.InflateRect(1, 1);
        if (r.top >= bottom || r.bottom <= top)
            continue;
        if (r.right <= x)
            half = std::min(half, x - int(r.right));
        else if (r.left >= x)
            half = std::min(half, int(r.left) - x);
        else
            return 0;
    }
    return half;
}
} // namespace

double CFOPIndicator::Quantize(double dValue) const
{
    const double u = m_dQuantizeUnit;
    if (!(u > 0.0) || !std::isfinite(u) || !std::isfinite(dValue))
        return dValue;
    return std::round(dValue / u) * u;
}

void CFOPIndicator::AddPhase(double dStart, double dEnd, COLORREF crColor)
{
    if (int(m_aPhases.size()) < MAX_PHASES)
        m_aPhases.push_back({dStart, dEnd, crColor});
}

COLORREF CFOPIndicator::PhaseColorAt(double dValue, COLORREF crDefault) const
{
    for (const FOPIndicatorPhase& p : m_aPhases)
        if (dValue >= std::min(p.dStart, p.dEnd) && dValue <= std::max(p.dStart, p.dEnd))
            return p.crColor;
    return crDefault;
}

void CFOPIndicator::Draw(CDC*, const CFOPMeterScale*) {}

void CFOPIndicator::Serialize(CArchive& ar)
{
    FOSerializeVersion(ar, kIndicatorVersion);
    if (ar.IsStoring())
    {
        ar << m_dValue << m_dQuantizeUnit << LONG(m_aPhases.size());
        for (const FOPIndicatorPhase& p : m_aPhases)
            ar << p.dStart << p.dEnd << DWORD(p.crColor);
        return;
    }
    ar >> m_dValue;
    m_dQuantizeUnit = ReadFinite(ar);
    LONG count;
    ar >> count;
    if (count < 0 || count > MAX_PHASES)
        RefuseIndicator(ar);
    m_aPhases.clear();
    for (LONG i = 0; i < count; ++i)
    {
        FOPIndicatorPhase p;
        p.dStart = ReadFinite(ar);
        p.dEnd = ReadFinite(ar);
        DWORD cr;
        ar >> cr;
        p.crColor = cr;
        m_aPhases.push_back(p);
    }
}

// Knob

int CFOPIndicatorKnob::GetKnobRadius(CDC* pDC, const CFOPMeterScale* pScale) const
{
    const CFOPMeterEllipticalScale* scale = AsElliptical(pScale);
    if (!pDC || !scale || scale->GetRadius() < 4)
        return 0;
    return ClearOfNumbers(pDC, scale, scale->GetRadius() * 55 / 100);
}

void CFOPIndicatorKnob::Draw(CDC* pDC, const CFOPMeterScale* pScale)
{
    const CFOPMeterEllipticalScale* scale = AsElliptical(pScale);
    const int r = GetKnobRadius(pDC, pScale);
    if (r < 2)
        return;
    const CPoint c = scale->GetCentre();
    const CRect knob(c.x - r, c.y - r, c.x + r, c.y + r);
    // The face lit from the top left.
    CFODrawHelper::FillEllipse(pDC, knob, gfxData.m_crBtnHilite, gfxData.m_crBtnFace,
                               FO_BRUSH_GRADIENT_FIRST + 2);
    CPen rim(PS_SOLID, 1, gfxData.m_crBtnShadow);
    CPen* old = pDC->SelectObject(&rim);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(&knob);
    pDC->SelectObject(oldBrush);
    CPen mark(PS_SOLID, std::max(2, r / 12), RGB(200, 0, 0));
    pDC->SelectObject(&mark);
    // The mark on the knob, from near its middle to near its rim; none for a value that is not a
    // number.
    const double f = double(r) / scale->GetRadius();
    if (HasReading())
    {
        pDC->MoveTo(scale->ValueToRadiusPoint(m_dValue, f * 0.27));
        pDC->LineTo(scale->ValueToRadiusPoint(m_dValue, f * 0.91));
    }
    pDC->SelectObject(old);
}

// Number

CString CFOPIndicatorNumber::FormatValue() const
{
    return AfxFormatNumber(m_dValue, m_dQuantizeUnit >= 1.0 ? 0 : 2);
}

CRect CFOPIndicatorNumber::GetBoxRect(CDC* pDC, const CFOPMeterScale* pScale) const
{
    if (!pDC || !pScale || !pScale->GetMeterShape())
        return CRect();
    const IFOPMeterHost* host = pScale->GetMeterShape();
    const CRect meter = host->GetMeterRect();
    const int cx = std::min(int(m_szBox.cx), meter.Width() / 2);
    const int cy = std::min(int(m_szBox.cy), meter.Height() / 5);
    if (cx < 4 || cy < 4)
        return CRect();
    const CPoint c = meter.CenterPoint();
    const int top = c.y + meter.Height() / 2 - meter.Height() / 5 - cy / 2;
    const CRect placed(c.x - cx / 2, top, c.x - cx / 2 + cx, top + cy);
    const std::vector<FOPScaleLabel> labels = pScale->GetLabels(pDC);
    if (labels.empty())
        return placed;
    // Where it would cover a number it moves the least it must, down before up but not above the
    // middle, giving up height and width where it must, down to what its text needs.
    TEXTMETRIC tm = {};
    pDC->GetTextMetrics(&tm);
    const int minCy = std::min(cy, int(tm.tmHeight) + 2);
    const int minHalf = std::min(cx / 2, int(pDC->GetTextExtent(L"-000").cx) / 2 + 2);
    const CRect bounds = host->GetMeterBounds();
    const BOOL round = AsElliptical(pScale) != nullptr;
    for (int d = 0; d <= meter.Height(); ++d)
        for (const int y : {top + d, top - d})
            for (int h = cy; h >= minCy && y >= c.y; --h)
            {
                const int half = ClearHalfWidth(labels, bounds, round, c.x, y, y + h, cx / 2);
                if (half >= minHalf)
                    return CRect(c.x - half, y, c.x + half, y + h);
            }
    // Nowhere clear: where it was.
    return placed;
}

void CFOPIndicatorNumber::Draw(CDC* pDC, const CFOPMeterScale* pScale)
{
    CRect box = GetBoxRect(pDC, pScale);
    if (box.IsRectEmpty())
        return;
    pDC->FillSolidRect(&box, m_crBack);
    pDC->Draw3dRect(&box, gfxData.m_crBtnShadow, gfxData.m_crBtnHilite);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldText = pDC->SetTextColor(m_crText);
    // Inside its bevel: the whole value, smaller where it must be, or "###".
    box.DeflateRect(1, 1);
    AfxDrawFitText(pDC, FormatValue(), box, DT_CENTER | DT_VCENTER);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(oldMode);
}

void CFOPIndicatorNumber::Serialize(CArchive& ar)
{
    CFOPIndicator::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << LONG(m_szBox.cx) << LONG(m_szBox.cy) << DWORD(m_crBack) << DWORD(m_crText);
        return;
    }
    LONG cx, cy;
    DWORD back, text;
    ar >> cx >> cy >> back >> text;
    if (cx < 0 || cy < 0 || cx > 10000 || cy > 10000)
        RefuseIndicator(ar);
    m_szBox = CSize(cx, cy);
    m_crBack = back;
    m_crText = text;
}

// Elliptical

void CFOPIndicatorElliptical::GetRadii(CDC* pDC, const CFOPMeterScale* pScale, int& nBandInner,
                                       int& nBandOuter, int& nHub) const
{
    nBandInner = nBandOuter = nHub = 0;
    const CFOPMeterEllipticalScale* scale = AsElliptical(pScale);
    if (!pDC || !scale || scale->GetRadius() < 4)
        return;
    const int r = scale->GetRadius();
    // A band between 60 % and 72 % of the radius, moved inwards as far as the numbers need.
    nBandOuter = ClearOfNumbers(pDC, scale, r * 72 / 100);
    nBandInner = std::max(0, nBandOuter - r * 12 / 100);
    nHub = ClearOfNumbers(pDC, scale, std::max(2, r / 12));
}

void CFOPIndicatorElliptical::Draw(CDC* pDC, const CFOPMeterScale* pScale)
{
    const CFOPMeterEllipticalScale* scale = AsElliptical(pScale);
    if (!pDC || !scale || scale->GetRadius() < 4)
        return;
    int inner, outer, hub;
    GetRadii(pDC, pScale, inner, outer, hub);
    const double fInner = double(inner) / scale->GetRadius(), fOuter = double(outer) / scale->GetRadius();
    CPen none(PS_NULL, 0, COLORREF(0));
    CPen* old = pDC->SelectObject(&none);
    for (const FOPIndicatorPhase& p : m_aPhases)
    {
        const double from = std::max(p.dStart, double(scale->GetMinimum()));
        const double to = std::min(p.dEnd, double(scale->GetMaximum()));
        if (!(to > from))
            continue;
        // About one corner every 4 pixels of the ring.
        const int steps = std::clamp(scale->GetRadius() / 4, 4, 24);
        std::vector<POINT> pts;
        for (int i = 0; i <= steps; ++i)
            pts.push_back(scale->ValueToRadiusPoint(from + (to - from) * i / steps, fOuter));
        for (int i = steps; i >= 0; --i)
            pts.push_back(scale->ValueToRadiusPoint(from + (to - from) * i / steps, fInner));
        CBrush brush(p.crColor);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        pDC->Polygon(pts.data(), int(pts.size()));
        pDC->SelectObject(oldBrush);
    }
    const CPoint c = scale->GetCentre();
    CPen needle(PS_SOLID, std::max(2, scale->GetRadius() / 30), RGB(32, 32, 32));
    pDC->SelectObject(&needle);
    if (HasReading())
    {
        pDC->MoveTo(c);
        pDC->LineTo(scale->ValueToRadiusPoint(m_dValue, 0.85));
    }
    CBrush hubBrush(RGB(32, 32, 32));
    CBrush* oldBrush = pDC->SelectObject(&hubBrush);
    pDC->Ellipse(c.x - hub, c.y - hub, c.x + hub, c.y + hub);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(old);
}

// Bar

void CFOPIndicatorBar::Draw(CDC* pDC, const CFOPMeterScale* pScale)
{
    if (!pDC || !pScale || !pScale->GetMeterShape())
        return;
    const double w = std::isfinite(m_dBarWidth) ? std::clamp(m_dBarWidth, 1.0, 200.0) : 1.0;
    const int half = std::max(1, int(w / 2));
    auto band = [&](double from, double to, int nSide, int nWidth, COLORREF cr)
    {
        const CPoint a0 = pScale->ValueToPoint(from, nSide), a1 = pScale->ValueToPoint(from, nSide + nWidth);
        const CPoint b0 = pScale->ValueToPoint(to, nSide), b1 = pScale->ValueToPoint(to, nSide + nWidth);
        const POINT pts[4] = {a0, b0, b1, a1};
        CFODrawHelper::FillPoly(pDC, pts, 4, cr, cr, FO_BRUSH_SOLID);
    };
    // The scale's ticks and numbers stand on one side of its line, the bar on the other, a gap
    // from the line, and the phases as a thin strip beyond the bar: the bar never covers a number.
    const int gap = 2;
    for (const FOPIndicatorPhase& p : m_aPhases)
        band(p.dStart, p.dEnd, gap + 2 * half + 2, std::max(2, half / 2), p.crColor);
    const double lo = pScale->GetMinimum();
    const double v = pScale->FractionToValue(pScale->ValueToFraction(m_dValue));
    // No reading: neither the bar nor its track, which would read as the bottom of the scale.
    if (!HasReading())
        return;
    band(lo, pScale->GetMaximum(), gap, 2 * half, gfxData.m_crBtnShadow);
    if (v > lo)
        band(lo, v, gap, 2 * half, PhaseColorAt(v, RGB(0, 128, 0)));
}

void CFOPIndicatorBar::Serialize(CArchive& ar)
{
    CFOPIndicator::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dBarWidth;
    else
        m_dBarWidth = ReadFinite(ar);
}
