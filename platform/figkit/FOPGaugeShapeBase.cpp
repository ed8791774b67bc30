/*
 * Implements the gauge base. The scale, indicator and number are created on first use through
 * virtual factory hooks, and SyncRange keeps the scale's limits at the shape's min and max after
 * creation, on property changes, after loading, and before drawing and pointer mapping. Painting
 * clips to the own reach, draws the face, then the scale, indicator and read-out; the read-out's
 * box is set as the scale's label keep-out first. At run time a press inside the draw rect starts
 * a drag that turns pointer positions into quantized, range-clamped values until release or
 * cancel.
 */
#include "figkit/FOPGaugeShapeBase.h"

#include "figkit/FOOwnReach.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawHelper.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"

#include <algorithm>
#include <climits>
#include <cmath>

IMPLEMENT_SERIAL(CFOPGaugeShapeBase, CFODrawPortsShape, 0)

namespace
{
const int kGaugeShapeBaseVersion = 2;

// NaN and infinities give 0, and other values are clamped to the int range before truncation; e.g.
// 1e12 gives INT_MAX and -3.7 gives -3.
int ToInt(double d)
{
    if (!std::isfinite(d))
        return 0;
    return int(std::clamp(d, double(INT_MIN), double(INT_MAX)));
}
} // namespace

CFOPGaugeShapeBase::CFOPGaugeShapeBase() = default;

// The base part is default-constructed and then assigned, so the parts are deep-copied through
// operator=.
CFOPGaugeShapeBase::CFOPGaugeShapeBase(const CFOPGaugeShapeBase& src) : CFODrawPortsShape()
{
    *this = src;
}

CFOPGaugeShapeBase::~CFOPGaugeShapeBase() = default;

CFOPGaugeShapeBase& CFOPGaugeShapeBase::operator=(const CFOPGaugeShapeBase& src)
{
    if (this == &src)
        return *this;
    CFODrawPortsShape::operator=(src);
    // Each part is copied through its own Copy; the copied scale is pointed at this shape, not at
    // the source.
    m_pScale.reset(src.m_pScale ? src.m_pScale->Copy() : nullptr);
    if (m_pScale)
        m_pScale->SetMeterShape(this);
    m_pIndicator.reset(src.m_pIndicator ? src.m_pIndicator->Copy() : nullptr);
    m_pNumber.reset(src.m_pNumber ? src.m_pNumber->Copy() : nullptr);
    // Copying the flag means a source that already found it has no number does not ask GenNumber
    // again.
    m_bNumberMade = src.m_bNumberMade;
    return *this;
}

CFOPMeterScale* CFOPGaugeShapeBase::GenMeterScale()
{
    return new CFOPMeterScale;
}

CFOPIndicator* CFOPGaugeShapeBase::GenIndicator()
{
    return new CFOPIndicatorBar;
}

CFOPMeterScale* CFOPGaugeShapeBase::GetMeterScale()
{
    if (!m_pScale)
    {
        // A hook that returns null gets a plain scale; a new scale gets its shape and range at
        // once.
        m_pScale.reset(GenMeterScale());
        if (!m_pScale)
            m_pScale = std::make_unique<CFOPMeterScale>();
        m_pScale->SetMeterShape(this);
        SyncRange();
    }
    return m_pScale.get();
}

CFOPIndicator* CFOPGaugeShapeBase::GetIndicator()
{
    if (!m_pIndicator)
    {
        m_pIndicator.reset(GenIndicator());
        if (!m_pIndicator)
            m_pIndicator = std::make_unique<CFOPIndicator>();
        // A new indicator starts at the shape's current value unless that is FO_NO_VALUE.
        const double v = CFODrawPortsShape::GetCurrentValue();
        if (v != FO_NO_VALUE)
            m_pIndicator->SetValue(v);
    }
    return m_pIndicator.get();
}

