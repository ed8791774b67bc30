/*
 * Builds and runs the viewer's main MDI frame: OnCreate lays out the menu bar, toolbar, status
 * bar, caption bar and file pane, applies the saved visual look, and creates the alarm document
 * that posts events to this window. A repeating frame timer drives both the application's timer
 * hook and the alarm connection check, and ShowAlarmServerState turns the document's failed state
 * into caption-bar text, remembering what the bar showed before. Events arrive as WM_SHOW_EVENT
 * messages carrying a CEventData that the frame deletes. Whichever of quit confirmation, OnDestroy
 * or the destructor runs first closes the alarm document; the later calls find it gone.
 */
#include "multiview/MainFrm.h"

#include "mfc/Messages.h"
#include "mfc/ModalHook.h"
#include "mfc/VisualManager.h"
#include "mfc/WaitCursor.h"
#include "mfc/WinApp.h"
#include "mfc/WindowsDialog.h"
#include "multiview/ChildFrm.h"
#include "multiview/QYRMViewApp.h"
#include "multiview/Resource.h"
#include "opc/AlarmDoc.h"
#include "opc/EventData.h"

IMPLEMENT_DYNCREATE(CMessageBar, CMFCCaptionBar)
IMPLEMENT_DYNCREATE(CMainFrame, CXVKMDIFrameWndEx)

namespace
{
// Profile section and entry under which the chosen look id is read at construction and written on
// each change.
const wchar_t* const kLookSection = L"Workspace";
const wchar_t* const kLookEntry = L"ApplicationLook";

// Status bar panes; OnCreate passes their count, 4, by hand, so the two must change together.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Loads a resource string into a fresh CString so callers can pass the text inline.
CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}
} // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CXVKMDIFrameWndEx)
ON_COMMAND(ID_HELP_FINDER, &CXVKMDIFrameWndEx::OnHelpFinder)
ON_COMMAND(ID_DEFAULT_HELP, &CXVKMDIFrameWndEx::OnHelpFinder)
ON_COMMAND(ID_HELP, &CXVKMDIFrameWndEx::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, &CXVKMDIFrameWndEx::OnContextHelp)
ON_COMMAND(ID_WINDOW_MANAGER, &CMainFrame::OnWindowManager)
ON_COMMAND(ID_VIEW_CUSTOMIZE, &CMainFrame::OnViewCustomize)
ON_REGISTERED_MESSAGE(AFX_WM_CREATETOOLBAR, &CMainFrame::OnToolbarCreateNew)
ON_COMMAND_RANGE(ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_OFF_2007_AQUA, &CMainFrame::OnApplicationLook)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_OFF_2007_AQUA,
                           &CMainFrame::OnUpdateApplicationLook)
ON_COMMAND(ID_VIEW_CAPTION_BAR, &CMainFrame::OnViewCaptionBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_CAPTION_BAR, &CMainFrame::OnUpdateViewCaptionBar)
ON_COMMAND(ID_VIEW_FULLSCREEN, &CMainFrame::OnViewFullScreen)
ON_UPDATE_COMMAND_UI(ID_VIEW_FULLSCREEN, &CMainFrame::OnUpdateViewFullScreen)
ON_MESSAGE(WM_SHOW_EVENT, &CMainFrame::OnShowEvent)
ON_MESSAGE(WM_VIEWER_RESERVED, &CMainFrame::OnReserved)
ON_MESSAGE(WM_KEEP_CHILDREN_INSIDE, &CMainFrame::OnKeepChildrenInside)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // The saved look is read before any window exists, so OnCreate can apply it at once.
    if (CQYRMViewApp* app = AfxGetMViewApp())
    {
        const UINT look = app->GetProfileInt(kLookSection, kLookEntry, ID_VIEW_APPLOOK_VS_2005);
        // A stored id outside 210..218 falls back to the VS 2005 look: a saved 300 gives 214, a
        // saved 216 stays 216.
        app->m_nAppLook = look >= ID_VIEW_APPLOOK_WIN_2000 && look <= ID_VIEW_APPLOOK_OFF_2007_AQUA
                              ? look
                              : UINT(ID_VIEW_APPLOOK_VS_2005);
    }
}

