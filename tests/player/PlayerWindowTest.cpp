// The player's window: shaped by the project's window settings, showing the main screen with its
// symbols running, one player at a time, and the splash window at close.
#include "PlayerTestSupport.h"
#include "support/InstallCopy.h"

#include "figkit/FOPCanvasCore.h"
#include "mfc/AnimateCtrl.h"
#include "mfc/CommandIcons.h"
#include "mfc/Controls.h"
#include "mfc/Gdi.h"
#include "mfc/Menu.h"
#include "mfc/Messages.h"
#include "player/ExtDataModel.h"
#include "player/MainFrm.h"
#include "player/QYRViewDoc.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "player/SplashWnd.h"
#include "support/FullScreenRoad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QWidget>

#include <map>
#include <set>

using namespace player_test;

namespace
{
// Counts the application timer ticks the frame forwards.
class CTickCountingApp : public CQYRViewApp
{
public:
    std::vector<UINT> ticks;
    // Records each id and does not call CQYRViewApp::OnTimer, so the application's own tick
    // handling stays out of this test; the ids keep their order of arrival.
    void OnTimer(UINT id) override { ticks.push_back(id); }
};

// A template so that it serves both PlayerApp and PlayerAppT<CTickCountingApp>; it gives null when
// the main window is missing or is not a CMainFrame.
template <class Player> CMainFrame* FrameOf(Player& player)
{
    return dynamic_cast<CMainFrame*>(player.app.m_pMainWnd);
}

CString TitleOf(CWnd* wnd)
{
    CString title;
    wnd->GetWindowText(title);
    return title;
}
} // namespace

