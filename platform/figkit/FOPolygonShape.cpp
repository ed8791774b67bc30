/*
 * A plain polygon shape whose points are the base shape's point list. They are set all at once,
 * either by the point Create or by the base's rectangle Create. Unless transparent, drawing fills
 * the polygon with the background and pattern colours in the chosen brush type, then outlines it
 * with the line pen. Archiving adds only a version number after the base's data.
 */
#include "figkit/FOPolygonShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "mfc/Dc.h"

IMPLEMENT_SERIAL(CFOPolygonShape, CFODrawPortsShape, 0)

namespace
{
const int kolygonShapeVersion = 1;
}

CFOPolygonShape::CFOPolygonShape()
{
    SetType(FO_COMP_POLYGON);
    SetPolyObject(TRUE);
}

CFOPolygonShape::CFOPolygonShape(const CFOPolygonShape& src) : CFODrawPortsShape(src) {}

CFOPolygonShape::~CFOPolygonShape() = default;

CFOPolygonShape& CFOPolygonShape::operator=(const CFOPolygonShape& src)
{
    CFODrawPortsShape::operator=(src);
    return *this;
}

CFODrawShape* CFOPolygonShape::Copy() const
{
    return new CFOPolygonShape(*this);
}

void CFOPolygonShape::Create(CRect& rcPos, CString strCaption)
{
    CFODrawPortsShape::Create(rcPos, strCaption);
}

void CFOPolygonShape::Create(const POINT* points, int nCount, CString strCaption)
{
    SetPoints(points, nCount);
    SetObjectCaption(strCaption);
    UpdateComp();
}

void CFOPolygonShape::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    FOSerializeVersion(ar, kolygonShapeVersion);
}

void CFOPolygonShape::OnDrawFlat(CDC* pDC)
{
    CFODrawPortsShape::OnDrawFlat(pDC);
    const int n = GetPointCount();
    // With fewer than two points there is nothing to draw beyond what the base has already drawn.
    if (n < 2)
        return;
    if (!IsTransparent())
        FillPoly(pDC, GetPoints(), n, GetBkColor(), GetPatternColor(), GetBrushType());
    CPen pen;
    CPen* oldPen = SelectLinePen(pDC, pen);
    // The null brush keeps the outline from painting over the fill; the old brush and pen are put
    // back in reverse order of selection.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Polygon(GetPoints(), n);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}