CMainFrame::~CMainFrame()
{
    // The toolbar framework holds a pointer to this member's images; it is cleared only when it is
    // ours, before the member is destroyed.
    if (CMFCToolBar::GetUserImages() == &m_UserImages)
        CMFCToolBar::SetUserImages(nullptr);
    // A frame that never got its window still owns its alarm document.
    CloseAlarmDocument();
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CXVKMDIFrameWndEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    CQYRMViewApp* app = AfxGetMViewApp();
    const BOOL bHiColor = app ? app->m_bHiColorIcons : TRUE;
    // Applied before the bars are created; the file pane has no window yet, so OnApplicationLook
    // skips its restyle here.
    OnApplicationLook(app ? app->m_nAppLook : UINT(ID_VIEW_APPLOOK_VS_2005));

    CMDITabInfo mdiTabParams;
    mdiTabParams.m_style = CMFCTabCtrl::STYLE_3D_ONENOTE;
    mdiTabParams.m_bActiveTabCloseButton = TRUE;
    mdiTabParams.m_bTabIcons = FALSE;
    mdiTabParams.m_bAutoColor = TRUE;
    mdiTabParams.m_bDocumentMenu = TRUE;
    EnableMDITabbedGroups(TRUE, mdiTabParams);

    if (!m_wndMenuBar.Create(this, AFX_DEFAULT_TOOLBAR_STYLE, ID_MENU_BAR))
        return -1;
    m_wndMenuBar.SetPaneStyle(m_wndMenuBar.GetPaneStyle() | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY);
    CMFCPopupMenu::SetForceMenuFocus(FALSE);

    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC,
                               CRect(1, 1, 1, 1), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(bHiColor ? IDR_MAINFRAME_256 : IDR_MAINFRAME))
        return -1;
    m_wndToolBar.SetWindowText(LoadText(IDS_TOOLBAR_STANDARD));
    m_wndToolBar.EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, LoadText(IDS_TOOLBAR_CUSTOMIZE));

    // User toolbars take ids 0xE828 to 0xE831; LoadFrame later walks the same ten.
    InitUserToolbars(nullptr, ID_USER_TOOLBAR_FIRST, ID_USER_TOOLBAR_LAST);

    // The 4 is the element count of kIndicators.
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 4))
        return -1;

    m_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockPane(&m_wndMenuBar);
    DockPane(&m_wndToolBar);

    CDockingManager::SetDockingMode(CDockingManager::DT_SMART);
    EnableAutoHidePanes(CBRS_ALIGN_ANY);

    if (!CreateCaptionBar())
        return -1;

    // With high-colour icons the 24-bit menu images are used; otherwise 0 passes none.
    CMFCToolBar::AddToolBarForImageCollection(IDR_MENU_IMAGES, bHiColor ? IDB_MENU_IMAGES_24 : 0);

    if (!CreateDockingWindows())
        return -1;
    m_wndFileView.EnableDocking(CBRS_ALIGN_ANY);
    DockPane(&m_wndFileView);

    EnableWindowsDialog(ID_WINDOW_MANAGER, IDS_WINDOWS_MANAGER, TRUE, FALSE);
    EnablePaneMenu(TRUE, ID_VIEW_CUSTOMIZE, LoadText(IDS_TOOLBAR_CUSTOMIZE), ID_VIEW_TOOLBAR);

    CMFCToolBar::EnableQuickCustomization();
    // Images are loaded only when none are installed yet; a failed load leaves the framework
    // without user images.
    if (!CMFCToolBar::GetUserImages())
    {
        m_UserImages.SetImageSize(CSize(16, 16));
        if (m_UserImages.Load(L".\\UserImages.bmp", USER_IMAGES_MAX_BYTES))
            CMFCToolBar::SetUserImages(&m_UserImages);
    }

    CMFCToolBar::SetBasicCommands({ID_FILE_NEW,
                                   ID_FILE_OPEN,
                                   ID_FILE_SAVE,
                                   ID_FILE_PRINT,
                                   ID_APP_EXIT,
                                   ID_EDIT_CUT,
                                   ID_EDIT_PASTE,
                                   ID_EDIT_UNDO,
                                   ID_APP_ABOUT,
                                   ID_VIEW_STATUS_BAR,
                                   ID_VIEW_TOOLBAR,
                                   ID_VIEW_APPLOOK_OFF_2003,
                                   ID_VIEW_APPLOOK_VS_2005,
                                   ID_VIEW_APPLOOK_OFF_2007_BLUE,
                                   ID_VIEW_APPLOOK_OFF_2007_SILVER,
                                   ID_VIEW_APPLOOK_OFF_2007_BLACK,
                                   ID_VIEW_APPLOOK_OFF_2007_AQUA,
                                   146,
                                   147,
                                   148,
                                   145});

    // Every 500 ms; the same id drives the alarm check in OnTimer and is killed in OnDestroy.
    SetTimer(ID_FRAME_TIMER, FRAME_TIMER_PERIOD);

    // The window is named before the connection: the conditions the server sends at once on
    // connecting are posted to it rather than dropped.
    auto* pAlarmDoc = new CAlarmDoc;
    pAlarmDoc->SetViewHwnd(m_hWnd);
    // Returns FALSE only when the base document setup fails; an unreachable server still succeeds
    // with the document in its failed state, so the frame keeps it and the timer keeps retrying.
    if (!pAlarmDoc->OnNewDocument())
    {
        // The window is detached before the delete so the document stops naming a window it no
        // longer serves.
        pAlarmDoc->SetViewHwnd(nullptr);
        delete pAlarmDoc;
    }
    else
        m_pAlarmDoc = pAlarmDoc;
    // Shows the unreached-server text right away when the first connection failed.
    ShowAlarmServerState();
    return 0;
}

