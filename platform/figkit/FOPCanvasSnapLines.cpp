// The canvas's snap lines: made by dragging from a ruler, moved by dragging, snapped to when shapes
// are moved, sized and drawn, and drawn as thin dashed lines in design mode (never printed).
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOSnapLineAction.h"
#include "mfc/Dc.h"
#include "mfc/Gdi.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// How near (client pixels) the mouse must come to a line to take it, and a shape's edge to snap.
constexpr int kSnapLineReach = 5;
// Pen colour for snap lines that can be moved.
const COLORREF kSnapLineColor = RGB(0, 120, 255);
// Pen colour for locked snap lines. HitSnapLine can skip these, and MoveSnapLine refuses them.
const COLORREF kLockedSnapLineColor = RGB(220, 40, 40);

// The line position nearest to one of the candidates within reach, as the shift that takes that
// candidate onto it; 0 when none is near.
int NearestShift(const std::vector<FOSnapLine>& lines, BOOL bHorz, std::initializer_list<int> candidates,
                 double reach)
{
    // INT_MAX stands for "nothing within reach" and is turned into 0 at the end.
    int best = INT_MAX;
    for (const FOSnapLine& line : lines)
    {
        // Both sides are negated so that any nonzero BOOL counts as horizontal. A vertical line
        // (bHorz FALSE) only affects x.
        if (!line.bHorz != !bHorz)
            continue;
        for (int c : candidates)
        {
            const int shift = line.nPos - c;
            // With a strict < comparison, the first shift found wins a tie. For a line at 100 with
            // candidates 97 and 103, both shifts are 3 in size, so +3 from 97 is kept.
            if (std::abs(shift) <= reach && std::abs(shift) < std::abs(best))
                best = shift;
        }
    }
    return best == INT_MAX ? 0 : best;
}
} // namespace

CPoint CFOPCanvasCore::SnapPoint(CPoint point) const
{
    // The grid is applied first, and then a line within reach overrides it. The result sits on the
    // line, not on the grid.
    point = SnapToGrid(point);
    if (!m_pModel || !m_pModel->IsSnapOn(FO_SNAP_HELP_LINES))
        return point;
    // Reach is set in screen pixels and converted to canvas units. At zoom 2 a point snaps from
    // 2.5 canvas units away.
    const double reach = kSnapLineReach / m_dZoomScale;
    const std::vector<FOSnapLine>& lines = m_pModel->GetSnapLines();
    point.x += NearestShift(lines, FALSE, {int(point.x)}, reach);
    point.y += NearestShift(lines, TRUE, {int(point.y)}, reach);
    return point;
}

CSize CFOPCanvasCore::SnapMoveToLines(CSize offset) const
{
    // With help-line snapping off or no lines, the offset passes through unchanged.
    if (!m_pModel || !m_pModel->IsSnapOn(FO_SNAP_HELP_LINES) || m_pModel->GetSnapLines().empty())
        return offset;
    CRect bounds;
    // Locked shapes do not move, so only unlocked selected shapes form the box that snaps. If none
    // remain, bounds stays empty and the offset is kept as is.
    for (CFODrawShape* shape : m_listSelect)
        if (!shape->IsLock())
        {
            const CRect rc = shape->GetDrawRect();
            bounds.UnionRect(&bounds, &rc);
        }
    if (bounds.IsRectEmpty())
        return offset;
    // Snapping is tested where the box would land after this move, not where it is now.
    bounds.OffsetRect(offset);
    const double reach = kSnapLineReach / m_dZoomScale;
    const std::vector<FOSnapLine>& lines = m_pModel->GetSnapLines();
    // The left edge, centre or right edge can snap, whichever is nearest. For example, if the
    // moved box's left is at 98 and a line is at 100, cx grows by 2.
    offset.cx += NearestShift(
        lines, FALSE, {int(bounds.left), int((bounds.left + bounds.right) / 2), int(bounds.right)}, reach);
    offset.cy += NearestShift(
        lines, TRUE, {int(bounds.top), int((bounds.top + bounds.bottom) / 2), int(bounds.bottom)}, reach);
    return offset;
}

