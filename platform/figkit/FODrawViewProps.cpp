// The view's property dialogs: property manager, text, line, fill, bullets, protection, shadow,
// position and size, layer, page and components.
#include "figkit/FOAction.h"
#include "figkit/FODataModel.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODrawView.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPropEditDlgs.h"
#include "figkit/FOProtectionDlg.h"
#include "figkit/FOShadowDlg.h"
#include "figkit/FOStaticShape.h"
#include "mfc/CmdUI.h"
#include "mfc/ModalHook.h"

#include <algorithm>
#include <memory>

// The guard repeats the update handler's test, so a command that arrives while the item is greyed
// does nothing.
void CFODrawView::OnFOPFoPropManager()
{
    if (!IsDesignMode() || GetSelectCount() == 0)
        return;
    CFOPropManagerDlg dlg(this);
    RunPropEditDlg(dlg, GetSelectShapes());
}

void CFODrawView::OnUpdateFOPFoPropManager(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel && IsDesignMode() && GetSelectCount() > 0);
}

void CFODrawView::OnFOPTextProp()
{
    if (!IsDesignMode() || GetSelectCount() == 0)
        return;
    CFOTextPropDlg dlg(this);
    RunPropEditDlg(dlg, GetSelectShapes());
}

void CFODrawView::OnFOPLineProp()
{
    if (!IsDesignMode() || GetSelectCount() == 0)
        return;
    CFOLinePropDlg dlg(this);
    RunPropEditDlg(dlg, GetSelectShapes());
}

void CFODrawView::OnFOPFillProp()
{
    if (!IsDesignMode() || GetSelectCount() == 0)
        return;
    CFOFillPropDlg dlg(this);
    RunPropEditDlg(dlg, GetSelectShapes());
}

// A one-shape list lets the common dialog runner apply the bullets to just this shape; a null
// shape is ignored.
void CFODrawView::DoShowBulletPropDlg(CFODrawShape* pShape)
{
    if (!pShape)
        return;
    CFOTypedShapeObList list;
    list.AddTail(pShape);
    CFOTextBulletDlg dlg(this);
    RunPropEditDlg(dlg, list);
}

namespace
{
// Runs a dialog of the selection's values; its action (null: nothing changed) is one undo step.
template <class Dlg> void RunSelectionDlg(CFODrawView& view, Dlg& dlg, BOOL (*pTakes)(const CFODrawShape*))
{
    CFODataModel* model = view.GetCurrentModel();
    if (!model || !view.IsDesignMode())
        return;
    view.FinishAllBox();
    // A copy: the selection may change while the dialog is open.
    CFOTypedShapeObList shapes;
    // pTakes filters the selection. When it leaves nothing, no dialog opens.
    for (CFODrawShape* shape : view.GetSelectShapes())
        if (pTakes(shape))
            shapes.AddTail(shape);
    if (shapes.IsEmpty())
        return;
    dlg.LoadFrom(shapes);
    if (dlg.DoModal() != IDOK)
        return;
    if (view.DoAction(dlg.MakeAction(model, shapes)))
    {
        // Handles come and go with the protections.
        view.UpdateShapes(&shapes);
        view.InvalidateCanvas();
    }
}
} // namespace

void CFODrawView::OnFOPProtectionProp()
{
    CFOProtectionDlg dlg(this);
    // Protections apply to every selected shape, so the filter takes all of them.
    RunSelectionDlg(*this, dlg, [](const CFODrawShape*) { return BOOL(TRUE); });
}

BOOL CFODrawView::DrawsShadow(const CFODrawShape* pShape)
{
    // Composites and lines are left out; any other shape type counts as drawing a shadow.
    return !dynamic_cast<const CFOCompositeShape*>(pShape) && !dynamic_cast<const CFOLineShape*>(pShape);
}

void CFODrawView::OnFOPShadowProp()
{
    CFOShadowDlg dlg(this);
    RunSelectionDlg(*this, dlg, &CFODrawView::DrawsShadow);
}

void CFODrawView::OnUpdateFOPShadowProp(CCmdUI* pCmdUI)
{
    const auto& selected = GetSelectShapes();
    // Enabled when at least one selected shape draws a shadow. A line with an ellipse enables it,
    // and the dialog then gets only the ellipse.
    pCmdUI->Enable(
        m_pModel && IsDesignMode() &&
        std::any_of(selected.begin(), selected.end(), [](CFODrawShape* s) { return DrawsShadow(s); }));
}

