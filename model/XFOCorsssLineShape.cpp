/*
 * A chevron-shaped polygon with six connection ports and a custom property set that holds its
 * description. Create lays out the outline from the given box, the base class sizes the shape, and
 * the ports are placed as fractions of it. Drawing fills the outline over what the base draws,
 * then draws the ports. Loading refuses any record whose outline does not have exactly six points.
 */
#include "model/XFOCorsssLineShape.h"

#include "figkit/FOArea.h"
#include "mfc/Archive.h"
#include "model/XFOCustomProperties.h"

#include <algorithm>

IMPLEMENT_SERIAL(CXFOCorsssLineShape, CFODrawPortsShape, 0)

CXFOCorsssLineShape::CXFOCorsssLineShape()
{
    SetBkColor(0xE3E0BB);
    SetPolyObject(TRUE);
    SetType(696);
    // The custom set goes under XFO_PROP_CUSTOM, where GetLineProperty looks for it.
    const CXFOCustomProperties prop(XFO_PROP_CUSTOM);
    AddNewProperty(&prop);
}

CXFOCorsssLineShape::CXFOCorsssLineShape(const CXFOCorsssLineShape& src) : CFODrawPortsShape()
{
    SetPolyObject(TRUE);
    *this = src;
}

CXFOCorsssLineShape::~CXFOCorsssLineShape() = default;

CXFOCorsssLineShape& CXFOCorsssLineShape::operator=(const CXFOCorsssLineShape& src)
{
    CFODrawPortsShape::operator=(src);
    return *this;
}

CFODrawShape* CXFOCorsssLineShape::Copy() const
{
    return new CXFOCorsssLineShape(*this);
}

void CXFOCorsssLineShape::Create(CRect& rcPos, CString strCaption)
{
    const int L = rcPos.left, T = rcPos.top, R = rcPos.right, B = rcPos.bottom, W = R - L;
    AllocMemory(POINT_COUNT);
    // For a box from 0,0 to 100,40 the points are (0,0), (75,0), (100,20), (75,40), (0,40) and
    // (25,20), a chevron pointing right.
    const CPoint pts[POINT_COUNT] = {{L, T}, {L + 3 * W / 4, T},      {R, (T + B) / 2}, {L + 3 * W / 4, B},
                                     {L, B}, {L + W / 4, (T + B) / 2}};
    SetPoints(pts, POINT_COUNT);
    CFODrawPortsShape::Create(rcPos, strCaption);
    // The ports sit at the centre, the flat edges' four corners and the tip.
    CreateDefaultPort(0.5, 0.5);
    CreateDefaultPort(0.0, 0.0);
    CreateDefaultPort(0.75, 0.0);
    CreateDefaultPort(0.0, 1.0);
    CreateDefaultPort(0.75, 1.0);
    CreateDefaultPort(1.0, 0.5);
    UpdateComp();
}

void CXFOCorsssLineShape::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    // The drawing reads the six outline points.
    if (ar.IsLoading() && GetPointCount() != POINT_COUNT)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
}

void CXFOCorsssLineShape::GeometryUpdated(CFOArea* pArea)
{
    // With no area, or no points yet, there is nothing to copy, so the position is kept.
    if (!pArea || GetPointCount() == 0)
        return;
    // The area takes the outline, and the shape's position becomes the area's bounding box.
    pArea->SetPoints(GetPoints(), GetPointCount());
    m_rcPosition = pArea->GetBoundingRect();
}

CRect CXFOCorsssLineShape::GetMaxRect() const
{
    CRect rc = CFODrawPortsShape::GetMaxRect();
    // Port crosses can reach past the outline; including them keeps repaints from clipping them.
    const CRect crosses = GetPortCrossesReach();
    if (!crosses.IsRectEmpty())
        rc.UnionRect(&rc, &crosses);
    return rc;
}

CXFOCustomProperties* CXFOCorsssLineShape::GetLineProperty() const
{
    // Null when the property is missing or belongs to another class.
    return dynamic_cast<CXFOCustomProperties*>(FindProperty(XFO_PROP_CUSTOM));
}

void CXFOCorsssLineShape::SetDescription(const CString& strDesc)
{
    if (CXFOCustomProperties* prop = GetLineProperty())
        prop->SetDescription(strDesc);
}

CString CXFOCorsssLineShape::GetDescription() const
{
    const CXFOCustomProperties* prop = GetLineProperty();
    return prop ? prop->GetDescription() : CString();
}

void CXFOCorsssLineShape::OnDrawShadow(CDC* pDC)
{
    // Fewer than three points enclose no area, so nothing is filled.
    if (GetPointCount() >= 3)
        FillShadowPoly(pDC, GetPoints(), GetPointCount());
}

void CXFOCorsssLineShape::DrawBody(CDC* pDC)
{
    if (GetPointCount() >= 3)
        FillPoly(pDC, GetPoints(), GetPointCount(), GetBkColor(), GetPatternColor(), GetBrushType());
    // The ports are drawn after the fill so the fill does not cover them.
    OnDrawPorts(pDC, 1);
}

void CXFOCorsssLineShape::OnDrawFlat(CDC* pDC)
{
    // The base draws first and the body goes over it.
    CFODrawPortsShape::OnDrawFlat(pDC);
    DrawBody(pDC);
}

void CXFOCorsssLineShape::OnDraw3d(CDC* pDC)
{
    CFODrawPortsShape::OnDraw3d(pDC);
    DrawBody(pDC);
}
