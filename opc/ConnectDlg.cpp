/*
 * Finds the OPC servers of one category through a computer's server-list object and shows each as
 * a list line. The free functions do the lookup and the formatting. The dialog fills its list when
 * it opens and on Find, keeping each line's ProgID and class id in two parallel vectors that the
 * line's item data indexes. Selecting, double-clicking or confirming copies the picked line into
 * the server text and the selected class id through TakeSelectedLine.
 */
#include "opc/ConnectDlg.h"

#include "opc/InfoServer.h"

#include "foundation/PlexcoreRes.h"
#include "mfc/ModalHook.h"
#include "mfc/WaitCursor.h"
#include "opcsdk/OpcDa.h"

namespace
{
const UINT IDC_SERVER = 12547;
const UINT IDC_COMPUTER = 12548;
const UINT IDC_SERVER_LIST = 12546;
const UINT IDC_FIND = 12503;
const UINT IDS_SELECT_SERVER = 12533;
const ULONG kBatch = 100;
} // namespace

BOOL OPCFindServers(LPCWSTR computer, REFGUID category, std::vector<COPCServerEntry>& servers)
{
    // Cleared first, so a server-list object that cannot be created leaves the vector empty.
    servers.clear();
    CComPtr<IOPCServerList> list;
    if (FAILED(CInfoServer::CreateServerList(computer, &list)))
        return FALSE;
    OPCListServers(list, category, servers);
    return TRUE;
}

BOOL OPCListServers(IOPCServerList* list, REFGUID category, std::vector<COPCServerEntry>& servers)
{
    servers.clear();
    CATID catid = category;
    CComPtr<IEnumGUID> classes;
    // The category is passed as both the implemented and the required category, so only classes
    // listed under it come back.
    if (!list || FAILED(list->EnumClassesOfCategories(1, &catid, 1, &catid, &classes)) || !classes)
        return FALSE;
    GUID ids[kBatch];
    HRESULT hr;
    do
    {
        // The last batch is short and answered S_FALSE; its classes count too.
        ULONG fetched = 0;
        hr = classes->Next(kBatch, ids, &fetched);
        if (FAILED(hr))
            break;
        // The i < kBatch test keeps a count reported above the array size from reading past ids.
        for (ULONG i = 0; i < fetched && i < kBatch; ++i)
        {
            LPOLESTR progId = nullptr;
            LPOLESTR userType = nullptr;
            if (SUCCEEDED(list->GetClassDetails(ids[i], &progId, &userType)) && progId && *progId)
                servers.push_back({CString(progId), CString(userType ? userType : L""), ids[i]});
            // Freed whether or not the class was kept; CoTaskMemFree accepts null.
            CoTaskMemFree(progId);
            CoTaskMemFree(userType);
        }
    } while (hr == S_OK);
    return TRUE;
}

CString OPCServerLine(const COPCServerEntry& server)
{
    CString line;
    line.Format(L"%s  (%s)", server.strProgID.GetString(), server.strUserType.GetString());
    return line;
}

BEGIN_MESSAGE_MAP(CConnectDlg, CDialog)
ON_BN_CLICKED(IDC_FIND, &CConnectDlg::OnFindServers)
ON_LBN_SELCHANGE(IDC_SERVER_LIST, &CConnectDlg::OnSelchangeServerList)
ON_LBN_DBLCLK(IDC_SERVER_LIST, &CConnectDlg::OnDblclkServerList)
END_MESSAGE_MAP()

CConnectDlg::CConnectDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CConnectDlg::CConnectDlg(UINT nIDTemplate, REFGUID category, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_catidListed(category)
{
}

void CConnectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVER_LIST, m_listServers);
    DDX_Text(pDX, IDC_SERVER, m_strServer);
    DDX_Text(pDX, IDC_COMPUTER, m_strComputer);
    DDX_LBString(pDX, IDC_SERVER_LIST, m_strSelected);
}

void CConnectDlg::EmptyList()
{
    if (m_listServers.m_hWnd)
        m_listServers.ResetContent();
    m_lineClsids.clear();
    m_lineProgIds.clear();
}

BOOL CConnectDlg::FindOPCServers(LPCWSTR computer)
{
    CWaitCursor wait;
    EmptyList();
    // m_catid is reset to the category this dialog lists every time the list is filled.
    m_catid = m_catidListed;
    std::vector<COPCServerEntry> servers;
    if (!OPCFindServers(computer, m_catid, servers))
        return FALSE;
    for (const COPCServerEntry& server : servers)
    {
        const int line = m_listServers.AddString(OPCServerLine(server));
        // A line that could not be added gets no vector entry, so the vectors' indices stay dense.
        if (line < 0)
            continue;
        // Item data, not the line number, links a line to its vector index, so the link holds
        // wherever the list box places the line.
        m_listServers.SetItemData(line, DWORD_PTR(m_lineClsids.size()));
        m_lineClsids.push_back(server.clsid);
        m_lineProgIds.push_back(server.strProgID);
    }
    if (m_listServers.GetCount() > 0)
        m_listServers.SetCurSel(0);
    return TRUE;
}

BOOL CConnectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The computer given to open with (none: this one).
    FindOPCServers(m_strComputer);
    return TRUE;
}

void CConnectDlg::OnFindServers()
{
    // Reads the computer text the user typed before searching with it.
    UpdateData(TRUE);
    EmptyList();
    FindOPCServers(m_strComputer);
}

BOOL CConnectDlg::TakeSelectedLine()
{
    const int line = m_listServers.m_hWnd ? m_listServers.GetCurSel() : LB_ERR;
    if (line < 0)
        return FALSE;
    // Item data outside the vectors falls back to the line text from DDX_LBString and leaves the
    // class id unchanged.
    const size_t index = size_t(m_listServers.GetItemData(line));
    if (index < m_lineClsids.size())
    {
        // Whoever reads the server text wants a server name, not the line's description.
        m_strServer = m_lineProgIds[index];
        m_clsidSelected = m_lineClsids[index];
    }
    else
        m_strServer = m_strSelected;
    return TRUE;
}

void CConnectDlg::OnSelchangeServerList()
{
    // Pulling the controls first keeps the computer text typed so far from being overwritten when
    // the fields are pushed back.
    UpdateData(TRUE);
    TakeSelectedLine();
    UpdateData(FALSE);
}

void CConnectDlg::OnDblclkServerList()
{
    // The line clicked is the pick even when it was selected already (no change was reported).
    OnSelchangeServerList();
    OnOK();
}

void CConnectDlg::OnOK()
{
    // A failed data exchange keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    // A click on the line that was selected already reports no change: the selection is the pick.
    if (m_strServer.IsEmpty() && TakeSelectedLine())
        UpdateData(FALSE);
    if (m_strServer.IsEmpty())
    {
        CString text;
        Plexcore_LoadString(IDS_SELECT_SERVER, text);
        AfxMessageBox(text);
        return;
    }
    EndDialog(IDOK);
}

BOOL CConnectDlg::DestroyWindow()
{
    // Clearing here, while the list box window still exists, empties its lines along with the
    // vectors.
    EmptyList();
    return CDialog::DestroyWindow();
}
