/*
 * Keeps an ordered list of child shapes that it holds references to, and acts as one shape on the
 * canvas. Its outline is recomputed as the upright box round the children's draw rectangles.
 * Moving, sizing, turning, model and window changes pass down to every child first, and then to
 * the base shape. A FOShapeNoticeHold gathers the children's change notices so the model repaints
 * once. Loading, saving and resource loading rebuild the child list and set each child's parent
 * links again.
 */
#include "figkit/FOCompositeShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOShapeNotices.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "mfc/ResourceModule.h"

#include <algorithm>
#include <memory>

IMPLEMENT_SERIAL(CFOCompositeShape, CFODrawPortsShape, 0)

namespace
{
// Written by Serialize right after the base record; a reader uses it to tell this record's layout.
const int kCompositeShapeVersion = 1;
}

CFOCompositeShape::CFOCompositeShape()
{
    SetType(FO_COMP_COMPOSITE);
}

// The base is default-constructed first so that the assignment below has an empty child list to
// clear before it deep-copies the source's children.
CFOCompositeShape::CFOCompositeShape(const CFOCompositeShape& src) : CFODrawPortsShape()
{
    *this = src;
}

CFOCompositeShape::~CFOCompositeShape()
{
    // Each child's parent and window links are cleared before the set releases its references, so
    // a child that outlives the composite does not point back at it.
    RemoveAllShapes();
}

CFOCompositeShape& CFOCompositeShape::operator=(const CFOCompositeShape& src)
{
    // Self-assignment must return early: RemoveAllShapes would otherwise empty src.m_children
    // before the loop reads it.
    if (this == &src)
        return *this;
    CFODrawPortsShape::operator=(src);
    // Old children are dropped only after the base is assigned, and every source child is then
    // copied rather than shared.
    RemoveAllShapes();
    for (CFODrawShape* child : src.m_children)
    {
        // A child whose Copy returns null is skipped, so the copy can end up with fewer children
        // than the source.
        CFODrawShape* copy = child->Copy();
        if (copy)
            AddShape(copy);
    }
    return *this;
}

CFODrawShape* CFOCompositeShape::Copy() const
{
    return new CFOCompositeShape(*this);
}

void CFOCompositeShape::Create(CRect& rcPos, CString strCaption)
{
    CFODrawPortsShape::Create(rcPos, strCaption);
}

void CFOCompositeShape::AddShape(CFODrawShape* pShape)
{
    // Null and the composite itself are refused, so a composite can never contain itself directly.
    if (!pShape || pShape == this)
        return;
    // Parent, model and window are set before the child joins the list, so the child already knows
    // its owner when RecalcBounds and the change notice run.
    pShape->SetParentComp(this);
    pShape->SetModel(GetOwner());
    pShape->SetParentWnd(GetParentWnd());
    m_children.AddTail(pShape);
    // The composite's outline grows to the box round all children, including the new one.
    RecalcBounds();
    NotifyChanged();
}

BOOL CFOCompositeShape::RemoveShape(CFODrawShape* pShape)
{
    // The shape pointer returned by TakeAt keeps the child alive until the end of this call, even
    // after it has left the list.
    CFOShapePtr<CFODrawShape> child = m_children.TakeAt(m_children.Find(pShape));
    if (!child)
        return FALSE;
    // The redraw area is read before the bounds shrink, so NotifyChanged also repaints where the
    // removed child stood.
    const CRect old = GetMaxRect();
    child->SetParentWnd(nullptr);
    child->SetParentComp(nullptr);
    RecalcBounds();
    NotifyChanged(&old);
    return TRUE;
}

void CFOCompositeShape::RemoveAllShapes()
{
    // The links are cleared before the list releases its references. The composite's own outline
    // is left as it was.
    for (CFODrawShape* child : m_children)
    {
        child->SetParentWnd(nullptr);
        child->SetParentComp(nullptr);
    }
    m_children.RemoveAll();
}

