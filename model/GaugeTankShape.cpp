/*
 * Draws a tank that hosts a level scale and a bar indicator. GetMeterScale and GetIndicator create
 * both lazily through GenMeterScale and GenIndicator, and the scale takes its range and styles
 * from the shape's properties. OnPropertyChange carries later property edits into the existing
 * scale. Drawing fills the body and top cap, then the scale and the indicator, all clipped to
 * GetOwnReach. A timer advances a demonstration level until SetCurrentValue receives a value that
 * is not a demonstration step.
 */
#include "model/GaugeTankShape.h"

#include "figkit/FOOwnReach.h"

#include "figkit/FODrawHelper.h"
#include "figkit/FOGeometry.h"
#include "figkit/FOValueProperties.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"

#include <algorithm>
#include <climits>
#include <cmath>

IMPLEMENT_SERIAL(CFOPGaugeTankShape, CFORectShape, 0)

// Tick mark, minor and major tick length, label side, label digits.
const int CFOPGaugeTankShape::kStyleProps[CFOPMeterScale::STYLE_COUNT] = {1912, 1909, 1908, 1911, 1913};

namespace
{
// NaN and infinities give 0. Other values are clamped and then truncated, so 1e10 gives INT_MAX
// and 7.9 gives 7.
int ToInt(double d)
{
    if (!std::isfinite(d))
        return 0;
    return int(std::clamp(d, double(INT_MIN), double(INT_MAX)));
}

void Defaults(CFOPGaugeTankShape& t)
{
    t.SetType(616);
    t.SetPolyObject(FALSE);
    t.SetRotateProtect(TRUE);
    t.SetBrushType(44);
    t.SetBkColor(0xF4EEF1);
    t.SetPatternColor(0x7EB5F8);
}
} // namespace

CFOPGaugeTankShape::CFOPGaugeTankShape()
{
    Defaults(*this);
    m_dCurrentValue = 0.0;
}

CFOPGaugeTankShape::CFOPGaugeTankShape(const CFOPGaugeTankShape& src) : CFORectShape()
{
    Defaults(*this);
    m_dCurrentValue = 0.0;
    *this = src;
}

CFOPGaugeTankShape::~CFOPGaugeTankShape()
{
    m_timer.Stop(this);
}

CFOPGaugeTankShape& CFOPGaugeTankShape::operator=(const CFOPGaugeTankShape& src)
{
    if (this == &src)
        return *this;
    CFORectShape::operator=(src);
    // GetMeterScale may create the scale and so is not const. The source is cast for it, and the
    // source gains a scale if it had none.
    auto& source = const_cast<CFOPGaugeTankShape&>(src);
    m_pScale.reset(source.GetMeterScale()->Copy());
    // The copied scale must point back at this shape, not at the source.
    m_pScale->SetMeterShape(this);
    // A missing indicator stays missing, and GetIndicator creates one on first use.
    m_pIndicator.reset(src.m_pIndicator ? src.m_pIndicator->Copy() : nullptr);
    return *this;
}

CFODrawShape* CFOPGaugeTankShape::Copy() const
{
    return new CFOPGaugeTankShape(*this);
}

void CFOPGaugeTankShape::Create(CRect& rcPos, CString strCaption)
{
    CFORectShape::Create(rcPos, strCaption);
}

void CFOPGaugeTankShape::ApplyStyleProps(CFOPMeterScale* pScale) const
{
    for (int i = 0; i < CFOPMeterScale::STYLE_COUNT; ++i)
    {
        // Each style starts from the scale's own value and is overwritten only when the property
        // exists.
        int v = pScale->GetStyle(i);
        if (GetPropIntValue(v, kStyleProps[i]))
            pScale->SetStyle(i, v);
    }
    COLORREF cr = pScale->GetScaleColor();
    if (GetPropColorValue(cr, PROP_SCALE_COLOR1))
        pScale->SetScaleColor(cr);
    cr = pScale->GetLabelColor();
    if (GetPropColorValue(cr, PROP_SCALE_COLOR2))
        pScale->SetLabelColor(cr);
}

CFOPMeterScale* CFOPGaugeTankShape::GenMeterScale()
{
    auto* scale = new CFOPMeterScale;
    scale->SetMinimum(ToInt(GetMinValue()));
    scale->SetMaximum(ToInt(GetMaxValue()));
    ApplyStyleProps(scale);
    return scale;
}

CFOPIndicator* CFOPGaugeTankShape::GenIndicator()
{
    auto* bar = new CFOPIndicatorBar;
    bar->AddPhase(0.0, 100.0, 0x0000FF);
    bar->SetBarWidth(10.0);
    bar->SetQuantizeUnit(20.0);
    bar->SetValue(m_dCurrentValue);
    return bar;
}

