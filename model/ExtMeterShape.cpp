/*
 * Draws a dial meter and animates it. The scale's ends, m_dMinValue and m_dMaxValue, follow the
 * base's min and max value: SetRange writes both, and SyncRange copies them after a load or a
 * change to either property. Each paint goes through DrawBody. There DrawMeterScale stores the
 * pivot, radii, band points, read-out frame, font and text height in members. DrawMeterNeedle,
 * DrawMeterValue, TextAnchors and GetTextRects read those members, so they rely on a scale drawn
 * earlier. The timer sweeps the needle with AnimateStep until SetCurrentValue sets m_bShowValue;
 * after that neither ticks nor DoAnimate move it.
 */
#include "model/ExtMeterShape.h"

#include "figkit/FOOwnReach.h"
#include "figkit/FOPMeterScale.h"
#include "mfc/Archive.h"
#include "mfc/FitText.h"
#include "mfc/NumberText.h"
#include "mfc/SysColor.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CExtMeterShape, CFODrawPortsShape, 0)

namespace
{
// Radians per degree: atan(1) is a quarter of pi, so times 4 and divided by 180.
const double kDegree = std::atan(1.0) * 4 / 180;

int Round(double v)
{
    // Non-finite input gives 0. The clamp to ±1e9 keeps the int conversion in range, and halves
    // round away from zero: 2.5 gives 3, -2.5 gives -3.
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -1.0e9, 1.0e9);
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

// Shared by both constructors; the copy constructor applies it before assigning.
void Defaults(CExtMeterShape& m)
{
    m.SetBkColor(RGB(255, 204, 0));
    m.SetType(607);
}
} // namespace

CExtMeterShape::CExtMeterShape()
{
    Defaults(*this);
}

CExtMeterShape::CExtMeterShape(const CExtMeterShape& src) : CFODrawPortsShape()
{
    Defaults(*this);
    *this = src;
}

CExtMeterShape::~CExtMeterShape()
{
    m_timer.Stop(this);
}

CExtMeterShape& CExtMeterShape::operator=(const CExtMeterShape& src)
{
    CFODrawPortsShape::operator=(src);
    m_dValue = src.m_dValue;
    m_dMaxValue = src.m_dMaxValue;
    m_dMinValue = src.m_dMinValue;
    m_nScaleDecimals = src.m_nScaleDecimals;
    m_nValueDecimals = src.m_nValueDecimals;
    m_strUnits = src.m_strUnits;
    m_crNeedle = src.m_crNeedle;
    // Stops only this shape's own timer. m_bShowValue, the sweep step and the position are not
    // copied, so they keep this shape's values.
    m_timer.Stop(this);
    return *this;
}

CFODrawShape* CExtMeterShape::Copy() const
{
    return new CExtMeterShape(*this);
}

void CExtMeterShape::Create(CRect& rcPos, CString strCaption)
{
    XVKSetCornerPoints(this, rcPos);
    CFODrawPortsShape::Create(rcPos, strCaption);
    // Create resets the value and clears m_bShowValue, so a newly created meter sweeps again when
    // animation is on.
    m_dValue = 0.0;
    m_bShowValue = FALSE;
    // Writes both the base's value range and the meter's own ends, so the editor and the scale
    // start from the same range.
    SetRange(-5.0, 5.0);
    m_nScaleDecimals = 1;
    m_nValueDecimals = 3;
    m_strUnits = L"Volts";
    m_crNeedle = 255;
    CreateDefaultPort(0.5, 0.5);
    UpdateComp();
}

void CExtMeterShape::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    // The meter's own ends are not in the file; after a load they come from the range the base
    // read.
    if (ar.IsLoading())
        SyncRange();
}

void CExtMeterShape::OnPropertyChange(int nPropId, CFOBaseProperties* pProps)
{
    CFODrawPortsShape::OnPropertyChange(nPropId, pProps);
    if (nPropId == FO_PROP_MIN_VALUE || nPropId == FO_PROP_MAX_VALUE)
        SyncRange();
}

