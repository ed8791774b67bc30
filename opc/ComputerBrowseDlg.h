// CComputerBrowseDlg: picks the computer whose OPC servers a binding uses. It lists the computers
// that can be reached, this one first under its own name; OK takes the selected line (a double
// click too). Without a selection OK does nothing.
#pragma once

#include "mfc/Dialog.h"

#include <vector>

class CComputerBrowseDlg : public CDialog
{
public:
    enum
    {
        IDD = 12560
    };
    explicit CComputerBrowseDlg(CWnd* pParent = nullptr);

    // In: the computer to select when listed. Out (OK): the computer chosen.
    CString m_strComputer;
    CListBox m_listComputers;

    // The computers offered: this one's name.
    static std::vector<CString> ReachableComputers();

    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDblclkComputers();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
