/*
 * Binds the canvas core to a scroll view window. Window creation builds the canvas and registers
 * an OLE drop target for toolbox items. That drop target, DropToolBoxItem and OnDrop take a
 * dragged item from the drag text to a new shape, with the item reachable through m_pDroppedItem
 * only while OnDrop runs. Scroll sizes follow the model's canvas size times the zoom, plus the
 * ruler band. Mouse, paint and timer messages go on to the canvas core. The edit keys are sent
 * back to the view as WM_COMMAND, so keys and menus reach the same Edit and canvas command
 * handlers, whose update handlers enable them by design mode, model and selection.
 */
#include "figkit/FODrawView.h"

#include "figkit/FODataModel.h"
#include "figkit/FOAction.h"
#include "figkit/FOToolBoxWnd.h"
#include "mfc/CmdUI.h"
#include "mfc/OleDragDrop.h"
#include "mfc/Print.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CFODrawView, CScrollView)
IMPLEMENT_DYNCREATE(CFOScriptView, CFODrawView)

BEGIN_MESSAGE_MAP(CFODrawView, CScrollView)
ON_COMMAND(ID_EDIT_UNDO, &CFODrawView::OnEditUndo)
ON_COMMAND(ID_EDIT_REDO, &CFODrawView::OnEditRedo)
ON_COMMAND(ID_EDIT_CUT, &CFODrawView::OnEditCut)
ON_COMMAND(ID_EDIT_COPY, &CFODrawView::OnEditCopy)
ON_COMMAND(ID_EDIT_PASTE, &CFODrawView::OnEditPaste)
ON_COMMAND(ID_EDIT_CLEAR, &CFODrawView::OnEditClear)
ON_COMMAND(ID_EDIT_SELECT_ALL, &CFODrawView::OnEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CFODrawView::OnUpdateEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CFODrawView::OnUpdateEditRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CFODrawView::OnUpdateEditDelete)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CFODrawView::OnUpdateNeedSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CFODrawView::OnUpdateEditDelete)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CFODrawView::OnUpdateEditPaste)
ON_COMMAND_RANGE(ID_FOP_GROUP, ID_FOP_ROTATE_RIGHT, &CFODrawView::OnCanvasCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_FOP_GROUP, ID_FOP_ROTATE_RIGHT, &CFODrawView::OnUpdateCanvasCommand)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFOScriptView, CFODrawView)
END_MESSAGE_MAP()

namespace
{
// Takes toolbox items dragged over the view while it is in design mode.
class CFOToolBoxDropTarget : public COleDropTarget
{
public:
    // Keeps a raw pointer to the view; OnWidgetCreated registers the target and OnDestroy revokes
    // it.
    explicit CFOToolBoxDropTarget(CFODrawView* pView) : m_pView(pView) {}

    // A copy is offered only when there is a current model in design mode and the data carries the
    // toolbox item format; otherwise DROPEFFECT_NONE shows the no-drop cursor.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        CFODataModel* model = m_pView->GetCurrentModel();
        if (!model || !model->IsDesignMode() ||
            !pDataObject->IsDataAvailable(CLIPFORMAT(FOGetToolBoxItemFormat())))
            return DROPEFFECT_NONE;
        return DROPEFFECT_COPY;
    }
    // The test is repeated on every move, so a model that leaves design mode during a drag stops
    // the drop.
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override
    {
        return OnDragEnter(pWnd, pDataObject, dwKeyState, point);
    }
    BOOL OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point) override
    {
        // GetGlobalData hands the caller its own block, which is why it is freed below once the
        // text has been copied out.
        HGLOBAL block = pDataObject->GetGlobalData(CLIPFORMAT(FOGetToolBoxItemFormat()));
        if (!block)
            return FALSE;
        // The byte size becomes a count of wide characters, and the copy is capped at 4096; a
        // 10000-byte block gives 5000 characters, of which 4096 are copied.
        const size_t chars = GlobalSize(block) / sizeof(wchar_t);
        const auto* text = static_cast<const wchar_t*>(GlobalLock(block));
        CString dragText = text ? CString(text, int(std::min<size_t>(chars, 4096))) : CString();
        GlobalUnlock(block);
        GlobalFree(block);
        // A block can be longer than its string. CString(text, n) keeps embedded zeros, so the
        // text is cut at the first one; "abc\0" with four characters gives Find 3 and leaves
        // "abc".
        const int end = dragText.Find(L'\0');
        if (end >= 0)
            dragText.Truncate(end);
        CFOToolBoxItem item;
        // Text that does not parse as a toolbox item refuses the drop.
        if (!CFOToolBoxItem::FromDragText(dragText, item))
            return FALSE;
        return m_pView->DropToolBoxItem(item, point);
    }