void CExtMeterShape::SetRange(double dMin, double dMax)
{
    // Unlike SyncRange, this accepts the pair as given, with no order check.
    SetMinValue(dMin);
    SetMaxValue(dMax);
    m_dMinValue = dMin;
    m_dMaxValue = dMax;
}

void CExtMeterShape::SyncRange()
{
    // Only a min strictly below the max is taken. An equal or inverted pair leaves the previous
    // scale; for example, min 5 and max 5 keep -5..5.
    if (GetMinValue() < GetMaxValue())
    {
        m_dMinValue = GetMinValue();
        m_dMaxValue = GetMaxValue();
    }
}

void CExtMeterShape::SetCurrentValue(double dValue)
{
    CFODrawPortsShape::SetCurrentValue(dValue);
    // Not a number and the infinities are values too: the read-out says so, never the last one.
    if (dValue == FO_NO_VALUE)
        return;
    // Any other value, NaN included, is shown from now on and ends the sweep.
    m_bShowValue = TRUE;
    m_dValue = dValue;
}

void CExtMeterShape::SetMeterValue(double dValue)
{
    // Leaves m_bShowValue alone, so the sweep that calls this keeps running.
    m_dValue = dValue;
    UpdateControl();
}

CPoint CExtMeterShape::DialPoint(double dAngle, double dRadius) const
{
    // The y offset is subtracted because device y grows downward: 90 degrees puts the point
    // straight above the pivot.
    return CPoint(Round(m_nCenterX + dRadius * std::cos(dAngle)),
                  Round(m_nCenterY - dRadius * std::sin(dAngle)));
}

double CExtMeterShape::GetNeedleAngle() const
{
    // Example with range -5..5: the value 0 gives 5 × (−60°) / 10 + 120° = 90°, an upright needle;
    // the value 5 gives 60°, the right end.
    const double start = 120 * kDegree, end = 60 * kDegree;
    double angle;
    // A zero or non-finite span has no slope, so the needle goes to one end.
    if (m_dMaxValue == m_dMinValue || !std::isfinite(m_dMaxValue - m_dMinValue))
        angle = m_dValue > m_dMaxValue ? end : start;
    else
        angle = (m_dValue - m_dMinValue) * (end - start) / (m_dMaxValue - m_dMinValue) + start;
    // Past either end, however far (an infinity too), the needle stands at that end.
    if (std::isinf(angle))
        angle = angle < 0 ? end : start;
    else if (std::isnan(angle))
        angle = start;
    // Clamped between 60° and 120° in radians, then converted to degrees.
    return std::clamp(angle, end, start) / kDegree;
}

void CExtMeterShape::AnimateStep()
{
    m_dPosition += m_dStep;
    if (m_dMaxValue < m_dPosition)
    {
        // At an end the step's sign flips and its size stays the same.
        m_dStep = -std::fabs(m_dStep);
        m_dPosition = m_dMaxValue - m_dStep;
    }
    else if (m_dMinValue > m_dPosition)
    {
        m_dStep = std::fabs(m_dStep);
        m_dPosition = m_dMinValue + m_dStep;
    }
}

// The scale and the needle reach three eighths of the height to either side of the centre: past the
// sides of a meter narrower than three quarters of its height. A repaint covers that reach too, so a
// moving needle leaves nothing behind.
CRect CExtMeterShape::GetOwnReach() const
{
    CRect own = GetOwnRect();
    own.NormalizeRect();
    const int centre = (own.left + own.right) / 2;
    // The outer radius is h*6/8 and cos 60° is one half, so the band's ends reach h*6/8/2 to each
    // side of the centre, plus 2. With height 80 that is 32.
    const int reach = own.Height() * 6 / 8 / 2 + 2;
    CRect rc = own;
    rc.left = std::min(int(rc.left), centre - reach);
    // The +1 makes room for the rightmost pixel, because a rectangle's right edge is exclusive.
    rc.right = std::max(int(rc.right), centre + reach + 1);
    // The outline's line, as the base allows for it.
    const int grow = std::max(0, GetLineWidth()) / 2 + 2;
    rc.InflateRect(grow, grow);
    return rc;
}

