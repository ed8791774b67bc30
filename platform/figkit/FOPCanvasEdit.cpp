// The design-mode half of the canvas: selection, handles, tracking, tools and edit commands; its
// picture (zoom, rulers, grid, tracking, selection) is in FOPCanvasDraw.cpp.
#include "figkit/FOAction.h"
#include "figkit/FOClipboard.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPCanvasGeometry.h"
#include "figkit/FOPHandle.h"
#include "figkit/FOPolygonShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPVisualProxy.h"
#include "figkit/FOToolBoxPage.h"
#include "figkit/FOWndControlShape.h"
#include "mfc/Dc.h"
#include "mfc/Gdi.h"
#include "mfc/Menu.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace fopcanvas;

namespace
{
// Makes a change of the shapes' geometry and records it as one undo step (none when nothing moved).
template <class F>
void RecordGeometry(CFODataModel* pModel, const FOPContainer& shapes, LPCWSTR lpszLabel, int nMergeId,
                    F&& change)
{
    // Begin must run before change() so that the action holds each shape's geometry as it was;
    // when End reports that nothing changed, the unique_ptr deletes the action and no undo step is
    // left behind.
    auto action = std::make_unique<CFOGeometryAction>(pModel, lpszLabel, nMergeId);
    action->Begin(shapes);
    change();
    // The change has already been made, so the step is handed over with FALSE, as in the other
    // places in this file that record a change already done; the model owns it from the release
    // on.
    if (action->End())
        pModel->Do(action.release(), FALSE);
}

// The room that the size text under a tracked rectangle takes, in canvas units.
constexpr int kTrackTextWidth = 260;
constexpr int kTrackTextHeight = 24;

BOOL IsShiftDown(UINT nFlags)
{
    // Shift counts as held when either the mouse message's flags or the live keyboard state (the
    // high bit of GetKeyState) says so.
    return (nFlags & MK_SHIFT) != 0 || (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

BOOL IsClosedOutline(const CFODrawShape* pShape)
{
    // Only polygons count as closed, so their last point joins their first; lines and every other
    // shape are open outlines.
    return dynamic_cast<const CFOPolygonShape*>(pShape) != nullptr;
}

CPoint Middle(const CPoint& a, const CPoint& b)
{
    // Integer division truncates: (1,0) and (4,0) give (2,0), not (2.5,0).
    return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

CRect BoundOfPoints(const std::vector<CPoint>& points)
{
    // An empty list gives an empty rectangle; otherwise the box starts at the first point, so it
    // never takes in the origin unless a point lies there. For example, (5,2) and (1,8) give left
    // 1, top 2, right 5, bottom 8.
    if (points.empty())
        return CRect();
    CRect rc(points.front(), points.front());
    for (const CPoint& pt : points)
    {
        rc.left = std::min(rc.left, pt.x);
        rc.top = std::min(rc.top, pt.y);
        rc.right = std::max(rc.right, pt.x);
        rc.bottom = std::max(rc.bottom, pt.y);
    }
    return rc;
}

// The point of the segment from a to b nearest to p, and how far p is from it.
CPoint NearestOnSegment(const CPoint& p, const CPoint& a, const CPoint& b, double* pDistance = nullptr)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // t is the projection of p onto the line through a and b, clamped to [0,1] so the result stays
    // between the ends. A zero-length segment uses a. Example: a=(0,0), b=(10,0), p=(4,3) gives
    // t=0.4, point (4,0), distance 3; p=(15,2) gives t=1.5, clamped to 1, point (10,0), distance
    // about 5.39.
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    const double x = a.x + t * dx, y = a.y + t * dy;
    // The distance is measured to the exact point, before it is rounded to whole canvas units.
    if (pDistance)
        *pDistance = std::hypot(x - p.x, y - p.y);
    return CPoint(int(std::lround(x)), int(std::lround(y)));
}

// How many screen pixels beside a shape's stroke a click still counts as on it.
constexpr double kStrokeSlackPixels = 5.0;

// The shape's points on the canvas.
std::vector<CPoint> CanvasPoints(const CFODrawShape* pShape)
{
    std::vector<CPoint> points;
    // Index i of the result is point i of the shape, so handle kinds built from these indices map
    // straight back onto GetPoint.
    for (int i = 0; i < pShape->GetPointCount(); ++i)
        points.push_back(pShape->OwnToCanvas(pShape->GetPoint(i)));
    return points;
}
} // namespace

// --- Selection ---------------------------------------------------------------------------------------

void CFOPCanvasCore::SelectionChanged()
{
    // The extra handle items are rebuilt from nothing, so with an empty selection none remain and
    // HitSelectHandleItem finds none.
    m_addiItems.clear();
    if (!m_listSelect.IsEmpty())
        DoGenInitItems();
    // What the status bar said of the last act concerned the shapes selected then.
    ClearOwnStatusText();
    // Breaking the merge keeps the next arrow-key nudge, which records with the FO_ACTION_MOVE
    // merge id, from joining a step made on the shapes that were selected before.
    if (m_pModel && m_pModel->GetUndoHistory())
        m_pModel->GetUndoHistory()->BreakMerge();
    NotifyFrame(FOP_WM_VIEW_UPDATE, FOP_VIEW_UPDATE_SELECTION);
}

void CFOPCanvasCore::AddToSelection(CFODrawShape* pShape)
{
    // Null and already selected shapes are ignored, so the list never holds duplicates.
    if (!pShape || IsSelected(pShape))
        return;
    m_listSelect.AddTail(pShape);
    SelectionChanged();
    // The selection is invalidated after the shape joins it, so that its handles get painted.
    InvalidateSelection();
}

void CFOPCanvasCore::RemoveFromSelection(CFODrawShape* pShape)
{
    if (!pShape || !IsSelected(pShape))
        return;
    // The selection's area is invalidated while the shape is still in it, so its handles are
    // erased. The shape itself is redrawn because it is no longer drawn as selected, then what
    // remains of the selection is redrawn.
    InvalidateSelection();
    m_listSelect.Remove(pShape);
    InvalidateShape(pShape);
    SelectionChanged();
    InvalidateSelection();
}

void CFOPCanvasCore::ClearSelection()
{
    if (m_listSelect.IsEmpty())
        return;
    // The old area is invalidated before the list is emptied, because afterwards it can no longer
    // be worked out. Nothing at all happens when nothing was selected.
    InvalidateSelection();
    m_listSelect.RemoveAll();
    SelectionChanged();
}

void CFOPCanvasCore::SelectShapes(const FOPContainer& shapes)
{
    // The old selection's area is invalidated first and the new one after. Only shapes the model
    // still holds are taken; nulls and repeats are dropped, and the order given is kept.
    // SelectionChanged runs even when the result equals the old selection.
    InvalidateSelection();
    m_listSelect.RemoveAll();
    for (CFODrawShape* shape : shapes)
        if (shape && m_pModel && m_pModel->GetShapes()->Find(shape) >= 0 && !IsSelected(shape))
            m_listSelect.AddTail(shape);
    InvalidateSelection();
    SelectionChanged();
}

void CFOPCanvasCore::SelectAll()
{
    // Every shape of the model is passed, invisible ones included, unlike SelectInRect.
    if (m_pModel)
        SelectShapes(*m_pModel->GetShapes());
}

void CFOPCanvasCore::DoCorrectTabOrder(CFOTypedShapeObList& list)
{
    if (!m_pModel)
        return;
    // The list is sorted into the model's order; shapes the model does not hold sort last, and the
    // stable sort keeps their relative order. Example: model [A,B,C] and list [C,X,A] give
    // [A,C,X].
    std::vector<CFODrawShape*> shapes(list.begin(), list.end());
    const FOPContainer& all = *m_pModel->GetShapes();
    std::stable_sort(shapes.begin(), shapes.end(),
                     [&all](CFODrawShape* a, CFODrawShape* b)
                     {
                         const int ia = all.Find(a);
                         const int ib = all.Find(b);
                         return (ia < 0 ? INT_MAX : ia) < (ib < 0 ? INT_MAX : ib);
                     });
    list.RemoveAll();
    for (CFODrawShape* shape : shapes)
        list.AddTail(shape);
}

void CFOPCanvasCore::SelectInRect(const CRect& rcCanvas, BOOL bAdd)
{
    if (!m_pModel)
        return;
    CRect rc = rcCanvas;
    // A drag up or to the left gives an inverted rectangle; normalizing it makes the containment
    // tests below work.
    rc.NormalizeRect();
    CFOTypedShapeObList list;
    // When adding, the search starts from the current selection, and list.Find then skips shapes
    // that are already in it.
    if (bAdd)
        for (CFODrawShape* shape : m_listSelect)
            list.AddTail(shape);
    for (CFODrawShape* shape : *m_pModel->GetShapes())
    {
        // Invisible shapes are never picked by a rubber band.
        if (!shape->IsVisible() || list.Find(shape) >= 0)
            continue;
        const CRect box = shape->GetDrawRect();
        CRect meet;
        // Within mode needs the whole box inside: its top-left is tested by PtInRect, which
        // excludes the right and bottom edges, and its right and bottom are compared with <=.
        // Example: rc (0,0,100,100) takes box (10,10,100,100) but not (10,10,101,50). The other
        // mode takes any box whose intersection with rc is not empty.
        const BOOL hit =
            m_bSelectWithin ? (rc.PtInRect(box.TopLeft()) && box.right <= rc.right && box.bottom <= rc.bottom)
                            : meet.IntersectRect(&rc, &box);
        if (hit)
            list.AddTail(shape);
    }
    // The result replaces the selection. With bAdd it is the old selection followed by the new
    // hits.
    SelectShapes(list);
}

void CFOPCanvasCore::DoGenInitItems()
{
    // Called only when the selection is not empty; it adds two extra handle items, each with its
    // own id and draw type.
    AddSelectHandleItem(FO_ADDI_KEY_VALUE, FO_ADDI_DRAW_KEY_VALUE);
    AddSelectHandleItem(FO_ADDI_CONNECT, FO_ADDI_DRAW_CONNECT);
}

BOOL CFOPCanvasCore::DoEditControlProperties(CFOWndControlShape* pShape)
{
    // FALSE means no pages could be offered. TRUE means the call was handled, even when the pages
    // were closed without a change.
    if (!m_pModel || !pShape || !pShape->HasPropertyPages())
        return FALSE;
    // The control's state is compared byte for byte before and after the pages, and only a real
    // difference becomes an undo step.
    std::vector<BYTE> before = pShape->GetControlState();
    if (!pShape->OnEditProperties(nullptr))
        return TRUE;
    std::vector<BYTE> after = pShape->GetControlState();
    if (after == before)
        return TRUE;
    // The pages changed the control already: the step is recorded as done.
    auto* action = new CFOControlStateAction(m_pModel, pShape, std::move(before), std::move(after));
    // When the model refuses the step, the action is deleted here. The document is still marked
    // modified, because the control has already changed.
    if (!m_pModel->Do(action, FALSE))
        delete action;
    m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}

int CFOPCanvasCore::HitSelectHandleItem(CPoint ptClient) const
{
    // Returns the first item whose rectangle, in client coordinates, holds the point, or -1 when
    // none does.
    for (int i = 0; i < int(m_addiItems.size()); ++i)
        if (GetSelectHandleItemRect(i).PtInRect(ptClient))
            return i;
    return -1;
}

CString CFOPCanvasCore::GetSelectHandleItemTip(CPoint ptClient) const
{
    CString tip;
    const int i = HitSelectHandleItem(ptClient);
    // The tip stays empty when the point is over no item.
    if (i >= 0)
        CFOPVisualProxy::GetInstance()->DoGenAddiToolTips(tip, m_addiItems[size_t(i)].GetId());
    return tip;
}

void CFOPCanvasCore::DrawSelectHandleItems(CDC* pDC)
{
    CFOPVisualProxy* proxy = CFOPVisualProxy::GetInstance();
    // Each item is drawn at the top-left of the same rectangle that HitSelectHandleItem tests, so
    // what is seen and what is hit agree.
    for (int i = 0; i < int(m_addiItems.size()); ++i)
        proxy->DoDrawAddiWithType(pDC, GetSelectHandleItemRect(i).TopLeft(),
                                  m_addiItems[size_t(i)].GetDrawType());
}

void CFOPCanvasCore::GetShapeHandles(CFODrawShape* pShape, CFOPHandleList& list) const
{
    // The list is emptied first, so a null shape gives no handles. HitHandle takes the first
    // handle that matches, so the order of adding below decides which of two overlapping handles
    // wins.
    list.RemoveAll();
    if (!pShape)
        return;
    const CRect rc = pShape->GetDrawRect();
    const CPoint c = CenterOf(rc);
    if (IsPointShape(pShape))
    {
        // Points first, so that a point wins over the middle of a short segment beside it.
        if (!IsProtectedFrom(pShape, FO_REFUSE_RESIZE))
        {
            const std::vector<CPoint> points = CanvasPoints(pShape);
            const int n = int(points.size());
            for (int i = 0; i < n; ++i)
                list.AddHandle(CFOPHandle(FOPPoint(points[size_t(i)]), FO_HANDLE_POINT + i), 0);
            // A closed outline also has the segment from the last point back to the first. A
            // triangle has segments 0-1, 1-2 and 2-0; an open three-point line has only 0-1 and
            // 1-2.
            const int segments = IsClosedOutline(pShape) ? n : n - 1;
            for (int i = 0; i < segments; ++i)
                list.AddHandle(CFOPHandle(FOPPoint(Middle(points[size_t(i)], points[size_t((i + 1) % n)])),
                                          FO_HANDLE_SEGMENT + i),
                               0);
        }
    }
    else
    {
        // The eight points go clockwise from the top-left: 0 is top-left, 1 top middle, 2
        // top-right, 3 right middle, 4 bottom-right, 5 bottom middle, 6 bottom-left and 7 left
        // middle. The index is the handle kind that later reaches ResizedRect through m_nHandle.
        const CPoint pts[8] = {
            rc.TopLeft(),     CPoint(c.x, rc.top),    CPoint(rc.right, rc.top),   CPoint(rc.right, c.y),
            rc.BottomRight(), CPoint(c.x, rc.bottom), CPoint(rc.left, rc.bottom), CPoint(rc.left, c.y)};
        if (!IsProtectedFrom(pShape, FO_REFUSE_RESIZE))
            for (int i = 0; i < 8; ++i)
                list.AddHandle(CFOPHandle(FOPPoint(pts[i].x, pts[i].y), i), 0);
    }
    // The rotate handle sits at the top middle of the shape; HitHandle moves it up by kRotateGap
    // on screen.
    if (!IsProtectedFrom(pShape, FO_REFUSE_ROTATE))
        list.AddHandle(CFOPHandle(FOPPoint(c.x, rc.top), FO_HANDLE_ROTATE), 1);
    // The shape's own handle (an anchor's plunger line).
    pShape->GetPlusSpotLocation(list);
}

// --- Shapes made of points ---------------------------------------------------------------------------

BOOL CFOPCanvasCore::IsPointShape(const CFODrawShape* pShape)
{
    // A shape needs at least two points and must be a line or a polygon for its points to be
    // edited one by one.
    return pShape && pShape->GetPointCount() >= 2 &&
           (dynamic_cast<const CFOLineShape*>(pShape) || dynamic_cast<const CFOPolygonShape*>(pShape));
}

int CFOPCanvasCore::GetMinPointCount(const CFODrawShape* pShape)
{
    // Polygons need three points and every other shape two; point edits never go below this.
    return IsClosedOutline(pShape) ? 3 : 2;
}

CPoint CFOPCanvasCore::PlacePoint(CPoint point) const
{
    // Snapping comes first and the page clamp second, so the page wins over the grid. The std::max
    // keeps the upper bound at or above the lower one, which std::clamp needs. Example: with page
    // (0,0,800,600), a point snapped to (820,-5) becomes (800,0).
    point = SnapPoint(point);
    if (m_pModel && m_pModel->IsPointLimitWithPage())
    {
        const CRect page = m_pModel->GetPagePosition();
        point.x = std::clamp(int(point.x), int(page.left), int(std::max(page.left, page.right)));
        point.y = std::clamp(int(point.y), int(page.top), int(std::max(page.top, page.bottom)));
    }
    return point;
}

BOOL CFOPCanvasCore::ChangeShapePoints(CFODrawShape* pShape, const std::vector<CPoint>& own,
                                       LPCWSTR lpszLabel)
{
    // The points in own are in the shape's own coordinates. Locked or resize-protected shapes, and
    // lists below the minimum, change nothing and return FALSE.
    if (!m_pModel || !IsPointShape(pShape) || pShape->IsLock() || pShape->IsResizeProtect() ||
        int(own.size()) < GetMinPointCount(pShape))
        return FALSE;
    // The new outline is made on a copy and taken over whole, so that what derives from the points
    // (a pipe's walls, arrow heads, the draw rectangle) follows and the old place is redrawn.
    CFOShapePtr<CFODrawShape> work(pShape->Copy());
    if (!work)
        return FALSE;
    work->SetPoints(own.data(), int(own.size()));
    // The old place is invalidated before the geometry changes and the new place after it, so both
    // are repainted.
    InvalidateSelection();
    CFOTypedShapeObList list;
    list.AddTail(pShape);
    auto action = std::make_unique<CFOGeometryAction>(m_pModel, lpszLabel, FO_ACTION_NOMERGE);
    action->Begin(list);
    // The copy happens between Begin and End, so the action holds the old and the new geometry.
    pShape->CopyGeometryFrom(*work);
    // TRUE only when the geometry really changed; an identical outline leaves no undo step.
    const BOOL changed = action->End();
    if (changed)
        m_pModel->Do(action.release(), FALSE);
    InvalidateSelection();
    NotifyFrame(FOP_WM_VIEW_UPDATE, FOP_VIEW_UPDATE_SELECTION);
    return changed;
}

BOOL CFOPCanvasCore::MoveShapePoint(CFODrawShape* pShape, int nIndex, CPoint ptCanvas)
{
    if (!IsPointShape(pShape) || nIndex < 0 || nIndex >= pShape->GetPointCount())
        return FALSE;
    // The work is done on a copy of the shape's own points; the target is placed on the canvas and
    // then converted into the shape's own coordinates.
    std::vector<CPoint> own(pShape->GetPoints(), pShape->GetPoints() + pShape->GetPointCount());
    const CPoint moved = pShape->CanvasToOwn(PlacePoint(ptCanvas));
    // A point put back where it was makes no step, and the call returns FALSE.
    if (moved == own[size_t(nIndex)])
        return FALSE;
    own[size_t(nIndex)] = moved;
    // A point dropped onto its neighbour becomes one with it, as long as the shape keeps enough.
    const int n = int(own.size());
    const BOOL closed = IsClosedOutline(pShape);
    // Neighbours wrap around only on a closed outline; an open line's first point has no previous
    // neighbour and its last point has no next. Example: on an open three-point line, dropping
    // point 2 onto point 1 erases it, leaving two points; on a triangle (minimum 3) the doubled
    // point stays.
    const BOOL onPrev = (nIndex > 0 || closed) && own[size_t((nIndex + n - 1) % n)] == moved;
    const BOOL onNext = (nIndex < n - 1 || closed) && own[size_t((nIndex + 1) % n)] == moved;
    if ((onPrev || onNext) && n > GetMinPointCount(pShape))
        own.erase(own.begin() + nIndex);
    return ChangeShapePoints(pShape, own, L"Move Point");
}

BOOL CFOPCanvasCore::InsertShapePoint(CFODrawShape* pShape, int nAfter, CPoint ptCanvas)
{
    if (!IsPointShape(pShape) || nAfter < 0 || nAfter >= pShape->GetPointCount())
        return FALSE;
    std::vector<CPoint> own(pShape->GetPoints(), pShape->GetPoints() + pShape->GetPointCount());
    // The new point goes between nAfter and the next index, which wraps to 0 after the last point.
    // A point that equals either neighbour adds nothing.
    const CPoint added = pShape->CanvasToOwn(PlacePoint(ptCanvas));
    const size_t next = (size_t(nAfter) + 1) % own.size();
    if (added == own[size_t(nAfter)] || added == own[next])
        return FALSE;
    own.insert(own.begin() + nAfter + 1, added);
    return ChangeShapePoints(pShape, own, L"Add Point");
}

BOOL CFOPCanvasCore::RemoveShapePoint(CFODrawShape* pShape, int nIndex)
{
    // Removal is refused once the shape is at its minimum, so a triangle keeps all three points.
    if (!IsPointShape(pShape) || nIndex < 0 || nIndex >= pShape->GetPointCount() ||
        pShape->GetPointCount() <= GetMinPointCount(pShape))
        return FALSE;
    std::vector<CPoint> own(pShape->GetPoints(), pShape->GetPoints() + pShape->GetPointCount());
    own.erase(own.begin() + nIndex);
    return ChangeShapePoints(pShape, own, L"Delete Point");
}

int CFOPCanvasCore::FindStrokeSegmentAt(CPoint ptCanvas, CPoint* pOnStroke) const
{
    // This works only when exactly one point shape is selected.
    CFODrawShape* shape = GetSelectCount() == 1 ? GetFirstSelectShape() : nullptr;
    if (!IsPointShape(shape))
        return -1;
    const std::vector<CPoint> points = CanvasPoints(shape);
    const int n = int(points.size());
    const int segments = IsClosedOutline(shape) ? n : n - 1;
    int best = -1;
    // The first segment always beats the starting distance. With the strict < below, a tie keeps
    // the earlier segment.
    double bestDistance = 1e300;
    CPoint bestPoint(0, 0);
    for (int i = 0; i < segments; ++i)
    {
        double d = 0.0;
        const CPoint on = NearestOnSegment(ptCanvas, points[size_t(i)], points[size_t((i + 1) % n)], &d);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
            bestPoint = on;
        }
    }
    // On the stroke, or a few screen pixels beside it whatever the zoom; a closed figure's inside
    // is not its stroke.
    const auto* line = dynamic_cast<const CFOLineShape*>(shape);
    // A line's own stroke width is used; other shapes use their general line width.
    const int stroke = line ? line->GetStrokeWidth() : shape->GetLineWidth();
    // The slack is half the stroke in canvas units plus five screen pixels turned into canvas
    // units by the zoom. Example: stroke 4 at zoom 2.0 allows 2 + 2.5 = 4.5 canvas units.
    if (best < 0 || bestDistance > stroke / 2.0 + kStrokeSlackPixels / m_dZoomScale)
        return -1;
    if (pOnStroke)
        *pOnStroke = bestPoint;
    return best;
}

BOOL CFOPCanvasCore::AddPointAt(CPoint ptCanvas)
{
    // The new point goes onto the stroke where it was clicked, so the outline keeps its course.
    CPoint onStroke(0, 0);
    const int after = FindStrokeSegmentAt(ptCanvas, &onStroke);
    if (after < 0)
        return FALSE;
    // InsertShapePoint runs the point through PlacePoint, so with snapping on it may move off the
    // exact spot found on the stroke.
    return InsertShapePoint(GetFirstSelectShape(), after, onStroke);
}

BOOL CFOPCanvasCore::DeletePointAt(CPoint ptCanvas)
{
    // The first selected shape is used even when more are selected.
    CFODrawShape* shape = GetFirstSelectShape();
    if (!IsPointShape(shape))
        return FALSE;
    const std::vector<CPoint> points = CanvasPoints(shape);
    // The nearest point is taken however far away the click was; RemoveShapePoint still refuses
    // when the shape is at its minimum count.
    int best = 0;
    double bestDistance = 1e300;
    for (int i = 0; i < int(points.size()); ++i)
    {
        const double d = std::hypot(points[size_t(i)].x - ptCanvas.x, points[size_t(i)].y - ptCanvas.y);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return RemoveShapePoint(shape, best);
}

std::vector<CPoint> CFOPCanvasCore::GetPointTrackOutline() const
{
    std::vector<CPoint> points;
    if (m_nAction != FO_TRACK_POINT || !m_pTrackShape)
        return points;
    points = CanvasPoints(m_pTrackShape);
    // Segment kinds are tested before point kinds, in the same order as in DesignLButtonDown.
    if (m_nHandle >= FO_HANDLE_SEGMENT)
    {
        const int after = m_nHandle - FO_HANDLE_SEGMENT;
        if (after >= 0 && after < int(points.size()))
            points.insert(points.begin() + after + 1, m_ptLast);
    }
    else if (m_nHandle >= FO_HANDLE_POINT && m_nHandle - FO_HANDLE_POINT < int(points.size()))
        points[size_t(m_nHandle - FO_HANDLE_POINT)] = m_ptLast;
    // For a closed outline the first point is repeated at the end, so that the preview polyline
    // closes.
    if (IsClosedOutline(m_pTrackShape) && !points.empty())
        points.push_back(points.front());
    return points;
}

BOOL CFOPCanvasCore::IsDrawingByPoints() const
{
    // A tool armed to draw by points uses click-by-click drawing; the path type always does,
    // whatever its draw action.
    return m_nDrawShapeType != 0 &&
           (m_nDrawAction == FO_DRAW_BY_POINTS || m_nDrawShapeType == FO_COMP_MOVEPATH);
}

void CFOPCanvasCore::EndPointDrawing(BOOL bCreate)
{
    if (m_nAction != FO_TRACK_POLYDRAW)
        return;
    InvalidateTracking();
    // Moving out leaves m_drawPoints in a valid but unspecified state; the clear that follows
    // makes it empty for certain.
    const std::vector<CPoint> points = std::move(m_drawPoints);
    m_drawPoints.clear();
    m_nAction = FO_TRACK_NONE;
    // A path or a line needs two points; the other shapes drawn this way are closed figures.
    const BOOL open = m_nDrawShapeType == FO_COMP_MOVEPATH || m_nDrawShapeType == FO_LINE_TOOL_TYPE;
    // With too few points, or with bCreate FALSE (Escape), the drawing ends without a shape.
    const size_t least = open ? 2 : 3;
    CFODrawShape* shape = nullptr;
    if (bCreate && points.size() >= least)
        shape = CreateToolShape(BoundOfPoints(points), nullptr, &points);
    // One shape per arming: the canvas goes back to selecting.
    FinishAllBox();
    // Selection comes after FinishAllBox, so the new shape's handles show once the tool is
    // disarmed.
    if (shape)
    {
        CFOTypedShapeObList list;
        list.AddTail(shape);
        SelectShapes(list);
    }
}

int CFOPCanvasCore::HitHandle(CPoint ptClient, CFODrawShape** ppShape) const
{
    // Selected shapes are searched in selection order, and a handle counts within kHandleHalf + 1
    // client pixels in each direction. *ppShape is set only on a hit, and -1 means no handle.
    for (CFODrawShape* shape : m_listSelect)
    {
        CFOPHandleList list;
        GetShapeHandles(shape, list);
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CFOPHandle& h = list.GetAt(i);
            // Handle positions are canvas points; they are converted to client coordinates to
            // compare with the mouse.
            CPoint pt = CanvasToClient(CPoint(int(h.m_pt.x), int(h.m_pt.y)));
            if (h.m_nKind == FO_HANDLE_ROTATE)
                pt.y -= kRotateGap;
            if (std::abs(ptClient.x - pt.x) <= kHandleHalf + 1 &&
                std::abs(ptClient.y - pt.y) <= kHandleHalf + 1)
            {
                *ppShape = shape;
                return h.m_nKind;
            }
        }
    }
    return -1;
}

// --- Tools -------------------------------------------------------------------------------------------

void CFOPCanvasCore::SetCurrentDrawShape(UINT nType, int nDrawAction, int nSubKind, UINT nCursorId)
{
    // FinishAllBox ends any edit and clears the armed tool before the new one is set.
    FinishAllBox();
    m_nDrawShapeType = nType;
    m_nDrawAction = nDrawAction;
    m_nDrawSubKind = nSubKind;
    m_nDrawCursor = nCursorId;
    // Custom ports survive only while the custom type is armed.
    if (nType != FO_CUSTOM_SHAPE_TYPE)
    {
        m_nCustomShapeId = 0;
        m_customPorts.clear();
    }
}

void CFOPCanvasCore::StartCustomShapeID(UINT nCustomId)
{
    // Ports are cleared here, so AddShapePort calls must come after this one.
    SetCurrentDrawShape(FO_CUSTOM_SHAPE_TYPE, FO_TRACK_CREATE, 0, 0);
    m_nCustomShapeId = nCustomId;
    m_customPorts.clear();
}

void CFOPCanvasCore::AddShapePort(double fx, double fy)
{
    // Each stored pair is passed to CreateDefaultPort for every shape that CreateToolShape makes.
    m_customPorts.emplace_back(fx, fy);
}

void CFOPCanvasCore::FinishAllBox()
{
    // Typed text is kept. Tracking is erased while m_nAction still says what it was, because
    // InvalidateTracking needs it to find the area.
    EndTextEdit(TRUE);
    if (m_nAction != FO_TRACK_NONE)
        InvalidateTracking();
    m_nAction = FO_TRACK_NONE;
    m_drawPoints.clear();
    m_pTrackShape.Reset();
    m_nHandle = -1;
    // The tool is disarmed; the cursor id and the custom shape id are left as they are.
    m_nDrawShapeType = 0;
    m_nDrawAction = 0;
    m_nDrawSubKind = 0;
}

CFODrawShape* CFOPCanvasCore::CreateToolShape(const CRect& rcIn, CFOToolBoxItem* pItem,
                                              const std::vector<CPoint>* pPoints)
{
    if (!m_pModel)
        return nullptr;
    CRect rc = rcIn;
    rc.NormalizeRect();
    // Tool types that are not model types are mapped: custom becomes a rectangle, the
    // scale-reference tool becomes FO_COMP_SCALEREF and the line tool becomes FO_COMP_LINE.
    UINT type = m_nDrawShapeType;
    if (type == FO_CUSTOM_SHAPE_TYPE)
        type = FO_COMP_RECTANGLE;
    else if (type == FO_SCALEREF_TOOL_TYPE)
        type = FO_COMP_SCALEREF;
    else if (type == FO_LINE_TOOL_TYPE)
        type = FO_COMP_LINE;
    CFOShapePtr<CFODrawShape> shape =
        CFOShapePtr<CFODrawShape>::Adopt(m_pModel->DoCreateShapeByType(type, rc, CString(), pItem));
    if (!shape)
    {
        // Types the factory does not make are polygons through the rectangle's corners.
        const int before = m_pModel->GetShapeCount();
        CArray<CPoint, CPoint> points;
        if (pPoints)
            for (const CPoint& pt : *pPoints)
                points.Add(pt);
        else
        {
            points.Add(rc.TopLeft());
            points.Add(CPoint(rc.right, rc.top));
            points.Add(rc.BottomRight());
            points.Add(CPoint(rc.left, rc.bottom));
        }
        // The shape is already in the model, so the step records it at its index and is handed
        // over with FALSE, like other steps already done.
        m_pModel->AddPolygonShape(type, points);
        // Unless the model grew by exactly one shape, nothing is returned.
        if (m_pModel->GetShapeCount() != before + 1)
            return nullptr;
        // The new shape is taken to be the last in the model's list.
        CFODrawShape* added = m_pModel->GetShapes()->GetTail();
        auto* action = new CFOAddRemoveAction(m_pModel, L"New Shape", TRUE);
        action->AddShape(added, before);
        m_pModel->Do(action, FALSE);
        return added;
    }
    // A shape drawn click by click takes the clicked points as its outline.
    if (pPoints && !pPoints->empty())
    {
        if (auto* line = dynamic_cast<CFOLineShape*>(shape.Get()))
            line->Create(pPoints->data(), int(pPoints->size()));
        else if (auto* polygon = dynamic_cast<CFOPolygonShape*>(shape.Get()))
            polygon->Create(pPoints->data(), int(pPoints->size()), polygon->GetObjectCaption());
    }
    // A label is only its text: one dropped from a tile says what its tile says, not nothing.
    if (pItem && dynamic_cast<CFOPSimpleLabelShape*>(shape.Get()) && shape->GetObjectCaption().IsEmpty())
        shape->SetObjectCaption(pItem->GetCaption());
    for (const auto& port : m_customPorts)
        shape->CreateDefaultPort(port.first, port.second);
    // Initialisation runs before the page check, so the check sees the shape's final size.
    m_pModel->DoInitCreateShape(shape);
    if (m_pModel->IsPointLimitWithPage())
    {
        // A shape made larger than the rectangle it was asked for (a chart's default size around
        // a drop point) is moved onto the page; one wider than the page keeps its left edge on it.
        const CRect page = m_pModel->GetPagePosition();
        const CRect made = shape->GetDrawRect();
        CSize offset(0, 0);
        // Example: page (0,0,800,600) and made left 700, right 900 give offset.cx -100. A shape
        // from 50 to 1050 would first get -250; that puts its left at -200, so the offset becomes
        // -50 and its left edge lands on 0.
        if (made.right > page.right)
            offset.cx = page.right - made.right;
        if (made.left + offset.cx < page.left)
            offset.cx = page.left - made.left;
        if (made.bottom > page.bottom)
            offset.cy = page.bottom - made.bottom;
        if (made.top + offset.cy < page.top)
            offset.cy = page.top - made.top;
        if (offset.cx != 0 || offset.cy != 0)
            shape->OffsetShape(offset);
    }
    // DoAction passes TRUE, so the model itself adds the shape; if the step fails, DoAction
    // deletes it and null is returned.
    auto* action = new CFOAddRemoveAction(m_pModel, L"New Shape", TRUE);
    action->AddShape(shape);
    if (!DoAction(action))
        return nullptr;
    return shape;
}

CFODrawShape* CFOPCanvasCore::DoDropToolBoxItem(UINT nType, CPoint ptCanvas, CFOToolBoxItem* pItem)
{
    if (!m_pModel)
        return nullptr;
    CRect rc(ptCanvas, ptCanvas);
    // Without a default width the rectangle has no size at the drop point. Otherwise it is centred
    // there: 100x60 at (300,200) gives (250,170,350,230).
    if (pItem && pItem->GetDefaultSize().cx > 0)
    {
        const CSize size = pItem->GetDefaultSize();
        rc = CRect(CPoint(ptCanvas.x - size.cx / 2, ptCanvas.y - size.cy / 2), size);
    }
    // CreateToolShape reads m_nDrawShapeType, so the dropped type is set just for that call and
    // the armed tool is restored after.
    const UINT armed = m_nDrawShapeType;
    m_nDrawShapeType = nType;
    CFODrawShape* shape = CreateToolShape(rc, pItem);
    m_nDrawShapeType = armed;
    if (shape)
    {
        CFOTypedShapeObList list;
        list.AddTail(shape);
        SelectShapes(list);
    }
    return shape;
}

// --- Mouse in design mode ----------------------------------------------------------------------------

void CFOPCanvasCore::DesignLButtonDown(UINT nFlags, CPoint pt, CPoint ptClient)
{
    if (!m_pModel)
        return;
    // A click beside the edit box keeps what was typed.
    EndTextEdit(TRUE);
    // Checks run in this order: point drawing, an armed tool, extra handle items, handles, shapes,
    // then the empty canvas.
    m_ptDown = m_ptLast = pt;
    if (IsDrawingByPoints())
    {
        // Each click adds a point; the shape ends by a double click or Enter.
        const CPoint at = PlacePoint(pt);
        // The first click of a drawing clears the selection and any old points.
        if (m_nAction != FO_TRACK_POLYDRAW)
        {
            ClearSelection();
            m_drawPoints.clear();
            m_nAction = FO_TRACK_POLYDRAW;
        }
        // Invalidating before and after the new point repaints both the old and the new preview.
        InvalidateTracking();
        // A repeated point, such as the second press of a double click, is not added again.
        if (m_drawPoints.empty() || m_drawPoints.back() != at)
            m_drawPoints.push_back(at);
        m_ptDown = m_ptLast = at;
        InvalidateTracking();
        return;
    }
    if (m_nDrawShapeType != 0)
    {
        m_nAction = FO_TRACK_CREATE;
        m_ptDown = m_ptLast = SnapPoint(pt);
        return;
    }
    if (const int addi = HitSelectHandleItem(ptClient); addi >= 0)
    {
        DoWhenClickAddi(m_addiItems[size_t(addi)].GetId());
        return;
    }
    CFODrawShape* handleShape = nullptr;
    const int handle = HitHandle(ptClient, &handleShape);
    // A locked shape's handle is not tracked; the press falls through to the shape hit test below.
    if (handle >= 0 && !handleShape->IsLock())
    {
        m_pTrackShape = handleShape;
        m_nHandle = handle;
        // The starting rectangle is kept for the resize and rotate previews and for the final
        // step.
        m_rcTrackStart = handleShape->GetDrawRect();
        if (handle >= FO_HANDLE_POINT)
        {
            // The point (or the segment's middle) follows the mouse by the distance it moved.
            const std::vector<CPoint> points = CanvasPoints(handleShape);
            const int n = int(points.size());
            // m_ptHandle is the handle's canvas position; DesignMouseMove adds the mouse's
            // movement to it.
            m_ptHandle = handle >= FO_HANDLE_SEGMENT
                             ? Middle(points[size_t(handle - FO_HANDLE_SEGMENT)],
                                      points[size_t((handle - FO_HANDLE_SEGMENT + 1) % n)])
                             : points[size_t(handle - FO_HANDLE_POINT)];
            m_ptLast = m_ptHandle;
            m_nAction = FO_TRACK_POINT;
            return;
        }
        if (handle == FO_HANDLE_ANCHOR)
        {
            // A zero offset starts the shape's anchor tracking from where it is.
            handleShape->TrackOffsetAnchorPoint(CPoint(0, 0));
            m_nAction = FO_TRACK_ANCHOR;
            return;
        }
        m_nAction = handle == FO_HANDLE_ROTATE ? FO_TRACK_ROTATE : FO_TRACK_RESIZE;
        return;
    }
    CFODrawShape* shape = m_pModel->HitTest(pt);
    if (shape)
    {
        // Shift toggles the shape in or out, and no drag follows.
        if (IsShiftDown(nFlags))
        {
            if (IsSelected(shape))
                RemoveFromSelection(shape);
            else
                AddToSelection(shape);
            m_nAction = FO_TRACK_NONE;
            return;
        }
        // Pressing on a shape that is already selected keeps a multiple selection, so that all of
        // it is dragged.
        if (!IsSelected(shape))
        {
            ClearSelection();
            AddToSelection(shape);
        }
        m_pTrackShape = shape;
        m_nAction = FO_TRACK_MOVE;
        return;
    }
    // Without Shift, the selection is cleared at the press on empty canvas.
    if (!IsShiftDown(nFlags))
        ClearSelection();
    m_nAction = FO_TRACK_RUBBERBAND;
}

void CFOPCanvasCore::DesignMouseMove(UINT, CPoint pt)
{
    if (m_nAction == FO_TRACK_NONE)
        return;
    // A shape is moved or sized only by a drag: a click snaps it nowhere.
    if (!m_bDragStarted && (m_nAction == FO_TRACK_MOVE || m_nAction == FO_TRACK_RESIZE))
        return;
    CPoint next = pt;
    switch (m_nAction)
    {
    case FO_TRACK_RUBBERBAND:
    case FO_TRACK_ROTATE:
    case FO_TRACK_ANCHOR:
        break;
    case FO_TRACK_POINT:
        // The point follows its starting place by the mouse's movement, so a grab off centre does
        // not jump. Example: handle (100,50), press (103,52), mouse (113,52) give (110,50) before
        // placing.
        next = PlacePoint(CPoint(m_ptHandle.x + pt.x - m_ptDown.x, m_ptHandle.y + pt.y - m_ptDown.y));
        break;
    case FO_TRACK_POLYDRAW:
        next = PlacePoint(pt);
        break;
    case FO_TRACK_MOVE:
    {
        // The selection's edges snap to snap lines, not the grabbed point.
        const CPoint grid = SnapToGrid(pt);
        // The offset is taken from the grid-snapped mouse and then adjusted to snap lines.
        // Example: press (10,10), snapped mouse (30,20) give an offset of (20,10) before line
        // snapping.
        const CSize offset = SnapMoveToLines(CSize(grid.x - m_ptDown.x, grid.y - m_ptDown.y));
        next = CPoint(m_ptDown.x + offset.cx, m_ptDown.y + offset.cy);
        break;
    }
    default:
        // Create and resize tracking snap the mouse point itself.
        next = SnapPoint(pt);
        break;
    }
    // An unchanged position repaints nothing.
    if (next == m_ptLast)
        return;
    // The old area is invalidated before m_ptLast changes and the new area after it.
    InvalidateTracking();
    m_ptLast = next;
    if (m_nAction == FO_TRACK_ANCHOR && m_pTrackShape)
        m_pTrackShape->TrackOffsetAnchorPoint(CPoint(m_ptLast.x - m_ptDown.x, m_ptLast.y - m_ptDown.y));
    InvalidateTracking();
}

namespace
{
// The rectangle a resize handle makes of rc when dragged to pt.
int RotationAngle(const CRect& rc, CPoint pt)
{
    // The angle is measured from straight up around the rectangle's centre and rounded to whole
    // degrees. Right of the centre gives 90, below gives 180, left gives -90, and the centre
    // itself gives 0.
    const CPoint c = CenterOf(rc);
    const double dx = pt.x - c.x;
    const double dy = pt.y - c.y;
    if (dx == 0 && dy == 0)
        return 0;
    // Straight up is no turn; clockwise on the screen is positive.
    const double deg = std::atan2(dx, -dy) * 180.0 / M_PI;
    return int(std::lround(deg));
}
} // namespace

CRect CFOPCanvasCore::GetTrackRect() const
{
    // Each rectangle covers both where the preview was and where it is now, so one invalidation
    // erases the old picture and draws the new one.
    switch (m_nAction)
    {
    case FO_TRACK_RUBBERBAND:
    case FO_TRACK_CREATE:
    {
        CRect rc(m_ptDown, m_ptLast);
        rc.NormalizeRect();
        return rc;
    }
    case FO_TRACK_MOVE:
    {
        CRect rc;
        // Move covers the selection's box together with the same box shifted by the drag.
        for (CFODrawShape* shape : m_listSelect)
        {
            CRect box = shape->GetMaxRect();
            rc.UnionRect(&rc, &box);
        }
        CRect moved = rc;
        moved.OffsetRect(m_ptLast.x - m_ptDown.x, m_ptLast.y - m_ptDown.y);
        rc.UnionRect(&rc, &moved);
        return rc;
    }
    case FO_TRACK_RESIZE:
    {
        CRect rc = ResizedRect(m_rcTrackStart, m_nHandle, m_ptLast);
        rc.UnionRect(&rc, &m_rcTrackStart);
        return rc;
    }
    case FO_TRACK_ROTATE:
    {
        CRect rc = m_rcTrackStart;
        // A circle around the centre with a radius of half the diagonal plus 2 holds the shape at
        // any angle. Example: 60x80 has diagonal 100, so r is 52.
        const int r = int(std::hypot(rc.Width(), rc.Height()) / 2) + 2;
        const CPoint c = CenterOf(rc);
        return CRect(c.x - r, c.y - r, c.x + r, c.y + r);
    }
    case FO_TRACK_POINT:
    {
        CRect rc = BoundOfPoints(GetPointTrackOutline());
        rc.InflateRect(2, 2);
        return rc;
    }
    case FO_TRACK_ANCHOR:
        return m_pTrackShape ? m_pTrackShape->GetMaxRect() : CRect();
    case FO_TRACK_POLYDRAW:
    {
        // The point following the mouse is included with the clicked points.
        std::vector<CPoint> points = m_drawPoints;
        points.push_back(m_ptLast);
        CRect rc = BoundOfPoints(points);
        rc.InflateRect(2, 2);
        return rc;
    }
    default:
        return CRect();
    }
}

void CFOPCanvasCore::InvalidateTracking()
{
    // A dragged snap line has its own area to invalidate.
    if (m_nAction == FO_TRACK_SNAPLINE)
    {
        InvalidateSnapLine(m_bSnapTrackHorz, m_nSnapTrackPos);
        return;
    }
    CRect rc = GetTrackRect();
    // With no tracking picture, nothing is invalidated.
    if (rc.IsRectNull())
        return;
    // Room for the size text under the rectangle.
    if (m_nAction == FO_TRACK_CREATE || m_nAction == FO_TRACK_RESIZE)
        rc |= CRect(rc.left, rc.bottom, rc.left + kTrackTextWidth, rc.bottom + kTrackTextHeight);
    InvalidateCanvasRect(rc);
}

void CFOPCanvasCore::DesignLButtonUp(UINT, CPoint pt)
{
    if (m_nAction == FO_TRACK_NONE || !m_pModel)
        return;
    // One last move brings m_ptLast to the release point. Move and resize without a started drag
    // keep m_ptLast at m_ptDown, and the cases below then do nothing.
    DesignMouseMove(0, pt);
    // A shape drawn click by click goes on after each click.
    if (m_nAction == FO_TRACK_POLYDRAW)
        return;
    InvalidateTracking();
    // The action is saved and then reset before the work below, so CreateToolShape and the
    // selection calls see no tracking.
    const int action = m_nAction;
    m_nAction = FO_TRACK_NONE;
    switch (action)
    {
    case FO_TRACK_CREATE:
    {
        // A click without a drag draws nothing (a shape of no size could be neither seen nor
        // grabbed); the tool stays armed for the drag.
        if (m_ptLast == m_ptDown)
            break;
        CRect rc(m_ptDown, m_ptLast);
        rc.NormalizeRect();
        CFODrawShape* shape = CreateToolShape(rc);
        // One shape per arming: the canvas goes back to selecting.
        FinishAllBox();
        if (shape)
        {
            CFOTypedShapeObList list;
            list.AddTail(shape);
            SelectShapes(list);
        }
        break;
    }
    case FO_TRACK_RUBBERBAND:
        // A rubber band replaces the selection.
        SelectInRect(CRect(m_ptDown, m_ptLast), FALSE);
        break;
    case FO_TRACK_MOVE:
        if (m_ptLast != m_ptDown)
            MoveSelection(CSize(m_ptLast.x - m_ptDown.x, m_ptLast.y - m_ptDown.y));
        break;
    case FO_TRACK_RESIZE:
        // The final rectangle comes from ResizedRect, the same computation as the preview.
        if (m_pTrackShape && m_ptLast != m_ptDown)
        {
            CFOTypedShapeObList list;
            list.AddTail(m_pTrackShape);
            RecordGeometry(
                m_pModel, list, L"Resize", FO_ACTION_NOMERGE,
                [&] { m_pTrackShape->PositionShape(ResizedRect(m_rcTrackStart, m_nHandle, m_ptLast)); });
        }
        break;
    case FO_TRACK_POINT:
        // A press without a move (the first half of a double click) changes nothing.
        if (m_pTrackShape && pt != m_ptDown)
        {
            if (m_nHandle >= FO_HANDLE_SEGMENT)
                InsertShapePoint(m_pTrackShape, m_nHandle - FO_HANDLE_SEGMENT, m_ptLast);
            else
                MoveShapePoint(m_pTrackShape, m_nHandle - FO_HANDLE_POINT, m_ptLast);
        }
        break;
    case FO_TRACK_ANCHOR:
        if (m_pTrackShape && m_ptLast != m_ptDown)
        {
            CFODrawShape* shape = m_pTrackShape;
            CPoint offset(m_ptLast.x - m_ptDown.x, m_ptLast.y - m_ptDown.y);
            // The shape keeps its handle within its own bounds while tracking: the step takes
            // where the handle was shown.
            if (shape->TrackOffsetAnchorPoint(offset))
            {
                // The offset is worked out again from where the handle was shown, which the shape
                // kept within its bounds.
                const CPoint shown = shape->GetTrackAnchorPoint();
                const CPoint anchor = shape->GetDisplayAnchorPoint();
                offset = CPoint(shown.x - anchor.x, shown.y - anchor.y);
            }
            if (offset != CPoint(0, 0))
            {
                CFOTypedShapeObList list;
                list.AddTail(shape);
                RecordGeometry(m_pModel, list, L"Move Anchor", FO_ACTION_NOMERGE,
                               [&] { shape->OffsetAnchorPoint(offset); });
            }
        }
        break;
    case FO_TRACK_ROTATE:
        if (m_pTrackShape)
        {
            // The angle counts from straight up: a release straight right of the centre rotates by
            // 90.
            const int angle = RotationAngle(m_rcTrackStart, m_ptLast);
            CFOTypedShapeObList list;
            list.AddTail(m_pTrackShape);
            const CPoint c = CenterOf(m_rcTrackStart);
            RecordGeometry(m_pModel, list, L"Rotate", FO_ACTION_NOMERGE,
                           [&] { m_pTrackShape->RotateShape(angle, c.x, c.y); });
        }
        break;
    default:
        break;
    }
    // Tracking state is cleared whatever the action was, and the handles are repainted.
    m_pTrackShape.Reset();
    m_nHandle = -1;
    InvalidateSelection();
}

void CFOPCanvasCore::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Keys act only in design mode.
    if (!m_pModel || !m_pModel->IsDesignMode())
        return;
    if (m_nAction == FO_TRACK_POLYDRAW)
    {
        switch (nChar)
        {
        case VK_RETURN:
            EndPointDrawing(TRUE);
            return;
        case VK_ESCAPE:
            EndPointDrawing(FALSE);
            return;
        case VK_BACK:
            // The last point back; the point following the mouse stays.
            if (m_drawPoints.size() > 1)
            {
                InvalidateTracking();
                m_drawPoints.pop_back();
                InvalidateTracking();
            }
            return;
        default:
            return;
        }
    }
    const BOOL shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const BOOL ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // With grid snapping on, a nudge is one grid step in either direction (the horizontal spacing
    // is used for both); otherwise it is one unit.
    const int step = m_pModel->IsSnapOn(FO_SNAP_GRID) ? int(m_dGridX) : 1;
    CSize delta(0, 0);
    switch (nChar)
    {
    case VK_LEFT:
        delta.cx = -step;
        break;
    case VK_RIGHT:
        delta.cx = step;
        break;
    case VK_UP:
        delta.cy = -step;
        break;
    case VK_DOWN:
        delta.cy = step;
        break;
    case VK_DELETE:
        DeleteSelection();
        return;
    case VK_ESCAPE:
        FinishAllBox();
        return;
    default:
        return;
    }
    // Ctrl with left or right turns by 15 degrees. Ctrl with up or down falls through to move or
    // resize. Moves merge, so a run of nudges on one selection makes one undo step.
    if (ctrl && (nChar == VK_LEFT || nChar == VK_RIGHT))
        RotateSelection(nChar == VK_LEFT ? -15 : 15);
    else if (shift)
        ResizeSelection(delta);
    else
        MoveSelection(delta, TRUE);
}