void CFODrawView::OnFOPPositionProp()
{
    CFODrawShape* shape = GetFirstSelectShape();
    // Exactly one shape must be selected.
    if (!m_pModel || !IsDesignMode() || GetSelectCount() != 1 || !shape)
        return;
    FinishAllBox();
    CFOPositionDlg dlg(this);
    dlg.m_rcShape = shape->GetSnapRect();
    // Normalising puts left above right, so the before and after rectangles compare the same way.
    dlg.m_rcShape.NormalizeRect();
    const CRect before = dlg.m_rcShape;
    if (dlg.DoModal() != IDOK || dlg.m_rcShape == before)
        return;
    // Moving and sizing are tested apart, so each protection refuses only the change it covers; a
    // resize-protected shape may still be moved.
    const BOOL moved = dlg.m_rcShape.TopLeft() != before.TopLeft();
    const BOOL sized = dlg.m_rcShape.Size() != before.Size();
    if (shape->IsLock() || (moved && IsRefused(shape, FO_REFUSE_MOVE)) ||
        (sized && IsRefused(shape, FO_REFUSE_RESIZE)))
    {
        AfxMessageBox(shape->IsLock()
                          ? L"The shape is locked: unlock it to change its position or size."
                          : L"The shape is protected from this change (Properties, Protection...).",
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The action records the selection's geometry around PositionShape. If End reports no change
    // or the model refuses it, the unique_ptr deletes it; otherwise release passes it to the
    // model.
    auto action = std::make_unique<CFOGeometryAction>(m_pModel, L"Position and Size");
    action->Begin(GetSelectShapes());
    shape->PositionShape(dlg.m_rcShape);
    if (action->End() && m_pModel->Do(action.get(), FALSE))
        action.release();
    InvalidateCanvas();
    m_pModel->SetModifiedFlag(TRUE);
}

void CFODrawView::OnUpdateFOPOneSelected(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel && IsDesignMode() && GetSelectCount() == 1);
}

void CFODrawView::OnFOPLayer()
{
    if (!m_pModel || !IsDesignMode() || GetSelectCount() == 0)
        return;
    CFOLayerDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog's order uses the same codes as OrderSelection.
    OrderSelection(dlg.m_nOrder);
}

void CFODrawView::OnFOPPageSetup()
{
    if (!m_pModel || !IsDesignMode())
        return;
    FinishAllBox();
    CFOPageSetupDlg dlg(this);
    dlg.m_sizePage = m_pModel->GetCanvasSize();
    dlg.m_crBack = m_pModel->GetBkColor();
    dlg.m_crPage = m_pModel->GetPageBkColor();
    dlg.m_bBorder = m_pModel->IsBorderShow();
    if (dlg.DoModal() != IDOK)
        return;
    // One undo step when the page changed; none, and no modified mark, when it did not.
    const FOPageSettings before = CFOPageSetupAction::Read(m_pModel);
    FOPageSettings after;
    // Each side is held within 1 to 1000000; a width of 0 becomes 1.
    after.size =
        CSize(std::clamp(int(dlg.m_sizePage.cx), 1, 1000000), std::clamp(int(dlg.m_sizePage.cy), 1, 1000000));
    after.crBack = dlg.m_crBack;
    after.crPage = dlg.m_crPage;
    after.bBorder = dlg.m_bBorder;
    if (after == before)
        return;
    DoAction(new CFOPageSetupAction(m_pModel, L"Page Setting", before, after));
    // A new page size changes the scroll extent.
    UpdateScrollBarSize();
    InvalidateCanvas();
}

void CFODrawView::OnUpdateFOPDesignMode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel && IsDesignMode());
}

void CFODrawView::OnFOPComponents()
{
    if (!m_pModel || !IsDesignMode() || m_pModel->GetShapeCount() == 0)
        return;
    CFOComponentsDlg dlg(this);
    // Each index is pushed before its shape is appended, so it equals that shape's position in
    // m_shapes; the third shape, when selected, gets index 2.
    for (CFODrawShape* shape : *m_pModel->GetShapes())
    {
        if (CFOPCanvasCore::IsSelected(shape))
            dlg.m_chosen.push_back(int(dlg.m_shapes.size()));
        dlg.m_shapes.push_back(shape);
    }
    if (dlg.DoModal() != IDOK)
        return;
    CFOTypedShapeObList list;
    // Out-of-range indices are skipped. An empty choice selects nothing.
    for (int i : dlg.m_chosen)
        if (i >= 0 && i < int(dlg.m_shapes.size()))
            list.AddTail(dlg.m_shapes[size_t(i)]);
    SelectShapes(list);
    InvalidateCanvas();
}

void CFODrawView::OnUpdateFOPComponents(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pModel && IsDesignMode() && m_pModel->GetShapeCount() > 0);
}
