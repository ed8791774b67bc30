// The viewer running the demo project: the file pane lists the screens and opens them side by side,
// each child its own screen with live values; closing one leaves the other running its scripts;
// alarms reach the caption bar; "Quit application?" answered No keeps them coming; the end of the
// session cancels the viewer's questions; the splitter of a child and the pane's messages and menu,
// in English and in a chosen language.
#include "LargeScreen.h"
#include "ViewerTestSupport.h"

#include "figkit/FODrawShape.h"
#include "model/SliderShapes.h"
#include "model/XFODemoShape.h"
#include "model/WorkSpaceObj.h"
#include "mfc/Dialog.h"
#include "mfc/Menu.h"
#include "mfc/TreeCtrl.h"
#include "multiview/ChildFrm.h"
#include "multiview/FileView.h"
#include "multiview/Resource.h"
#include "opc/AlarmDoc.h"
#include "opc/EventServer.h"
#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "player/ExtDataModel.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "support/LeftClick.h"
#include "support/FreshRegistry.h"
#include "support/FullScreenRoad.h"
#include "support/ModalHook.h"
#include "support/TestDir.h"
#include "mfc/Terminate.h"
#include "win32/Registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

using namespace viewer_test;

namespace
{
// The language the operator chose in the language dialog, as the registry keeps it.
void ChooseLanguage(DWORD language)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Brindlecote\\Corvane\\Locale", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"LanguageId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&language),
                   sizeof(language));
    RegCloseKey(key);
}

// The viewer on the demo project against the stand-in servers.
struct RunningViewer
{
    InstallRoot root;
    ViewerApp viewer;
    CMainFrame* frame = nullptr;

    // prepare changes the install root; beforeStart sets the plant up just before the viewer starts.
    explicit RunningViewer(const std::function<void(const InstallRoot&)>& prepare = {},
                           const std::function<void()>& beforeStart = {})
        : viewer(root, {})
    {
        if (prepare)
            prepare(root);
        OpcStandIn::Reset();
        OpcStandIn::SetEventInterval(0);
        CInfoServer::SetStatusWaitStep(20);
        CEventServer::SetStatusWaitStep(1);
        if (beforeStart)
            beforeStart();
        if (viewer.Start())
            frame = MainFrame(viewer);
    }
    ~RunningViewer()
    {
        CEventServer::SetStatusWaitStep(1000);
        OpcStandIn::Reset();
    }

    CFileView& Pane() const { return frame->GetFileView(); }
    // The screens listed under "Xdg 파일".
    std::vector<CString> Listed() const
    {
        CTreeCtrl& tree = Pane().GetTree();
        std::vector<CString> names;
        const HTREEITEM root = tree.GetRootItem();
        const HTREEITEM screens = root ? tree.GetChildItem(root) : nullptr;
        for (HTREEITEM h = screens ? tree.GetChildItem(screens) : nullptr; h; h = tree.GetNextSiblingItem(h))
            names.push_back(tree.GetItemText(h));
        return names;
    }
    std::vector<CChildFrame*> Children() const
    {
        std::vector<CWnd*> wnds;
        frame->GetMDIChildren(wnds);
        std::vector<CChildFrame*> children;
        for (CWnd* w : wnds)
            if (auto* c = dynamic_cast<CChildFrame*>(w))
                children.push_back(c);
        return children;
    }
    static CQYRViewView* ViewOf(CChildFrame* child)
    {
        return dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0));
    }
    static CFODrawShape* ByKey3(CQYRViewView* view, const wchar_t* key)
    {
        for (CFODrawShape* shape : *view->GetCurrentModel()->GetShapes())
            if (shape->GetKeyId3() == key)
                return shape;
        return nullptr;
    }
    LRESULT Open(const wchar_t* name, UINT message = 0x603) const
    {
        return Pane().SendMessage(message, reinterpret_cast<WPARAM>(name), 0);
    }
    double Counter() const { return Global(L"#Counter"); }
    double Global(const wchar_t* name) const
    {
        CParamObj* param = const_cast<ViewerApp&>(viewer).app.GetWorkSpace()->FindParamByName(name);
        return param ? param->GetValue().GetAsDouble() : -1.0;
    }
    // The child that shows the screen, or null.
    CChildFrame* ChildOf(const wchar_t* screen) const
    {
        for (CChildFrame* child : Children())
            if (CQYRViewView* view = ViewOf(child); view && view->GetCurrentScreen() == screen)
                return child;
        return nullptr;
    }
    static CFODrawShape* ByProcedure(CQYRViewView* view, const wchar_t* proc)
    {
        for (CFODrawShape* shape : *view->GetCurrentModel()->GetShapes())
        {
            CString name;
            if (shape->GetEventType() == 18 && shape->GetPropStringValue(name, 15008) && name == proc)
                return shape;
        }
        return nullptr;
    }
    // The child comes to the front, as a click on its tab brings it, and the mouse clicks the shape
    // where the canvas finds it (the maker's mark lets the mouse through).
    void Click(CChildFrame* child, CFODrawShape* shape) const
    {
        frame->MDIActivate(child);
        AfxPumpMessages();
        CQYRViewView* view = ViewOf(child);
        CExtDataModel* model = view->GetCurrentModel();
        const CRect rc = shape->GetSnapRect();
        CPoint at = rc.CenterPoint();
        for (int y = rc.top + 1; model->HitTest(at, TRUE) != shape && y < rc.bottom - 1; y += 4)
            for (int x = rc.left + 1; model->HitTest(at, TRUE) != shape && x < rc.right - 1; x += 4)
                at = CPoint(x, y);
        ASSERT_EQ(model->HitTest(at, TRUE), shape) << "the shape stays hidden";
        CRunCanvas* canvas = view->GetCanvas();
        const CPoint c = canvas->CanvasToClient(at);
        LeftClick(canvas->GetClientWidget(), QPointF(c.x, c.y));
    }
};
} // namespace