BOOL CMainFrame::CreateCaptionBar()
{
    if (!m_wndCaptionBar.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, this, ID_CAPTION_BAR, -1, TRUE))
        return FALSE;
    m_wndCaptionBar.SetText(LoadText(IDS_CAPTION_TEXT), CMFCCaptionBar::ALIGN_LEFT);
    m_wndCaptionBar.SetBitmap(IDB_INFO, RGB(255, 255, 255), FALSE, CMFCCaptionBar::ALIGN_LEFT);
    m_wndCaptionBar.SetImageToolTip(LoadText(IDS_CAPTION_IMAGE_TIP), LoadText(IDS_CAPTION_IMAGE_TEXT));
    return TRUE;
}

BOOL CMainFrame::CreateDockingWindows()
{
    // The pane starts 200 by 200, docked left, and may float with other panes.
    if (!m_wndFileView.Create(LoadText(IDS_FILE_VIEW), this, CRect(0, 0, 200, 200), TRUE, ID_FILE_VIEW,
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_LEFT |
                                  CBRS_FLOAT_MULTI,
                              AFX_CBRS_REGULAR_TABS, AFX_DEFAULT_DOCKING_PANE_STYLE))
        return FALSE;
    CQYRMViewApp* app = AfxGetMViewApp();
    SetDockingWindowIcons(app ? app->m_bHiColorIcons : TRUE);
    return TRUE;
}

void CMainFrame::SetDockingWindowIcons(BOOL bHiColorIcons)
{
    if (CWinApp* app = AfxGetApp())
        m_wndFileView.SetIcon(app->LoadIcon(bHiColorIcons ? IDI_FILE_VIEW_HC : IDI_FILE_VIEW), FALSE);
    UpdateMDITabbedBarsIcons();
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CXVKMDIFrameWndEx::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    const CString customize = LoadText(IDS_TOOLBAR_CUSTOMIZE);
    // Ten indices cover the user toolbar ids 0xE828 through 0xE831 inclusive; missing toolbars
    // return null and are skipped.
    for (int i = 0; i < 10; ++i)
        if (CMFCToolBar* pUserToolbar = GetUserToolBarByIndex(i))
            pUserToolbar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, customize);
    return TRUE;
}

void CMainFrame::FillFrameInfo(tagFRAMEINFO& info) const
{
    // The first member is left as the caller had it; the class and output panes never exist.
    info.hMenuBar = m_wndMenuBar.GetSafeHwnd();
    info.hToolBar = m_wndToolBar.GetSafeHwnd();
    info.hStatusBar = m_wndStatusBar.GetSafeHwnd();
    info.hFileViewTree = m_wndFileView.GetTree().GetSafeHwnd();
    info.hClassViewTree = m_wndClassView.GetTree().GetSafeHwnd();
    info.hOutputBuild = m_wndOutput.GetBuildList().GetSafeHwnd();
    info.hOutputDebug = m_wndOutput.GetDebugList().GetSafeHwnd();
    info.hOutputFind = m_wndOutput.GetFindList().GetSafeHwnd();
    info.hCaptionBar = m_wndCaptionBar.GetSafeHwnd();
}