// --- Edit commands -----------------------------------------------------------------------------------

BOOL CFOPCanvasCore::DoAction(CFOAction* pAction)
{
    // The action is owned here in every case: it is deleted when there is no model or when Do
    // refuses it, and kept by the model otherwise.
    if (!m_pModel || !pAction)
    {
        delete pAction;
        return FALSE;
    }
    if (!m_pModel->Do(pAction, TRUE))
    {
        delete pAction;
        return FALSE;
    }
    return TRUE;
}

void CFOPCanvasCore::GetUnlockedSelection(CFOTypedShapeObList& list) const
{
    // Unlocked shapes are appended to the list without emptying it first.
    for (CFODrawShape* shape : m_listSelect)
        if (!shape->IsLock())
            list.AddTail(shape);
}

void CFOPCanvasCore::DeleteSelection()
{
    CFOTypedShapeObList list;
    // Only the shapes GetDeletableSelection gives are removed; the rest are counted as kept and
    // reported.
    GetDeletableSelection(list);
    if (!m_pModel || m_listSelect.IsEmpty())
        return;
    const int selected = m_listSelect.Count();
    const int kept = selected - list.Count();
    if (!list.IsEmpty())
    {
        auto* action = new CFOAddRemoveAction(m_pModel, L"Delete", FALSE);
        for (CFODrawShape* shape : list)
            action->AddShape(shape);
        DoAction(action);
    }
    TellKeptFromDeletion(kept, selected);
}