private:
    CFODrawView* m_pView;
};
} // namespace

// The canvas core gets the view as its window; the grid starts shown.
CFODrawView::CFODrawView() : CFOPCanvasCore(this)
{
    m_bShowGrid = TRUE;
}

CFODrawView::~CFODrawView() = default;

// The window exists first, then the canvas, then the drop target. A target that fails to register
// is dropped, so OnDestroy has nothing to revoke.
void CFODrawView::OnWidgetCreated(const CREATESTRUCT& cs)
{
    CScrollView::OnWidgetCreated(cs);
    OnCanvasCreated();
    m_pToolBoxDrop = std::make_unique<CFOToolBoxDropTarget>(this);
    if (!m_pToolBoxDrop->Register(this))
        m_pToolBoxDrop.reset();
}

void CFODrawView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    // The scroll extent needs the window, which exists by now, and the model's page size.
    UpdateScrollBarSize();
}

void CFODrawView::OnUpdate(CView*, LPARAM, CObject*)
{
    // Every document update repaints the whole canvas; the sender and the hints are not looked at.
    InvalidateCanvas();
}

void CFODrawView::OnDraw(CDC* pDC)
{
    CFOPCanvasCore::OnDraw(pDC);
}

void CFODrawView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The canvas maps its DC itself (PrepareCanvasDC); the scroll view's offset would count twice.
    CView::OnPrepareDC(pDC, pInfo);
}

// Without a window SetScrollSizes has nothing to act on. Without a model the page counts as 1000
// by 1000.
void CFODrawView::UpdateScrollBarSize()
{
    if (!GetSafeHwnd())
        return;
    CSize page(1000, 1000);
    if (m_pModel)
        page = m_pModel->GetCanvasSize();
    const int ruler = m_bShowRulers ? FO_RULER_SIZE : 0;
    // ceil keeps a fractional zoom from cutting off the last pixel, and 20 adds a margin. A page
    // of 800 by 600 at zoom 1.5 with rulers gives 1200 + FO_RULER_SIZE + 20 by 900 + FO_RULER_SIZE
    // + 20.
    const CSize total(int(std::ceil(page.cx * m_dZoomScale)) + ruler + 20,
                      int(std::ceil(page.cy * m_dZoomScale)) + ruler + 20);
    SetScrollSizes(MM_TEXT, total);
}

void CFODrawView::ShowRulers(BOOL bShow)
{
    CFOPCanvasCore::ShowRulers(bShow);
    // Showing or hiding the rulers changes the total extent by the ruler band.
    UpdateScrollBarSize();
}

BOOL CFODrawView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    return CScrollView::OnScrollBy(sizeScroll, bDoScroll);
}

BOOL CFODrawView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The page is printed as one sheet, so the print dialog offers only page 1.
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

void CFODrawView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The page is scaled into the printable area that the framework sets in m_rectDraw.
    DrawPageFitted(pDC, pInfo->m_rectDraw);
}

// Refused outside design mode. The client point is turned into canvas coordinates, and the drop
// succeeds when a shape was made. Called directly, m_pDroppedItem is whatever DropToolBoxItem
// left, null outside its call.
BOOL CFODrawView::OnDrop(UINT nType, CPoint ptClient)
{
    if (!m_pModel || !m_pModel->IsDesignMode())
        return FALSE;
    return DoDropToolBoxItem(nType, ClientToCanvas(ptClient), m_pDroppedItem) != nullptr;
}