CFOPSimpleLabelShape* CFOCompositeShape::AddText(const CString& strName, const CString& strText,
                                                 const CRect& rc)
{
    // rc is relative to the composite's own rectangle. For example, with the own rect at (100,50),
    // an rc of (5,5,65,25) becomes (105,55,165,75) on the canvas.
    const CRect own = GetOwnRect();
    CRect pos = rc;
    pos.OffsetRect(own.left, own.top);
    auto* label = new CFOPSimpleLabelShape;
    label->Create(pos, strText);
    label->SetObjectName(strName);
    // AddShape gives the label its parent, model and window, and widens the composite's box if the
    // label lies outside it.
    AddShape(label);
    return label;
}

CFODrawShape* CFOCompositeShape::FindShapeWithName(const CString& strName) const
{
    // The search is depth-first: each child's own name is checked before anything nested inside
    // it, so the first match in list order wins.
    for (CFODrawShape* child : m_children)
    {
        if (child->GetObjectName() == strName)
            return child;
        if (auto* comp = dynamic_cast<CFOCompositeShape*>(child))
            if (CFODrawShape* found = comp->FindShapeWithName(strName))
                return found;
    }
    return nullptr;
}

CFODrawShape* CFOCompositeShape::FindShapeWithKey1(const CString& strKey) const
{
    // Same walk as FindShapeWithName, matching on key 1 instead of the name.
    for (CFODrawShape* child : m_children)
    {
        if (child->GetKeyId1() == strKey)
            return child;
        if (auto* comp = dynamic_cast<CFOCompositeShape*>(child))
            if (CFODrawShape* found = comp->FindShapeWithKey1(strKey))
                return found;
    }
    return nullptr;
}

BOOL CFOCompositeShape::DoCycleAnimate()
{
    BOOL redraw = FALSE;
    // A nested composite steps its own children before its own DoAnimate runs. The OR makes the
    // result TRUE if any shape anywhere in the tree needs a redraw.
    for (CFODrawShape* child : m_children)
    {
        if (auto* comp = dynamic_cast<CFOCompositeShape*>(child))
            redraw |= comp->DoCycleAnimate();
        redraw |= child->DoAnimate();
    }
    return redraw;
}