void CFOPCanvasCore::GroupSelection()
{
    // A group keeps its members' protections (IsRefused); a locked shape stays out of it.
    CFOTypedShapeObList list;
    GetUnlockedSelection(list);
    // A group needs at least two unlocked shapes.
    if (list.Count() < 2 || !m_pModel)
        return;
    const int locked = m_listSelect.Count() - list.Count();
    // Members go into the group in the model's order.
    DoCorrectTabOrder(list);
    CFOShapePtr<CFOCompositeShape> comp(new CFOCompositeShape);
    comp->SetObjectName(m_pModel->GetUniqueName(FO_COMP_COMPOSITE));
    DoInitCompositeShape(comp);
    auto* action = new CFOGroupAction(m_pModel, comp, list, TRUE);
    // On success the new group becomes the selection, and any locked shapes left out are reported
    // on the status bar.
    if (DoAction(action))
    {
        CFOTypedShapeObList sel;
        sel.AddTail(comp);
        SelectShapes(sel);
        if (locked > 0)
        {
            CString note;
            note.Format(locked == 1 ? L"1 of the selected shapes is locked and was left out of the group."
                                    : L"%d of the selected shapes are locked and were left out of the group.",
                        locked);
            SetStatusText(note);
        }
    }
}

void CFOPCanvasCore::UngroupSelection()
{
    if (!m_pModel)
        return;
    CFOTypedShapeObList children;
    CFOTypedShapeObList list;
    GetUnlockedSelection(list);
    // Each composite is ungrouped as its own step, and the children of every successful one are
    // gathered. The selection changes only when at least one group came apart.
    for (CFODrawShape* shape : list)
    {
        if (!IsUngroupable(shape))
            continue;
        // The cast relies on IsUngroupable having accepted the shape.
        auto* comp = static_cast<CFOCompositeShape*>(shape);
        CFOTypedShapeObList none;
        auto* action = new CFOGroupAction(m_pModel, comp, none, FALSE);
        if (DoAction(action))
            action->GetShapes(children);
    }
    if (!children.IsEmpty())
        SelectShapes(children);
}

