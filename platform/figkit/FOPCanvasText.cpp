// Typing a shape's text on the canvas (an edit box over the shape, its text kept as one undo step)
// and the property dialogs run on shapes.
#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FOStaticShape.h"
#include "mfc/EditCtl.h"
#include "mfc/Messages.h"

#include <memory>

namespace
{
// Enter keeps the text and Escape drops it; both end the edit.
class CFOInPlaceTextEdit : public CEdit
{
public:
    // The canvas pointer is not owned. EndTextEdit is called on it when Enter or Escape is
    // pressed.
    explicit CFOInPlaceTextEdit(CFOPCanvasCore* pCanvas) : m_pCanvas(pCanvas) {}

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Only keys aimed at this edit are taken. Returning TRUE keeps Enter and Escape from ever
        // reaching the edit itself.
        if (pMsg->hwnd == m_hWnd && pMsg->message == WM_KEYDOWN &&
            (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        {
            m_pCanvas->EndTextEdit(pMsg->wParam == VK_RETURN);
            return TRUE;
        }
        return CEdit::PreTranslateMessage(pMsg);
    }

private:
    CFOPCanvasCore* m_pCanvas;
};
} // namespace

BOOL CFOPCanvasCore::CanEditTextInPlace(const CFODrawShape* pShape)
{
    // Only simple label shapes and static shapes can be edited in place.
    return dynamic_cast<const CFOPSimpleLabelShape*>(pShape) || dynamic_cast<const CFOStaticShape*>(pShape);
}

BOOL CFOPCanvasCore::StartTextEdit(CFODrawShape* pShape)
{
    // Any edit already open is committed before a new one starts. It is committed even when the
    // new shape is then refused.
    EndTextEdit(TRUE);
    if (!m_pModel || !m_pCanvasWnd || !m_pCanvasWnd->GetSafeHwnd() || !CanEditTextInPlace(pShape) ||
        pShape->GetModel() != m_pModel || pShape->IsLock())
        return FALSE;
    // Frees the edit box left over from the last EndTextEdit.
    m_pEndedTextEdit.reset();
    CRect rc = CanvasToClient(pShape->GetSnapRect(), FALSE);
    // Normalized so that a flipped shape still gives a positive size. The box is at least 80 by 22
    // client pixels.
    rc.NormalizeRect();
    // Room for a line of text even on a small shape.
    if (rc.Height() < 22)
        rc.bottom = rc.top + 22;
    if (rc.Width() < 80)
        rc.right = rc.left + 80;
    auto edit = std::make_unique<CFOInPlaceTextEdit>(this);
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rc, m_pCanvasWnd, 0))
        return FALSE;
    edit->SetWindowText(pShape->GetObjectCaption());
    // All the text starts selected, so typing replaces it.
    edit->SetSel(0, -1);
    edit->SetFocus();
    m_pTextEdit = std::move(edit);
    m_pEditShape = pShape;
    return TRUE;
}

void CFOPCanvasCore::EndTextEdit(BOOL bApply)
{
    if (!m_pTextEdit)
        return;
    // The shape is held here before the member is cleared. This means a re-entrant EndTextEdit
    // finds no shape to apply.
    CFOShapePtr<CFODrawShape> shape = m_pEditShape;
    m_pEditShape.Reset();
    CString text;
    m_pTextEdit->GetWindowText(text);
    m_pTextEdit->ShowWindow(SW_HIDE);
    // Hidden and parked rather than destroyed. EndTextEdit can be reached from this edit's own
    // PreTranslateMessage, which is still running on the object.
    m_pEndedTextEdit = std::move(m_pTextEdit);
    if (m_pCanvasWnd && m_pCanvasWnd->GetSafeHwnd())
        m_pCanvasWnd->SetFocus();
    // Nothing is recorded on Escape, when the shape is gone or now belongs to another model, or
    // when the text is unchanged.
    if (!bApply || !shape || !m_pModel || shape->GetModel() != m_pModel || text == shape->GetObjectCaption())
        return;
    std::unique_ptr<CFOPropAction> action(m_pModel->GetShapesPropAction());
    action->SetLabel(L"Edit Text");
    action->AddEntry(FO_PROP_CAPTION, FO_VALUE::MakeString(text), shape.Get());
    // The model owns the action once Do succeeds. Otherwise the unique_ptr deletes it.
    if (m_pModel->Do(action.get(), TRUE))
        action.release();
    DoTextEdited(shape);
    InvalidateShape(shape);
}

CWnd* CFOPCanvasCore::GetTextEditWnd() const
{
    return m_pTextEdit.get();
}

void CFOPCanvasCore::DoTextEdited(CFODrawShape* pShape)
{
    if (auto* text = dynamic_cast<CFOStaticShape*>(pShape))
        text->AdjustTextBoxSize(0);
}

void CFOPCanvasCore::AdjustTextBoxes(const FOPContainer& shapes)
{
    for (CFODrawShape* shape : shapes)
        if (auto* text = dynamic_cast<CFOStaticShape*>(shape))
            text->AdjustTextBoxSize(0);
}

BOOL CFOPCanvasCore::DoPropActionFittingText(CFOPropAction* pAction, const FOPContainer& shapes)
{
    // Takes ownership of pAction. The property change is executed first, so the text boxes can be
    // fitted to the new font or text.
    std::unique_ptr<CFOPropAction> action(pAction);
    if (!m_pModel || !action || !action->Execute())
        return FALSE;
    // The boxes a new font or text widens go back with the change on one Undo.
    auto geometry = std::make_unique<CFOGeometryAction>(m_pModel, action->GetLabel());
    // Shape geometry is captured before the boxes are fitted. End reports whether anything
    // changed, and only then is the geometry added to the macro.
    geometry->Begin(shapes);
    AdjustTextBoxes(shapes);
    auto macro = std::make_unique<CFOMacroAction>(m_pModel, action->GetLabel());
    macro->Add(action.release());
    if (geometry->End())
        macro->Add(geometry.release());
    // Both parts have already been executed above. If Do fails, the unique_ptr deletes the macro
    // and everything in it.
    if (!m_pModel->Do(macro.get(), FALSE))
        return FALSE;
    macro.release();
    return TRUE;
}

BOOL CFOPCanvasCore::RunPropEditDlg(CFOPropEditDlg& dlg, const FOPContainer& shapes)
{
    if (!m_pModel || shapes.Count() == 0)
        return FALSE;
    FinishAllBox();
    // The dialog starts from the first shape's values. A cancelled or unchanged dialog changes
    // nothing.
    dlg.LoadFrom(shapes.GetHead());
    if (dlg.DoModal() != IDOK || !dlg.IsModified())
        return FALSE;
    if (!DoPropActionFittingText(dlg.MakeAction(m_pModel, shapes), shapes))
        return FALSE;
    UpdateShapes(&shapes);
    m_pModel->SetModifiedFlag(TRUE);
    return TRUE;
}