CRect CExtMeterShape::GetMaxRect() const
{
    CRect rc = CFODrawPortsShape::GetMaxRect();
    const CRect reach = FOOwnRectOnCanvas(*this, GetOwnReach());
    rc.UnionRect(&rc, &reach);
    return rc;
}

void CExtMeterShape::DrawBody(CDC* pDC)
{
    // The timer is started from every paint while animation is on.
    if (XVKIsAnimationOn(this))
        DoStartTimer();
    // Own coordinates: a turned meter draws in its own box, which the DC turns.
    CRect rc = GetOwnRect();
    rc.NormalizeRect();
    // Texts wider than the meter (a long value) are cut where a repaint ends, not left behind.
    const int saved = pDC->SaveDC();
    const CRect reach = GetOwnReach();
    // The clip is set inside SaveDC and RestoreDC, so it ends with this paint and does not reach
    // later drawing on the DC.
    pDC->IntersectClipRect(&reach);
    // Fill first, then scale, needle and value, each on top of the last; the needle and the value
    // use members that the scale has just set.
    FillPoly(pDC, GetPoints(), GetPointCount(), GetBkColor(), GetPatternColor(), GetBrushType());
    DrawMeterScale(pDC, rc);
    DrawMeterNeedle(pDC);
    DrawMeterValue(pDC);
    pDC->RestoreDC(saved);
}

void CExtMeterShape::OnDrawFlat(CDC* pDC)
{
    CFODrawPortsShape::OnDrawFlat(pDC);
    DrawBody(pDC);
}

void CExtMeterShape::OnDraw3d(CDC* pDC)
{
    CFODrawPortsShape::OnDraw3d(pDC);
    DrawBody(pDC);
}