TEST(ViewerFrame, TwoScreensSideBySideEachLiveAndClosingOneLeavesTheOtherRunning)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    EXPECT_EQ(run.Listed(), (std::vector<CString>{L"Behaviour", L"Details", L"Main", L"Trends"}));
    CTreeCtrl& tree = run.Pane().GetTree();
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), CString(L"Application 파일"));
    EXPECT_TRUE(tree.GetItemState(tree.GetRootItem(), TVIS_BOLD) & TVIS_BOLD);

    // The plain start opened the main screen; the pane opens a second one beside it.
    ASSERT_EQ(run.Children().size(), 1u);
    CChildFrame* first = run.Children().front();
    EXPECT_EQ(run.Open(L"Details"), 0);
    ASSERT_EQ(run.Children().size(), 2u);
    CChildFrame* second = run.Children().front();
    EXPECT_NE(second, first);
    EXPECT_EQ(run.frame->MDIGetActive(), second) << "the opened screen is the active child";
    EXPECT_EQ(run.Open(L"Details"), 0) << "an open screen is only activated";
    EXPECT_EQ(run.Children().size(), 2u);

    CQYRViewView* mainView = RunningViewer::ViewOf(first);
    CQYRViewView* detailsView = RunningViewer::ViewOf(second);
    ASSERT_TRUE(mainView && detailsView);
    CFODrawShape* ramp = RunningViewer::ByKey3(mainView, L"Simulation.Ramp");
    CFODrawShape* pump = RunningViewer::ByKey3(detailsView, L"Plant.Area2.Pump1.Speed");
    ASSERT_NE(ramp, nullptr) << "the first child shows the main screen";
    ASSERT_NE(pump, nullptr) << "the second child shows its own screen";
    EXPECT_EQ(RunningViewer::ByKey3(detailsView, L"Simulation.Text"), nullptr);
    EXPECT_EQ(RunningViewer::ByKey3(mainView, L"Plant.Area2.Pump1.Speed"), nullptr);
    EXPECT_TRUE(
        PumpUntil([&] { return ramp->GetCurrentValue() != DBL_MIN && pump->GetCurrentValue() != DBL_MIN; }))
        << "both show live values";

    // An alarm in the caption bar, and the picture of it all.
    OpcStandIn::FireEvent(L"Plant.Area1.Tank1", L"Tank1 level high", 3, 700);
    ASSERT_TRUE(
        PumpUntil([&] { return run.frame->GetCaptionBar().GetText().Find(L"Tank1 level high") > 0; }));
    const std::wstring line = run.frame->GetCaptionBar().GetText().str();
    const size_t at = line.find(L"   ");
    ASSERT_NE(at, std::wstring::npos);
    EXPECT_EQ(line.substr(at + 3, 32), L"Plant.Area1.Tank1" + std::wstring(15, L' ')) << "the display format";
    EXPECT_EQ(line.size(), at + 3 + 32 + 3 + 80);
    run.frame->MoveWindow(0, 0, 1280, 800);
    run.frame->MDITile();
    // Tiled: the two children side by side, as tall as each other, touching and not overlapping.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            CRect a, b, overlap;
            first->GetWindowRect(&a);
            second->GetWindowRect(&b);
            return a.top == b.top && a.Height() == b.Height() && a.Height() > 200 && a.Width() > 200 &&
                   b.Width() > 200 && (a.right == b.left || b.right == a.left) &&
                   !overlap.IntersectRect(&a, &b);
        }))
        << "the children are not side by side";
    const QImage image = run.frame->GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(QYR_MVIEW_PNG)));

    // The second closes: the first keeps updating and running its timer procedure.
    second->SendMessage(WM_CLOSE, 0, 0);
    AfxPumpMessages();
    ASSERT_EQ(run.Children().size(), 1u);
    const double value = ramp->GetCurrentValue();
    EXPECT_TRUE(PumpUntil([&] { return ramp->GetCurrentValue() != value; })) << "still updating";
    const double counter = run.Counter();
    EXPECT_TRUE(PumpUntil([&] { return run.Counter() >= counter + 2; })) << "still running its scripts";
}

TEST(ViewerFrame, TheBehaviourScreenFollowsItsValuesAsInThePlayer)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    EXPECT_EQ(run.Open(L"Behaviour"), 0);
    CQYRViewView* view = RunningViewer::ViewOf(run.Children().front());
    ASSERT_NE(view, nullptr);
    CFODrawShape* level = view->GetCurrentModel()->FindShapeWithKey1(L"Level");
    CFODrawShape* lamp = view->GetCurrentModel()->FindShapeWithKey1(L"Lamp");
    ASSERT_TRUE(level && lamp);
    // The ramp's three ranges colour the shape; the highest also switches its state; the lamp
    // hides below 50.
    ASSERT_TRUE(PumpUntil([&] { return level->GetCurrentValue() >= 5 && level->GetCurrentValue() <= 30; }));
    EXPECT_EQ(level->GetBkColor(), RGB(0, 192, 0));
    EXPECT_FALSE(lamp->IsVisible());
    ASSERT_TRUE(PumpUntil([&] { return level->GetCurrentValue() >= 70 && level->GetCurrentValue() <= 95; }));
    EXPECT_EQ(level->GetBkColor(), RGB(255, 96, 96));
    EXPECT_EQ(level->GetStateType(), CString(L"High"));
    EXPECT_TRUE(lamp->IsVisible());
}