void CMainFrame::CloseAlarmDocument()
{
    if (!m_pAlarmDoc)
        return;
    // The member is cleared first, so a second call from OnDestroy or the destructor returns at
    // once.
    CAlarmDoc* pDoc = m_pAlarmDoc;
    m_pAlarmDoc = nullptr;
    // Unnamed before closing, so no further events are posted to this window.
    pDoc->SetViewHwnd(nullptr);
    pDoc->OnCloseDocument();
    // The document's constructor clears m_bAutoDelete, so this frame is the one that frees it.
    delete pDoc;
}

void CMainFrame::OnQuitConfirmed()
{
    CloseAlarmDocument();
}

void CMainFrame::OnDestroy()
{
    // Done before the base OnDestroy, while the window still exists and the document can still be
    // told to stop posting.
    CloseAlarmDocument();
    KillTimer(ID_FRAME_TIMER);
    CXVKMDIFrameWndEx::OnDestroy();
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    // Every timer id is forwarded to the application when it is a VEzudiZuroDoz, not only the
    // frame timer.
    if (auto* app = dynamic_cast<VEzudiZuroDoz*>(AfxGetApp()))
        app->OnTimer(UINT(nIDEvent));
    // The alarm connection is kept on the same beat: a lost server is let go, a returned one taken up.
    if (nIDEvent == ID_FRAME_TIMER && m_pAlarmDoc)
    {
        // May drop a lost server or make a new connection, changing IsFailed; the caption is
        // refreshed to match.
        m_pAlarmDoc->CheckEventServer();
        ShowAlarmServerState();
    }
    CXVKMDIFrameWndEx::OnTimer(nIDEvent);
}

void CMainFrame::OnWindowManager()
{
    ShowWindowsDialog();
}

void CMainFrame::OnViewCustomize()
{
    // Users may create their own toolbars from this dialog; each new one reaches
    // OnToolbarCreateNew.
    CMFCToolBarsCustomizeDialog dlg(this, TRUE);
    dlg.EnableUserDefinedToolbars();
    dlg.DoModal();
}

LRESULT CMainFrame::OnToolbarCreateNew(WPARAM wParam, LPARAM lParam)
{
    const LRESULT lres = CXVKMDIFrameWndEx::OnToolbarCreateNew(wParam, lParam);
    // The base returns 0 when no toolbar was made, otherwise the new toolbar's pointer.
    if (lres == 0)
        return 0;
    auto* pUserToolbar = reinterpret_cast<CMFCToolBar*>(lres);
    pUserToolbar->EnableCustomizeButton(TRUE, ID_VIEW_CUSTOMIZE, LoadText(IDS_TOOLBAR_CUSTOMIZE));
    return lres;
}

void CMainFrame::OnApplicationLook(UINT id)
{
    CWaitCursor wait;
    if (CQYRMViewApp* app = AfxGetMViewApp())
        app->m_nAppLook = id;
    // Each look installs its visual manager; the first three leave the docking mode as it was set
    // before.
    switch (id)
    {
    case ID_VIEW_APPLOOK_WIN_2000:
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManager));
        break;
    case ID_VIEW_APPLOOK_OFF_XP:
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerOfficeXP));
        break;
    case ID_VIEW_APPLOOK_WIN_XP:
        CMFCVisualManagerWindows::m_b3DTabsXPTheme = TRUE;
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
        break;
    case ID_VIEW_APPLOOK_OFF_2003:
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerOffice2003));
        CDockingManager::SetDockingMode(CDockingManager::DT_SMART);
        break;
    case ID_VIEW_APPLOOK_VS_2005:
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerVS2005));
        CDockingManager::SetDockingMode(CDockingManager::DT_SMART);
        break;
    // Any other id, including the four Office 2007 colours, ends on the Office 2007 manager; an id
    // matching no inner case keeps the previous colour style.
    default:
        switch (id)
        {
        case ID_VIEW_APPLOOK_OFF_2007_BLUE:
            CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_LunaBlue);
            break;
        case ID_VIEW_APPLOOK_OFF_2007_BLACK:
            CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_ObsidianBlack);
            break;
        case ID_VIEW_APPLOOK_OFF_2007_SILVER:
            CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_Silver);
            break;
        case ID_VIEW_APPLOOK_OFF_2007_AQUA:
            CMFCVisualManagerOffice2007::SetStyle(CMFCVisualManagerOffice2007::Office2007_Aqua);
            break;
        }
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerOffice2007));
        CDockingManager::SetDockingMode(CDockingManager::DT_SMART);
        break;
    }
    // Only restyled once the pane has a window, which is not yet so during OnCreate.
    if (m_wndFileView.GetSafeHwnd())
        m_wndFileView.OnChangeVisualStyle();
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ERASE);
    // Saved under the same profile entry the constructor reads back.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kLookSection, kLookEntry, int(id));
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI)
{
    CQYRMViewApp* app = AfxGetMViewApp();
    // The menu item whose id equals the current look shows as the selected radio choice.
    pCmdUI->SetRadio(app && app->m_nAppLook == pCmdUI->m_nID);
}