void CExtMeterShape::DrawMeterScale(CDC* pDC, const CRect& rect)
{
    const int h = rect.bottom - rect.top, w = rect.right - rect.left;
    // Example: a rect 100 wide and 80 tall at (0,0) puts the pivot at (50,75), with outer radius
    // 60 and inner radius 30.
    m_nCenterX = (rect.left + rect.right) / 2;
    m_nCenterY = rect.bottom - h / 16;
    m_nRadiusOuter = h * 6 / 8;
    m_nRadiusInner = m_nRadiusOuter / 2;
    m_dRadiansStart = 120 * kDegree;
    m_dRadiansEnd = 60 * kDegree;
    const int m = 13, n = 26;
    // The band polygon is 13 outer points from 60° to 120° in 5° steps, then 13 inner points from
    // 120° back to 60°. These use 26 of the 48 slots.
    for (int i = 0; i < m; ++i)
        m_aBand[i] = DialPoint((60 + 5 * i) * kDegree, m_nRadiusOuter);
    for (int i = 0; i < m; ++i)
        m_aBand[m + i] = DialPoint((120 - 5 * i) * kDegree, m_nRadiusInner);
    CPoint bevel[BAND_POINTS];
    // The bevel copy moves the outer edge up one and the inner edge down one, and nudges the
    // corner points sideways, so the two-tone outline sits just outside the band.
    for (int i = 0; i < n; ++i)
    {
        bevel[i] = m_aBand[i];
        bevel[i].y += i < m ? -1 : 1;
    }
    bevel[0].x += 1;
    bevel[m].x -= 1;
    bevel[n - 1].x += 1;

    m_crWindow = GetSysColor(COLOR_WINDOW);
    m_crShadow = GetSysColor(COLOR_BTNSHADOW);
    m_crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crText = GetSysColor(COLOR_BTNTEXT);

    CPen shadow(PS_SOLID, 1, m_crShadow), highlight(PS_SOLID, 1, m_crHighlight), text(PS_SOLID, 1, m_crText);
    CPen* oldPen = pDC->SelectObject(&shadow);
    pDC->MoveTo(bevel[0]);
    // Shadow along the outer arc, highlight along the inner arc and back to the start, which makes
    // the band look sunken.
    pDC->PolylineTo(bevel, m + 1);
    pDC->SelectObject(&highlight);
    pDC->PolylineTo(bevel + m, n - m);
    pDC->LineTo(bevel[0]);

    CBrush window(m_crWindow);
    CBrush* oldBrush = pDC->SelectObject(&window);
    pDC->SelectObject(&text);
    pDC->Polygon(m_aBand, n);
    const double tick = m_nRadiusOuter - (m_nRadiusOuter - m_nRadiusInner) * 0.1;
    // Ticks at 90° and 75°, then at 105° below: three ticks, each running a tenth of the band's
    // width in from the outer radius.
    for (int a = 90; a > 60; a -= 15)
    {
        pDC->MoveTo(DialPoint(a * kDegree, m_nRadiusOuter));
        pDC->LineTo(DialPoint(a * kDegree, tick));
    }
    for (int a = 105; a < 120; a += 15)
    {
        pDC->MoveTo(DialPoint(a * kDegree, m_nRadiusOuter));
        pDC->LineTo(DialPoint(a * kDegree, tick));
    }

    const int y = bevel[n - 1].y;
    m_rectValue.left = rect.left + w / 20;
    m_rectValue.right = rect.right - w / 20;
    m_rectValue.bottom = rect.bottom - w / 20;
    // The frame is the width less a twentieth on each side. Its top is 60% of the way from the
    // bottom up to the lowest inner band point.
    m_rectValue.top = rect.bottom - (rect.bottom - y) * 60 / 100;
    pDC->SelectObject(&shadow);
    // Shadow on the left and top, highlight on the right and bottom, so the frame looks sunken.
    pDC->MoveTo(m_rectValue.left, m_rectValue.bottom);
    pDC->LineTo(m_rectValue.left, m_rectValue.top);
    pDC->LineTo(m_rectValue.right, m_rectValue.top);
    pDC->SelectObject(&highlight);
    pDC->LineTo(m_rectValue.right, m_rectValue.bottom);
    pDC->LineTo(m_rectValue.left, m_rectValue.bottom);

    m_fontValue.DeleteObject();
    // The font is remade on every draw at 85% of the frame height, clamped to ±2000 before
    // CreateFont.
    const int fontHeight = std::clamp(int((m_rectValue.bottom - m_rectValue.top) * 85 / 100), -2000, 2000);
    m_fontValue.CreateFont(fontHeight, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, L"Arial");
    CFont* oldFont = pDC->SelectObject(&m_fontValue);
    TEXTMETRIC tm = {};
    pDC->GetTextMetrics(&tm);
    m_nTextHeight = tm.tmHeight;
    // The baseline sits a quarter of the text height above the frame's bottom.
    m_nValueBaseline = m_rectValue.bottom - m_nTextHeight / 4;
    m_nValueCenter = m_rectValue.left + (m_rectValue.right - m_rectValue.left) / 2;

    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(m_crText);
    CPoint ptMin, ptMax, ptUnits;
    TextAnchors(ptMin, ptMax, ptUnits);
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    pDC->TextOut(ptUnits.x, ptUnits.y, m_strUnits);
    pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    // Min is left-aligned and max right-aligned on the baselines from TextAnchors, with units
    // centred above the frame.
    pDC->TextOut(ptMin.x, ptMin.y, AfxFormatNumber(m_dMinValue, m_nScaleDecimals));
    pDC->SetTextAlign(TA_RIGHT | TA_BASELINE);
    pDC->TextOut(ptMax.x, ptMax.y, AfxFormatNumber(m_dMaxValue, m_nScaleDecimals));
    pDC->SetTextAlign(oldAlign);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CExtMeterShape::TextAnchors(CPoint& ptMin, CPoint& ptMax, CPoint& ptUnits) const
{
    CRect rect = GetOwnRect();
    rect.NormalizeRect();
    const int m = 13;
    // Labels stand a quarter of the text height above the outer arc's 90° point. Min is placed
    // midway between the rect's left and the 120° outer point, max midway between the right and
    // the 60° point.
    const int labelY = m_aBand[m / 2].y - m_nTextHeight * 25 / 100;
    ptMin = CPoint((rect.left + m_aBand[m - 1].x) / 2, labelY);
    ptMax = CPoint((rect.right + m_aBand[0].x) / 2, labelY);
    ptUnits = CPoint(m_nValueCenter, m_rectValue.top - m_nTextHeight / 4);
}

void CExtMeterShape::GetTextRects(CDC* pDC, CRect& rcMin, CRect& rcMax, CRect& rcUnits)
{
    CPoint ptMin, ptMax, ptUnits;
    TextAnchors(ptMin, ptMax, ptUnits);
    CFont* oldFont = pDC->SelectObject(&m_fontValue);
    // Same strings, font and alignments as DrawMeterScale, so the boxes match what it drew.
    rcMin = CFOPMeterScale::TextBox(pDC, AfxFormatNumber(m_dMinValue, m_nScaleDecimals), ptMin.x, ptMin.y,
                                    TA_LEFT | TA_BASELINE);
    rcMax = CFOPMeterScale::TextBox(pDC, AfxFormatNumber(m_dMaxValue, m_nScaleDecimals), ptMax.x, ptMax.y,
                                    TA_RIGHT | TA_BASELINE);
    rcUnits = CFOPMeterScale::TextBox(pDC, m_strUnits, ptUnits.x, ptUnits.y, TA_CENTER | TA_BASELINE);
    pDC->SelectObject(oldFont);
}

void CExtMeterShape::DrawMeterNeedle(CDC* pDC)
{
    // A value that is not a number has no place on the scale: no needle.
    if (std::isnan(m_dValue))
        return;
    // A thin triangle: two base points a twentieth of the inner radius to either side of the
    // pivot, and the tip on the outer radius.
    const double angle = GetNeedleAngle() * kDegree;
    const POINT pts[3] = {{m_nCenterX + m_nRadiusInner / 20, m_nCenterY},
                          DialPoint(angle, m_nRadiusOuter),
                          {m_nCenterX - m_nRadiusInner / 20, m_nCenterY}};
    CBrush brush(m_crNeedle);
    CPen pen(PS_SOLID, 1, m_crNeedle);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Polygon(pts, 3);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CExtMeterShape::DrawMeterValue(CDC* pDC)
{
    CFont* oldFont = pDC->SelectObject(&m_fontValue);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // Inside the frame's bevel, centred on it: the whole value, smaller where it must be, or "###".
    const CRect inside(m_rectValue.left + 1, m_rectValue.top, m_rectValue.right - 1, m_rectValue.bottom);
    AfxDrawFitText(pDC, AfxFormatNumber(m_dValue, m_nValueDecimals), inside, DT_CENTER, m_nValueBaseline);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
}

void CExtMeterShape::DoAddCustProp()
{
    CFODrawPortsShape::DoAddCustProp();
    XVKAddAnimationProp(this, FALSE);
}

void CExtMeterShape::SetParentWnd(CWnd* pWnd)
{
    m_timer.OnParentWnd(this, pWnd);
    CFODrawPortsShape::SetParentWnd(pWnd);
}

void CExtMeterShape::OnTimer(int nTimerId)
{
    if (!m_timer.IsMine(nTimerId))
    {
        CFODrawPortsShape::OnTimer(nTimerId);
        return;
    }
    // Once a value has reached the meter, ticks no longer move the needle.
    if (m_bShowValue)
        return;
    AnimateStep();
    SetMeterValue(m_dPosition);
}

BOOL CExtMeterShape::DoAnimate()
{
    // Returns FALSE once a value is shown. Otherwise it moves the needle one step without calling
    // UpdateControl.
    if (m_bShowValue)
        return FALSE;
    AnimateStep();
    m_dValue = m_dPosition;
    return TRUE;
}

void CExtMeterShape::DoStartTimer()
{
    m_timer.Start(this, TIMER_PERIOD, TRUE);
}