TEST(ViewerFrame, ThePaneAnswersItsMessagesAndSkipsWhatIsNoScreen)
{
    RunningViewer run(
        [](const InstallRoot& root)
        {
            const QString screens = root.root + "/Demo/demo/XdgFiles/";
            QDir().mkpath(screens + "Folder.xdg");
            QFile::copy(screens + "Main.xdg", screens + "Spare.xdg");
            QFile(screens + "notes.txt").open(QIODevice::WriteOnly);
        });
    ASSERT_NE(run.frame, nullptr);
    MessageLog unexpected;
    EXPECT_EQ(run.Listed(), (std::vector<CString>{L"Behaviour", L"Details", L"Main", L"Spare", L"Trends"}))
        << "a folder named like a screen and other files are not listed";

    // A screen whose file went after the list was made is not opened.
    QFile::remove(run.root.root + "/Demo/demo/XdgFiles/Spare.xdg");
    const size_t before = run.Children().size();
    EXPECT_EQ(run.Open(L"Spare", 0x601), -1);
    EXPECT_EQ(run.Open(L"Folder", 0x603), -1);
    EXPECT_EQ(run.Open(L"", 0x601), -1);
    EXPECT_EQ(run.Pane().SendMessage(0x601, 0, 0), -1) << "no name at all";
    for (UINT message : {0x602u, 0x604u, 0x605u, 0x609u})
        EXPECT_EQ(run.Open(L"Main", message), 0);
    EXPECT_EQ(run.Children().size(), before);
    EXPECT_TRUE(unexpected.texts.empty());

    // A double click on a folder item does nothing; on a screen it opens it.
    CTreeCtrl& tree = run.Pane().GetTree();
    NMHDR hdr = {tree.GetSafeHwnd(), UINT_PTR(CFileView::ID_TREE), UINT(NM_DBLCLK)};
    tree.SelectItem(tree.GetRootItem());
    run.Pane().SendMessage(WM_NOTIFY, CFileView::ID_TREE, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(run.Children().size(), before);
    const HTREEITEM screens = tree.GetChildItem(tree.GetRootItem());
    tree.SelectItem(tree.GetChildItem(screens)); // Details
    run.Pane().SendMessage(WM_NOTIFY, CFileView::ID_TREE, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_EQ(run.Children().size(), before + 1);

    // The context menu: Properties names the screen folder; Open opens the selected screen.
    std::vector<CString> boxes;
    int menus = 0;
    UINT pick = 135;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind == AfxModalKind::PopupMenu)
            {
                ++menus;
                return int(pick);
            }
            boxes.push_back(r.strText);
            return IDOK;
        });
    HTREEITEM main = tree.GetChildItem(screens);
    while (main && tree.GetItemText(main) != L"Main")
        main = tree.GetNextSiblingItem(main);
    ASSERT_NE(main, nullptr);
    tree.SelectItem(main);
    run.Pane().SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.GetSafeHwnd()), MAKELPARAM(-1, -1));
    AfxPumpMessages();
    EXPECT_EQ(menus, 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The folder as spelled on disk, not as the project path is held.
    EXPECT_EQ(boxes[0],
              CString(L"Application 파일 위치 = ") + ToCString(run.root.root + "/Demo/demo/XdgFiles/"));
    pick = 136;
    run.Pane().SendMessage(WM_FILEVIEW_CONTEXT, 5, 5);
    AfxPumpMessages();
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(run.Children().size(), before + 1) << "Main was open already: it is activated";
}

// In English and in the language the operator chose: the language library in front of the
// resources holds only what it translates, and the pane's menu is the viewer's own.
TEST(ViewerFrame, ARightClickOnAScreenShowsThePanesMenuInEveryLanguage)
{
    for (const DWORD language : {DWORD(1033), DWORD(0x0407)})
    {
        SCOPED_TRACE(language);
        CTestDir dir;
        CFreshRegistry registry(dir);
        ChooseLanguage(language);
        RunningViewer run;
        ASSERT_NE(run.frame, nullptr);
        ASSERT_EQ(run.viewer.app.GetLangId(), language);

        std::vector<UINT> offered;
        std::vector<CString> boxes;
        CModalHookScope hook(
            [&](const AfxModalRequest& r)
            {
                if (r.kind != AfxModalKind::PopupMenu)
                {
                    boxes.push_back(r.strText);
                    return IDOK;
                }
                for (int i = 0; i < ::GetMenuItemCount(r.hMenu); ++i)
                    if (const UINT id = ::GetMenuItemID(r.hMenu, i); id && id != UINT(-1))
                        offered.push_back(id);
                return 135; // Properties
            });
        CTreeCtrl& tree = run.Pane().GetTree();
        HTREEITEM main = tree.GetChildItem(tree.GetChildItem(tree.GetRootItem()));
        while (main && tree.GetItemText(main) != L"Main")
            main = tree.GetNextSiblingItem(main);
        ASSERT_NE(main, nullptr);
        CRect label;
        ASSERT_TRUE(tree.GetItemRect(main, &label, TRUE));
        auto* list = qobject_cast<QAbstractItemView*>(tree.GetWidget());
        ASSERT_NE(list, nullptr);
        QWidget* viewport = list->viewport();
        const QPoint at =
            QPoint(label.CenterPoint().x, label.CenterPoint().y) - viewport->geometry().topLeft();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(viewport->mapToGlobal(at)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(viewport->mapToGlobal(at)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
        AfxPumpMessages();

        EXPECT_EQ(offered, (std::vector<UINT>{136, 137, 138, 57635, 57634, 57632, 135}));
        EXPECT_EQ(tree.GetSelectedItem(), main);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0],
                  CString(L"Application 파일 위치 = ") + ToCString(run.root.root + "/Demo/demo/XdgFiles/"));
    }
}

// Zeros where the project file was (the whole file, or after its first 8 bytes) end the start-up
// with the one message the player gives; no frame opens on a blank station.
TEST(ViewerFrame, AZeroFilledProjectFileIsRefusedAtStartUp)
{
    for (int kept : {0, 8})
    {
        SCOPED_TRACE(kept);
        CModalRecorder boxes;
        QString project;
        RunningViewer run(
            [&](const InstallRoot& root)
            {
                project = root.root + "/Demo/demo/demo.dcp";
                QFile file(project);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                const QByteArray bytes = file.readAll();
                file.seek(0);
                file.write(bytes.left(kept) + QByteArray(bytes.size() - kept, '\0'));
            });
        EXPECT_EQ(run.frame, nullptr);
        EXPECT_EQ(run.viewer.app.m_pMainWnd, nullptr);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].Find(L"Cannot open project file (" + ToCString(project) + L")!\n"), 0)
            << boxes.texts[0].ToUtf8();
        EXPECT_FALSE(QFileInfo::exists(run.root.MainDat()));
    }
}