CFOPMeterScale* CFOPGaugeTankShape::GetMeterScale()
{
    // The first call builds the scale from the current range and style properties and binds it to
    // this shape.
    if (!m_pScale)
    {
        m_pScale.reset(GenMeterScale());
        m_pScale->SetMeterShape(this);
    }
    return m_pScale.get();
}

CFOPIndicator* CFOPGaugeTankShape::GetIndicator()
{
    if (!m_pIndicator)
        m_pIndicator.reset(GenIndicator());
    return m_pIndicator.get();
}

void CFOPGaugeTankShape::SetCurrentValue(double dValue)
{
    // The rectangle's value is capped at the scale maximum, but the indicator gets the raw value.
    // Example: with a maximum of 100, setting 150 stores 100 and shows 150.
    const double max = GetMeterScale()->GetMaximum();
    CFORectShape::SetCurrentValue(max < dValue ? max : dValue);
    GetIndicator()->SetValue(dValue);
    // Demonstration steps and FO_NO_VALUE never count as a value from outside.
    if (!m_bDemoStep && dValue != FO_NO_VALUE)
        m_bValueCame = TRUE;
}

void CFOPGaugeTankShape::OnPropertyChange(int nPropId, CFOBaseProperties* pProps)
{
    CFORectShape::OnPropertyChange(nPropId, pProps);
    CFOPMeterScale* scale = GetMeterScale();
    int v = 0;
    // A property's position in kStyleProps is the style index the scale uses.
    const int* style = std::find(std::begin(kStyleProps), std::end(kStyleProps), nPropId);
    if (nPropId == FO_PROP_MIN_VALUE)
        scale->SetMinimum(ToInt(GetMinValue()));
    else if (nPropId == FO_PROP_MAX_VALUE)
        scale->SetMaximum(ToInt(GetMaxValue()));
    else if (nPropId == PROP_SCALE_COLOR1 || nPropId == PROP_SCALE_COLOR2)
        ApplyStyleProps(scale);
    else if (style != std::end(kStyleProps) && GetPropIntValue(v, nPropId))
    {
        const int index = int(style - kStyleProps);
        // Out of range: the scale keeps its style.
        if (scale->GetStyle(index) == v)
            return;
        scale->SetStyle(index, v);
        if (scale->GetStyle(index) != v)
            return;
    }
    else
        return;
    // Only changes that reached the scale repaint.
    UpdateComp();
}

// The scale is laid out in own coordinates, where the tank draws: a turned tank's scale turns with it.
CRect CFOPGaugeTankShape::GetOwnBox() const
{
    CRect d = GetOwnRect();
    d.NormalizeRect();
    return d;
}

CPoint CFOPGaugeTankShape::GetMeterStartPoint() const
{
    const CRect d = GetOwnBox();
    // Example: a box from y = 0 to 200 starts the scale at y = 180, and GetMeterEndPoint ends it
    // at y = 20.
    return CPoint(CFODrawHelper::RoundValue((d.left + d.right) / 2.0), d.bottom - d.Height() / 10);
}

CPoint CFOPGaugeTankShape::GetMeterEndPoint() const
{
    const CRect d = GetOwnBox();
    return CPoint(CFODrawHelper::RoundValue((d.left + d.right) / 2.0), d.top + d.Height() / 10);
}

CRect CFOPGaugeTankShape::GetMeterRect() const
{
    CRect d = GetOwnBox();
    d.DeflateRect(20, 20);
    return d;
}

CRect CFOPGaugeTankShape::GetOwnReach() const
{
    CRect rc = GetOwnBox();
    // The caps bulge a quarter of the width above and below; the scale's numbers stand inside.
    const int reach = std::max(40, rc.Width() / 4 + 2);
    const int grow = std::max(0, GetLineWidth()) / 2 + 2;
    rc.InflateRect(grow, grow + reach);
    return rc;
}

CRect CFOPGaugeTankShape::GetMaxRect() const
{
    CRect rc = CFORectShape::GetMaxRect();
    // The repaint area is the base's, joined with the tank's reach mapped onto the canvas.
    const CRect reach = FOOwnRectOnCanvas(*this, GetOwnReach());
    rc.UnionRect(&rc, &reach);
    return rc;
}

void CFOPGaugeTankShape::GeometryUpdated(CFOArea* pArea)
{
    CFORectShape::GeometryUpdated(pArea);
    // Only an existing scale is told; one created later lays itself out from the new geometry.
    if (m_pScale)
        m_pScale->GeometryUpdated();
}

void CFOPGaugeTankShape::Serialize(CArchive& ar)
{
    CFORectShape::Serialize(ar);
    if (ar.IsStoring())
    {
        GetMeterScale()->Serialize(ar);
        GetIndicator()->Serialize(ar);
        ar << m_dCurrentValue;
        return;
    }
    // A load throws away the old scale and indicator, so fresh ones read the record. Scale,
    // indicator and value must come in the order they were stored.
    m_pScale.reset();
    GetMeterScale()->Serialize(ar);
    m_pIndicator.reset();
    GetIndicator()->Serialize(ar);
    ar >> m_dCurrentValue;
}