BOOL CFODrawView::DropToolBoxItem(const CFOToolBoxItem& item, CPoint ptClient)
{
    // The item is copied to a local, and m_pDroppedItem points at it only for the length of
    // OnDrop. It is cleared right after, so it never points at the gone local.
    CFOToolBoxItem dropped = item;
    m_pDroppedItem = &dropped;
    const BOOL result = OnDrop(item.GetType(), ptClient);
    m_pDroppedItem = nullptr;
    return result;
}

void CFODrawView::OnFOPFOLockcomp()
{
    LockSelection(TRUE);
}

void CFODrawView::OnTimer(UINT_PTR nIDEvent)
{
    // Timer ids at or above FO_SHAPE_TIMER_BASE belong to the canvas's shapes; lower ids go to the
    // scroll view.
    if (nIDEvent >= FO_SHAPE_TIMER_BASE)
        CFOPCanvasCore::OnTimer(nIDEvent);
    else
        CScrollView::OnTimer(nIDEvent);
}

void CFODrawView::OnDestroy()
{
    // The frame learns first that the view is going, and the drop target is revoked while the
    // window still exists. The canvas core is torn down before the window.
    NotifyFrame(FOP_WM_VIEW_INVALID, 0);
    if (m_pToolBoxDrop)
        m_pToolBoxDrop->Revoke();
    CFOPCanvasCore::OnDestroy();
    CScrollView::OnDestroy();
}

void CFODrawView::OnSetFocus(CWnd* pOldWnd)
{
    CScrollView::OnSetFocus(pOldWnd);
    // The frame is told the view is usable again each time it takes the focus.
    NotifyFrame(FOP_WM_VIEW_VALID, 0);
}

void CFODrawView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Focus is taken only in design mode and only when the view lacks it, so a click does not set
    // focus again and again.
    if (m_pModel && m_pModel->IsDesignMode() && ::GetFocus() != m_hWnd)
        SetFocus();
    CFOPCanvasCore::OnLButtonDown(nFlags, point);
}

BOOL CFODrawView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // OnSetCursor carries no point, so the cursor position is read from the system and turned into
    // client coordinates.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    if (LPCWSTR cursor = GetSnapLineCursor(point))
    {
        ::SetCursor(::LoadCursor(nullptr, cursor));
        // The flag records that a snap-line cursor is showing. The first call off the line then
        // sets the arrow once, and later calls fall through to the scroll view.
        m_bSnapLineCursor = TRUE;
        return TRUE;
    }
    if (m_bSnapLineCursor)
    {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        m_bSnapLineCursor = FALSE;
        return TRUE;
    }
    return CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

// Delete alone gives Clear, Shift+Delete gives Cut and Ctrl+Delete nothing. The letter keys and
// Insert need Ctrl without Shift, so Ctrl+Shift+Z gives 0 and Ctrl+Insert gives Copy.
UINT CFODrawView::EditCommandOfKey(UINT nChar, BOOL bCtrl, BOOL bShift)
{
    if (nChar == VK_DELETE)
        return bCtrl ? 0 : (bShift ? ID_EDIT_CUT : ID_EDIT_CLEAR);
    if (!bCtrl || bShift)
        return 0;
    switch (nChar)
    {
    case 'C':
    case VK_INSERT:
        return ID_EDIT_COPY;
    case 'X':
        return ID_EDIT_CUT;
    case 'V':
        return ID_EDIT_PASTE;
    case 'Z':
        return ID_EDIT_UNDO;
    case 'Y':
        return ID_EDIT_REDO;
    case 'A':
        return ID_EDIT_SELECT_ALL;
    default:
        return 0;
    }
}

void CFODrawView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The high bit of GetKeyState is set while the key is held down.
    const UINT nID = EditCommandOfKey(nChar, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                                      (GetKeyState(VK_SHIFT) & 0x8000) != 0);
    // Keys that are not edit keys, and every key without a model in design mode, go to the canvas
    // core, which moves, sizes and rotates the selection.
    if (!nID || !m_pModel || !m_pModel->IsDesignMode())
    {
        CFOPCanvasCore::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Delete and Cut are greyed while no selected shape may go, so routing would drop them
    // silently: the key says why instead.
    if ((nID == ID_EDIT_CLEAR || nID == ID_EDIT_CUT) && GetSelectCount() > 0 && !CanDeleteSelection())
    {
        TellKeptFromDeletion(GetSelectCount(), GetSelectCount());
        return;
    }
    // The view's own command handlers (and its document's), as the Edit menu reaches them.
    SendMessage(WM_COMMAND, nID, 0);
}