TEST(ViewerFrame, AnEmptyScreenFolderListsOnlyTheTwoFolders)
{
    CModalRecorder boxes;
    RunningViewer run([](const InstallRoot& root)
                      { QDir(root.root + "/Demo/demo/XdgFiles").removeRecursively(); });
    // The project's main screen is gone too: the viewer says so once, naming it, and still starts.
    ASSERT_NE(run.frame, nullptr);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].Find(L"Cannot show screen file (" + ToCString(run.root.root) +
                                  L"/Demo/demo/XdgFiles/Main.xdg)!"),
              -1)
        << boxes.texts[0].ToUtf8();
    EXPECT_NE(boxes.texts[0].Find(L"was not found"), -1) << boxes.texts[0].ToUtf8();
    EXPECT_EQ(run.Children().size(), 1u);
    CTreeCtrl& tree = run.Pane().GetTree();
    EXPECT_EQ(tree.GetCount(), 2u);
    EXPECT_EQ(tree.GetItemText(tree.GetChildItem(tree.GetRootItem())), CString(L"Xdg 파일"));
}

TEST(ViewerFrame, QuitAnsweredNoKeepsAlarmsComingAndEventsPostedWhileClosingAreFreed)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    ASSERT_NE(run.frame->GetAlarmDoc(), nullptr);
    std::vector<CString> questions;
    int answer = IDNO;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            questions.push_back(r.strText);
            return answer;
        });
    run.frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(questions, std::vector<CString>{L"Quit application?"});
    ASSERT_TRUE(::IsWindow(run.frame->GetSafeHwnd()));
    ASSERT_NE(run.frame->GetAlarmDoc(), nullptr) << "No keeps the alarm document";
    OpcStandIn::FireEvent(L"Plant.Area2.Pump1", L"after No", 4, 500);
    EXPECT_TRUE(PumpUntil([&] { return run.frame->GetCaptionBar().GetText().Find(L"after No") > 0; }));

    // The server restarts: the frame's timer takes it up again and new alarms show.
    OpcStandIn::StopEventServer();
    EXPECT_TRUE(PumpUntil([&] { return run.frame->GetAlarmDoc()->GetEventServer() == nullptr; }));
    OpcStandIn::StartEventServer();
    EXPECT_TRUE(PumpUntil([&] { return run.frame->GetAlarmDoc()->GetEventServer() != nullptr; }));
    OpcStandIn::FireEvent(L"Plant.Area2.Pump1", L"after restart", 4, 500);
    EXPECT_TRUE(PumpUntil([&] { return run.frame->GetCaptionBar().GetText().Find(L"after restart") > 0; }));

    // Two events in a row: the second shows. Then more are posted and the frame goes before they
    // arrive; ASan reports them if they are not freed.
    OpcStandIn::FireEvent(L"Plant.Area1.Tank1", L"first of two", 3, 700);
    OpcStandIn::FireEvent(L"Plant.Area1.Tank2", L"second of two", 3, 700);
    EXPECT_TRUE(PumpUntil([&] { return run.frame->GetCaptionBar().GetText().Find(L"second of two") > 0; }));
    OpcStandIn::FireEvent(L"Plant.Area1.Tank1", L"posted while closing", 3, 700);
    OpcStandIn::FireEvent(L"Plant.Area1.Tank2", L"posted while closing", 3, 700);
    answer = IDYES;
    run.frame->SendMessage(WM_CLOSE, 0, 0);
    AfxPumpMessages();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(run.viewer.app.m_pMainWnd, nullptr) << "Yes closes the viewer";
    EXPECT_TRUE(run.viewer.app.IsSplashCreated()) << "the splash shows while it closes";
}

TEST(ViewerFrame, TheEndOfTheSessionClosesThreeChildrenWithoutAQuestionAsANormalExitDoes)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    ASSERT_EQ(run.Open(L"Details"), 0);
    ASSERT_EQ(run.Open(L"Trends"), 0);
    ASSERT_EQ(run.Children().size(), 3u);
    auto closed = [&]
    {
        CParamObj* param = run.viewer.app.GetWorkSpace()->FindParamByName(L"#Closed");
        return param ? param->GetValue().GetAsDouble() : 0.0;
    };
    ASSERT_EQ(closed(), 0.0);
    CModalRecorder boxes(IDNO);
    // What SIGTERM, SIGINT and SIGHUP do in the program.
    AfxEndSession();
    EXPECT_TRUE(PumpUntil([&] { return run.viewer.app.m_pMainWnd == nullptr; }));
    EXPECT_TRUE(boxes.texts.empty()) << "nothing is asked";
    // The normal exit's steps ran: the main screen's close procedure, the servers let go.
    EXPECT_EQ(closed(), 1.0);
    EXPECT_EQ(OpcStandIn::LiveServerCount(CLSID_QuendrelOpcDaServer), 0);
    EXPECT_TRUE(run.viewer.app.IsSplashCreated()) << "the splash shows while it closes";
}

TEST(ViewerFrame, TheEndOfTheSessionCancelsAnOpenQuitQuestionAndEnds)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    // The real box, as File > Exit shows it to a person, is up when the session ends.
    CModalHookScope noHook{AfxModalHookFn()};
    bool boxSeen = false;
    QTimer::singleShot(100,
                       [&]
                       {
                           boxSeen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
                           AfxEndSession();
                       });
    run.frame->PostMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return run.viewer.app.m_pMainWnd == nullptr; }));
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// An alarm server that never comes up makes the starting viewer ask "Wait more?"; the session
// ending while the real box is up cancels it, and the viewer stops waiting and ends.
TEST(ViewerFrame, TheEndOfTheSessionCancelsTheAlarmServersWaitQuestionAndEnds)
{
    InstallRoot root;
    ViewerApp viewer(root, {});
    OpcStandIn::Reset();
    OpcStandIn::SetEventInterval(0);
    CInfoServer::SetStatusWaitStep(20);
    CEventServer::SetStatusWaitStep(1);
    OpcStandIn::FAULT never;
    never.kind = OpcStandIn::FAULT_NEVER_RUNNING;
    OpcStandIn::Inject(CLSID_QuendrelOpcEventServer, never);
    CModalHookScope noHook{AfxModalHookFn()};
    std::vector<std::wstring> boxes;
    QPointer<QMessageBox> counted;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&]
                     {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (!box || box == counted)
                             return;
                         counted = box;
                         boxes.push_back(box->text().toStdWString());
                         if (boxes.size() < 3)
                             AfxEndSession();
                         else if (QAbstractButton* no = box->button(QMessageBox::No))
                             no->click(); // a viewer that asks again would wait here for ever
                     });
    watch.start(10);
    viewer.Start();
    EXPECT_TRUE(PumpUntil([&] { return viewer.app.m_pMainWnd == nullptr; }));
    watch.stop();
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"Server not responding within 6 secs!\nWait more?"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    CEventServer::SetStatusWaitStep(1000);
    OpcStandIn::Reset();
}

