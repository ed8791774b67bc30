/*
 * Implements the player's main frame. OnCreate applies the project's window settings, translates
 * the menu and trims it, then starts the frame timer. Each timer tick is passed on to the
 * application, and the first tick also writes the one-time window report. Full screen is handled
 * by m_fullScreen: entered from the settings, toggled by the menu command and left with the Escape
 * key in PreTranslateMessage.
 */
#include "player/MainFrm.h"

#include "foundation/VEzudiZuroDoz.h"
#include "mfc/CommandIcons.h"
#include "mfc/Gdi.h"
#include "mfc/Menu.h"
#include "mfc/Messages.h"
#include "mfc/View.h"
#include "mfc/WinApp.h"
#include "model/WorkSpaceObj.h"
#include "player/PlexrunApp.h"
#include "player/SplashWnd.h"

#include <QSaveFile>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <string>

IMPLEMENT_DYNCREATE(CMainFrame, CXVKFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CXVKFrameWnd)
ON_COMMAND(ID_VIEW_FULL_SCREEN, &CMainFrame::OnViewFullScreen)
ON_UPDATE_COMMAND_UI(ID_VIEW_FULL_SCREEN, &CMainFrame::OnUpdateViewFullScreen)
ON_COMMAND(ID_HELP_FINDER, &CXVKFrameWnd::OnHelpFinder)
ON_COMMAND(ID_HELP, &CXVKFrameWnd::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, &CXVKFrameWnd::OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, &CXVKFrameWnd::OnHelpFinder)
END_MESSAGE_MAP()

CMainFrame::~CMainFrame()
{
    // The icon is loaded only in ApplyWindowSettings, and only when the project asks for its own
    // icon.
    if (m_hOwnIcon)
        DestroyIcon(m_hOwnIcon);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CXVKFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Whatever style the base class chose is replaced here; ApplyWindowSettings later adds or
    // removes each style bit.
    cs.style = WS_MAXIMIZE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CXVKFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // If the application is not a VEzudiZuroDoz, the settings and translation are skipped, but the
    // menu is still trimmed and the timer still started.
    auto* app = dynamic_cast<VEzudiZuroDoz*>(AfxGetApp());
    CWorkSpaceObj* ws = app ? app->GetWorkSpace() : nullptr;
    if (ws)
        ApplyWindowSettings(*ws);
    // The menu came from the language library when one is chosen: its texts are references.
    if (app && GetMenu())
        app->TranslateMenu(GetMenu()->GetSafeHmenu());
    // The trim runs after translation, on the menu as it is finally shown.
    TrimMenu();
    // The player's own command with a standard icon; the framework names the menu's others.
    AfxSetCommandIconNames(ID_VIEW_FULL_SCREEN, L"view-fullscreen");
    SetTimer(ID_FRAME_TIMER, FRAME_TIMER_PERIOD);
    return 0;
}