TEST(PlayerWindow, FrameTakesSizeAndStyleFromTheProject)
{
    // Every bit in styleOn and flagsOn must be set on the frame, and every bit in styleOff and
    // flagsOff must be clear; an empty mask checks nothing.
    struct Case
    {
        const char* name;
        std::function<void(CWorkSpaceObj&)> fill;
        bool fullScreen;
        DWORD styleOn;
        DWORD styleOff;
        Qt::WindowFlags flagsOn;
        Qt::WindowFlags flagsOff;
    };
    const Case cases[] = {
        {"sized with caption and border",
         [](CWorkSpaceObj& ws)
         {
             // Only the size changes here; the demo's other settings give a caption, a border and
             // all three buttons.
             ws.m_nWindowWidth = 400;
             ws.m_nWindowHeight = 300;
         },
         false, WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0,
         Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint,
         Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint},
        {"no caption, no border, topmost",
         [](CWorkSpaceObj& ws)
         {
             ws.m_nWindowWidth = 500;
             ws.m_nWindowHeight = 200;
             // With the title bar and 3D border off the frame must be frameless, and
             // m_bAlwaysOnTop makes it topmost both in its extended style and in its Qt flags.
             ws.m_bShowTitleBar = 0;
             ws.m_bShow3DBorder = 0;
             ws.m_bAlwaysOnTop = 1;
         },
         false, 0, WS_CAPTION | WS_BORDER, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint,
         Qt::WindowTitleHint},
        {"caption without buttons",
         [](CWorkSpaceObj& ws)
         {
             ws.m_bShowMinBox = 0;
             ws.m_bShowMaxBox = 0;
             ws.m_bShowCloseBox = 0;
             // The help box alone is on: the caption stays, but the minimize, maximize and
             // system-menu styles go, and Qt gets the context-help hint instead of the three
             // buttons.
             ws.m_bShowHelpBox = 1;
         },
         false, WS_CAPTION, WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU,
         Qt::WindowTitleHint | Qt::WindowContextHelpButtonHint,
         Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint},
        {"full screen",
         [](CWorkSpaceObj& ws)
         {
             ws.m_nWindowWidth = 300;
             ws.m_nWindowHeight = 200;
             // The size is set too, but full screen wins: the geometry checked is the whole
             // screen, not 300x200.
             ws.m_bFullScreen = 1;
         },
         true,
         0,
         WS_CAPTION | WS_BORDER | WS_THICKFRAME,
         Qt::FramelessWindowHint,
         {}},
    };
    AfxEnsureApplication();
    // The screen size is read once, before any player starts, and is the same for every case.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenWidth, 0);
    // One edge is added on each side of the client size the project sets.
    const int edge = GetSystemMetrics(SM_CXEDGE);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstallRoot root;
        // Built like the saved project (demo defaults, name, then fill), so fields that fill
        // leaves alone, such as m_bAlwaysOnTop in most cases, hold the values the player reads.
        CWorkSpaceObj expected;
        InitDemoWorkSpace(expected);
        expected.m_strProjectName = L"Plant Window";
        c.fill(expected);
        // The folder is plant1 while the argument is Plant1; the player must still find the
        // project and show its name as the title.
        root.AddUserProject("plant1",
                            [&](CWorkSpaceObj& ws)
                            {
                                ws.m_strProjectName = expected.m_strProjectName;
                                c.fill(ws);
                            });
        // Answers every message box with OK and keeps its text; a project that loads cleanly shows
        // none.
        MessageLog messages;
        PlayerApp player(root, {"Plant1"});
        ASSERT_TRUE(player.Start());
        EXPECT_TRUE(messages.texts.empty());
        CMainFrame* frame = FrameOf(player);
        ASSERT_NE(frame, nullptr);
        // The result is not checked: the frame may become visible only after a few pumped
        // messages, and the title check does not need it.
        PumpUntil([&] { return frame->IsWindowVisible(); });
        EXPECT_EQ(TitleOf(frame), CString(L"Plant Window"));

        // The size set is the client area's (with its edges); the window manager's caption and
        // border lie outside it, and the frame's outer corner is placed so that it is centred.
        const QWidget* widget = frame->GetWidget();
        if (c.fullScreen)
        {
            EXPECT_EQ(widget->geometry(), QRect(0, 0, screenWidth, screenHeight));
        }
        else
        {
            // For example, with an edge of 2 a 400x300 project gives a 404x304 widget, which on a
            // 1920x1080 screen has its outer corner at (758, 388).
            const int width = expected.m_nWindowWidth + 2 * edge;
            const int height = expected.m_nWindowHeight + 2 * edge;
            EXPECT_EQ(widget->size(), QSize(width, height));
            EXPECT_EQ(widget->frameGeometry().topLeft(),
                      QPoint((screenWidth - width) / 2, (screenHeight - height) / 2));
        }
        const DWORD style = frame->GetStyle();
        EXPECT_EQ(style & c.styleOn, c.styleOn);
        EXPECT_EQ(style & c.styleOff, 0u);
        // Topmost in the extended style exactly when the project asks for it; only the second case
        // does.
        EXPECT_EQ((frame->GetExStyle() & WS_EX_TOPMOST) != 0, expected.m_bAlwaysOnTop != 0);
        const Qt::WindowFlags flags = frame->GetWidget()->windowFlags();
        EXPECT_EQ(flags & c.flagsOn, c.flagsOn);
        EXPECT_EQ(flags & c.flagsOff, Qt::WindowFlags());

        // The View menu keeps only "Full Screen".
        CMenu* menu = frame->GetMenu();
        ASSERT_NE(menu, nullptr);
        // Three top-level menus; the second, View, holds one item, the full-screen command.
        ASSERT_EQ(menu->GetMenuItemCount(), 3u);
        CMenu* view = menu->GetSubMenu(1);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->GetMenuItemCount(), 1u);
        EXPECT_EQ(view->GetMenuItemID(0), UINT(CMainFrame::ID_VIEW_FULL_SCREEN));
    }
}

// m_bWindowFlag set gives the frame its own icon, the same for large and small; cleared, the frame
// has none and its widget keeps the application's icon.
TEST(PlayerWindow, OwnIconSettingGivesTheFrameIcon128)
{
    AfxEnsureApplication();
    for (const int own : {1, 0})
    {
        SCOPED_TRACE(own);
        InstallRoot root;
        root.AddUserProject("plant1", [&](CWorkSpaceObj& ws) { ws.m_bWindowFlag = own; });
        MessageLog messages;
        PlayerApp player(root, {"Plant1"});
        ASSERT_TRUE(player.Start());
        CMainFrame* frame = FrameOf(player);
        ASSERT_NE(frame, nullptr);
        const QIcon icon = frame->GetWidget()->windowIcon();
        if (own)
        {
            EXPECT_NE(frame->GetIcon(TRUE), nullptr);
            EXPECT_EQ(frame->GetIcon(FALSE), frame->GetIcon(TRUE));
            EXPECT_TRUE(frame->GetWidget()->testAttribute(Qt::WA_SetWindowIcon));
            ASSERT_FALSE(icon.isNull());
            EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
        }
        else
        {
            EXPECT_EQ(frame->GetIcon(TRUE), nullptr);
            EXPECT_EQ(frame->GetIcon(FALSE), nullptr);
            EXPECT_FALSE(frame->GetWidget()->testAttribute(Qt::WA_SetWindowIcon));
            // Equal cache keys mean the widget shows the application's own icon, not a copy of it.
            EXPECT_EQ(icon.cacheKey(), QApplication::windowIcon().cacheKey());
        }
    }
}