TEST(ViewerFrame, AChildSplitsIntoFourViewsOfItsScreenAndUnsplittingKeepsTheRestRunning)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    ASSERT_EQ(run.Children().size(), 1u);
    CChildFrame* child = run.Children().front();
    child->MoveWindow(0, 0, 800, 600);
    AfxPumpMessages();
    const double started = run.Global(L"#Started");
    EXPECT_EQ(started, 1.0);
    child->SendMessage(WM_COMMAND, ID_WINDOW_SPLIT, 0);
    CSplitterWnd& splitter = child->GetSplitter();
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(run.Global(L"#Started"), started) << "the panes show the screen; it does not start again";
    auto* lower = dynamic_cast<CQYRViewView*>(splitter.GetPane(1, 1));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetDocument(), RunningViewer::ViewOf(child)->GetDocument());

    // The view that made the script engine stays; the others go and the procedures go on.
    splitter.DeleteRow(1);
    splitter.DeleteColumn(1);
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(run.Global(L"#Closed"), 0.0) << "the screen stays shown: its close procedure waits";
    const double counter = run.Counter();
    EXPECT_TRUE(PumpUntil([&] { return run.Counter() >= counter + 2; }));
}

// The first child, opened at start-up, fills its tab as every later one does: no frame of its own,
// nothing of its screen cut off at the tab's edge.
TEST(ViewerFrame, TheFirstChildFillsItsTabAsLaterOnesDoAndCascadeKeepsThemLarge)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    run.frame->MoveWindow(0, 0, 1400, 1000);
    AfxPumpMessages();
    ASSERT_EQ(run.Children().size(), 1u);
    CChildFrame* first = run.Children().front();
    CRect area;
    ::GetClientRect(run.frame->m_hWndMDIClient, &area);
    const auto fillsItsTab = [&](CChildFrame* child)
    {
        CRect client;
        child->GetClientRect(&client);
        // The tabs take their row at the top of the client area.
        return child->IsZoomed() && client.Width() == area.Width() && client.Height() > area.Height() - 60 &&
               client.Height() <= area.Height();
    };
    EXPECT_TRUE(PumpUntil([&] { return fillsItsTab(first); })) << "the first child";
    ASSERT_EQ(run.Open(L"Details"), 0);
    ASSERT_EQ(run.Children().size(), 2u);
    EXPECT_TRUE(PumpUntil([&] { return fillsItsTab(run.ChildOf(L"Details.xdg")); })) << "a later child";
    const QImage tabs = run.frame->GetWidget()->grab().toImage();
    ASSERT_FALSE(tabs.isNull());
    EXPECT_TRUE(tabs.save(QStringLiteral(QYR_MVIEW_FIRST_CHILD_PNG)));

    // Window > Cascade: each one caption below the other, neither shrunk to its caption.
    run.frame->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE, 0);
    AfxPumpMessages();
    std::vector<CRect> places;
    for (CChildFrame* child : run.Children())
    {
        CRect r;
        child->GetWindowRect(&r);
        EXPECT_GT(r.Width(), area.Width() / 2);
        EXPECT_GT(r.Height(), area.Height() / 2);
        places.push_back(r);
    }
    ASSERT_EQ(places.size(), 2u);
    EXPECT_NE(places[0].TopLeft(), places[1].TopLeft());
    EXPECT_EQ(places[0].Size(), places[1].Size());
    const QImage image = run.frame->GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(QYR_MVIEW_CASCADE_PNG)));
}

TEST(ViewerFrame, AMenuButtonSwitchesTheChildsScreenAndASliderDragWritesItsVariable)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    ASSERT_EQ(run.Children().size(), 1u);
    CQYRViewView* view = RunningViewer::ViewOf(run.Children().front());
    ASSERT_NE(view, nullptr);
    CExtDataModel* model = view->GetCurrentModel();
    const auto add = [&](UINT type, CRect rc, const wchar_t* key3)
    {
        CFODrawShape* shape = model->DoCreateShapeByType(type, rc, CString());
        shape->SetKeyId3(key3);
        model->InsertShape(shape);
        shape->Release();
        return shape;
    };
    CRunCanvas* canvas = view->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    const auto mouse = [&](QEvent::Type type, CPoint pt)
    {
        QWidget* w = canvas->GetClientWidget();
        const CPoint c = canvas->CanvasToClient(pt);
        QMouseEvent e(type, QPointF(c.x, c.y), w->mapToGlobal(QPointF(c.x, c.y)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };

    // The slider on the global setpoint (0 to 100 over a groove from x 28 to 228), drawn once.
    auto* slider = static_cast<CMyHorzSliderShape*>(add(624, CRect(20, 60, 236, 100), L"#Setpoint"));
    slider->SetMinValue(0);
    slider->SetMaxValue(100);
    ASSERT_TRUE(PumpUntil([&] { return slider->GetCurrentValue() == 50.0; }));
    canvas->GetClientWidget()->grab();
    const CPoint from = slider->GetThumbRect().CenterPoint();
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, CPoint(178, from.y));
    mouse(QEvent::MouseButtonRelease, CPoint(178, from.y));
    CParamObj* setpoint = run.viewer.app.GetWorkSpace()->FindParamByName(L"#Setpoint");
    ASSERT_NE(setpoint, nullptr);
    EXPECT_EQ(setpoint->GetValue().GetAsDouble(), 75.0);

    // The menu button's second entry opens the trends screen in this child.
    CFODrawShape* button = add(FO_COMP_MENUBUTTON, CRect(20, 110, 120, 134), L"");
    button->SetStateString(L"Stay$0#None@Trends$5#Trends.xdg");
    CModalHookScope hook([](const AfxModalRequest& r)
                         { return r.kind == AfxModalKind::PopupMenu ? 2 : IDOK; });
    mouse(QEvent::MouseButtonPress, button->GetSnapRect().CenterPoint());
    mouse(QEvent::MouseButtonRelease, button->GetSnapRect().CenterPoint());
    EXPECT_EQ(view->GetCurrentScreen(), CString(L"Trends.xdg"));
}

