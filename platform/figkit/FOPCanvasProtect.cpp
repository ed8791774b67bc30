// The canvas's protections: which selected shapes may be moved or deleted, locking, and which
// selection holds a group to take apart.
#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOPCanvasCore.h"
#include "mfc/ModalHook.h"

void CFOPCanvasCore::GetMovableSelection(CFOTypedShapeObList& list) const
{
    for (CFODrawShape* shape : m_listSelect)
        if (!shape->IsLock() && !shape->IsMoveProtect())
            list.AddTail(shape);
}

void CFOPCanvasCore::GetDeletableSelection(CFOTypedShapeObList& list) const
{
    for (CFODrawShape* shape : m_listSelect)
        if (!shape->IsLock() && !shape->IsDeleteProtect())
            list.AddTail(shape);
}

BOOL CFOPCanvasCore::CanDeleteSelection() const
{
    for (CFODrawShape* shape : m_listSelect)
        if (!shape->IsLock() && !shape->IsDeleteProtect())
            return TRUE;
    return FALSE;
}

void CFOPCanvasCore::TellKeptFromDeletion(int nKept, int nSelected) const
{
    if (nKept <= 0)
        return;
    CString msg;
    if (nKept >= nSelected)
        msg = L"The selected shapes are locked or protected from deletion, so they were not deleted. "
              L"Unlock them, or clear their protection (Properties, Protection...), first.";
    else
        msg.Format(nKept == 1
                       ? L"%d of the selected shapes is locked or protected from deletion and was kept."
                       : L"%d of the selected shapes are locked or protected from deletion and were kept.",
                   nKept);
    AfxMessageBox(msg, MB_OK | MB_ICONINFORMATION);
}

BOOL CFOPCanvasCore::IsUngroupable(const CFODrawShape* pShape)
{
    // Symbols and other composites of their own kind keep their parts.
    const auto* comp = dynamic_cast<const CFOCompositeShape*>(pShape);
    return comp && comp->GetCompCount() > 0 && !comp->IsLock() &&
           (comp->GetType() == FO_COMP_COMPOSITE || comp->GetType() == FO_COMP_GROUP);
}

BOOL CFOPCanvasCore::CanUngroupSelection() const
{
    for (CFODrawShape* shape : m_listSelect)
        if (IsUngroupable(shape))
            return TRUE;
    return FALSE;
}

void CFOPCanvasCore::LockSelection(BOOL bLock)
{
    CFOTypedShapeObList list;
    for (CFODrawShape* shape : m_listSelect)
        if (shape->IsLock() != bLock)
            list.AddTail(shape);
    if (!m_pModel || list.IsEmpty())
        return;
    auto* action = new CFOPropAction(m_pModel);
    action->SetLabel(bLock ? L"Lock" : L"Unlock");
    action->AddEntry(FO_PROP_LOCKED, FO_VALUE::MakeBool(bLock), list);
    DoAction(action);
}

BOOL CFOPCanvasCore::HasSelectedLocked(BOOL bLocked) const
{
    for (CFODrawShape* shape : m_listSelect)
        if (shape->IsLock() == bLocked)
            return TRUE;
    return FALSE;
}