CFOPIndicator* CFOPGaugeShapeBase::GetNumber()
{
    if (!m_bNumberMade)
    {
        // GenNumber is asked only once, and a null answer stays. Every call copies the indicator's
        // value into the number, creating the indicator if needed.
        m_bNumberMade = TRUE;
        m_pNumber.reset(GenNumber());
    }
    if (m_pNumber)
        m_pNumber->SetValue(GetIndicator()->GetValue());
    return m_pNumber.get();
}

void CFOPGaugeShapeBase::SyncRange()
{
    if (!m_pScale)
        return;
    m_pScale->SetMinimum(ToInt(GetMinValue()));
    m_pScale->SetMaximum(ToInt(GetMaxValue()));
}

void CFOPGaugeShapeBase::SetCurrentValue(double dValue)
{
    CFODrawPortsShape::SetCurrentValue(dValue);
    // FO_NO_VALUE is stored on the shape but not passed on, so the indicator keeps its last value.
    if (dValue != FO_NO_VALUE)
        GetIndicator()->SetValue(dValue);
}

void CFOPGaugeShapeBase::OnPropertyChange(int nPropId, CFOBaseProperties* pProps)
{
    CFODrawPortsShape::OnPropertyChange(nPropId, pProps);
    if (nPropId == FO_PROP_MIN_VALUE || nPropId == FO_PROP_MAX_VALUE)
        SyncRange();
}

// The scale is laid out in own coordinates, where the gauge draws: a turned gauge's scale turns
// with it.
CRect CFOPGaugeShapeBase::GetOwnBox() const
{
    CRect d = GetOwnRect();
    d.NormalizeRect();
    return d;
}

CRect CFOPGaugeShapeBase::GetOwnReach() const
{
    CRect rc = GetOwnBox();
    // The reach grows by half the line width plus 2, and a negative width counts as 0; e.g. a
    // width of 5 gives 4 pixels on each side.
    const int grow = std::max(0, GetLineWidth()) / 2 + 2;
    rc.InflateRect(grow, grow);
    return rc;
}

CRect CFOPGaugeShapeBase::GetMaxRect() const
{
    CRect rc = CFODrawPortsShape::GetMaxRect();
    // The reach is mapped to the canvas and added to the base rectangle, so a turned gauge is
    // fully covered.
    const CRect reach = FOOwnRectOnCanvas(*this, GetOwnReach());
    rc.UnionRect(&rc, &reach);
    return rc;
}

CPoint CFOPGaugeShapeBase::GetMeterStartPoint() const
{
    const CRect d = GetOwnBox();
    // At the horizontal middle, a tenth of the height above the bottom; e.g. a box 200 high from y
    // 0 gives y 180. The end point below is at y 20.
    return CPoint(CFODrawHelper::RoundValue((d.left + d.right) / 2.0), d.bottom - d.Height() / 10);
}

CPoint CFOPGaugeShapeBase::GetMeterEndPoint() const
{
    const CRect d = GetOwnBox();
    return CPoint(CFODrawHelper::RoundValue((d.left + d.right) / 2.0), d.top + d.Height() / 10);
}

CRect CFOPGaugeShapeBase::GetMeterRect() const
{
    CRect d = GetOwnBox();
    // Inset by a sixteenth on each side; e.g. a 160 by 80 box loses 10 and 5 on each side.
    d.DeflateRect(d.Width() / 16, d.Height() / 16);
    return d;
}

CRect CFOPGaugeShapeBase::GetMeterBounds() const
{
    return GetOwnBox();
}