// The maker's mark lets the mouse through in a child too: a click on a value under it opens the
// value's entry.
TEST(ViewerFrame, AClickOnAValueUnderTheMakersMarkOpensItsEntry)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    ASSERT_EQ(run.Children().size(), 1u);
    CQYRViewView* view = RunningViewer::ViewOf(run.Children().front());
    ASSERT_NE(view, nullptr);
    CExtDataModel* model = view->GetCurrentModel();
    CFODrawShape* setpoint = RunningViewer::ByKey3(view, L"Memory.R8");
    CFODrawShape* mark = model->GetShapes()->GetTail();
    ASSERT_TRUE(setpoint && mark);
    ASSERT_EQ(mark->GetType(), UINT(XFO_DEMO_SHAPE_TYPE));
    ASSERT_TRUE(PumpUntil([&] { return setpoint->GetCurrentValue() != DBL_MIN; }));
    const CPoint centre = setpoint->GetSnapRect().CenterPoint();
    CRect over = mark->GetSnapRect();
    over.OffsetRect(centre - over.CenterPoint());
    mark->PositionShape(over);
    ASSERT_EQ(model->HitTest(centre), mark);

    std::vector<CString> dialogs;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            CString caption;
            if (r.kind == AfxModalKind::Dialog && r.pDialog)
                r.pDialog->GetWindowText(caption);
            dialogs.push_back(caption);
            return IDCANCEL;
        });
    CRunCanvas* canvas = view->GetCanvas();
    const CPoint at = canvas->CanvasToClient(centre);
    LeftClick(canvas->GetClientWidget(), QPointF(at.x, at.y));
    EXPECT_EQ(dialogs, (std::vector<CString>{L"Enter new value"}));
}

// A screen larger than its child starts at its top left and scrolls to its far corner, in the
// child's view and in each view of the split child; when the frame shrinks, the child stays inside
// the client area, so that its scroll bars stay in reach.
TEST(ViewerFrame, ALargeScreenScrollsToItsFarCornerInAChildAndItsSplitViews)
{
    RunningViewer run([](const InstallRoot& root)
                      { ASSERT_TRUE(WriteLargeScreen(root.root + "/Demo/demo/XdgFiles/Large.xdg")); });
    ASSERT_NE(run.frame, nullptr);
    run.frame->MoveWindow(0, 0, 1000, 760);
    AfxPumpMessages();
    ASSERT_EQ(run.Open(L"Large"), 0);
    CChildFrame* child = run.Children().front();
    CQYRViewView* view = RunningViewer::ViewOf(child);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetCurrentScreen(), CString(L"Large.xdg"));
    TakeOffMakersMark(view->GetCurrentModel());
    child->MDIRestore();
    AfxPumpMessages();
    EXPECT_EQ(view->GetTotalSize(), kLargeScreenSize);
    ExpectLargeScreenShown(*view, "start");
    view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    view->SendMessage(WM_HSCROLL, SB_BOTTOM, 0);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(view->GetDeviceScrollPosition(),
              CPoint(kLargeScreenSize.cx - client.Width(), kLargeScreenSize.cy - client.Height()));
    ExpectLargeScreenShown(*view, "far corner");

    child->SendMessage(WM_COMMAND, ID_WINDOW_SPLIT, 0);
    AfxPumpMessages();
    CSplitterWnd& splitter = child->GetSplitter();
    ASSERT_EQ(splitter.GetRowCount(), 2);
    // One view switches away and back: the others show the screen it loaded, from its top left.
    splitter.GetPane(1, 1)->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    ASSERT_TRUE(view->SwitchScreen(L"Main.xdg"));
    auto* other = dynamic_cast<CQYRViewView*>(splitter.GetPane(1, 1));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetTotalSize(), view->GetTotalSize());
    ASSERT_TRUE(view->SwitchScreen(L"Large.xdg"));
    TakeOffMakersMark(view->GetCurrentModel());
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
        {
            auto* pane = dynamic_cast<CQYRViewView*>(splitter.GetPane(row, col));
            ASSERT_NE(pane, nullptr);
            const std::string where = "pane " + std::to_string(row) + "," + std::to_string(col);
            EXPECT_EQ(pane->GetTotalSize(), kLargeScreenSize) << where;
            EXPECT_EQ(pane->GetDeviceScrollPosition(), CPoint(0, 0)) << where;
            ExpectLargeScreenShown(*pane, (where + " start").c_str());
            pane->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
            pane->SendMessage(WM_HSCROLL, SB_BOTTOM, 0);
            ExpectLargeScreenShown(*pane, (where + " far corner").c_str());
        }
    splitter.DeleteRow(1);
    splitter.DeleteColumn(1);

    // Restored below the tabs, and kept inside the client area when the frame shrinks.
    const auto expectInside = [&](const char* when)
    {
        CRect outer, area;
        child->GetWindowRect(&outer);
        CWnd* mdiClient = CWnd::FromHandle(run.frame->m_hWndMDIClient);
        mdiClient->GetClientRect(&area);
        mdiClient->ClientToScreen(&area);
        EXPECT_TRUE(outer.left >= area.left && outer.top >= area.top && outer.right <= area.right &&
                    outer.bottom <= area.bottom)
            << when << ": " << outer.left << "," << outer.top << "," << outer.right << "," << outer.bottom
            << " in " << area.left << "," << area.top << "," << area.right << "," << area.bottom;
    };
    expectInside("restored");
    run.frame->MoveWindow(0, 0, 800, 560);
    AfxPumpMessages();
    expectInside("shrunk");
}

