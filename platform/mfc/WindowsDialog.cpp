/*
 * Builds two framework dialogs from the resource script in kTemplates: a window list for an MDI
 * frame, whose rows let the user activate or close child windows, and a toolbar list for a frame,
 * with buttons to add, delete and show or hide its toolbars. Each dialog's FindTemplate picks its
 * template by number. OnInitDialog sets up the buttons and calls FillList. Each button handler
 * works on the row chosen in the list, then refills the list wherever the set of windows may have
 * changed.
 */
#include "mfc/WindowsDialog.h"

#include "mfc/FrameWndEx.h"
#include "mfc/FrameworkTemplates.h"
#include "mfc/ListBoxCtl.h"
#include "mfc/Menu.h"
#include "mfc/ModalHook.h"
#include "mfc/ResourceScript.h"
#include "mfc/ToolBarEx.h"

namespace
{
// Template 1 is the window list and template 2 the toolbar list. IDs 1, 2 and 9 are the standard
// IDOK, IDCANCEL and IDHELP values, so OnInitDialog finds template 1's Help button through IDHELP.
const char kTemplates[] = R"(
1 DIALOG 0, 0, 260, 150
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Windows"
FONT 8, "MS Shell Dlg"
BEGIN
    LISTBOX 100, 7, 7, 180, 136, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    DEFPUSHBUTTON "&Activate", 101, 195, 7, 58, 14
    PUSHBUTTON "OK", 1, 195, 24, 58, 14
    PUSHBUTTON "&Close Window", 102, 195, 41, 58, 14
    PUSHBUTTON "&Help", 9, 195, 58, 58, 14
END

2 DIALOG 0, 0, 230, 130
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Customize"
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT "Toolbars:", -1, 7, 7, 140, 10
    LISTBOX 100, 7, 18, 148, 105, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
    PUSHBUTTON "&New...", 101, 163, 18, 60, 14
    PUSHBUTTON "&Delete", 102, 163, 35, 60, 14
    PUSHBUTTON "&Show/Hide", 103, 163, 52, 60, 14
    PUSHBUTTON "Close", 2, 163, 109, 60, 14
END
)";

// Appends every command ID of a menu and, recursively, of its submenus, in menu order. IDs 0 and
// UINT(-1), which Win32 gives to separators and popup items, are skipped, and duplicates are kept.
void CollectMenuCommands(HMENU hMenu, std::vector<UINT>& ids)
{
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i)
    {
        if (HMENU sub = ::GetSubMenu(hMenu, i))
            CollectMenuCommands(sub, ids);
        else if (UINT id = ::GetMenuItemID(hMenu, i); id != 0 && id != UINT(-1))
            ids.push_back(id);
    }
}
} // namespace

// --- CMFCWindowsManagerDialog ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMFCWindowsManagerDialog, CDialog)
ON_BN_CLICKED(CMFCWindowsManagerDialog::IDC_ACTIVATE, &CMFCWindowsManagerDialog::OnActivate)
ON_BN_CLICKED(CMFCWindowsManagerDialog::IDC_CLOSE_WINDOW, &CMFCWindowsManagerDialog::OnCloseWindow)
ON_LBN_DBLCLK(CMFCWindowsManagerDialog::IDC_WINDOWS_LIST, &CMFCWindowsManagerDialog::OnActivate)
END_MESSAGE_MAP()

CMFCWindowsManagerDialog::CMFCWindowsManagerDialog(CMDIFrameWndEx* pMDIFrame, BOOL bHelpButton)
    : CDialog(UINT(1), pMDIFrame), m_pMDIFrame(pMDIFrame), m_bHelpButton(bHelpButton)
{
}

const AFX_DLG_TEMPLATE* CMFCWindowsManagerDialog::FindTemplate() const
{
    return AfxFindFrameworkDialog("QyrMfcFrameDialogs", kTemplates, 1);
}

// When bHelpButton is FALSE the Help button is hidden rather than removed, so the other buttons
// stay where the template puts them.
BOOL CMFCWindowsManagerDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* help = GetDlgItem(IDHELP))
        help->ShowWindow(m_bHelpButton ? SW_SHOW : SW_HIDE);
    FillList();
    return TRUE;
}

// Rebuilds the list from the frame's current MDI children, and m_children holds each row's handle
// at the same index. Handles are kept instead of object pointers so SelectedChild can check with
// IsWindow that a child still exists. The first row is selected so Activate works at once.
void CMFCWindowsManagerDialog::FillList()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_WINDOWS_LIST));
    if (!list || !m_pMDIFrame)
        return;
    list->ResetContent();
    m_children.clear();
    std::vector<CWnd*> children;
    m_pMDIFrame->GetMDIChildren(children);
    for (CWnd* child : children)
    {
        CString title;
        child->GetWindowText(title);
        list->AddString(title);
        m_children.push_back(child->GetSafeHwnd());
    }
    if (!m_children.empty())
        list->SetCurSel(0);
}

