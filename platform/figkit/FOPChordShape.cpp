/*
 * Draws a chord-style ellipse shape on top of CFOEllipseShape2. The flat drawing paints the
 * background, then fills the ellipse from the bottom up to GetValueFraction() of its height in the
 * pattern colour, and draws the outline and caption over that. A separately stored polygon can
 * also be drawn with the shape's fill and line. Serialization writes this class's own version
 * after everything the base class writes.
 */
#include "figkit/FOPChordShape.h"

#include <algorithm>

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "mfc/Dc.h"

#include <cmath>

IMPLEMENT_SERIAL(CFOPChordShape, CFOEllipseShape2, 0)

namespace
{
const int kChordShapeVersion = 1;
}

CFOPChordShape::CFOPChordShape()
{
    SetType(FO_COMP_CHORD);
    SetPatternColor(RGB(0, 128, 255));
}

CFOPChordShape::CFOPChordShape(const CFOPChordShape& src) : CFOEllipseShape2(src) {}

CFOPChordShape::~CFOPChordShape() = default;

CFOPChordShape& CFOPChordShape::operator=(const CFOPChordShape& src)
{
    CFOEllipseShape2::operator=(src);
    return *this;
}

CFODrawShape* CFOPChordShape::Copy() const
{
    return new CFOPChordShape(*this);
}

void CFOPChordShape::Serialize(CArchive& ar)
{
    CFOEllipseShape2::Serialize(ar);
    FOSerializeVersion(ar, kChordShapeVersion);
}

// Fills only the lower part of the ellipse by clipping a full ellipse fill. For example, if top is
// 0, bottom is 100 and the fraction is 0.3, then y is 70 and the bottom 30 rows are filled. A
// fraction above 1 puts y above the top, so the whole ellipse is filled. Zero, a negative fraction
// or an empty rect draws nothing.
void CFOPChordShape::FillChord(CDC* pDC, const CRect& rc, double fraction, COLORREF crFill)
{
    if (fraction <= 0.0 || rc.Width() <= 0 || rc.Height() <= 0)
        return;
    const int y = CFODrawHelper::RoundValue(rc.bottom - fraction * rc.Height());
    const int saved = pDC->SaveDC();
    // The +1 on the right and bottom edges matches the Ellipse call in OnDrawFlat, so the fill
    // covers the same pixels as the outline.
    pDC->IntersectClipRect(rc.left, y, rc.right + 1, rc.bottom + 1);
    CFODrawHelper::FillEllipse(pDC, CRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1), crFill, crFill,
                               FO_BRUSH_SOLID);
    pDC->RestoreDC(saved);
}

void CFOPChordShape::OnDrawFlat(CDC* pDC)
{
    const CRect rc = GetOwnRect();
    // The fill comes before the outline, and the outline is drawn with a null brush, so it never
    // paints over the fill. The caption goes last, on top of everything.
    if (!IsTransparent())
        CFODrawHelper::FillEllipse(pDC, CRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1), GetBkColor(),
                                   GetBkColor(), FO_BRUSH_SOLID);
    FillChord(pDC, rc, GetValueFraction(), GetPatternColor());
    CPen pen;
    CPen* oldPen = SelectLinePen(pDC, pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    DrawCaptionText(pDC, rc, GetObjectCaption());
}

void CFOPChordShape::SetChordAnchors(const CPoint& ptStart, const CPoint& ptEnd, const CRect& rcEllipse)
{
    m_ptChordStart = ptStart;
    m_ptChordEnd = ptEnd;
    m_rcChord = rcEllipse;
}

void CFOPChordShape::SetChordPolygon(const POINT* points, int nCount)
{
    // A negative count gives an empty polygon, not a bad range.
    m_aChordPoints.assign(points, points + std::max(0, nCount));
}

void CFOPChordShape::DrawChordPolygon(CDC* pDC)
{
    const int n = int(m_aChordPoints.size());
    // A polygon needs at least three points; anything shorter, or a null DC, draws nothing.
    if (!pDC || n < 3)
        return;
    FillPoly(pDC, m_aChordPoints.data(), n, GetBkColor(), GetPatternColor(), GetBrushType());
    CPen pen;
    CPen* oldPen = SelectLinePen(pDC, pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Polygon(m_aChordPoints.data(), n);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}