// Three screens of the project side by side: each child runs its own start procedure and its own
// scripted button; the first child closed, the others' buttons work on and they stay in their tabs.
TEST(ViewerFrame, EveryChildRunsItsScreensProceduresAndClosingTheFirstLeavesTheOthersRunningInTheirTabs)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    run.frame->MoveWindow(0, 0, 1280, 800);
    ASSERT_EQ(run.Open(L"Details"), 0);
    EXPECT_EQ(run.Global(L"#Screen"), 3.0) << "the second child ran its start procedure";
    ASSERT_EQ(run.Open(L"Trends"), 0);
    EXPECT_EQ(run.Global(L"#Screen"), 2.0) << "the third child ran its start procedure";
    CChildFrame* main = run.ChildOf(L"Main.xdg");
    CChildFrame* details = run.ChildOf(L"Details.xdg");
    CChildFrame* trends = run.ChildOf(L"Trends.xdg");
    ASSERT_TRUE(main && details && trends);
    ASSERT_EQ(run.Children().size(), 3u);
    CFODrawShape* reset = RunningViewer::ByProcedure(RunningViewer::ViewOf(main), L"OnReset");
    CFODrawShape* detailsCount =
        RunningViewer::ByProcedure(RunningViewer::ViewOf(details), L"OnDetailsCount");
    CFODrawShape* trendsCount = RunningViewer::ByProcedure(RunningViewer::ViewOf(trends), L"OnTrendsCount");
    ASSERT_TRUE(reset && detailsCount && trendsCount);
    // The labels beside the buttons show what the procedures count.
    CFODrawShape* detailsShown = RunningViewer::ByKey3(RunningViewer::ViewOf(details), L"#DetailsCount");
    CFODrawShape* trendsShown = RunningViewer::ByKey3(RunningViewer::ViewOf(trends), L"#TrendsCount");
    ASSERT_TRUE(detailsShown && trendsShown);

    MessageLog messages;
    // The tab shown fills the client area.
    const auto shownWhole = [&](CChildFrame* child)
    { return run.frame->MDIGetActive() == child && child->IsZoomed(); };
    run.Click(details, detailsCount);
    EXPECT_EQ(run.Global(L"#DetailsCount"), 1.0) << "the second child's button";
    EXPECT_TRUE(shownWhole(details));
    run.Click(trends, trendsCount);
    EXPECT_EQ(run.Global(L"#TrendsCount"), 1.0) << "the third child's button";
    EXPECT_TRUE(PumpUntil([&] { return trendsShown->GetCurrentValue() == 1.0; }));
    ASSERT_TRUE(PumpUntil([&] { return run.Counter() >= 1; })) << "the main screen's timer procedure";
    run.Click(main, reset);
    EXPECT_EQ(run.Counter(), 0.0) << "the first child's button";
    EXPECT_TRUE(shownWhole(main));

    // The first child, shown, closes: its close procedure runs, and the other two go on in their
    // tabs, the next one shown whole in its place.
    main->SendMessage(WM_CLOSE, 0, 0);
    AfxPumpMessages();
    ASSERT_EQ(run.Children().size(), 2u);
    EXPECT_EQ(run.Global(L"#Closed"), 1.0);
    EXPECT_TRUE(shownWhole(run.frame->MDIGetActive() == trends ? trends : details));
    run.Click(details, detailsCount);
    EXPECT_EQ(run.Global(L"#DetailsCount"), 2.0);
    EXPECT_TRUE(shownWhole(details));
    EXPECT_TRUE(PumpUntil([&] { return detailsShown->GetCurrentValue() == 2.0; }));
    run.Click(trends, trendsCount);
    EXPECT_EQ(run.Global(L"#TrendsCount"), 2.0);
    EXPECT_TRUE(shownWhole(trends));
    EXPECT_TRUE(messages.texts.empty());
    const QImage image = run.frame->GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(QYR_MVIEW_SCRIPTS_PNG)));
}

// "app" acts on the view whose procedure runs: each child's start procedure sets its own timer
// step, and a click reads the clicked child's step, before and after the first child closed.
TEST(ViewerFrame, AppActsOnTheChildWhoseProcedureRuns)
{
    RunningViewer run(
        [](const InstallRoot& root)
        {
            QFile script(root.root + "/Demo/demo/ScriptFiles/system.uscp");
            ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Script files are UTF-16 with their mark.
            const QString text =
                QStringLiteral("function OnStart(text, n) { app.SetCurTimerStep(100); }\r\n"
                               "function OnTimer(text, n) {}\r\n"
                               "function OnClose(text, n) {}\r\n"
                               "function OnDetailsStart(text, n) { app.SetCurTimerStep(300); }\r\n"
                               "function OnTrendsStart(text, n) { app.SetCurTimerStep(200); }\r\n"
                               "function OnDetailsCount(text, n)\r\n"
                               "{ app.SetGVarValue(\"#DetailsCount\", app.GetCurTimerStep()); }\r\n"
                               "function OnTrendsCount(text, n)\r\n"
                               "{ app.SetGVarValue(\"#TrendsCount\", app.GetCurTimerStep()); }\r\n");
            script.write("\xFF\xFE", 2);
            script.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        });
    ASSERT_NE(run.frame, nullptr);
    ASSERT_EQ(run.Open(L"Details"), 0);
    ASSERT_EQ(run.Open(L"Trends"), 0);
    CChildFrame* main = run.ChildOf(L"Main.xdg");
    CChildFrame* details = run.ChildOf(L"Details.xdg");
    CChildFrame* trends = run.ChildOf(L"Trends.xdg");
    ASSERT_TRUE(main && details && trends);
    // The main screen's timer procedure (missing here) counts its own steps on from 100.
    EXPECT_GE(RunningViewer::ViewOf(main)->GetTimerStep(), 100);
    EXPECT_EQ(RunningViewer::ViewOf(details)->GetTimerStep(), 300);
    EXPECT_EQ(RunningViewer::ViewOf(trends)->GetTimerStep(), 200);

    MessageLog messages;
    main->SendMessage(WM_CLOSE, 0, 0);
    AfxPumpMessages();
    ASSERT_EQ(run.Children().size(), 2u);
    run.Click(details, RunningViewer::ByProcedure(RunningViewer::ViewOf(details), L"OnDetailsCount"));
    EXPECT_EQ(run.Global(L"#DetailsCount"), 300.0);
    run.Click(trends, RunningViewer::ByProcedure(RunningViewer::ViewOf(trends), L"OnTrendsCount"));
    EXPECT_EQ(run.Global(L"#TrendsCount"), 200.0);
    EXPECT_TRUE(messages.texts.empty());
}

