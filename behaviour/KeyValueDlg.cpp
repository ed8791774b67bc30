/*
 * Runs the "Key Values" dialog and the item-browse step it shares with other callers. The three
 * "..." buttons fill keys through ChooseServerOf, the computer browser and BrowseServerItem.
 * BrowseServerItem connects the caller's CInfoServer to the server key 2 names, then opens the tag
 * browser or the item picker according to the organisation the server reports. OK passes the keys
 * through CheckBindingKeys, shows any rewrite and compares them with the values captured in
 * OnInitDialog.
 */
#include "behaviour/KeyValueDlg.h"

#include "behaviour/BehaviourCommon.h"
#include "behaviour/BindingKeys.h"
#include "model/ServerKey.h"
#include "mfc/ModalHook.h"
#include "opc/AddItemDlg.h"
#include "opc/ComputerBrowseDlg.h"
#include "opc/IOPCBrowseWrapper.h"
#include "opc/InfoServer.h"
#include "opc/TagBrowseDlg.h"

BEGIN_MESSAGE_MAP(CQYRKeyValueDlg, CDialog)
ON_BN_CLICKED(IDC_KEY_BROWSE_SERVER, &CQYRKeyValueDlg::OnBrowseServer)
ON_BN_CLICKED(IDC_KEY_BROWSE_ITEM, &CQYRKeyValueDlg::OnBrowseItem)
ON_BN_CLICKED(IDC_KEY_BROWSE_COMPUTER, &CQYRKeyValueDlg::OnBrowseComputer)
END_MESSAGE_MAP()

namespace
{
// The server chooser, opened on the computer that key 1 names; keys 1 and 2 take the pick, key 2
// in the form the players bind.
BOOL ChooseServerOf(CInfoServer* pServer, CString& strKey1, CString& strKey2)
{
    // A connection on another computer is dropped first so the chooser lists key 1's computer; a
    // cancelled chooser leaves both keys as they were.
    if (pServer->GetOPCServerComputer() != strKey1)
    {
        pServer->Disconnect();
        pServer->SetOPCServerComputer(strKey1);
    }
    if (!pServer->ChooseServer())
        return FALSE;
    strKey1 = pServer->GetOPCServerComputer();
    strKey2 = ServerKeyFor(pServer->GetOPCServerNameOnly());
    return TRUE;
}
} // namespace

BOOL BrowseServerItem(CInfoServer* pServer, CString& strKey1, CString& strKey2, CString& strKey3,
                      CWnd* pParent, BOOL bChooseWhenNone, int nUnanswered)
{
    if (!pServer)
        return FALSE;
    if (strKey2.IsEmpty())
    {
        // Also FALSE when the chooser comes back with no server name.
        if (!bChooseWhenNone || !ChooseServerOf(pServer, strKey1, strKey2) || strKey2.IsEmpty())
            return FALSE;
    }
    // Key 2 in any form the players read (quoted, with a description) names the server by its
    // ProgID; a connection to another server is dropped by the renaming.
    const CString progId = ServerKeyProgID(strKey2);
    // Only the copy is trimmed; key 1 itself keeps the caller's text.
    CString computer = strKey1;
    computer.Trim(L" \t");
    if (progId.IsEmpty())
        return FALSE;
    pServer->SetServer(computer, progId);
    // A failed connection returns FALSE without a message, and key 3 stays untouched.
    if (!pServer->IsConnected() && !pServer->Connect())
        return FALSE;
    // Starts at nUnanswered, so a server that leaves the value unwritten counts as that
    // organisation. The inner block releases the interface before any modal dialog opens.
    int organisation = nUnanswered;
    {
        CComPtr<IUnknown> unknown = pServer->GetInterface();
        if (!unknown)
            return FALSE;
        CIOPCBrowseServerAddressSpace browse(unknown.p);
        browse.QueryOrganization(&organisation);
    }
    // Values 1 and 2 follow the OPC browse organisations, hierarchical and flat; any other answer
    // ends in the message below.
    if (organisation == 1)
    {
        CTagBrowseDlg dlg(progId, computer, pParent);
        if (dlg.DoModal() != IDOK)
            return FALSE;
        strKey3 = dlg.m_strItemName;
        return TRUE;
    }
    if (organisation == 2)
    {
        CAddItemDlg dlg(nullptr, pParent);
        dlg.SetServer(computer, progId);
        if (dlg.DoModal() != IDOK)
            return FALSE;
        strKey3 = dlg.m_strTag;
        return TRUE;
    }
    CString text;
    text.Format(L"Cannot access server!\n%s", strKey2.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

CQYRKeyValueDlg::CQYRKeyValueDlg(CInfoServer* pServer, CWnd* pParent)
    : CDialog(IDD_QYR_KEY_VALUE, pParent), m_pServer(pServer)
{
}

void CQYRKeyValueDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_KEY_NAME, m_strObjectName);
    DDX_Text(pDX, IDC_KEY_COMPUTER, m_strKey1);
    DDX_Text(pDX, IDC_KEY_SERVER, m_strKey2);
    DDX_Text(pDX, IDC_KEY_ITEM, m_strKey3);
}