void CFOPCanvasCore::MoveSelection(CSize offset, BOOL bMerge)
{
    CFOTypedShapeObList list;
    GetMovableSelection(list);
    // A zero offset does nothing, not even a status note.
    if (!m_pModel || (offset.cx == 0 && offset.cy == 0))
        return;
    // Shapes refused a move are counted and reported before moving.
    TellKeptOnStatusBar(FO_REFUSE_MOVE, m_listSelect.Count() - list.Count(), m_listSelect.Count());
    if (list.IsEmpty())
        return;
    if (m_pModel->IsPointLimitWithPage())
    {
        // The moved shapes stay on the page.
        CRect box;
        for (CFODrawShape* shape : list)
        {
            CRect rc = shape->GetDrawRect();
            box.UnionRect(&box, &rc);
        }
        const CRect page = m_pModel->GetPagePosition();
        // The offset is clamped so the union box stays on the page. Example: page (0,0,800,600)
        // and box left 700, right 780 with cx 50 give the range [-700, 20], so 20. A box wider
        // than the page gets its upper bound raised to its lower, which puts its left edge on the
        // page's left.
        offset.cx = std::clamp(int(offset.cx), int(page.left - box.left),
                               int(std::max(page.left - box.left, page.right - box.right)));
        offset.cy = std::clamp(int(offset.cy), int(page.top - box.top),
                               int(std::max(page.top - box.top, page.bottom - box.bottom)));
    }
    // With bMerge, the FO_ACTION_MOVE merge id lets repeated nudges join one undo step.
    RecordGeometry(m_pModel, list, L"Move", bMerge ? FO_ACTION_MOVE : FO_ACTION_NOMERGE,
                   [&]
                   {
                       for (CFODrawShape* shape : list)
                           shape->OffsetShape(offset);
                   });
}

