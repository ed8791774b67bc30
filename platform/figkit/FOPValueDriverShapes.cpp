/*
 * Implements the helpers that TFOValueDriver calls and the two driver shapes built on it. A value
 * change reaches the canvas only when the shape's model is not in design mode and its parent
 * window is a CFOPCanvasCore. The link name is stored as its own versioned record after the base
 * shape's data. The move-path shape turns mouse positions into values by projecting them onto its
 * polyline, but only while a drag that began at run time is active.
 */
#include "figkit/FOPValueDriverShapes.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOValueProperties.h"
#include "mfc/Archive.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CFOPMovePathShape, CFOLineShape, 0)
IMPLEMENT_SERIAL(CFOPScaleRefShape, CFORectShape, 0)

namespace
{
const int kValueDriverShapesVersion = 1;
}

void FOReportValueChange(CFODrawShape* pShape, double dValue)
{
    CFODataModel* model = pShape->GetModel();
    if (!model || model->IsDesignMode())
        return;
    // Shapes whose parent window is not a CFOPCanvasCore report nothing.
    if (auto* canvas = dynamic_cast<CFOPCanvasCore*>(pShape->GetParentWnd()))
        canvas->DoCurrentValueChange(pShape, dValue);
}

void FOSerializeLinkName(CArchive& ar, CString& strLinkName)
{
    FOSerializeVersion(ar, kValueDriverShapesVersion);
    if (ar.IsStoring())
        ar << strLinkName;
    else
        ar >> strLinkName;
}

CFODrawShape* FOFindLinkedShape(const CFODrawShape* pShape, const CString& strName)
{
    CFODataModel* model = pShape ? pShape->GetModel() : nullptr;
    if (!model || strName.IsEmpty())
        return nullptr;
    CFODrawShape* found = model->FindShapeWithKey1(strName);
    // A shape whose key 1 equals its own link name gets no target, so it never moves itself.
    return found != pShape ? found : nullptr;
}

CFOPMovePathShape::CFOPMovePathShape()
{
    SetType(FO_COMP_MOVEPATH);
}

double CFOPMovePathShape::ValueFromPoint(CPoint point) const
{
    const int count = GetPointCount();
    const double range = GetMaxValue() - GetMinValue();
    double length = 0.0, best = 0.0, bestDist = -1.0;
    for (int i = 1; i < count; ++i)
    {
        const CPoint a = OwnToCanvas(GetPoint(i - 1)), b = OwnToCanvas(GetPoint(i));
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double seg = std::hypot(dx, dy);
        // t is the projection of the point onto the segment as a fraction of its length. A
        // zero-length segment uses t = 0, which avoids a division by zero.
        double t =
            seg > 0.0 ? ((double(point.x) - a.x) * dx + (double(point.y) - a.y) * dy) / (seg * seg) : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double d = std::hypot(a.x + t * dx - point.x, a.y + t * dy - point.y);
        // Because the test is strict, the earlier segment wins a tie, for example at a shared
        // vertex.
        if (bestDist < 0.0 || d < bestDist)
            bestDist = d, best = length + t * seg;
        length += seg;
    }
    if (length <= 0.0)
        return GetMinValue();
    // Worked example: a path (0,0)-(100,0)-(100,100) is 200 long, and the point (120,50) projects
    // to 150 along it. With a range of 10, the result is 150 * 10 / 200 = 7.5.
    return best * range / length;
}

BOOL CFOPMovePathShape::OnLButtonDown(UINT nFlags, CPoint point)
{
    TFOValueDriver<CFOLineShape>::OnLButtonDown(nFlags, point);
    CFODataModel* model = GetModel();
    // A drag starts only at run time and only on a path with at least two points. The return value
    // tells the caller whether the shape took the mouse.
    m_bDragging = model && !model->IsDesignMode() && GetPointCount() >= 2;
    if (m_bDragging)
        SetCurrentValue(ValueFromPoint(point));
    return m_bDragging;
}

BOOL CFOPMovePathShape::OnMouseMove(UINT nFlags, CPoint point)
{
    TFOValueDriver<CFOLineShape>::OnMouseMove(nFlags, point);
    if (!m_bDragging)
        return FALSE;
    SetCurrentValue(ValueFromPoint(point));
    return TRUE;
}

BOOL CFOPMovePathShape::OnLButtonUp(UINT nFlags, CPoint point)
{
    TFOValueDriver<CFOLineShape>::OnLButtonUp(nFlags, point);
    if (!m_bDragging)
        return FALSE;
    m_bDragging = FALSE;
    SetCurrentValue(ValueFromPoint(point));
    return TRUE;
}

CFOPScaleRefShape::CFOPScaleRefShape()
{
    SetType(FO_COMP_SCALEREF);
}

void CFOPScaleRefShape::DoAddCustProp()
{
    TFOValueDriver<CFORectShape>::DoAddCustProp();
    // Only missing properties are added, so values loaded from a file or set earlier are kept.
    for (const int id : {FO_PROP_SCALE_DIRECTION, FO_PROP_SCALE_ANCHOR})
        if (!FindProperty(id))
        {
            const CFOValueProperties prop(id, FO_VALUE::MakeInt(0));
            AddNewProperty(&prop);
        }
}