TEST(PlayerWindow, DemoMainScreenShowsItsSymbolsRunning)
{
    InstallRoot root;
    MessageLog messages;
    PlayerApp player(root, {});
    ASSERT_TRUE(player.Start());
    EXPECT_TRUE(messages.texts.empty());
    CMainFrame* frame = FrameOf(player);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CQYRViewView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CQYRViewDoc* doc = view->GetDocument();
    ASSERT_NE(doc, nullptr);
    // The active view is the document's main view, and the document's title and the application's
    // current screen both name the main screen.
    EXPECT_EQ(doc->m_pMainView, view);
    EXPECT_EQ(doc->GetTitle(), CString(L"Main.xdg"));
    EXPECT_EQ(player.app.m_strCurrentScreen, CString(L"Main.xdg"));
    EXPECT_FALSE(doc->IsModified());

    CExtDataModel* model = doc->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->IsDesignMode());
    std::set<UINT> types;
    for (CFODrawShape* shape : *model->GetShapes())
        types.insert(shape->GetType());
    // The main screen holds exactly one shape of each of the types 608, 609 and 610.
    for (UINT type = 608; type <= 610; ++type)
        EXPECT_EQ(types.count(type), 1u) << type;

    // Drawn in run mode, the animated symbols run their timers.
    CFOPDrawWnd* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    // The design mode is off, so animated shapes register timers on the canvas; pumping waits
    // until at least one does.
    EXPECT_TRUE(PumpUntil([&] { return canvas->GetShapeTimerCount() > 0; }));

    const QImage image = frame->GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(QYR_PLAYER_PNG)));
    // Something is drawn on the canvas: more than a handful of colours.
    std::set<QRgb> colours;
    // Every third pixel in each direction is sampled; a blank or one-colour canvas gives far fewer
    // than eleven colours.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 10u);

    // Closing shows the splash window.
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(CSplashWnd::GetSplash().IsCreated());
    EXPECT_TRUE(CSplashWnd::GetSplash().IsWindowVisible());
    EXPECT_TRUE(PumpUntil([&] { return player.app.m_pMainWnd == nullptr; }));
    // The splash outlives the player's main window, so the test destroys it itself.
    CSplashWnd::GetSplash().DestroyWindow();
}

TEST(PlayerWindow, SplashShowsItsPictureAndPlaysItsClosingAnimation)
{
    CSplashWnd& splash = CSplashWnd::GetSplash();
    // Shown with 0 here, and it stays up until DestroyWindow; the 50 below is the case where it
    // hides itself.
    ASSERT_TRUE(splash.Show(0));
    // The picture is the template's first control (it has no id of its own).
    auto* picture = dynamic_cast<CStatic*>(splash.GetDlgItem(-1));
    ASSERT_NE(picture, nullptr);
    const QImage* bitmap = AfxGetBitmapImage(picture->GetBitmap());
    ASSERT_NE(bitmap, nullptr);
    // The picture's bitmap is 600 by 325 pixels.
    EXPECT_EQ(bitmap->size(), QSize(600, 325));
    auto* animation = dynamic_cast<CAnimateCtrl*>(splash.GetDlgItem(CSplashWnd::IDC_ANIMATE));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsPlaying());
    // The animation moves: its pictures differ over a few frames.
    const QImage first = animation->GetWidget()->grab().toImage();
    // The first grab is kept and later grabs are compared with it until one differs.
    EXPECT_TRUE(PumpUntil([&] { return animation->GetWidget()->grab().toImage() != first; }));
    const QImage shot = splash.GetWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(QYR_SPLASH_PNG)));
    splash.DestroyWindow();
    EXPECT_FALSE(splash.IsCreated());

    // With a time-out the window hides itself.
    ASSERT_TRUE(splash.Show(50));
    EXPECT_TRUE(splash.IsWindowVisible());
    EXPECT_TRUE(PumpUntil([&] { return !splash.IsWindowVisible(); }));
    splash.DestroyWindow();
}