void CFOPCanvasCore::ResizeSelection(CSize grow)
{
    CFOTypedShapeObList list;
    GetSelectionTaking(FO_REFUSE_RESIZE, list);
    if (!m_pModel || (grow.cx == 0 && grow.cy == 0))
        return;
    TellKeptOnStatusBar(FO_REFUSE_RESIZE, m_listSelect.Count() - list.Count(), m_listSelect.Count());
    if (list.IsEmpty())
        return;
    RecordGeometry(m_pModel, list, L"Resize", FO_ACTION_NOMERGE,
                   [&]
                   {
                       for (CFODrawShape* shape : list)
                       {
                           CRect rc = shape->GetDrawRect();
                           // Width and height never drop below 1: width 5 with cx -10 gives right
                           // = left + 1.
                           rc.right = std::max(rc.left + 1, int(rc.right + grow.cx));
                           rc.bottom = std::max(rc.top + 1, int(rc.bottom + grow.cy));
                           shape->PositionShape(rc);
                       }
                   });
}

void CFOPCanvasCore::RotateSelection(int nAngle)
{
    CFOTypedShapeObList list;
    GetSelectionTaking(FO_REFUSE_ROTATE, list);
    // Any multiple of 360, negative ones included, changes nothing.
    if (!m_pModel || nAngle % 360 == 0)
        return;
    TellKeptOnStatusBar(FO_REFUSE_ROTATE, m_listSelect.Count() - list.Count(), m_listSelect.Count());
    if (list.IsEmpty())
        return;
    RecordGeometry(m_pModel, list, L"Rotate", FO_ACTION_NOMERGE,
                   [&]
                   {
                       for (CFODrawShape* shape : list)
                       {
                           // Each shape turns about its own centre.
                           const CPoint c = CenterOf(shape->GetDrawRect());
                           shape->RotateShape(nAngle, c.x, c.y);
                       }
                   });
}

