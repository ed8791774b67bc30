// The canvas's protections: which selected shapes may be moved, sized, turned or deleted (a group
// keeps its members' protections), locking, what the user is told of a refused act, and which
// selection holds a group to take apart.
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPCanvasCore.h"
#include "mfc/FrameWnd.h"
#include "mfc/ModalHook.h"

#include <algorithm>

namespace
{
// The shape's own protection from an act, without its lock.
BOOL OwnProtection(const CFODrawShape* pShape, int nAct)
{
    // An act outside the four refusal kinds is never protected against here, so it falls to FALSE.
    switch (nAct)
    {
    case FO_REFUSE_MOVE:
        return pShape->IsMoveProtect();
    case FO_REFUSE_RESIZE:
        return pShape->IsResizeProtect();
    case FO_REFUSE_ROTATE:
        return pShape->IsRotateProtect();
    case FO_REFUSE_DELETE:
        return pShape->IsDeleteProtect();
    default:
        return FALSE;
    }
}

// Whether a part of the shape, at any depth, keeps the whole from the act.
BOOL PartRefuses(const CFODrawShape* pShape, int nAct)
{
    // Only composites have parts, so any other shape is never refused through its parts.
    const auto* comp = dynamic_cast<const CFOCompositeShape*>(pShape);
    if (!comp)
        return FALSE;
    // Resizing or turning a group moves its members, so a part that refuses moving also refuses
    // these acts for the whole. Moving and deleting check only each part's refusal of that same
    // act.
    const BOOL movesParts = nAct == FO_REFUSE_RESIZE || nAct == FO_REFUSE_ROTATE;
    // IsRefused calls back into PartRefuses for nested composites, so a lock or protection at any
    // depth reaches the top. For example, a group holding a locked shape refuses deletion.
    for (const CFODrawShape* part : comp->GetCompList())
        if (CFOPCanvasCore::IsRefused(part, nAct) ||
            (movesParts && CFOPCanvasCore::IsRefused(part, FO_REFUSE_MOVE)))
            return TRUE;
    return FALSE;
}

// What the status bar and the delete box say of an act a lock or a protection refused.
CString KeptText(int nAct, int nKept, int nSelected)
{
    // Both tables are indexed by the act, so the refusal values are taken as 0 to 3 in this order.
    static const wchar_t* const kFrom[] = {L"moving", L"resizing", L"rotating", L"deletion"};
    static const wchar_t* const kDone[] = {L"moved", L"resized", L"rotated", L"deleted"};
    // Clamping keeps an out-of-range act inside the four-entry tables. A value below 0 reads as
    // moving and one above 3 as deletion.
    const int act = std::clamp(nAct, 0, 3);
    CString msg;
    // When every selected shape was kept, the text speaks of the whole selection, singular for one
    // shape. Otherwise it counts the kept ones, so 2 kept of 5 gives "2 of the selected shapes
    // are...".
    if (nKept >= nSelected && nSelected == 1)
        msg.Format(L"The selected shape is locked or protected from %s, or holds a shape that is, so it was "
                   L"not %s. Unlock it, or clear the protection (Properties, Protection...), first.",
                   kFrom[act], kDone[act]);
    else if (nKept >= nSelected)
        msg.Format(L"The selected shapes are locked or protected from %s, or hold a shape that is, so they "
                   L"were not %s. Unlock them, or clear their protection (Properties, Protection...), first.",
                   kFrom[act], kDone[act]);
    else if (nKept == 1)
        msg.Format(L"1 of the selected shapes is locked or protected from %s (or holds a shape that is) and "
                   L"was not %s.",
                   kFrom[act], kDone[act]);
    else
        msg.Format(L"%d of the selected shapes are locked or protected from %s (or hold a shape that is) and "
                   L"were not %s.",
                   nKept, kFrom[act], kDone[act]);
    return msg;
}
} // namespace

BOOL CFOPCanvasCore::IsRefused(const CFODrawShape* pShape, int nAct)
{
    // A lock refuses every act, and a null shape is never refused.
    return pShape && (pShape->IsLock() || IsProtectedFrom(pShape, nAct));
}

BOOL CFOPCanvasCore::IsProtectedFrom(const CFODrawShape* pShape, int nAct)
{
    // The shape's own lock is not checked here, though locked parts of a composite still count
    // through PartRefuses.
    return pShape && (OwnProtection(pShape, nAct) || PartRefuses(pShape, nAct));
}