void CFOPGaugeShapeBase::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    const int version = FOSerializeVersion(ar, kGaugeShapeBaseVersion);
    if (ar.IsStoring())
    {
        GetMeterScale()->Serialize(ar);
        GetIndicator()->Serialize(ar);
        CFOPIndicator* number = GetNumber();
        ar << LONG(number ? 1 : 0);
        if (number)
            number->Serialize(ar);
        return;
    }
    // Loading drops the current parts and any drag. A version-1 record stops here, so the parts
    // are made fresh on first use.
    m_pScale.reset();
    m_pIndicator.reset();
    m_pNumber.reset();
    m_bNumberMade = FALSE;
    m_bDragging = FALSE;
    if (version < 2)
        return;
    GetMeterScale()->Serialize(ar);
    GetIndicator()->Serialize(ar);
    LONG hasNumber;
    ar >> hasNumber;
    // Any flag other than 0 or 1 rejects the record.
    if (hasNumber != 0 && hasNumber != 1)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    // Marked as made even with no number, so a stored "no number" is not replaced by GenNumber
    // later.
    m_bNumberMade = TRUE;
    if (hasNumber)
    {
        m_pNumber.reset(GenNumber());
        // Falls back to a number read-out when the hook returns null, so the stored number is
        // still read from the archive.
        if (!m_pNumber)
            m_pNumber = std::make_unique<CFOPIndicatorNumber>();
        m_pNumber->Serialize(ar);
    }
    // The shape's range wins over the one stored with the scale.
    SyncRange();
}

void CFOPGaugeShapeBase::DrawFace(CDC* pDC)
{
    CFODrawPortsShape::OnDrawFlat(pDC);
}

void CFOPGaugeShapeBase::OnDrawFlat(CDC* pDC)
{
    // A gauge too small for its scale's numbers leaves them out where they would spill.
    const int saved = pDC->SaveDC();
    const CRect reach = GetOwnReach();
    pDC->IntersectClipRect(&reach);
    DrawFace(pDC);
    CFOPMeterScale* scale = GetMeterScale();
    // The range is synced again before drawing because min and max may have changed since the
    // scale was made.
    SyncRange();
    scale->SetLabelKeepIn(reach);
    // The read-out finds a place clear of the scale's numbers; any it must still cover are left out.
    scale->SetLabelKeepOut(CRect());
    CFOPIndicator* number = GetNumber();
    if (auto* box = dynamic_cast<CFOPIndicatorNumber*>(number))
        scale->SetLabelKeepOut(box->GetBoxRect(pDC, scale));
    scale->Draw(pDC);
    GetIndicator()->Draw(pDC, scale);
    if (number)
        number->Draw(pDC, scale);
    // Restoring the saved DC undoes the clip set above.
    pDC->RestoreDC(saved);
}

void CFOPGaugeShapeBase::SetValueFromPoint(CPoint point)
{
    CFOPMeterScale* scale = GetMeterScale();
    SyncRange();
    // The scale stands in own coordinates.
    double v = GetIndicator()->Quantize(scale->PointToValue(CanvasToOwn(point)));
    // The limits are ordered, so a reversed range still clamps; e.g. min 100, max 0 and a value of
    // 120 give 100.
    const double lo = std::min(GetMinValue(), GetMaxValue()), hi = std::max(GetMinValue(), GetMaxValue());
    v = std::clamp(v, lo, hi);
    SetCurrentValue(v);
    UpdateControl();
}

BOOL CFOPGaugeShapeBase::OnLButtonDown(UINT nFlags, CPoint point)
{
    CFODrawPortsShape::OnLButtonDown(nFlags, point);
    CFODataModel* model = GetModel();
    // A drag starts only outside design mode and inside the draw rect; the return value tells
    // whether the shape took the press.
    m_bDragging = model && !model->IsDesignMode() && GetDrawRect().PtInRect(point);
    if (m_bDragging)
        SetValueFromPoint(point);
    return m_bDragging;
}

BOOL CFOPGaugeShapeBase::OnMouseMove(UINT nFlags, CPoint point)
{
    CFODrawPortsShape::OnMouseMove(nFlags, point);
    if (!m_bDragging)
        return FALSE;
    SetValueFromPoint(point);
    return TRUE;
}

BOOL CFOPGaugeShapeBase::OnLButtonUp(UINT nFlags, CPoint point)
{
    CFODrawPortsShape::OnLButtonUp(nFlags, point);
    if (m_bDragging)
        SetValueFromPoint(point);
    m_bDragging = FALSE;
    // The release always returns FALSE, even when it ends a drag.
    return FALSE;
}

void CFOPGaugeShapeBase::OnCancelMode()
{
    // A cancel outside a drag changes nothing; a cancelled drag keeps the last value it set.
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    UpdateControl();
}