void CFOPCanvasCore::AlignSelection(int nHow)
{
    // The first shape is the reference; the others move to it.
    CFODrawShape* first = GetFirstSelectShape();
    // At least two selected shapes are needed; the reference is left out of the list by
    // GetSelectionTaking's third argument.
    if (m_listSelect.Count() < 2 || !first || !m_pModel)
        return;
    CFOTypedShapeObList list;
    GetSelectionTaking(FO_REFUSE_MOVE, list, first);
    // The reference is taken out of the count, so only shapes refused the move are reported as
    // kept.
    TellKeptOnStatusBar(FO_REFUSE_MOVE, m_listSelect.Count() - 1 - list.Count(), m_listSelect.Count());
    if (list.IsEmpty())
        return;
    const CRect ref = first->GetDrawRect();
    RecordGeometry(m_pModel, list, L"Align", FO_ACTION_NOMERGE,
                   [&]
                   {
                       for (CFODrawShape* shape : list)
                       {
                           const CRect rc = shape->GetDrawRect();
                           CSize d(0, 0);
                           // 0 aligns left, 1 horizontal centres, 2 right, 3 top, 4 vertical
                           // centres and 5 bottom; any other value moves nothing. Example:
                           // reference left 100 and shape left 140 give cx -40.
                           switch (nHow)
                           {
                           case 0:
                               d.cx = ref.left - rc.left;
                               break;
                           case 1:
                               d.cx = CenterOf(ref).x - CenterOf(rc).x;
                               break;
                           case 2:
                               d.cx = ref.right - rc.right;
                               break;
                           case 3:
                               d.cy = ref.top - rc.top;
                               break;
                           case 4:
                               d.cy = CenterOf(ref).y - CenterOf(rc).y;
                               break;
                           case 5:
                               d.cy = ref.bottom - rc.bottom;
                               break;
                           default:
                               break;
                           }
                           if (d.cx || d.cy)
                               shape->OffsetShape(d);
                       }
                   });
}

