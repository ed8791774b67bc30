/*
 * Runs the dialog that edits a shape's three keys, object name and tool tip. DoDataExchange moves
 * the five strings between the edit controls and the members. OnBrowse fills the keys from a
 * server browse. OnOK checks the keys before closing. The caller sets the values and their
 * m_strOld copies before showing the dialog, and reads m_bModified afterwards.
 */
#include "editor/KeyValueDlg.h"

#include "behaviour/BehaviourCommon.h"
#include "behaviour/BindingKeys.h"
#include "behaviour/KeyValueDlg.h"
#include "opc/InfoServer.h"
#include "opc/InfoServerExplorerDoc.h"

#include "mfc/ModalHook.h"

BEGIN_MESSAGE_MAP(CKeyValueDlg, CDialog)
ON_BN_CLICKED(IDC_PARAM_BROWSE, &CKeyValueDlg::OnBrowse)
END_MESSAGE_MAP()

CKeyValueDlg::CKeyValueDlg(CWnd* pParent) : CDialog(IDD_KEY_VALUE, pParent) {}

void CKeyValueDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PARAM_KEY1, m_strKey1);
    DDX_Text(pDX, IDC_PARAM_KEY2, m_strKey2);
    DDX_Text(pDX, IDC_PARAM_KEY3, m_strKey3);
    DDX_Text(pDX, IDC_PARAM_NAME, m_strName);
    DDX_Text(pDX, IDC_PARAM_TOOLTIP, m_strToolTip);
}

BOOL CKeyValueDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    behaviour::SetGuiFont(this, {IDC_PARAM_NAME, IDC_PARAM_KEY1, IDC_PARAM_KEY2, IDC_PARAM_KEY3,
                                 IDC_PARAM_TOOLTIP, IDC_PARAM_LABEL});
    return TRUE;
}

void CKeyValueDlg::OnBrowse()
{
    // Reads the controls first, so the browse starts from what the user has typed; a failed
    // validation leaves the dialog as it is.
    if (!UpdateData(TRUE))
        return;
    CInfoServerExplorerDoc* doc = GetExplorerActiveDocument(FALSE);
    // Keys that name no server: the user chooses one, and keys 1 and 2 take it even when the browse
    // is then cancelled.
    BrowseServerItem(doc ? doc->GetInfoServer() : nullptr, m_strKey1, m_strKey2, m_strKey3, this, TRUE, 0);
    // Shows the keys the browse may have changed.
    UpdateData(FALSE);
}

void CKeyValueDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Refused keys keep the dialog open. Accepted keys may come back in another form, which the
    // next line puts back into the controls.
    if (!CheckBindingKeys(m_strKey1, m_strKey2, m_strKey3))
        return;
    UpdateData(FALSE);
    // The comparison runs after that rewrite, so a key that only changed its form also counts as a
    // change.
    if (m_strKey1 != m_strOldKey1 || m_strKey2 != m_strOldKey2 || m_strKey3 != m_strOldKey3 ||
        m_strName != m_strOldName || m_strToolTip != m_strOldToolTip)
        m_bModified = TRUE;
    EndDialog(IDOK);
}