void CFODrawView::OnModelUpdate(CFODataModel* pModel, LPARAM lHint, CObject* pHint)
{
    // The canvas core handles every update first. The frame title is refreshed only for
    // FO_HINT_TITLE, only for this view's own model and only while the window exists.
    CFOPCanvasCore::OnModelUpdate(pModel, lHint, pHint);
    if (lHint == FO_HINT_TITLE && pModel == m_pModel && m_hWnd)
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
}

void CFODrawView::OnKillFocus(CWnd* pNewWnd)
{
    CScrollView::OnKillFocus(pNewWnd);
}

// Edit commands

void CFODrawView::OnEditUndo()
{
    Undo();
}
void CFODrawView::OnEditRedo()
{
    Redo();
}
void CFODrawView::OnEditCut()
{
    CutSelection();
}
void CFODrawView::OnEditCopy()
{
    CopySelection();
}
void CFODrawView::OnEditPaste()
{
    PasteShapes();
}
void CFODrawView::OnEditClear()
{
    DeleteSelection();
}
void CFODrawView::OnEditSelectAll()
{
    SelectAll();
}

void CFODrawView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel && m_pModel->GetUndoHistory()->CanUndo());
}

void CFODrawView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel && m_pModel->GetUndoHistory()->CanRedo());
}

void CFODrawView::OnUpdateNeedSelection(CCmdUI* pCmdUI)
{
    // Copy needs design mode and at least one selected shape.
    pCmdUI->Enable(IsDesignMode() && GetSelectCount() > 0);
}

void CFODrawView::OnUpdateEditDelete(CCmdUI* pCmdUI)
{
    // Cut and Clear share this test, so both grey together.
    pCmdUI->Enable(IsDesignMode() && CanDeleteSelection());
}

void CFODrawView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsDesignMode() && CanPaste());
}

void CFODrawView::OnCanvasCommand(UINT nID)
{
    // The ids are consecutive in the header's enum, so each group passes its offset from the
    // group's first id.
    switch (nID)
    {
    case ID_FOP_GROUP:
        GroupSelection();
        break;
    case ID_FOP_UNGROUP:
        UngroupSelection();
        break;
    case ID_FOP_ALIGN_LEFT:
    case ID_FOP_ALIGN_CENTER:
    case ID_FOP_ALIGN_RIGHT:
    case ID_FOP_ALIGN_TOP:
    case ID_FOP_ALIGN_MIDDLE:
    case ID_FOP_ALIGN_BOTTOM:
        // Left 0, Center 1, Right 2, Top 3, Middle 4, Bottom 5; ID_FOP_ALIGN_TOP passes 3.
        AlignSelection(int(nID - ID_FOP_ALIGN_LEFT));
        break;
    case ID_FOP_SAME_WIDTH:
    case ID_FOP_SAME_HEIGHT:
    case ID_FOP_SAME_SIZE:
        // Width 0, Height 1, Size 2.
        SameSizeSelection(int(nID - ID_FOP_SAME_WIDTH));
        break;
    case ID_FOP_BRING_FRONT:
    case ID_FOP_SEND_BACK:
    case ID_FOP_BRING_FORWARD:
    case ID_FOP_SEND_BACKWARD:
        // Bring to front 0, Send to back 1, Bring forward 2, Send backward 3.
        OrderSelection(int(nID - ID_FOP_BRING_FRONT));
        break;
    case ID_FOP_LOCK:
        // Lock runs through the same method as the Edit menu's lock command.
        OnFOPFOLockcomp();
        break;
    case ID_FOP_UNLOCK:
        LockSelection(FALSE);
        break;
    case ID_FOP_ZOOM_IN:
        ZoomIn();
        break;
    case ID_FOP_ZOOM_OUT:
        ZoomOut();
        break;
    case ID_FOP_ZOOM_100:
        SetZoomScale(1.0);
        break;
    case ID_FOP_SHOW_GRID:
        ShowGrid(!IsGridShow());
        break;
    case ID_FOP_SNAP_GRID:
        // The snap flags are saved with the screen.
        if (m_pModel)
        {
            // The flag is toggled on the model, not the view, and the model is marked modified.
            m_pModel->SetSnapFlag(FO_SNAP_GRID, !m_pModel->IsSnapOn(FO_SNAP_GRID));
            m_pModel->SetModifiedFlag(TRUE);
        }
        break;
    case ID_FOP_ROTATE_LEFT:
        // -90 turns the selection left and 90 turns it right.
        RotateSelection(-90);
        break;
    case ID_FOP_ROTATE_RIGHT:
        RotateSelection(90);
        break;
    default:
        break;
    }
}

