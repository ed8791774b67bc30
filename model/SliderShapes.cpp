#include "model/SliderShapes.h"

#include "figkit/FOGlobalData.h"
#include "figkit/FOPCanvasCore.h"
#include "mfc/Archive.h"
#include "model/ShapeAnimation.h"
#include "mfc/Dc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>

IMPLEMENT_SERIAL(CMyHorzSliderShape, CFODrawShape, 0)
IMPLEMENT_SERIAL(CMyVertSliderShape, CMyHorzSliderShape, 0)

namespace
{
// A number as an int, saturated; 0 for not-a-number.
int SliderToInt(double d)
{
    if (std::isnan(d))
        return 0;
    return int(std::clamp(std::trunc(d), double(INT_MIN), double(INT_MAX)));
}

// A bound of the range: whole, and 0 when it is no number.
double SliderBound(double d)
{
    return std::isfinite(d) ? std::trunc(d) : 0.0;
}

double SliderTextToNumber(const CString& s)
{
    if (s.IsEmpty())
        return 0.0;
    const double d = std::trunc(std::wcstod(s.GetString(), nullptr));
    return std::isnan(d) ? 0.0 : d;
}

// Below this, products and quotients of whole numbers are exact or correctly rounded.
const double kSliderExact = 9007199254740992.0;

// The value of an offset along a groove of `span`: whole, inside the range. Past what a double
// holds exactly, weighted rather than lo + (hi - lo) x t, which overflows for the widest ranges.
double SliderValueAlong(double lo, double hi, int nOffset, int nSpan)
{
    const double l = SliderBound(lo), h = SliderBound(hi);
    const double offset = std::max(0, nOffset);
    double v = l;
    if (nSpan > 0)
    {
        const double product = (h - l) * offset;
        if (std::fabs(product) < kSliderExact)
            v = l + std::trunc(product / nSpan);
        else
        {
            const double t = std::min(offset / nSpan, 1.0);
            v = std::trunc(l * (1.0 - t) + h * t);
        }
    }
    return std::clamp(v, std::min(l, h), std::max(l, h));
}

// Where the thumb's centre stands along a groove from `start` over `span`.
int SliderThumbAlong(double lo, double hi, double dValue, int nStart, int nSpan)
{
    const double l = SliderBound(lo), h = SliderBound(hi);
    if (h == l || std::isnan(dValue))
        return nStart;
    const double v = std::clamp(dValue, std::min(l, h), std::max(l, h));
    const double span = std::max(0, nSpan);
    const double product = (v - l) * span;
    // Halved where the differences would overflow.
    const double along = std::fabs(product) < kSliderExact && std::isfinite(h - l)
                             ? product / (h - l)
                             : (v * 0.5 - l * 0.5) / (h * 0.5 - l * 0.5) * span;
    return nStart + int(std::clamp(std::trunc(along), 0.0, span));
}
} // namespace

CMyHorzSliderShape::CMyHorzSliderShape()
{
    SetType(624);
}

CMyHorzSliderShape::CMyHorzSliderShape(const CMyHorzSliderShape& src) : CFODrawShape()
{
    SetType(624);
    *this = src;
}

CMyHorzSliderShape::~CMyHorzSliderShape() = default;

CMyHorzSliderShape& CMyHorzSliderShape::operator=(const CMyHorzSliderShape& src)
{
    CFODrawShape::operator=(src);
    m_strCurrentText = src.m_strCurrentText;
    return *this;
}

CFODrawShape* CMyHorzSliderShape::Copy() const
{
    return new CMyHorzSliderShape(*this);
}

void CMyHorzSliderShape::Create(CRect& rcPos, CString strCaption)
{
    XVKSetCornerPoints(this, rcPos);
    CFODrawShape::Create(rcPos, strCaption);
    EnsureMinimumSize();
}

void CMyHorzSliderShape::GeometryUpdated(CFOArea* pArea)
{
    CFODrawShape::GeometryUpdated(pArea);
    // Grown once when made or resized below what a slider draws at; the grown shape passes here
    // again and stays as it is.
    EnsureMinimumSize();
}

void CMyHorzSliderShape::Serialize(CArchive& ar)
{
    CFODrawShape::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strCurrentText;
    else
    {
        ar >> m_strCurrentText;
        m_bDragging = FALSE;
        // A slider stored smaller than it draws grows as it is read, not when it is painted.
        EnsureMinimumSize();
    }
}