// The first player runs in this process; a second program started on the same install root must
// stop with a message and bring the first back.
TEST(PlayerWindow, SecondPlayerIsRefusedAndRaisesTheFirst)
{
    InstallRoot root;
    MessageLog messages;
    PlayerApp player(root, {});
    ASSERT_TRUE(player.Start());
    CMainFrame* frame = FrameOf(player);
    ASSERT_NE(frame, nullptr);
    // Minimized first, so that raising shows as the frame no longer being iconic.
    frame->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return frame->IsIconic() != FALSE; }));

    QProcess second;
    // The system environment is read after InstallRoot has set XDG_RUNTIME_DIR, so the second
    // program shares the first one's runtime folder and finds it running.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", root.dir.path());
    env.insert("XDG_CONFIG_HOME", root.dir.path() + "/config");
    second.setProcessEnvironment(env);
    ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root.root, "QYRView"));
    second.start(root.root + "/bin/QYRView", {});
    ASSERT_TRUE(second.waitForStarted(60000));
    // The second program ends on its own; its refusal comes on standard error.
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    const QByteArray err = second.readAllStandardError();
    EXPECT_TRUE(err.contains("QYRView: QYRView already running!")) << err.toStdString();
    EXPECT_TRUE(PumpUntil([&] { return !frame->IsIconic(); }));
}