void CFODrawView::OnUpdateCanvasCommand(CCmdUI* pCmdUI)
{
    const UINT id = pCmdUI->m_nID;
    const BOOL design = IsDesignMode();
    switch (id)
    {
    case ID_FOP_ZOOM_IN:
    case ID_FOP_ZOOM_OUT:
        // Zoom in and out stay enabled even without a model or outside design mode.
        pCmdUI->Enable(TRUE);
        break;
    case ID_FOP_ZOOM_100:
        // At 100% already there is nothing to restore.
        pCmdUI->Enable(GetZoomScale() != 1.0);
        break;
    case ID_FOP_SHOW_GRID:
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(IsGridShow());
        break;
    case ID_FOP_SNAP_GRID:
        pCmdUI->Enable(m_pModel != nullptr);
        // The check mark shows the model's snap flag and is cleared when there is no model.
        pCmdUI->SetCheck(m_pModel && m_pModel->IsSnapOn(FO_SNAP_GRID));
        break;
    case ID_FOP_UNGROUP:
        pCmdUI->Enable(design && CanUngroupSelection());
        break;
    case ID_FOP_LOCK:
    case ID_FOP_UNLOCK:
        // The argument is TRUE for Unlock and FALSE for Lock.
        pCmdUI->Enable(design && HasSelectedLocked(id == ID_FOP_UNLOCK));
        break;
    case ID_FOP_GROUP:
    {
        // Locked shapes stay out of a group: it takes two others.
        int unlocked = 0;
        // Three selected shapes with one locked give 2, which enables Group; two shapes with one
        // locked give 1, which does not.
        for (CFODrawShape* shape : GetSelectShapes())
            unlocked += shape->IsLock() ? 0 : 1;
        pCmdUI->Enable(design && unlocked > 1);
        break;
    }
    // Greyed when no shape but the first (the reference) may move, or take another size.
    case ID_FOP_ALIGN_LEFT:
    case ID_FOP_ALIGN_CENTER:
    case ID_FOP_ALIGN_RIGHT:
    case ID_FOP_ALIGN_TOP:
    case ID_FOP_ALIGN_MIDDLE:
    case ID_FOP_ALIGN_BOTTOM:
        pCmdUI->Enable(design && GetSelectCount() > 1 &&
                       CanSelectionTake(FO_REFUSE_MOVE, GetFirstSelectShape()));
        break;
    case ID_FOP_SAME_WIDTH:
    case ID_FOP_SAME_HEIGHT:
    case ID_FOP_SAME_SIZE:
        pCmdUI->Enable(design && GetSelectCount() > 1 &&
                       CanSelectionTake(FO_REFUSE_RESIZE, GetFirstSelectShape()));
        break;
    case ID_FOP_ROTATE_LEFT:
    case ID_FOP_ROTATE_RIGHT:
        // Rotation has no count minimum; one selected shape can be enough.
        pCmdUI->Enable(design && CanSelectionTake(FO_REFUSE_ROTATE));
        break;
    case ID_FOP_BRING_FRONT:
    case ID_FOP_SEND_BACK:
    case ID_FOP_BRING_FORWARD:
    case ID_FOP_SEND_BACKWARD:
        // The same offset as in OnCanvasCommand, so the test asks about the very order that the
        // command will apply.
        pCmdUI->Enable(design && CanOrderSelection(int(id - ID_FOP_BRING_FRONT)));
        break;
    default:
        pCmdUI->Enable(design && GetSelectCount() > 0);
        break;
    }
}
