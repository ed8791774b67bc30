/*
 * Fills a list box with the computers that ReachableComputers returns and preselects the line
 * matching m_strComputer, or the first line when none matches. On OK or a double click, the
 * selected line's text is copied back into m_strComputer before the dialog closes.
 */
#include "opc/ComputerBrowseDlg.h"

#include "win32/System.h"

namespace
{
const UINT IDC_COMPUTERS = 12561;
}

BEGIN_MESSAGE_MAP(CComputerBrowseDlg, CDialog)
ON_LBN_DBLCLK(IDC_COMPUTERS, &CComputerBrowseDlg::OnDblclkComputers)
END_MESSAGE_MAP()

CComputerBrowseDlg::CComputerBrowseDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

std::vector<CString> CComputerBrowseDlg::ReachableComputers()
{
    // Other computers' server lists are out of reach from here; this one is always there.
    std::vector<CString> computers;
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    // On success GetComputerNameW sets size to the name's length without the terminator, so an
    // empty name adds no line.
    if (GetComputerNameW(name, &size) && size > 0)
        computers.emplace_back(name);
    return computers;
}

void CComputerBrowseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMPUTERS, m_listComputers);
}

BOOL CComputerBrowseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (const CString& computer : ReachableComputers())
        m_listComputers.AddString(computer);
    // FindStringExact from -1 searches the whole list, and an empty m_strComputer skips the
    // search.
    int line = m_strComputer.IsEmpty() ? LB_ERR : m_listComputers.FindStringExact(-1, m_strComputer);
    if (line < 0 && m_listComputers.GetCount() > 0)
        line = 0;
    if (line >= 0)
        m_listComputers.SetCurSel(line);
    return TRUE;
}

void CComputerBrowseDlg::OnOK()
{
    const int line = m_listComputers.GetCurSel();
    // With no line selected the dialog stays open.
    if (line < 0)
        return;
    m_listComputers.GetText(line, m_strComputer);
    EndDialog(IDOK);
}

void CComputerBrowseDlg::OnDblclkComputers()
{
    OnOK();
}