TEST(PlayerWindow, ProgramReportsAMissingProjectFileAndEnds)
{
    InstallRoot root;
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", root.dir.path());
    env.insert("XDG_CONFIG_HOME", root.dir.path() + "/config");
    player.setProcessEnvironment(env);
    // Neither User/Gone nor the file exists; User/ does.
    const QString missing = root.root + "/User/Gone/Gone.dcp";
    ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root.root, "QYRView"));
    player.start(root.root + "/bin/QYRView", {missing});
    ASSERT_TRUE(player.waitForStarted(60000));
    ASSERT_TRUE(player.waitForFinished(120000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    const QByteArray err = player.readAllStandardError();
    // What exists is spelled as on disk; the missing part as the player holds it, lower-cased.
    const QByteArray expected =
        "QYRView: Project file missing (" + (root.root + "/User/gone/gone.dcp").toUtf8() + ")!";
    EXPECT_TRUE(err.contains(expected)) << err.toStdString();
}

TEST(PlayerWindow, FrameTimerReachesTheApplicationAndFullScreenCommandFillsTheScreen)
{
    InstallRoot root;
    MessageLog messages;
    // The counting application replaces CQYRViewApp, so ticks holds what the frame forwards.
    PlayerAppT<CTickCountingApp> player(root, {});
    ASSERT_TRUE(player.Start());
    CMainFrame* frame = FrameOf(player);
    ASSERT_NE(frame, nullptr);
    // At least two ticks, and every one carries the frame timer's id, so no other timer reaches
    // the application this way.
    EXPECT_TRUE(PumpUntil([&] { return player.app.ticks.size() >= 2; }));
    for (UINT id : player.app.ticks)
        EXPECT_EQ(id, UINT(CMainFrame::ID_FRAME_TIMER));

    EXPECT_NE(frame->GetStyle() & WS_CAPTION, 0u);
    // Sent, not posted, so the style and geometry can be checked as soon as it returns.
    frame->SendMessage(WM_COMMAND, CMainFrame::ID_VIEW_FULL_SCREEN);
    EXPECT_EQ(frame->GetStyle() & (WS_CAPTION | WS_BORDER), 0u);
    EXPECT_TRUE(frame->GetWidget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    const QRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(frame->GetWidget()->geometry(), screen);
}

// View > Full Screen is a state the operator leaves again: by the command, whose check mark says
// it is on, or by Escape; the window returns to the project's size and place. A project that
// starts in full screen leaves it for the window its settings size.
TEST(PlayerWindow, FullScreenIsLeftByTheCommandAgainOrByEscape)
{
    AfxEnsureApplication();
    const int edge = GetSystemMetrics(SM_CXEDGE);
    // Each project is 400x300; one starts in its window, one in full screen.
    for (const bool startsFull : {false, true})
    {
        SCOPED_TRACE(startsFull ? "starts in full screen" : "starts in its window");
        InstallRoot root;
        root.AddUserProject("plant1",
                            [&](CWorkSpaceObj& ws)
                            {
                                ws.m_nWindowWidth = 400;
                                ws.m_nWindowHeight = 300;
                                ws.m_bFullScreen = startsFull ? 1 : 0;
                            });
        MessageLog messages;
        PlayerApp player(root, {"Plant1"});
        ASSERT_TRUE(player.Start());
        CMainFrame* frame = FrameOf(player);
        ASSERT_NE(frame, nullptr);
        QWidget* w = frame->GetWidget();
        ASSERT_TRUE(PumpUntil([&] { return w->isVisible(); }));
        CView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        if (startsFull)
        {
            EXPECT_EQ(w->geometry(), w->screen()->geometry());
            // A project that starts in full screen leaves it through the command for the window
            // its settings size, 400x300 plus an edge on each side.
            EXPECT_EQ(support::ChooseFromMenuLine(frame, CMainFrame::ID_VIEW_FULL_SCREEN), 1);
            EXPECT_TRUE(PumpUntil([&] { return w->size() == QSize(400 + 2 * edge, 300 + 2 * edge); }))
                << w->width() << "x" << w->height();
        }
        support::CheckFullScreenRoad(frame, CMainFrame::ID_VIEW_FULL_SCREEN, view->GetWidget());
        // After CheckFullScreenRoad the window is back at the project's size.
        EXPECT_EQ(w->size(), QSize(400 + 2 * edge, 300 + 2 * edge));
    }
}

TEST(PlayerWindow, MenusShowTheDesktopsIconsOfTheirStandardCommands)
{
    AfxEnsureApplication();
    InstallRoot root;
    root.AddUserProject("plant1", [](CWorkSpaceObj&) {});
    MessageLog messages;
    PlayerApp player(root, {"Plant1"});
    ASSERT_TRUE(player.Start());
    CMainFrame* frame = FrameOf(player);
    ASSERT_NE(frame, nullptr);
    // The frame's widget must be a QMainWindow with a menu bar for the menus to be opened one by
    // one.
    auto* main = qobject_cast<QMainWindow*>(frame->GetWidget());
    ASSERT_TRUE(main && main->menuBar());

    // Each menu as it opens, side by side in one picture for a person to look at.
    std::map<UINT, QIcon> icons;
    std::vector<QImage> shots;
    for (QAction* top : main->menuBar()->actions())
    {
        QMenu* menu = top->menu();
        if (!menu)
            continue;
        // Popping up and pumping lays the menu out and paints it before its items are read and it
        // is grabbed.
        menu->popup(QPoint(0, 0));
        AfxPumpMessages();
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                icons[item->data().toUInt()] = item->icon();
        shots.push_back(menu->grab().toImage());
        menu->hide();
    }
    int width = 0, height = 0;
    for (const QImage& shot : shots)
    {
        // Each shot takes its width plus an 8-pixel gap: shots 120 and 150 wide give a sheet 286
        // wide, as high as the taller one.
        width += shot.width() + 8;
        height = std::max(height, shot.height());
    }
    // At least 1x1, so a bar without menus still gives an image that can be saved.
    QImage sheet(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (const QImage& shot : shots)
    {
        painter.drawImage(x, 0, shot);
        x += shot.width() + 8;
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QStringLiteral(QYR_SHOT_DIR "/player-menus.png")));

    // The theme the programs fall back to has an icon for each of them.
    if (AfxInstalledIconTheme().IsEmpty())
        GTEST_SKIP() << "no icon theme installed (scripts/setup-deps.sh installs one)";
    // Each standard command paired with the icon-theme name whose icon it must show.
    const std::pair<UINT, const char*> standard[] = {
        {ID_APP_EXIT, "application-exit"},
        {ID_HELP_FINDER, "help-contents"},
        {ID_APP_ABOUT, "help-about"},
        {CMainFrame::ID_VIEW_FULL_SCREEN, "view-fullscreen"},
    };
    for (const auto& [id, name] : standard)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(icons.count(id), 1u);
        ASSERT_FALSE(icons[id].isNull());
        // The menu's icon and the theme's icon, both drawn at 16x16, must match pixel for pixel.
        EXPECT_EQ(icons[id].pixmap(16, 16).toImage(),
                  QIcon::fromTheme(QLatin1String(name)).pixmap(16, 16).toImage());
    }
}