BOOL CFOCompositeShape::LoadFromResource(UINT nID, LPCWSTR lpszType, BOOL bKeepSize)
{
    const AFX_RESOURCE_DATA* data = AfxFindResourceData(MAKEINTRESOURCE(nID), lpszType);
    // A missing resource or an empty one fails before anything in this composite changes.
    if (!data || !data->pData || data->nSize == 0)
        return FALSE;
    // The record is read into a temporary composite, so a read that throws leaves this composite's
    // children untouched.
    CFOCompositeShape loaded;
    try
    {
        CMemFile file(const_cast<BYTE*>(data->pData), UINT(data->nSize));
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        loaded.Serialize(ar);
        ar.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    // The current draw rectangle is saved before the old children go, because it is the target
    // that the loaded drawing is fitted into below.
    const CRect keep = GetDrawRect();
    RemoveAllShapes();
    // The loaded children change owner with the references the loaded composite held.
    m_children = std::move(loaded.m_children);
    for (CFODrawShape* child : m_children)
    {
        // The moved children still point at the temporary composite, so each one is given this
        // composite's parent, model and window links.
        child->SetParentComp(this);
        child->SetModel(GetOwner());
        child->SetParentWnd(GetParentWnd());
    }
    RecalcBounds();
    // When bKeepSize is FALSE and the composite had a non-empty rectangle, the loaded children are
    // scaled into that rectangle. Otherwise they keep the size they were stored with.
    if (!bKeepSize && !keep.IsRectEmpty())
        PositionShape(keep);
    return TRUE;
}

void CFOCompositeShape::SetModel(IFOShapeOwner* pOwner)
{
    // Nested composites override SetModel too, so the whole tree gets the new owner.
    CFODrawPortsShape::SetModel(pOwner);
    for (CFODrawShape* child : m_children)
        child->SetModel(pOwner);
}

void CFOCompositeShape::SetParentWnd(CWnd* pWnd)
{
    // The window passes down the whole tree the same way as the model.
    CFODrawPortsShape::SetParentWnd(pWnd);
    for (CFODrawShape* child : m_children)
        child->SetParentWnd(pWnd);
}

void CFOCompositeShape::OffsetShape(CSize offset)
{
    // Every part tells the model of its move; the canvas is told once, of all of them.
    FOShapeNoticeHold hold(GetOwner(), this);
    // Children move first, and the base moves its own points afterwards. Both land in the same
    // hold.
    for (CFODrawShape* child : m_children)
        child->OffsetShape(offset);
    CFODrawPortsShape::OffsetShape(offset);
}

// Maps every child's draw rectangle through the same scale and translation, which takes the
// current box onto the target.
void CFOCompositeShape::PositionShape(const CRect& rcTarget)
{
    CRect rc = rcTarget;
    rc.NormalizeRect();
    const CRect cur = GetDrawRect();
    // A zero-width or zero-height box cannot be scaled, so that axis uses factor 1 and is only
    // translated.
    const double sx = cur.Width() ? double(rc.Width()) / cur.Width() : 1.0;
    const double sy = cur.Height() ? double(rc.Height()) / cur.Height() : 1.0;
    // Worked example: cur (0,0,100,50), rc (10,20,210,70) gives sx=2, sy=1, so x becomes 2x+10 and
    // y becomes y+20. A child at (10,10,30,20) goes to (30,30,70,40).
    const CFOMatrix t(sx, 0, 0, sy, rc.left - cur.left * sx, rc.top - cur.top * sy);
    FOShapeNoticeHold hold(GetOwner(), this);
    for (CFODrawShape* child : m_children)
    {
        const CRect c = child->GetDrawRect();
        const FOPPoint tl = t.ChangeValue(c.TopLeft());
        const FOPPoint br = t.ChangeValue(c.BottomRight());
        child->PositionShape(CRect(tl, br));
    }
    // The normalized target goes to the base, so an inverted target rectangle still gives the same
    // upright box as the children.
    CFODrawPortsShape::PositionShape(rc);
}

void CFOCompositeShape::RotateShape(int nAngle, double x, double y)
{
    // The children turn; the composite stays the upright box round them.
    FOShapeNoticeHold hold(GetOwner(), this);
    // Every child turns about the same point (x, y). The box is then rebuilt round their new draw
    // rectangles instead of being turned itself.
    for (CFODrawShape* child : m_children)
        child->RotateShape(nAngle, x, y);
    RecalcBounds();
}

BOOL CFOCompositeShape::PtInShape(CPoint point) const
{
    // Only an empty composite answers with its own outline. Once it has children, only points on a
    // child count as hits, and gaps between children miss.
    if (m_children.IsEmpty())
        return CFODrawPortsShape::PtInShape(point);
    for (CFODrawShape* child : m_children)
        if (child->PtInShape(point))
            return TRUE;
    return FALSE;
}

void CFOCompositeShape::UpdateComp()
{
    // The box is brought back to fit the children before the base updates its derived state from
    // the outline.
    RecalcBounds();
    CFODrawPortsShape::UpdateComp();
}

CRect CFOCompositeShape::GetMaxRect() const
{
    // The result is the union of the base's own area and every child's maximum area, so a repaint
    // of this rectangle covers all parts.
    CRect rc = CFODrawPortsShape::GetMaxRect();
    for (CFODrawShape* child : m_children)
    {
        const CRect part = child->GetMaxRect();
        rc.UnionRect(&rc, &part);
    }
    return rc;
}

void CFOCompositeShape::RecalcBounds()
{
    // With no children the outline is left as it was, so an emptied composite keeps its last box.
    if (m_children.IsEmpty())
        return;
    CRect box;
    bool first = true;
    for (CFODrawShape* child : m_children)
    {
        const CRect c = child->GetDrawRect();
        // The first child seeds the box; later children only widen it.
        if (first)
            box = c;
        else
        {
            box.left = std::min(box.left, c.left);
            box.top = std::min(box.top, c.top);
            box.right = std::max(box.right, c.right);
            box.bottom = std::max(box.bottom, c.bottom);
        }
        first = false;
    }
    // The four corners go clockwise from the top-left, giving an axis-aligned outline.
    const POINT pts[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    SetPoints(pts, 4);
    // The composite's own matrix is dropped so that its outline is exactly the upright box just
    // set.
    SetMatrixData(nullptr);
}

void CFOCompositeShape::OnDrawFlat(CDC* pDC)
{
    // The base draws its own parts first, so the children paint on top of them.
    CFODrawPortsShape::OnDrawFlat(pDC);
    // A part moving inside a symbol repaints only around the part: the others are not drawn.
    for (CFODrawShape* child : m_children)
    {
        const CRect box = child->GetMaxRect();
        // Children are culled against the DC's clip by their maximum area, which includes any part
        // reaching past the box.
        if (pDC->RectVisible(&box))
            child->OnDraw(pDC);
    }
}

void CFOCompositeShape::OnDraw3d(CDC* pDC)
{
    // A composite has no 3D look of its own; each child draws as its own OnDraw chooses.
    OnDrawFlat(pDC);
}

void CFOCompositeShape::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    FOSerializeVersion(ar, kCompositeShapeVersion);
    // Storing writes the child count, then each child as an owned object, in list order. Loading
    // expects the same order.
    if (ar.IsStoring())
    {
        ar.WriteCount(DWORD_PTR(m_children.Count()));
        for (CFODrawShape* child : m_children)
            FOWriteOwnedObject(ar, *child);
        return;
    }
    // Loading replaces any existing children instead of adding to them.
    RemoveAllShapes();
    // A child takes at least its class tag and the base record's first fields.
    const DWORD_PTR count = ar.ReadCount(16);
    for (DWORD_PTR i = 0; i < count; ++i)
    {
        // Each child is added with its parent and model, but no window. A caller such as
        // LoadFromResource or the model's attach step sets the window afterwards.
        CFODrawShape* child = static_cast<CFODrawShape*>(FOReadOwnedObject(ar, RUNTIME_CLASS(CFODrawShape)));
        m_children.AddTail(child);
        child->SetParentComp(this);
        child->SetModel(GetOwner());
    }
}

void CFOCompositeShape::CopyGeometryFrom(const CFODrawShape& src)
{
    // Geometry is copied child by child by index only when both composites have the same number of
    // children. Otherwise only the base geometry is copied.
    if (const auto* comp = dynamic_cast<const CFOCompositeShape*>(&src);
        comp && comp->m_children.Count() == m_children.Count())
        for (int i = 0; i < m_children.Count(); ++i)
            m_children.GetObject(i)->CopyGeometryFrom(*comp->m_children.GetObject(i));
    CFODrawPortsShape::CopyGeometryFrom(src);
}

BOOL CFOCompositeShape::IsSameGeometry(const CFODrawShape& src) const
{
    const auto* comp = dynamic_cast<const CFOCompositeShape*>(&src);
    // A source that is not a composite, or has a different child count, never matches. Children
    // are compared pairwise by index before the base is compared.
    if (!comp || comp->m_children.Count() != m_children.Count())
        return FALSE;
    for (int i = 0; i < m_children.Count(); ++i)
        if (!m_children.GetObject(i)->IsSameGeometry(*comp->m_children.GetObject(i)))
            return FALSE;
    return CFODrawPortsShape::IsSameGeometry(src);
}