BOOL CQYRKeyValueDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strFirstName = m_strObjectName;
    m_strFirstKey1 = m_strKey1;
    m_strFirstKey2 = m_strKey2;
    m_strFirstKey3 = m_strKey3;
    m_bModified = FALSE;
    behaviour::SetGuiFont(this, {IDC_KEY_NAME, IDC_KEY_COMPUTER, IDC_KEY_SERVER, IDC_KEY_ITEM});
    if (CWnd* property = GetDlgItem(IDC_KEY_PROPERTY))
        property->ShowWindow(SW_HIDE);
    EnableItemBrowse();
    return TRUE;
}

// Reads the member, so callers refresh it with UpdateData(TRUE) first. The button is off while key
// 2 is empty.
void CQYRKeyValueDlg::EnableItemBrowse()
{
    if (CWnd* item = GetDlgItem(IDC_KEY_BROWSE_ITEM))
        item->EnableWindow(!m_strKey2.IsEmpty());
}

void CQYRKeyValueDlg::OnBrowseServer()
{
    if (!m_pServer)
        return;
    // The typed computer and server are read first, so the chooser opens on the computer key 1
    // shows.
    UpdateData(TRUE);
    if (!ChooseServerOf(m_pServer, m_strKey1, m_strKey2))
        return;
    UpdateData(FALSE);
    EnableItemBrowse();
}

void CQYRKeyValueDlg::OnBrowseComputer()
{
    UpdateData(TRUE);
    CComputerBrowseDlg dlg(this);
    dlg.m_strComputer = m_strKey1;
    if (dlg.DoModal() != IDOK)
        return;
    m_strKey1 = dlg.m_strComputer;
    UpdateData(FALSE);
}

void CQYRKeyValueDlg::OnBrowseItem()
{
    if (!UpdateData(TRUE))
        return;
    // The button can still be live from before key 2 was cleared; this click just switches it off.
    if (m_strKey2.IsEmpty())
    {
        EnableItemBrowse();
        return;
    }
    // A server that does not tell its organisation counts as hierarchical.
    if (BrowseServerItem(m_pServer, m_strKey1, m_strKey2, m_strKey3, this, FALSE, 1))
        UpdateData(FALSE);
}

void CQYRKeyValueDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // CheckBindingKeys may trim and rewrite the keys, and UpdateData(FALSE) shows that text before
    // the dialog closes. A refusal keeps the dialog open with the typed text.
    if (!CheckBindingKeys(m_strKey1, m_strKey2, m_strKey3))
        return;
    UpdateData(FALSE);
    // Compared after the rewrite, so a key 1 opened as " PC1 " and trimmed to "PC1" counts as
    // modified.
    m_bModified = m_strObjectName != m_strFirstName || m_strKey1 != m_strFirstKey1 ||
                  m_strKey2 != m_strFirstKey2 || m_strKey3 != m_strFirstKey3;
    EndDialog(IDOK);
}