void CMyHorzSliderShape::CaptureMouse(BOOL)
{
    // The canvas sends every move and the release to the shape that took the press.
}

void CMyHorzSliderShape::SetCurrentText(const CString& strText)
{
    m_strCurrentText = strText;
    if (auto* canvas = dynamic_cast<CFOPCanvasCore*>(GetParentWnd()))
        canvas->DoEditTextChangeEvent(this, strText);
}

int CMyHorzSliderShape::GetCurValue() const
{
    return SliderToInt(GetCurNumber());
}

void CMyHorzSliderShape::SetCurValue(const int& nValue)
{
    m_strCurrentText.Format(L"%d", nValue);
}

double CMyHorzSliderShape::GetCurNumber() const
{
    return SliderTextToNumber(m_strCurrentText);
}

void CMyHorzSliderShape::SetCurNumber(double dValue)
{
    if (std::isnan(dValue))
        return;
    dValue = std::trunc(dValue);
    // Every digit below 1e15; beyond, the shortest text that reads back as the same number.
    if (std::fabs(dValue) < 1e15)
        m_strCurrentText.Format(L"%.0f", dValue == 0.0 ? 0.0 : dValue);
    else
        m_strCurrentText.Format(L"%.17g", dValue);
}

void CMyHorzSliderShape::SetCurrentValue(double dValue)
{
    CFODrawShape::SetCurrentValue(dValue);
    if (m_bDragging || dValue == FO_NO_VALUE || std::isnan(dValue))
        return;
    SetCurNumber(dValue);
}

void CMyHorzSliderShape::GetCurrentEditText(CString& strOut) const
{
    strOut.Format(L"%d", GetCurValue());
}

void CMyHorzSliderShape::SetCurrentEditText(const CString& strText)
{
    SetCurValue(SliderToInt(SliderTextToNumber(strText)));
}

double CMyHorzSliderShape::ValueFromPoint(CPoint point) const
{
    // Along the groove as it is drawn: in own coordinates, which a turned slider turns.
    const CRect r = SliderRect();
    const CPoint own = CanvasToOwn(point);
    const BOOL vert = IsVertical();
    return SliderValueAlong(GetMinValue(), GetMaxValue(), (vert ? own.y - r.top : own.x - r.left) - 8,
                            (vert ? r.Height() : r.Width()) - 16);
}

int CMyHorzSliderShape::ThumbCentre(const CRect& rc) const
{
    const BOOL vert = IsVertical();
    return SliderThumbAlong(GetMinValue(), GetMaxValue(), GetCurNumber(), (vert ? rc.top : rc.left) + 8,
                            (vert ? rc.Height() : rc.Width()) - 16);
}

BOOL CMyHorzSliderShape::OnLButtonDown(UINT nFlags, CPoint point)
{
    CFODrawShape::OnLButtonDown(nFlags, point);
    m_rcThumb = GetThumbRect();
    m_bDragging = m_rcThumb.PtInRect(CanvasToOwn(point));
    return TRUE;
}

BOOL CMyHorzSliderShape::OnMouseMove(UINT nFlags, CPoint point)
{
    CFODrawShape::OnMouseMove(nFlags, point);
    if (!m_bDragging)
        return FALSE;
    SetCurNumber(ValueFromPoint(point));
    UpdateControl();
    return TRUE;
}

BOOL CMyHorzSliderShape::OnLButtonUp(UINT nFlags, CPoint point)
{
    CFODrawShape::OnLButtonUp(nFlags, point);
    m_bDragging = FALSE;
    SetCurNumber(ValueFromPoint(point));
    UpdateControl();
    if (auto* canvas = dynamic_cast<CFOPCanvasCore*>(GetParentWnd()))
        canvas->DoButtonClickEvent(this, -1);
    return TRUE;
}

void CMyHorzSliderShape::OnCancelMode()
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    UpdateControl();
}