void CFOPCanvasCore::SameSizeSelection(int nHow)
{
    // The first shape is the reference; the others take its size.
    CFODrawShape* first = GetFirstSelectShape();
    if (m_listSelect.Count() < 2 || !first || !m_pModel)
        return;
    CFOTypedShapeObList list;
    GetSelectionTaking(FO_REFUSE_RESIZE, list, first);
    TellKeptOnStatusBar(FO_REFUSE_RESIZE, m_listSelect.Count() - 1 - list.Count(), m_listSelect.Count());
    if (list.IsEmpty())
        return;
    const CRect ref = first->GetDrawRect();
    RecordGeometry(m_pModel, list, L"Same Size", FO_ACTION_NOMERGE,
                   [&]
                   {
                       for (CFODrawShape* shape : list)
                       {
                           CRect rc = shape->GetDrawRect();
                           // 0 copies width only, 1 height only, and any other value both; the
                           // top-left corner stays put.
                           if (nHow != 1)
                               rc.right = rc.left + ref.Width();
                           if (nHow != 0)
                               rc.bottom = rc.top + ref.Height();
                           shape->PositionShape(rc);
                       }
                   });
}

BOOL CFOPCanvasCore::OrderedSelection(int nHow, std::vector<CFODrawShape*>& order) const
{
    if (!m_pModel || m_listSelect.IsEmpty())
        return FALSE;
    // The work is done on a copy of the model's order; the model itself is untouched here.
    order.assign(m_pModel->GetShapes()->begin(), m_pModel->GetShapes()->end());
    const auto selected = [this](CFODrawShape* s) { return IsSelected(s); };
    switch (nHow)
    {
    case 0:
        // Case 0, labelled Bring to Front, moves the selected shapes to the end of the list and
        // keeps the order within each part.
        std::stable_partition(order.begin(), order.end(), [&](CFODrawShape* s) { return !selected(s); });
        break;
    case 1:
        std::stable_partition(order.begin(), order.end(), selected);
        break;
    case 2:
        // Walking backwards moves each selected shape one place later, and a block stays together.
        // Example: [A*,B*,C] becomes [A*,C,B*] at i=1, then [C,A*,B*] at i=0.
        for (int i = int(order.size()) - 2; i >= 0; --i)
            if (selected(order[size_t(i)]) && !selected(order[size_t(i) + 1]))
                std::swap(order[size_t(i)], order[size_t(i) + 1]);
        break;
    case 3:
        // The mirror of case 2: each selected shape moves one place earlier, walking forwards.
        for (size_t i = 1; i < order.size(); ++i)
            if (selected(order[i]) && !selected(order[i - 1]))
                std::swap(order[i], order[i - 1]);
        break;
    default:
        return FALSE;
    }
    // TRUE only when the new order differs from the model's; both have the same length.
    return !std::equal(order.begin(), order.end(), m_pModel->GetShapes()->begin());
}

