/*
 * Keeps two vectors of BST_ states, one entry per flag in FlagIds order. LoadFrom fills m_loaded
 * from the shapes, OnInitDialog puts them into the check boxes, OnOK reads the boxes back into
 * m_chosen, and MakeAction compares the two vectors to build the undo action. LoadFrom has to run
 * before the dialog opens and MakeAction after OK. Until OK, m_chosen equals m_loaded, so
 * MakeAction returns null.
 */
#include "figkit/FOProtectionDlg.h"

#include "figkit/FOAction.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOSelectionValues.h"
#include "mfc/ButtonCtl.h"

CFOProtectionDlg::CFOProtectionDlg(CWnd* pParent) : CDialog(L"FOPROTECTIONDLG", pParent)
{
    // Sized to the flag count so every index of FlagIds is valid even if LoadFrom is never called;
    // every flag starts unchecked.
    m_loaded.assign(FlagIds().size(), BST_UNCHECKED);
    m_chosen = m_loaded;
}

const std::vector<int>& CFOProtectionDlg::FlagIds()
{
    static const std::vector<int> ids = {FO_PROP_MOVE_PROTECT, FO_PROP_RESIZE_PROTECT, FO_PROP_ROTATE_PROTECT,
                                         FO_PROP_DELETE_PROTECT};
    return ids;
}

void CFOProtectionDlg::LoadFrom(const FOPContainer& shapes)
{
    for (size_t i = 0; i < FlagIds().size(); ++i)
        m_loaded[i] = FOCheckStateOf(shapes, FlagIds()[i]);
    m_chosen = m_loaded;
}

BOOL CFOProtectionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (size_t i = 0; i < FlagIds().size(); ++i)
        CheckDlgButton(FlagIds()[i], UINT(m_loaded[i]));
    return TRUE;
}

void CFOProtectionDlg::OnOK()
{
    // IsDlgButtonChecked gives all three BST_ values, so a box the user left half-checked comes
    // back as BST_INDETERMINATE and MakeAction skips it.
    for (size_t i = 0; i < FlagIds().size(); ++i)
        m_chosen[i] = int(IsDlgButtonChecked(FlagIds()[i]));
    CDialog::OnOK();
}

CFOPropAction* CFOProtectionDlg::MakeAction(CFODataModel* pModel, const FOPContainer& shapes) const
{
    CFOPropAction* action = nullptr;
    for (size_t i = 0; i < FlagIds().size(); ++i)
    {
        // A box left half-checked keeps each shape's own flag.
        if (m_chosen[i] == m_loaded[i] || m_chosen[i] == BST_INDETERMINATE)
            continue;
        // The action is made only on the first changed flag, so when nothing changed nothing is
        // allocated. The caller receives the new action.
        if (!action)
        {
            action = new CFOPropAction(pModel);
            action->SetLabel(L"Protection");
        }
        action->AddEntry(FlagIds()[i], FO_VALUE::MakeBool(m_chosen[i] == BST_CHECKED), shapes);
    }
    return action;
}