void CFOPGaugeTankShape::OnDrawFlat(CDC* pDC)
{
    CFORectShape::OnDrawFlat(pDC);
    if (XVKIsAnimationOn(this))
        DoStartTimer();
    const CRect r = GetOwnBox();
    const int w = r.right - r.left;
    // A tank too small for its scale's numbers leaves them out where they would spill.
    const int saved = pDC->SaveDC();
    const CRect reach = GetOwnReach();
    // Clipping to the reach cuts off scale numbers that would spill out. RestoreDC undoes the clip
    // and SaveDC's other state.
    pDC->IntersectClipRect(&reach);
    FOPSimplePolygon body;
    body.Add(CPoint(r.left, r.top));
    body.Add(CPoint(r.left, r.bottom));
    // The body runs down the left side, then arcs through a point w/4 below the bottom to the
    // bottom right. It then runs up the right side and arcs through a point w/4 below the top back
    // to the start.
    body.ArcTo(CPoint(r.left + w / 2, r.bottom + w / 4), CPoint(r.right, r.bottom));
    body.Add(CPoint(r.right, r.top));
    body.ArcTo(CPoint(r.left + w / 2, r.top + w / 4), CPoint(r.left, r.top));
    FillPoly(pDC, body.GetData(), body.GetCount(), GetBkColor(), GetPatternColor(), GetBrushType());
    // The top cap is an ellipse reaching w/4 above and below the top edge.
    CFODrawHelper::FillEllipse(pDC, CRect(r.left, r.top - w / 4, r.right, r.top + w / 4), GetBkColor(),
                               GetPatternColor(), GetBrushType());
    const COLORREF old = pDC->SetTextColor(GetFontColor());
    CFOPMeterScale* scale = GetMeterScale();
    scale->SetLabelKeepIn(reach);
    scale->Draw(pDC);
    // The indicator is drawn after the scale, so it lies over it.
    GetIndicator()->Draw(pDC, scale);
    pDC->SetTextColor(old);
    pDC->RestoreDC(saved);
}

void CFOPGaugeTankShape::DoAddCustProp()
{
    CFORectShape::DoAddCustProp();
    XVKAddAnimationProp(this, FALSE);
    const struct
    {
        int id;
        FO_VALUE value;
    } props[] = {{PROP_SCALE_COLOR1, FO_VALUE::MakeColor(0)}, {PROP_SCALE_COLOR2, FO_VALUE::MakeColor(0)},
                 {PROP_STYLE_1911, FO_VALUE::MakeInt(1)},     {PROP_STYLE_1912, FO_VALUE::MakeInt(1)},
                 {PROP_STYLE_1913, FO_VALUE::MakeInt(0)},     {PROP_STYLE_1909, FO_VALUE::MakeInt(2)},
                 {PROP_STYLE_1908, FO_VALUE::MakeInt(4)}};
    // Each property is added with its default value as listed above.
    for (const auto& p : props)
    {
        const CFOValueProperties prop(p.id, p.value);
        AddNewProperty(&prop);
    }
}

void CFOPGaugeTankShape::SetParentWnd(CWnd* pWnd)
{
    m_timer.OnParentWnd(this, pWnd);
    CFORectShape::SetParentWnd(pWnd);
}

void CFOPGaugeTankShape::OnTimer(int nTimerId)
{
    if (!m_timer.IsMine(nTimerId))
    {
        CFORectShape::OnTimer(nTimerId);
        return;
    }
    // After a value from outside, the ticks stop moving the level.
    if (m_bValueCame)
        return;
    // Example: with a maximum of 100, 75 steps to 100 and is shown, then 125 wraps to 0.
    double v = GetIndicator()->GetValue() + 25.0;
    if (v > GetMeterScale()->GetMaximum())
        v = 0.0;
    GetIndicator()->SetValue(v);
    // m_bDemoStep is set only around this call, so the demonstration value does not set
    // m_bValueCame.
    m_bDemoStep = TRUE;
    SetCurrentValue(v);
    m_bDemoStep = FALSE;
    UpdateControl();
}

BOOL CFOPGaugeTankShape::DoAnimate()
{
    if (m_bValueCame)
        return FALSE;
    double v = GetIndicator()->GetValue() + 5.0;
    // Using >= here means 95 + 5 wraps to 0, so the maximum is never shown by DoAnimate.
    if (v >= GetMeterScale()->GetMaximum())
        v = 0.0;
    GetIndicator()->SetValue(v);
    return TRUE;
}

void CFOPGaugeTankShape::DoStartTimer()
{
    m_timer.Start(this, TIMER_PERIOD, TRUE);
}