BOOL CFOPCanvasCore::CanOrderSelection(int nHow) const
{
    std::vector<CFODrawShape*> order;
    return OrderedSelection(nHow, order);
}

void CFOPCanvasCore::OrderSelection(int nHow)
{
    std::vector<CFODrawShape*> order;
    // A selection already in front (or behind) has nowhere to go: no step.
    if (!OrderedSelection(nHow, order))
        return;
    // nHow is 0 to 3 here, because OrderedSelection returned FALSE for any other value.
    static const wchar_t* const labels[] = {L"Bring to Front", L"Send to Back", L"Bring Forward",
                                            L"Send Backward"};
    DoAction(new CFOOrderAction(m_pModel, labels[nHow], order));
}

void CFOPCanvasCore::CopySelection()
{
    if (m_listSelect.IsEmpty())
        return;
    // Every selected shape is copied, locked ones included, in the model's order.
    CFOTypedShapeObList list;
    for (CFODrawShape* shape : m_listSelect)
        list.AddTail(shape);
    DoCorrectTabOrder(list);
    FOCopyShapesToClipboard(list, m_pCanvasWnd);
}

void CFOPCanvasCore::CutSelection()
{
    CFOTypedShapeObList list;
    GetDeletableSelection(list);
    if (list.IsEmpty())
    {
        // With nothing deletable, every selected shape is reported as kept and the clipboard is
        // left as it was.
        TellKeptFromDeletion(m_listSelect.Count(), m_listSelect.Count());
        return;
    }
    // What is cut is what goes: the kept shapes stay selected, out of the clipboard.
    DoCorrectTabOrder(list);
    FOCopyShapesToClipboard(list, m_pCanvasWnd);
    // DeleteSelection works out the same deletable list again and removes it.
    DeleteSelection();
}

BOOL CFOPCanvasCore::CanPaste() const
{
    return FOCanPasteShapes();
}

BOOL CFOPCanvasCore::PasteShapes()
{
    if (!m_pModel)
        return FALSE;
    CFODrawShapeSet shapes;
    // An unreadable or empty clipboard pastes nothing and returns FALSE.
    if (!FOReadShapesFromClipboard(shapes, m_pCanvasWnd) || shapes.IsEmpty())
        return FALSE;
    auto* action = new CFOAddRemoveAction(m_pModel, L"Paste", TRUE);
    for (CFODrawShape* shape : shapes)
    {
        // New names, and a step aside so the copy is seen.
        shape->SetObjectName(m_pModel->GetUniqueName(shape->GetType()));
        // Each paste reads the clipboard again and shifts it by 10 from where it was stored.
        shape->OffsetShape(CSize(10, 10));
        action->AddShape(shape);
    }
    if (!DoAction(action))
        return FALSE;
    // The pasted shapes replace the selection.
    SelectShapes(shapes);
    return TRUE;
}

void CFOPCanvasCore::Undo()
{
    // One undo macro step per call.
    if (m_pModel)
        m_pModel->UndoMacro(1);
}

void CFOPCanvasCore::Redo()
{
    if (m_pModel)
        m_pModel->RedoMacro(1);
}

// --- Context menu and notices ------------------------------------------------------------------------

CMenu* CFOPCanvasCore::CreateContextMenu()
{
    // A new menu replaces the last one each call, and the unique_ptr destroys the old one; the
    // returned pointer stays valid until the next call.
    m_pContextMenu = std::make_unique<CMenu>();
    m_pContextMenu->CreatePopupMenu();
    m_pContextMenu->AppendMenu(MF_STRING, ID_EDIT_CUT, L"Cu&t\tCtrl + X");
    m_pContextMenu->AppendMenu(MF_STRING, ID_EDIT_COPY, L"&Copy\tCtrl + C");
    m_pContextMenu->AppendMenu(MF_STRING, ID_EDIT_PASTE, L"&Paste\tCtrl + V");
    m_pContextMenu->AppendMenu(MF_STRING, ID_EDIT_SELECT_ALL, L"Select &All\tCtrl+A");
    m_pContextMenu->AppendMenu(MF_STRING, ID_EDIT_CLEAR, L"&Delete\tDel");
    return m_pContextMenu.get();
}

void CFOPCanvasCore::NotifyFrame(UINT nMessage, WPARAM wParam)
{
    // Messages go to the canvas window only when m_bNotifyViewUpdate is set.
    if (m_bNotifyViewUpdate)
        FOPMessageSend(m_pCanvasWnd, nMessage, wParam);
}