void CMainFrame::ApplyWindowSettings(const CWorkSpaceObj& ws)
{
    // Kept as the frame's own title too, so that no later title update replaces it.
    m_strTitle = ws.m_strProjectName;
    SetWindowText(m_strTitle);
    // The sized window comes first also for a project that starts in full screen: it is the
    // window that leaving full screen returns to.
    {
        // A nonzero flag adds the bits and zero removes them.
        auto setStyle = [this](int on, DWORD bits)
        {
            if (on)
                ModifyStyle(0, bits);
            else
                ModifyStyle(bits, 0);
        };
        // The !m_hOwnIcon check loads the icon once, even if the settings are applied again. It is
        // set as both the large and the small icon.
        if (ws.m_bWindowFlag && !m_hOwnIcon)
        {
            m_hOwnIcon = AfxGetApp()->LoadIcon(IDI_OWN_ICON);
            SetIcon(m_hOwnIcon, TRUE);
            SetIcon(m_hOwnIcon, FALSE);
        }
        setStyle(ws.m_bShow3DBorder, WS_BORDER);
        setStyle(ws.m_bShowMaxBox, WS_MAXIMIZEBOX);
        setStyle(ws.m_bShowMinBox, WS_MINIMIZEBOX);
        // The close box comes with the system menu, so hiding it removes WS_SYSMENU.
        setStyle(ws.m_bShowCloseBox, WS_SYSMENU);
        setStyle(ws.m_bShowTitleBar, WS_CAPTION);
        if (ws.m_bShowHelpBox)
            ModifyStyleEx(0, WS_EX_CONTEXTHELP);
        else
            ModifyStyleEx(WS_EX_CONTEXTHELP, 0);
        // The window manager puts caption and border outside the size set here, so the size is
        // the client size with its edges.
        const int width = ws.m_nWindowWidth + 2 * GetSystemMetrics(SM_CXEDGE);
        const int height = ws.m_nWindowHeight + 2 * GetSystemMetrics(SM_CYEDGE);
        // Example: an 800 x 600 client with 2-pixel edges gives 804 x 604, which on a 1920 x 1080
        // screen is placed at (558, 238).
        MoveWindow((GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                   width, height, TRUE);
    }
    if (ws.m_bFullScreen)
        ShowFullScreen();
    // Topmost is only ever set here, never cleared, and the window's place and size stay as they
    // are.
    if (ws.m_bAlwaysOnTop)
        SetWindowPos(reinterpret_cast<const CWnd*>(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMainFrame::ShowFullScreen()
{
    m_fullScreen.Enter(this);
}

void CMainFrame::LeaveFullScreen()
{
    m_fullScreen.Leave(this);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    // If the helper consumes the message, the base class never sees it.
    if (m_fullScreen.LeaveOnEscape(this, pMsg))
        return TRUE;
    return CXVKFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::TrimMenu()
{
    CMenu* menu = GetMenu();
    if (!menu)
        return;
    // Only the menu bar's direct submenus are searched, and an id not found in one is left alone.
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i)
    {
        if (CMenu* sub = menu->GetSubMenu(int(i)))
        {
            sub->DeleteMenu(ID_VIEW_LANGUAGE_CMD, MF_BYCOMMAND);
            sub->DeleteMenu(ID_VIEW_TOOLBAR_CMD, MF_BYCOMMAND);
        }
    }
    DrawMenuBar();
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    // Timer ticks for every id reach the application's OnTimer, not only ticks of ID_FRAME_TIMER.
    if (nIDEvent == ID_FRAME_TIMER && !m_bWindowReported)
        WriteWindowReport();
    if (auto* app = dynamic_cast<VEzudiZuroDoz*>(AfxGetApp()))
        app->OnTimer(UINT(nIDEvent));
    CXVKFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::WriteWindowReport()
{
    // The flag is set before the variable is checked, so an unset variable or a failed write is
    // never retried.
    m_bWindowReported = TRUE;
    const QString path = qEnvironmentVariable("QYRVIEW_WINDOW_REPORT");
    if (path.isEmpty())
        return;
    CString caption;
    GetWindowText(caption);
    CRect frame;
    GetWindowRect(&frame);
    CRect client;
    CSize screen(0, 0);
    QPoint viewAt;
    bool hbar = false, vbar = false;
    // Without an active view, the report shows an empty client, a 0 x 0 screen, a position of (0,
    // 0) and no scroll bars.
    if (CView* view = GetActiveView())
    {
        view->GetClientRect(&client);
        viewAt = view->GetClientWidget()->mapToGlobal(QPoint(0, 0));
        // The screen size is known only for a scroll view, as its total size.
        if (auto* scroll = dynamic_cast<CScrollView*>(view))
            screen = scroll->GetTotalSize();
        // Only visible scroll bars that are direct children of the view's widget count.
        for (const QScrollBar* bar : view->GetWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            if (bar->isVisible())
                (bar->orientation() == Qt::Horizontal ? hbar : vbar) = true;
    }
    const CPlexrunApp* app = AfxGetPlexrunApp();
    const CString current = app ? app->m_strCurrentScreen : CString();
    // The picture first: the report's presence says both are there.
    GetWidget()->grab().save(path + ".png");
    const QString text =
        QStringLiteral("caption=%1\nframe=%2x%3\nview=%4x%5\nhbar=%6\nvbar=%7\nscreen=%8x%9\nviewat=%10,%11\n"
                       "current=%12\n")
            .arg(QString::fromStdWString(std::wstring(caption.GetString())))
            .arg(frame.Width())
            .arg(frame.Height())
            .arg(client.Width())
            .arg(client.Height())
            .arg(hbar ? 1 : 0)
            .arg(vbar ? 1 : 0)
            .arg(screen.cx)
            .arg(screen.cy)
            .arg(viewAt.x())
            .arg(viewAt.y())
            .arg(QString::fromStdWString(std::wstring(current.GetString())));
    // QSaveFile writes to a temporary file, and commit puts it in place whole, so a reader never
    // sees half a report.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly))
    {
        file.write(text.toUtf8());
        file.commit();
    }
}

void CMainFrame::OnClose()
{
    CSplashWnd::GetSplash().Show(0);
    CXVKFrameWnd::OnClose();
}

void CMainFrame::OnDestroy()
{
    CXVKFrameWnd::OnDestroy();
}

void CMainFrame::OnViewFullScreen()
{
    // The menu's check mark follows IsFullScreen through OnUpdateViewFullScreen.
    m_fullScreen.Toggle(this);
}

void CMainFrame::OnUpdateViewFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsFullScreen());
}