// Null when nothing is chosen, when the index is past m_children, or when that window has gone
// since the list was filled.
HWND CMFCWindowsManagerDialog::SelectedChild() const
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_WINDOWS_LIST));
    const int sel = list ? list->GetCurSel() : -1;
    return sel >= 0 && sel < int(m_children.size()) && ::IsWindow(m_children[size_t(sel)])
               ? m_children[size_t(sel)]
               : nullptr;
}

// Serves both the Activate button and a double click on a row. The dialog closes only when a live
// child was activated, so a stale row leaves it open.
void CMFCWindowsManagerDialog::OnActivate()
{
    if (HWND hChild = SelectedChild())
    {
        m_pMDIFrame->MDIActivate(CWnd::FromHandle(hChild));
        EndDialog(IDOK);
    }
}

// WM_CLOSE is sent, not posted, so the child has handled it (and may have refused to close) before
// the list is rebuilt from the children that remain.
void CMFCWindowsManagerDialog::OnCloseWindow()
{
    if (HWND hChild = SelectedChild())
        ::SendMessageW(hChild, WM_CLOSE, 0, 0);
    FillList();
}

// --- CMFCToolBarsCustomizeDialog ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMFCToolBarsCustomizeDialog, CDialog)
ON_BN_CLICKED(CMFCToolBarsCustomizeDialog::IDC_NEW_TOOLBAR, &CMFCToolBarsCustomizeDialog::OnNewToolbar)
ON_BN_CLICKED(CMFCToolBarsCustomizeDialog::IDC_DELETE_TOOLBAR, &CMFCToolBarsCustomizeDialog::OnDeleteToolbar)
ON_BN_CLICKED(CMFCToolBarsCustomizeDialog::IDC_SHOW_TOOLBAR, &CMFCToolBarsCustomizeDialog::OnShowToolbar)
END_MESSAGE_MAP()

CMFCToolBarsCustomizeDialog::CMFCToolBarsCustomizeDialog(CMDIFrameWndEx* pWndParentFrame,
                                                         BOOL bAutoSetFromMenus, UINT uiFlags)
    : CDialog(UINT(2), pWndParentFrame), m_pFrame(pWndParentFrame), m_bAutoSetFromMenus(bAutoSetFromMenus),
      m_uiFlags(uiFlags)
{
    // The frame's default menu commands are gathered once, here, and only when the frame has such
    // a menu.
    if (bAutoSetFromMenus && pWndParentFrame && pWndParentFrame->m_hMenuDefault)
        CollectMenuCommands(pWndParentFrame->m_hMenuDefault, m_commands);
}

const AFX_DLG_TEMPLATE* CMFCToolBarsCustomizeDialog::FindTemplate() const
{
    return AfxFindFrameworkDialog("QyrMfcFrameDialogs", kTemplates, 2);
}

// New and Delete are usable only when m_bUserToolbars allows user toolbars; OnNewToolbar checks
// the same flag again.
BOOL CMFCToolBarsCustomizeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (UINT id : {UINT(IDC_NEW_TOOLBAR), UINT(IDC_DELETE_TOOLBAR)})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(m_bUserToolbars);
    FillList();
    return TRUE;
}

// Lists only toolbars that have a window and whose parent frame is this dialog's frame. m_listed
// keeps each row's toolbar at that row's index for SelectedToolbar.
void CMFCToolBarsCustomizeDialog::FillList()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLBARS_LIST));
    if (!list || !m_pFrame)
        return;
    list->ResetContent();
    m_listed.clear();
    for (CMFCToolBar* bar : CMFCToolBar::GetAllToolbars())
    {
        if (!bar->GetSafeHwnd() || bar->GetParentFrame() != m_pFrame)
            continue;
        CString name;
        bar->GetWindowText(name);
        list->AddString(name);
        m_listed.push_back(bar);
    }
}

CMFCToolBar* CMFCToolBarsCustomizeDialog::SelectedToolbar() const
{
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLBARS_LIST));
    const int sel = list ? list->GetCurSel() : -1;
    return sel >= 0 && sel < int(m_listed.size()) ? m_listed[size_t(sel)] : nullptr;
}

void CMFCToolBarsCustomizeDialog::OnNewToolbar()
{
    if (!m_bUserToolbars || !m_pFrame)
        return;
    CString name;
    // The name counts on from the user toolbars already made: with two of them, the new one is
    // "Custom 3".
    name.Format(L"Custom %d", m_pFrame->GetUserToolBarCount() + 1);
    if (!m_pFrame->CreateNewToolBar(name))
        AfxMessageBox(L"No more user toolbars can be made.", MB_OK | MB_ICONINFORMATION);
    // The list is refilled whether or not the toolbar was made.
    FillList();
}

void CMFCToolBarsCustomizeDialog::OnDeleteToolbar()
{
    if (CMFCToolBar* bar = SelectedToolbar(); bar && m_pFrame)
        m_pFrame->DeleteToolBar(bar);
    FillList();
}

void CMFCToolBarsCustomizeDialog::OnShowToolbar()
{
    // Flips the chosen toolbar's visibility. The rows do not change, so the list is not refilled.
    if (CMFCToolBar* bar = SelectedToolbar())
        bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}