void CFOPCanvasCore::GetSelectionTaking(int nAct, CFOTypedShapeObList& list,
                                        const CFODrawShape* pExcept) const
{
    // Passing pExcept leaves that one shape out of the list even when it would take the act.
    for (CFODrawShape* shape : m_listSelect)
        if (shape != pExcept && !IsRefused(shape, nAct))
            list.AddTail(shape);
}

BOOL CFOPCanvasCore::CanSelectionTake(int nAct, const CFODrawShape* pExcept) const
{
    // Returns at the first shape that takes the act, so one such shape is enough for TRUE; an
    // empty selection gives FALSE.
    for (CFODrawShape* shape : m_listSelect)
        if (shape != pExcept && !IsRefused(shape, nAct))
            return TRUE;
    return FALSE;
}

void CFOPCanvasCore::GetMovableSelection(CFOTypedShapeObList& list) const
{
    GetSelectionTaking(FO_REFUSE_MOVE, list);
}

void CFOPCanvasCore::GetDeletableSelection(CFOTypedShapeObList& list) const
{
    GetSelectionTaking(FO_REFUSE_DELETE, list);
}

BOOL CFOPCanvasCore::CanDeleteSelection() const
{
    return CanSelectionTake(FO_REFUSE_DELETE);
}

void CFOPCanvasCore::TellKeptFromDeletion(int nKept, int nSelected) const
{
    // No box appears when nothing was kept, so callers may pass the counts without checking them
    // first.
    if (nKept > 0)
        AfxMessageBox(KeptText(FO_REFUSE_DELETE, nKept, nSelected), MB_OK | MB_ICONINFORMATION);
}

void CFOPCanvasCore::TellKeptOnStatusBar(int nAct, int nKept, int nSelected)
{
    // With nothing kept, ClearOwnStatusText is called instead of writing empty text.
    if (nKept > 0)
        SetStatusText(KeptText(nAct, nKept, nSelected));
    else
        ClearOwnStatusText();
}

void CFOPCanvasCore::SetStatusText(const CString& strText)
{
    // Without a live window there is no frame to write to, and the shown flag keeps its old value.
    CFrameWnd* frame =
        m_pCanvasWnd && m_pCanvasWnd->GetSafeHwnd() ? m_pCanvasWnd->GetTopLevelFrame() : nullptr;
    if (!frame)
        return;
    frame->SetMessageText(strText);
    // Remembers whether this canvas has text on the status bar; setting empty text counts as
    // clearing it.
    m_bStatusTextShown = !strText.IsEmpty();
}

BOOL CFOPCanvasCore::IsUngroupable(const CFODrawShape* pShape)
{
    // Symbols and other composites of their own kind keep their parts.
    const auto* comp = dynamic_cast<const CFOCompositeShape*>(pShape);
    // An empty or locked composite, or one of any other composite type, is not offered for
    // ungrouping.
    return comp && comp->GetCompCount() > 0 && !comp->IsLock() &&
           (comp->GetType() == FO_COMP_COMPOSITE || comp->GetType() == FO_COMP_GROUP);
}

BOOL CFOPCanvasCore::CanUngroupSelection() const
{
    // One ungroupable shape in the selection is enough to enable ungrouping.
    for (CFODrawShape* shape : m_listSelect)
        if (IsUngroupable(shape))
            return TRUE;
    return FALSE;
}

void CFOPCanvasCore::LockSelection(BOOL bLock)
{
    CFOTypedShapeObList list;
    // Only shapes whose lock state would change go into the action.
    for (CFODrawShape* shape : m_listSelect)
        if (shape->IsLock() != bLock)
            list.AddTail(shape);
    // If the model is missing or no shape would change, no action is built or done.
    if (!m_pModel || list.IsEmpty())
        return;
    auto* action = new CFOPropAction(m_pModel);
    action->SetLabel(bLock ? L"Lock" : L"Unlock");
    action->AddEntry(FO_PROP_LOCKED, FO_VALUE::MakeBool(bLock), list);
    DoAction(action);
}

BOOL CFOPCanvasCore::HasSelectedLocked(BOOL bLocked) const
{
    // With bLocked TRUE this asks whether any selected shape is locked, and with FALSE whether any
    // is unlocked. An empty selection gives FALSE.
    for (CFODrawShape* shape : m_listSelect)
        if (shape->IsLock() == bLocked)
            return TRUE;
    return FALSE;
}
