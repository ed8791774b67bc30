/*
 * Keeps a shape-settings undo action owned by the step until it is committed. The constructor
 * records the screen's modified flag and its last undo action; shapes are then added to the
 * action, and CheckShapesOnScreen confirms that each shape's outermost composite is still on the
 * screen. Commit ends the action and hands it to the model. Otherwise, the destructor reverts the
 * shapes and restores the flag unless a newer step was recorded.
 */
#include "editor/SettingsStep.h"

#include "figkit/FOAction.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "mfc/ModalHook.h"

CSettingsStep::CSettingsStep(CFODataModel* pModel, LPCWSTR lpszLabel)
    : m_pModel(pModel), m_pAction(std::make_unique<CFOShapeSettingsAction>(pModel, lpszLabel)),
      m_bWasModified(pModel && pModel->IsModified()),
      m_pLastAction(pModel ? pModel->GetUndoHistory()->GetLastAction() : nullptr)
{
}

CSettingsStep::~CSettingsStep()
{
    if (!m_pAction)
        return;
    m_pAction->Revert();
    // Unless another window changed the screen meanwhile (a step of its own), it is as it was.
    if (m_pModel && m_pModel->GetUndoHistory()->GetLastAction() == m_pLastAction)
        m_pModel->SetModifiedFlag(m_bWasModified);
}

void CSettingsStep::AddShape(CFODrawShape* pShape)
{
    if (m_pAction)
        m_pAction->AddShape(pShape);
}

void CSettingsStep::AddShapes(const FOPContainer& shapes)
{
    for (CFODrawShape* shape : shapes)
        AddShape(shape);
}

BOOL CSettingsStep::CheckShapesOnScreen() const
{
    CFOTypedShapeObList shapes;
    if (m_pAction)
        m_pAction->GetShapes(shapes);
    for (CFODrawShape* shape : shapes)
    {
        // A composite's child is on the screen while its outermost composite is.
        CFODrawShape* top = shape;
        while (top->GetParentComp())
            top = top->GetParentComp();
        if (!m_pModel || m_pModel->GetShapes()->Find(top) < 0)
        {
            AfxMessageBox(IDS_SHAPE_GONE_MEANWHILE, MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CSettingsStep::Commit()
{
    if (!m_pAction || !m_pModel || !m_pAction->End())
        return FALSE;
    if (!m_pModel->Do(m_pAction.get(), FALSE))
        return FALSE;
    // Once Do has accepted the action, ownership leaves the step; the null pointer then keeps the
    // destructor from reverting.
    m_pAction.release();
    return TRUE;
}