int CFOPCanvasCore::HitSnapLine(CPoint ptClient, BOOL bUnlocked) const
{
    // Lines can only be hit in design mode, and never from a ruler. A press on a ruler makes a new
    // line instead.
    if (!m_pModel || !m_pModel->IsDesignMode())
        return -1;
    BOOL horz = FALSE;
    if (HitRuler(ptClient, horz))
        return -1;
    const std::vector<FOSnapLine>& lines = m_pModel->GetSnapLines();
    int best = -1;
    // Starting at reach + 1 means only lines within kSnapLineReach client pixels count, whatever
    // the zoom.
    int bestDistance = kSnapLineReach + 1;
    // The newest line wins where lines lie close together.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
    {
        const FOSnapLine& line = lines[size_t(i)];
        // With bUnlocked set, locked lines are passed over, so a line under a locked one can still
        // be taken.
        if (bUnlocked && line.bLocked)
            continue;
        // Both coordinates are set to nPos, so the same conversion serves either orientation. Only
        // y is read for a horizontal line and only x for a vertical one.
        const CPoint at = CanvasToClient(CPoint(line.nPos, line.nPos));
        const int distance = std::abs(line.bHorz ? int(ptClient.y - at.y) : int(ptClient.x - at.x));
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int CFOPCanvasCore::GetDraggableSnapLine(CPoint ptClient) const
{
    // No line is taken while a drawing tool is chosen or a polygon is being drawn.
    if (!m_pModel || m_nDrawShapeType != 0 || m_nAction == FO_TRACK_POLYDRAW)
        return -1;
    const int index = HitSnapLine(ptClient, TRUE);
    if (index < 0)
        return -1;
    // A shape snapped onto a line is still clicked, selected and dragged there: a press on a shape
    // or on a handle of the selection is the shape's.
    CFODrawShape* handleShape = nullptr;
    if (HitSelectHandleItem(ptClient) >= 0 || HitHandle(ptClient, &handleShape) >= 0 ||
        m_pModel->HitTest(ClientToCanvas(ptClient)))
        return -1;
    return index;
}

LPCWSTR CFOPCanvasCore::GetSnapLineCursor(CPoint ptClient) const
{
    BOOL horz = TRUE;
    // During a drag the cursor follows the line being dragged. When idle it follows the draggable
    // line under the pointer. A null return means no snap-line cursor, including over the rulers,
    // where GetDraggableSnapLine finds nothing.
    if (m_nAction == FO_TRACK_SNAPLINE)
        horz = m_bSnapTrackHorz;
    else if (const int index = m_nAction == FO_TRACK_NONE ? GetDraggableSnapLine(ptClient) : -1; index >= 0)
        horz = m_pModel->GetSnapLines()[size_t(index)].bHorz;
    else
        return nullptr;
    // A horizontal line moves up and down, a vertical one sideways.
    return horz ? IDC_SIZENS : IDC_SIZEWE;
}

BOOL CFOPCanvasCore::HitRuler(CPoint ptClient, BOOL& bHorz) const
{
    if (!m_bShowRulers)
        return FALSE;
    // The top strip gives a horizontal line and the left strip a vertical one.
    const BOOL top = ptClient.y >= 0 && ptClient.y < FO_RULER_SIZE;
    const BOOL left = ptClient.x >= 0 && ptClient.x < FO_RULER_SIZE;
    // The corner where the rulers meet makes no line.
    if (top == left)
        return FALSE;
    bHorz = top;
    return TRUE;
}

int CFOPCanvasCore::GetMenuSnapLine() const
{
    // The stored index is checked again against the current list, which may have shrunk since the
    // menu was opened (for example by an undo). The method returns -1 once it no longer names a
    // line.
    if (!m_pModel || m_nMenuSnapLine < 0 || m_nMenuSnapLine >= int(m_pModel->GetSnapLines().size()))
        return -1;
    return m_nMenuSnapLine;
}

BOOL CFOPCanvasCore::DoSnapLineAction(const CString& strLabel, const std::vector<FOSnapLine>& after)
{
    // An unchanged list records nothing, so no empty undo step is made. This is also why locking
    // an already locked line does nothing.
    if (!m_pModel || after == m_pModel->GetSnapLines())
        return FALSE;
    // The action holds the lists from before and after the change. The model takes ownership when
    // Do succeeds; otherwise it is deleted here.
    auto* action = new CFOSnapLineAction(m_pModel, strLabel, m_pModel->GetSnapLines(), after);
    if (!m_pModel->Do(action))
    {
        delete action;
        return FALSE;
    }
    return TRUE;
}

namespace
{
BOOL OnPage(const CRect& page, BOOL bHorz, int nPos)
{
    // The bounds are inclusive. A horizontal line is checked against the page's top and bottom, a
    // vertical one against its left and right.
    return bHorz ? nPos >= page.top && nPos <= page.bottom : nPos >= page.left && nPos <= page.right;
}
} // namespace

BOOL CFOPCanvasCore::AddSnapLine(BOOL bHorz, int nPos)
{
    if (!m_pModel || !OnPage(m_pModel->GetPagePosition(), bHorz, nPos))
        return FALSE;
    std::vector<FOSnapLine> lines = m_pModel->GetSnapLines();
    FOSnapLine line;
    line.bHorz = bHorz;
    line.nPos = nPos;
    // New lines are appended, so the newest line is always last. HitSnapLine prefers it for that
    // reason.
    lines.push_back(line);
    return DoSnapLineAction(L"Add Snap Line", lines);
}

BOOL CFOPCanvasCore::MoveSnapLine(int nIndex, int nPos)
{
    if (!m_pModel || nIndex < 0 || nIndex >= int(m_pModel->GetSnapLines().size()))
        return FALSE;
    std::vector<FOSnapLine> lines = m_pModel->GetSnapLines();
    FOSnapLine& line = lines[size_t(nIndex)];
    // Locked lines refuse to move, and so do moves that would leave the page.
    if (line.bLocked || !OnPage(m_pModel->GetPagePosition(), line.bHorz, nPos))
        return FALSE;
    line.nPos = nPos;
    return DoSnapLineAction(L"Move Snap Line", lines);
}

BOOL CFOPCanvasCore::DeleteSnapLine(int nIndex)
{
    if (!m_pModel || nIndex < 0 || nIndex >= int(m_pModel->GetSnapLines().size()))
        return FALSE;
    std::vector<FOSnapLine> lines = m_pModel->GetSnapLines();
    // Lines after the deleted one move down one index. Any index held for them elsewhere now
    // points one line further on.
    lines.erase(lines.begin() + nIndex);
    return DoSnapLineAction(L"Delete Snap Line", lines);
}

BOOL CFOPCanvasCore::LockSnapLine(int nIndex, BOOL bLock)
{
    if (!m_pModel || nIndex < 0 || nIndex >= int(m_pModel->GetSnapLines().size()))
        return FALSE;
    std::vector<FOSnapLine> lines = m_pModel->GetSnapLines();
    lines[size_t(nIndex)].bLocked = bLock;
    return DoSnapLineAction(bLock ? L"Lock Snap Line" : L"Unlock Snap Line", lines);
}

// --- Dragging ------------------------------------------------------------------------------------------

BOOL CFOPCanvasCore::SnapLineButtonDown(CPoint ptClient)
{
    // The press goes to snap lines only from a ruler (making a new line, index -1) or on a
    // draggable line. Otherwise FALSE lets the caller handle it.
    if (!m_pModel || m_nAction == FO_TRACK_POLYDRAW)
        return FALSE;
    BOOL horz = TRUE;
    int index = -1;
    if (!HitRuler(ptClient, horz))
    {
        index = GetDraggableSnapLine(ptClient);
        if (index < 0)
            return FALSE;
        horz = m_pModel->GetSnapLines()[size_t(index)].bHorz;
    }
    // An open text edit is committed before the drag begins.
    EndTextEdit(TRUE);
    m_nSnapTrack = index;
    m_bSnapTrackHorz = horz;
    const CPoint pt = SnapToGrid(ClientToCanvas(ptClient));
    // A new line starts at the grid-snapped pointer on its own axis. An existing line starts where
    // it already is.
    m_nSnapTrackPos = index >= 0 ? m_pModel->GetSnapLines()[size_t(index)].nPos : (horz ? pt.y : pt.x);
    m_nAction = FO_TRACK_SNAPLINE;
    return TRUE;
}

void CFOPCanvasCore::SnapLineMouseMove(CPoint ptClient)
{
    // Until the press becomes a drag the line stays where it is.
    if (!m_bDragStarted)
        return;
    // While dragging, the line follows the grid but not other snap lines.
    const CPoint pt = SnapToGrid(ClientToCanvas(ptClient));
    const int pos = m_bSnapTrackHorz ? pt.y : pt.x;
    if (pos == m_nSnapTrackPos)
        return;
    // Both the old strip and the new one are repainted, so the line is wiped from where it was and
    // drawn where it now is.
    InvalidateSnapLine(m_bSnapTrackHorz, m_nSnapTrackPos);
    m_nSnapTrackPos = pos;
    InvalidateSnapLine(m_bSnapTrackHorz, m_nSnapTrackPos);
}

void CFOPCanvasCore::CancelSnapLineTrack()
{
    if (m_nAction != FO_TRACK_SNAPLINE)
        return;
    m_nAction = FO_TRACK_NONE;
    // The line's stored position is repainted as well. DrawSnapLines skips the stored line during
    // a track and draws it there again once tracking ends.
    InvalidateSnapLine(m_bSnapTrackHorz, m_nSnapTrackPos);
    if (m_pModel && m_nSnapTrack >= 0 && m_nSnapTrack < int(m_pModel->GetSnapLines().size()))
        InvalidateSnapLine(m_bSnapTrackHorz, m_pModel->GetSnapLines()[size_t(m_nSnapTrack)].nPos);
    m_nSnapTrack = -1;
}

void CFOPCanvasCore::SnapLineButtonUp(UINT nFlags, CPoint ptClient)
{
    if (!m_bDragStarted)
    {
        // A click makes or moves no line; beside a line it is a click on the empty canvas.
        const BOOL onLine = m_nSnapTrack >= 0;
        CancelSnapLineTrack();
        if (onLine && !(nFlags & MK_SHIFT))
            ClearSelection();
        return;
    }
    // The last mouse position is applied before the drop is judged.
    SnapLineMouseMove(ptClient);
    m_nAction = FO_TRACK_NONE;
    InvalidateSnapLine(m_bSnapTrackHorz, m_nSnapTrackPos);
    const int index = m_nSnapTrack;
    m_nSnapTrack = -1;
    if (!m_pModel)
        return;
    // Dropped on a ruler, outside the window or off the page: the line goes (or is not made).
    CRect client;
    m_pCanvasWnd->GetClientRect(&client);
    // These are in client pixels: outside the client area, or over either ruler strip. The last
    // test checks the page in canvas units.
    const BOOL off = !client.PtInRect(ptClient) ||
                     (m_bShowRulers && (ptClient.x < FO_RULER_SIZE || ptClient.y < FO_RULER_SIZE)) ||
                     !OnPage(m_pModel->GetPagePosition(), m_bSnapTrackHorz, m_nSnapTrackPos);
    if (index < 0)
    {
        if (!off)
            AddSnapLine(m_bSnapTrackHorz, m_nSnapTrackPos);
        return;
    }
    // The list may have shrunk during the drag, for example through an undo. An index that is out
    // of range is dropped.
    if (index >= int(m_pModel->GetSnapLines().size()))
        return;
    if (off)
        DeleteSnapLine(index);
    else
        MoveSnapLine(index, m_nSnapTrackPos);
}

void CFOPCanvasCore::NoteDragDistance(CPoint ptClient)
{
    // Moving more than FO_DRAG_THRESHOLD on either axis turns the press into a drag. Exactly the
    // threshold does not. Nothing here clears the flag again.
    if (std::abs(ptClient.x - m_ptPressClient.x) > FO_DRAG_THRESHOLD ||
        std::abs(ptClient.y - m_ptPressClient.y) > FO_DRAG_THRESHOLD)
        m_bDragStarted = TRUE;
}

// --- Drawing -------------------------------------------------------------------------------------------

void CFOPCanvasCore::InvalidateSnapLine(BOOL bHorz, int nPos)
{
    if (!m_pCanvasWnd->GetSafeHwnd())
        return;
    CRect client;
    m_pCanvasWnd->GetClientRect(&client);
    const CPoint at = CanvasToClient(CPoint(nPos, nPos));
    // A 5-pixel strip (at - 2 up to at + 3, with the far edge exclusive) across the whole client
    // area. This covers the 1-pixel dashed line.
    InvalidateClientRect(bHorz ? CRect(client.left, at.y - 2, client.right, at.y + 3)
                               : CRect(at.x - 2, client.top, at.x + 3, client.bottom));
}

void CFOPCanvasCore::DrawSnapLines(CDC* pDC)
{
    // Snap lines are drawn only in design mode and never while printing.
    if (!m_pModel || !m_pModel->IsDesignMode() || m_bPrinting)
        return;
    CRect area;
    m_pCanvasWnd->GetClientRect(&area);
    // The rulers are clipped out, so lines never cross them.
    if (m_bShowRulers)
    {
        area.left += FO_RULER_SIZE;
        area.top += FO_RULER_SIZE;
    }
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&area);
    CPen free(PS_DASH, 1, kSnapLineColor);
    CPen locked(PS_DASH, 1, kLockedSnapLineColor);
    // Selected once before the loop so that the original pen is captured for restoring at the end.
    CPen* old = pDC->SelectObject(&free);
    auto draw = [&](const FOSnapLine& line)
    {
        pDC->SelectObject(line.bLocked ? &locked : &free);
        const CPoint at = CanvasToClient(CPoint(line.nPos, line.nPos));
        if (line.bHorz)
        {
            pDC->MoveTo(area.left, at.y);
            pDC->LineTo(area.right, at.y);
        }
        else
        {
            pDC->MoveTo(at.x, area.top);
            pDC->LineTo(at.x, area.bottom);
        }
    };
    const std::vector<FOSnapLine>& lines = m_pModel->GetSnapLines();
    const BOOL tracking = m_nAction == FO_TRACK_SNAPLINE;
    // While tracking, the stored copy of the dragged line is left out and the line is drawn at its
    // tracked position. A new line has m_nSnapTrack -1, so every stored line is drawn.
    for (int i = 0; i < int(lines.size()); ++i)
        if (!tracking || i != m_nSnapTrack)
            draw(lines[size_t(i)]);
    if (tracking)
    {
        FOSnapLine line;
        line.bHorz = m_bSnapTrackHorz;
        line.nPos = m_nSnapTrackPos;
        draw(line);
    }
    pDC->SelectObject(old);
    pDC->RestoreDC(saved);
}
