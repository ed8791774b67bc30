/*
 * Draws a polygon shape as a vessel filled up to a level. The polygon is first filled with the
 * background colour, then filled again in the pattern colour, clipped to the rectangle that
 * CFOHighShape::LevelRect gives for the shape's value fraction and state type, and finally
 * outlined. Copying and archiving go through the polygon base, with one version number written
 * after the base's data.
 */
#include "figkit/FOPWaterHighShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOHighShape.h"
#include "mfc/Dc.h"

IMPLEMENT_SERIAL(CFOPWaterHighShape, CFOPolygonShape, 0)

namespace
{
const int kWaterHighShapeVersion = 1;
}

CFOPWaterHighShape::CFOPWaterHighShape()
{
    SetType(FO_COMP_WATERHIGH);
    SetPatternColor(RGB(0, 128, 255));
}

CFOPWaterHighShape::CFOPWaterHighShape(const CFOPWaterHighShape& src) : CFOPolygonShape(src) {}

CFOPWaterHighShape::~CFOPWaterHighShape() = default;

CFOPWaterHighShape& CFOPWaterHighShape::operator=(const CFOPWaterHighShape& src)
{
    CFOPolygonShape::operator=(src);
    return *this;
}

CFODrawShape* CFOPWaterHighShape::Copy() const
{
    return new CFOPWaterHighShape(*this);
}

void CFOPWaterHighShape::Serialize(CArchive& ar)
{
    CFOPolygonShape::Serialize(ar);
    FOSerializeVersion(ar, kWaterHighShapeVersion);
}

void CFOPWaterHighShape::OnDrawFlat(CDC* pDC)
{
    const int n = GetPointCount();
    // Fewer than three points enclose no area, so nothing is drawn at all, not even an outline.
    if (n < 3)
        return;
    if (!IsTransparent())
        FillPoly(pDC, GetPoints(), n, GetBkColor(), GetBkColor(), FO_BRUSH_SOLID);
    const CRect rc = GetOwnRect();
    const CRect level = CFOHighShape::LevelRect(CRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1),
                                                GetValueFraction(), GetStateType());
    if (!level.IsRectEmpty())
    {
        // The device context is saved and restored around the level fill, so the outline drawn
        // below is not clipped to the level rectangle.
        const int saved = pDC->SaveDC();
        pDC->IntersectClipRect(&level);
        FillPoly(pDC, GetPoints(), n, GetPatternColor(), GetPatternColor(), FO_BRUSH_SOLID);
        pDC->RestoreDC(saved);
    }
    CPen pen;
    CPen* oldPen = SelectLinePen(pDC, pen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Polygon(GetPoints(), n);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}