void CMainFrame::OnViewCaptionBar()
{
    // Toggling the bar changes the client area, so the layout is redone and the children are
    // checked on a later message.
    m_wndCaptionBar.ShowWindow(m_wndCaptionBar.IsWindowVisible() ? SW_HIDE : SW_SHOW);
    RecalcLayout(FALSE);
    PostMessage(WM_KEEP_CHILDREN_INSIDE);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CXVKMDIFrameWndEx::OnSize(nType, cx, cy);
    // The client area takes its new size once the frame's layout has run.
    PostMessage(WM_KEEP_CHILDREN_INSIDE);
}

LRESULT CMainFrame::OnKeepChildrenInside(WPARAM, LPARAM)
{
    std::vector<CWnd*> children;
    GetMDIChildren(children);
    // Only children that are CChildFrame know how to pull themselves back inside.
    for (CWnd* child : children)
        if (auto* frame = dynamic_cast<CChildFrame*>(child))
            frame->KeepInside();
    return 0;
}

void CMainFrame::OnUpdateViewCaptionBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndCaptionBar.IsWindowVisible());
}

void CMainFrame::OnViewFullScreen()
{
    m_fullScreen.Toggle(this);
}

void CMainFrame::OnUpdateViewFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsFullScreen());
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // In full screen, Escape is consumed here to leave it and never reaches the base handling.
    if (m_fullScreen.LeaveOnEscape(this, pMsg))
        return TRUE;
    return CXVKMDIFrameWndEx::PreTranslateMessage(pMsg);
}

LRESULT CMainFrame::OnShowEvent(WPARAM wParam, LPARAM)
{
    // The event is ours to free whether or not it is shown.
    auto* pData = reinterpret_cast<CEventData*>(wParam);
    // WM_SHOW_EVENT and WM_ALARM_EVENT share the value WM_USER + 50, so the alarm sink's posts
    // land here; with no caption bar window the event is dropped but still freed.
    if (pData && m_wndCaptionBar.GetSafeHwnd())
    {
        m_wndCaptionBar.SetText(pData->GetFormatMessage(), CMFCCaptionBar::ALIGN_LEFT);
        // An event replaces the word about the server.
        m_nAlarmStateShown = 0;
    }
    delete pData;
    return 0;
}

void CMainFrame::ShowAlarmServerState()
{
    // A missing document counts as not failed, so nothing is shown about the server when the frame
    // has none.
    const BOOL failed = m_pAlarmDoc && m_pAlarmDoc->IsFailed();
    if (m_pAlarmDoc && !failed)
        m_bAlarmServerReached = TRUE;
    // Example: first connection fails, so state is the unreached text; a later connect sets
    // reached and state 0, restoring the saved text; a loss after that gives the lost text.
    const UINT state = !failed                 ? 0
                       : m_bAlarmServerReached ? IDS_ALARM_SERVER_LOST
                                               : IDS_ALARM_SERVER_UNREACHED;
    // Repeating the same state on each tick changes nothing, and without a caption bar window
    // there is nowhere to show it.
    if (state == m_nAlarmStateShown || !m_wndCaptionBar.GetSafeHwnd())
        return;
    // While no alarm can arrive the last one must not look current.
    if (m_nAlarmStateShown == 0)
        m_strBeforeAlarmState = m_wndCaptionBar.GetText();
    m_nAlarmStateShown = state;
    // State 0 puts back the text the bar had before the first server message.
    m_wndCaptionBar.SetText(state ? LoadText(state) : m_strBeforeAlarmState, CMFCCaptionBar::ALIGN_LEFT);
}

LRESULT CMainFrame::OnReserved(WPARAM, LPARAM)
{
    // The reserved message is taken and answered with 0.
    return 0;
}