// A condition that stands when the viewer starts shows as it connects; the alarm server stopped, the
// caption bar says it is lost until the server is back and its conditions show again.
TEST(ViewerFrame, ConditionsSentOnConnectShowAndALostAlarmServerIsSaidUntilItIsBack)
{
    RunningViewer run({},
                      []
                      {
                          // The plant raises the condition before the viewer is there to see it.
                          CEventServer plant;
                          ASSERT_TRUE(plant.SetDefaultServer() && plant.Connect(FALSE));
                          OpcStandIn::FireEvent(L"Plant.Area1.Tank1", L"Tank1 level high at start", 3, 700);
                          OpcStandIn::StopEventServer();
                          plant.Disconnect();
                          OpcStandIn::StartEventServer();
                      });
    ASSERT_NE(run.frame, nullptr);
    CMessageBar& caption = run.frame->GetCaptionBar();
    EXPECT_TRUE(PumpUntil([&] { return caption.GetText().Find(L"Tank1 level high at start") > 0; }))
        << "the condition sent on connecting";

    CString lost;
    ASSERT_TRUE(lost.LoadString(IDS_ALARM_SERVER_LOST));
    OpcStandIn::StopEventServer();
    EXPECT_TRUE(PumpUntil([&] { return caption.GetText() == lost; })) << caption.GetText().ToUtf8();
    EXPECT_TRUE(run.frame->GetAlarmDoc()->IsFailed());
    const QImage image = run.frame->GetWidget()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(QYR_MVIEW_ALARM_LOST_PNG)));

    // Back: the reconnection asks for the standing conditions, and new events show as before.
    OpcStandIn::StartEventServer();
    EXPECT_TRUE(PumpUntil([&] { return caption.GetText() != lost; }));
    EXPECT_FALSE(run.frame->GetAlarmDoc()->IsFailed());
    OpcStandIn::FireEvent(L"Plant.Area2.Pump1", L"Pump1 tripped after restart", 4, 500);
    EXPECT_TRUE(PumpUntil([&] { return caption.GetText().Find(L"Pump1 tripped after restart") > 0; }));
}

// An alarm server that is not there when the viewer starts is said to be out of reach, not lost, in
// the viewer's own language (Korean, as its other texts) whatever language the operator chose; once
// reached and then stopped, it is said to be lost.
TEST(ViewerFrame, AnAlarmServerNeverReachedIsSaidSoAndOnceReachedItsLossIsSaid)
{
    const CString unreached(L"알람 서버에 연결할 수 없습니다: 응답할 때까지 알람과 이벤트가 오지 않습니다.");
    const CString lost(L"알람 서버 연결이 끊겼습니다: 다시 응답할 때까지 알람과 이벤트가 오지 않습니다.");
    for (const DWORD language : {DWORD(1033), DWORD(0x0407)})
    {
        SCOPED_TRACE(language);
        CTestDir dir;
        CFreshRegistry registry(dir);
        ChooseLanguage(language);
        RunningViewer run({}, [] { OpcStandIn::StopEventServer(); });
        ASSERT_NE(run.frame, nullptr);
        ASSERT_EQ(run.viewer.app.GetLangId(), language);
        CMessageBar& caption = run.frame->GetCaptionBar();
        EXPECT_EQ(caption.GetText(), unreached);
        // Still out of reach after the connection was tried again on several beats of the frame's
        // 500 ms timer (the child's view ticks every 250 ms): never called lost.
        ASSERT_FALSE(run.Children().empty());
        CQYRViewView* view = RunningViewer::ViewOf(run.Children().front());
        ASSERT_NE(view, nullptr);
        const int ticks = view->GetTickCount() + 8;
        ASSERT_TRUE(
            PumpUntil([&] { return view->GetTickCount() >= ticks || caption.GetText() != unreached; }));
        EXPECT_EQ(caption.GetText(), unreached);
        const QImage image = run.frame->GetWidget()->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QStringLiteral(QYR_MVIEW_ALARM_UNREACHED_PNG)));

        // Reached: the caption shows what it showed before, then events; stopped: lost.
        OpcStandIn::StartEventServer();
        CString sample;
        ASSERT_TRUE(sample.LoadString(IDS_CAPTION_TEXT));
        EXPECT_TRUE(PumpUntil([&] { return caption.GetText() == sample; }, 5000))
            << caption.GetText().ToUtf8();
        OpcStandIn::StopEventServer();
        EXPECT_TRUE(PumpUntil([&] { return caption.GetText() == lost; }, 5000)) << caption.GetText().ToUtf8();
        OpcStandIn::StartEventServer();
        OpcStandIn::FireEvent(L"Plant.Area2.Pump1", L"Pump1 tripped after return", 4, 500);
        EXPECT_TRUE(
            PumpUntil([&] { return caption.GetText().Find(L"Pump1 tripped after return") > 0; }, 5000));
    }
}

// The viewer's View > Full Screen fills the screen and is left again by the command, whose check
// mark says it is on, or by Escape typed in a screen; the frame returns to its place and state.
TEST(ViewerFrame, FullScreenIsLeftByTheCommandAgainOrByEscape)
{
    RunningViewer run;
    ASSERT_NE(run.frame, nullptr);
    ASSERT_FALSE(run.Children().empty());
    CView* view = run.Children().front()->GetActiveView();
    ASSERT_NE(view, nullptr);
    support::CheckFullScreenRoad(run.frame, ID_VIEW_FULLSCREEN, view->GetWidget());
}