void CMyHorzSliderShape::EnsureMinimumSize()
{
    // The outline's points are own coordinates: a turned slider grows along its own axes.
    CRect r = GetOwnRect();
    r.NormalizeRect();
    const int minWidth = IsVertical() ? 24 : 60, minHeight = IsVertical() ? 60 : 24;
    if (GetPointCount() == 0 || (r.Width() >= minWidth && r.Height() >= minHeight))
        return;
    r.right = r.left + std::max(int(r.Width()), minWidth);
    r.bottom = r.top + std::max(int(r.Height()), minHeight);
    const CPoint pts[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    SetPoints(pts, 4);
    UpdateComp();
}

CRect CMyHorzSliderShape::SliderRect() const
{
    CRect r = GetOwnRect();
    r.NormalizeRect();
    return r;
}

BOOL CMyHorzSliderShape::HasReading() const
{
    // A value that is not a number has no place on the groove; a drag in hand has one.
    return m_bDragging || !std::isnan(CFODrawShape::GetCurrentValue());
}

CRect CMyHorzSliderShape::GetThumbRect() const
{
    if (!HasReading())
        return CRect();
    const BOOL vert = IsVertical();
    const CRect r = SliderRect();
    CRect inner = r;
    inner.DeflateRect(1, 1);
    const int side = vert ? inner.left : inner.top;
    const int thumb = ThumbCentre(r);
    const int half = Is3DLook() ? 7 : 5;
    return vert ? CRect(side + 3, thumb - half, side + 24, thumb + half)
                : CRect(thumb - half, side + 3, thumb + half, side + 24);
}

void CMyHorzSliderShape::DrawSlider(CDC* pDC, BOOL b3d)
{
    const BOOL vert = IsVertical();
    const CRect r = SliderRect();
    pDC->FillSolidRect(&r, GetBkColor());
    CRect inner = r;
    inner.DeflateRect(1, 1);
    // Laid out along the groove and across it; the vertical slider is the same turned upright.
    const int from = vert ? inner.top : inner.left;
    const int to = vert ? inner.bottom : inner.right;
    const int side = vert ? inner.left : inner.top;
    auto box = [vert](int a0, int c0, int a1, int c1)
    { return vert ? CRect(c0, a0, c1, a1) : CRect(a0, c0, a1, c1); };
    const int groove = side + 12;
    const int thumb = ThumbCentre(r);
    // Without a reading the groove stands empty: no thumb at a place that is not the value's.
    if (b3d)
    {
        pDC->FillSolidRect(box(from + 8, groove - 3, to - 8, groove + 3), 0);
        if (!HasReading())
            return;
        const CRect rcThumb = box(thumb - 7, side + 3, thumb + 7, side + 24);
        pDC->FillSolidRect(&rcThumb, gfxData.m_crBtnFace);
        CRect bevel = rcThumb;
        pDC->Draw3dRect(&bevel, gfxData.m_crBtnLight, gfxData.m_crBtnDkShadow);
        bevel.DeflateRect(1, 1);
        pDC->Draw3dRect(&bevel, gfxData.m_crBtnHilite, gfxData.m_crBtnShadow);
        bevel.DeflateRect(1, 1);
        pDC->Draw3dRect(&bevel, gfxData.m_crBtnFace, gfxData.m_crBtnFace);
        bevel.DeflateRect(1, 1);
        pDC->Draw3dRect(&bevel, gfxData.m_crBtnHilite, gfxData.m_crBtnShadow);
        return;
    }
    pDC->Draw3dRect(box(from + 7, groove - 2, to - 7, groove + 2), 0x474747, 0xFFFFFF);
    if (!HasReading())
        return;
    const CRect rcThumb = box(thumb - 5, side + 3, thumb + 5, side + 24);
    pDC->FillSolidRect(&rcThumb, gfxData.m_crBtnFace);
    pDC->Draw3dRect(&rcThumb, 0xFFFFFF, 0x000000);
}

void CMyHorzSliderShape::OnDrawFlat(CDC* pDC)
{
    CFODrawShape::OnDrawFlat(pDC);
    DrawSlider(pDC, FALSE);
}

void CMyHorzSliderShape::OnDraw3d(CDC* pDC)
{
    CFODrawShape::OnDraw3d(pDC);
    DrawSlider(pDC, TRUE);
}

// CMyVertSliderShape

CMyVertSliderShape::CMyVertSliderShape()
{
    SetType(625);
}

CMyVertSliderShape::CMyVertSliderShape(const CMyVertSliderShape& src) : CMyHorzSliderShape()
{
    SetType(625);
    CMyHorzSliderShape::operator=(src);
}

CFODrawShape* CMyVertSliderShape::Copy() const
{
    return new CMyVertSliderShape(*this);
}
