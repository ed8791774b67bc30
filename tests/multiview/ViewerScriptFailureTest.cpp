// The viewer's child when the project script goes wrong: a click procedure that never returns is
// stopped at the limit and the child runs on; a script the engine rejects is said once and runs
// nothing.
#include "ScriptFailureCases.h"
#include "ViewerTestSupport.h"

#include "figkit/FODrawShape.h"
#include "model/WorkSpaceObj.h"
#include "multiview/ChildFrm.h"
#include "opc/EventServer.h"
#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "player/ExtDataModel.h"
#include "player/PlexrunView.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "support/LeftClick.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace viewer_test;

namespace
{
// The viewer on the demo project with this "system.uscp", a short limit for procedure calls.
struct ScriptedViewer
{
    LONG previousLimit = CPlexrunView::GetProcedureTimeLimit();
    InstallRoot root;
    ViewerApp viewer;
    CQYRViewView* view = nullptr;

    // prepare changes the install root further.
    explicit ScriptedViewer(const QString& script,
                            const std::function<void(const InstallRoot&)>& prepare = {})
        : viewer(root, {})
    {
        CPlexrunView::SetProcedureTimeLimit(400);
        WriteScript(root, Utf16(script));
        if (prepare)
            prepare(root);
        OpcStandIn::Reset();
        OpcStandIn::SetEventInterval(0);
        CInfoServer::SetStatusWaitStep(20);
        CEventServer::SetStatusWaitStep(1);
        if (!viewer.Start())
            return;
        std::vector<CWnd*> children;
        MainFrame(viewer)->GetMDIChildren(children);
        auto* child = children.empty() ? nullptr : dynamic_cast<CChildFrame*>(children.front());
        view = child ? dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0)) : nullptr;
    }
    ~ScriptedViewer()
    {
        CEventServer::SetStatusWaitStep(1000);
        OpcStandIn::Reset();
        CPlexrunView::SetProcedureTimeLimit(previousLimit);
    }

    CMainFrame* Frame() { return MainFrame(viewer); }
    std::vector<CChildFrame*> Children()
    {
        std::vector<CWnd*> wnds;
        Frame()->GetMDIChildren(wnds);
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
    // The child that shows the screen, or null.
    CChildFrame* ChildOf(const CString& screen)
    {
        for (CChildFrame* child : Children())
            if (CQYRViewView* v = ViewOf(child); v && v->GetCurrentScreen() == screen)
                return child;
        return nullptr;
    }
    // Opens a screen of the project from the file pane.
    LRESULT Open(const CString& name)
    {
        return Frame()->GetFileView().SendMessage(0x603, reinterpret_cast<WPARAM>(name.GetString()), 0);
    }
    double Global(const wchar_t* name)
    {
        CParamObj* param = viewer.app.GetWorkSpace()->FindParamByName(name);
        return param ? param->GetValue().GetAsDouble() : -1.0;
    }
    CFODrawShape* Reset() const { return ResetOf(view); }
    static CFODrawShape* ResetOf(CQYRViewView* pView)
    {
        for (CFODrawShape* shape : *pView->GetCurrentModel()->GetShapes())
            if (shape->GetEventType() == 18 && shape->GetEventString() == L"reset")
                return shape;
        return nullptr;
    }
    void Click(CFODrawShape* shape) const { ClickIn(view, shape); }
    // A click with the mouse on a child's run view, where the canvas finds the shape (the maker's
    // mark wanders over the screen); the child comes to the front first, as a click on its tab
    // brings it.
    void ClickIn(CQYRViewView* pView, CFODrawShape* shape) const
    {
        if (auto* child = dynamic_cast<CChildFrame*>(pView->GetParentFrame()))
        {
            MainFrame(const_cast<ViewerApp&>(viewer))->MDIActivate(child);
            AfxPumpMessages();
        }
        CExtDataModel* model = pView->GetCurrentModel();
        const CRect rc = shape->GetSnapRect();
        CPoint at;
        const bool found = PumpUntil(
            [&]
            {
                for (at.y = rc.top + 1; at.y < rc.bottom - 1; at.y += 4)
                    for (at.x = rc.left + 1; at.x < rc.right - 1; at.x += 4)
                        if (model->HitTest(at, TRUE) == shape)
                            return true;
                return false;
            },
            20000);
        ASSERT_TRUE(found);
        CRunCanvas* canvas = pView->GetCanvas();
        const CPoint p = canvas->CanvasToClient(at);
        LeftClick(canvas->GetClientWidget(), QPointF(p.x, p.y));
    }
};

const char* const kStartAndTimer =
    "function OnStart(text, n) { app.SetGVarValue('#Started', 1); }\n"
    "function OnTimer(text, n) { app.SetGVarValue('#Counter', app.GetGVarValue('#Counter') + 1); }\n";
} // namespace

TEST(ViewerScriptFailure, ARunawayClickProcedureInAChildIsStoppedAndTheChildRunsOn)
{
    MessageLog messages;
    ScriptedViewer run(QString::fromUtf8(kStartAndTimer) + "var clicks = 0;\n"
                                                           "function OnReset(text, n)\n"
                                                           "{\n"
                                                           "    app.SetGVarValue('#Screen', ++clicks);\n"
                                                           "    while (clicks == 1) {}\n"
                                                           "}\n");
    ASSERT_NE(run.view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return run.Global(L"#Counter") >= 1; }, 10000));
    CFODrawShape* reset = run.Reset();
    ASSERT_NE(reset, nullptr);

    run.Click(reset);
    EXPECT_EQ(messages.texts,
              std::vector<CString>{L"Error: Script timed out, function OnReset(text, n); in line 4"});
    const double counter = run.Global(L"#Counter");
    EXPECT_TRUE(PumpUntil([&] { return run.Global(L"#Counter") >= counter + 2; }, 10000))
        << "the timer procedure runs again";
    run.Click(reset);
    EXPECT_EQ(run.Global(L"#Screen"), 2.0) << "the second click runs the procedure to its end";
    EXPECT_EQ(messages.texts.size(), 1u);
}

// A script the engine rejects: said once for the process, once the main window is up, and nothing
// of it runs; a child opened after the last one closed makes the engine again and says nothing.
TEST(ViewerScriptFailure, ARejectedScriptIsSaidOnceForTheProcessAndRunsNothing)
{
    for (const auto& [name, script] : RejectedScripts())
    {
        SCOPED_TRACE(name);
        bool windowUp = false;
        BoxWatch boxes;
        boxes.behind = [&](const CString&)
        {
            CWnd* main = AfxGetMainWnd();
            windowUp = main && main->IsWindowVisible();
            return true;
        };
        ScriptedViewer run(QString::fromUtf8(kStartAndTimer) + "function OnReset(t, n) {}\n" + script);
        ASSERT_NE(run.view, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }, 10000));
        EXPECT_TRUE(windowUp) << "the box shows over the main window";
        EXPECT_EQ(boxes.texts[0].Find(L"Error: "), 0) << boxes.texts[0].ToUtf8();
        EXPECT_GE(
            boxes.texts[0].Find(L"\nNo procedure of the project will run until the script is corrected."), 0)
            << boxes.texts[0].ToUtf8();

        run.Click(run.Reset());
        const int steps = run.view->GetTimerStep();
        EXPECT_TRUE(PumpUntil([&] { return run.view->GetTimerStep() >= steps + 2; }, 10000))
            << "the child runs on";

        // The last child closes, the engine goes; a new child makes it again, silently.
        CChildFrame* only = run.ChildOf(L"Main.xdg");
        ASSERT_NE(only, nullptr);
        only->SendMessage(WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return run.Children().empty(); }, 10000));
        EXPECT_EQ(run.viewer.app.m_pScriptObject, nullptr);
        ASSERT_EQ(run.Open(L"Main"), 0);
        ASSERT_NE(run.ChildOf(L"Main.xdg"), nullptr);
        run.view = ScriptedViewer::ViewOf(run.ChildOf(L"Main.xdg"));
        const int again = run.view->GetTimerStep();
        EXPECT_TRUE(PumpUntil([&] { return run.view->GetTimerStep() >= again + 2; }, 10000));
        EXPECT_EQ(run.Global(L"#Started"), 0.0);
        EXPECT_EQ(run.Global(L"#Counter"), 0.0);
        EXPECT_EQ(boxes.texts.size(), 1u) << Joined(boxes.texts);
    }
}

// Bad procedures as the start, timer, click and close procedures of screens open side by side, one
// child each, beside the main screen's child: each child's failure in each role is said once (a
// click's at every click), the clock of every open child goes on behind every box, and the main
// screen's child runs on throughout.
TEST(ViewerScriptFailure, BadProceduresInChildrenAreSaidOnceEachAndTheOtherChildrenRunOn)
{
    const std::vector<BadProcedure>& cases = BadProcedures();
    const auto procName = [](size_t i, const char* role) { return QString("Case%1%2").arg(i).arg(role); };
    const auto screenName = [](size_t i)
    { return CString(QString("Case%1.xdg").arg(i).toStdWString().c_str()); };
    QString script = QString::fromUtf8(kStartAndTimer);
    for (size_t i = 0; i < cases.size(); ++i)
        for (const char* role : {"Start", "Timer", "Reset", "Close"})
            script += Declare(cases[i], procName(i, role));

    ScriptedViewer* running = nullptr;
    int closing = -1;
    BoxWatch boxes;
    boxes.behind = [&](const CString& text)
    {
        if (!running)
            return false;
        // The main screen's child, and the child whose procedure failed unless it is closing.
        std::vector<CQYRViewView*> views = {running->view};
        for (size_t i = 0; i < cases.size(); ++i)
            if (text.Find(CString(procName(i, "").toStdWString().c_str())) >= 0 && int(i) != closing)
                if (CChildFrame* child = running->ChildOf(screenName(i)))
                    views.push_back(ScriptedViewer::ViewOf(child));
        std::vector<int> ticks;
        for (CQYRViewView* v : views)
            ticks.push_back(v->GetTickCount());
        return PumpUntil(
            [&]
            {
                for (size_t k = 0; k < views.size(); ++k)
                    if (views[k]->GetTickCount() < ticks[k] + 2)
                        return false;
                return true;
            },
            10000);
    };
    ScriptedViewer run(script,
                       [&](const InstallRoot& root)
                       {
                           for (size_t i = 0; i < cases.size(); ++i)
                               WriteMainScreenAs(root, QString("Case%1").arg(i),
                                                 {procName(i, "Start"), procName(i, "Timer"), 200,
                                                  procName(i, "Close"), procName(i, "Reset")});
                       });
    running = &run;
    ASSERT_NE(run.view, nullptr);
    const auto count = [&](size_t i, const char* role)
    { return boxes.Count(CString(procName(i, role).toStdWString().c_str())); };

    for (size_t i = 0; i < cases.size(); ++i)
        ASSERT_EQ(run.Open(CString(QString("Case%1").arg(i).toStdWString().c_str())), 0) << cases[i].name;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (size_t i = 0; i < cases.size(); ++i)
                if (count(i, "Start") != 1 || count(i, "Timer") != 1)
                    return false;
            return true;
        },
        60000))
        << Joined(boxes.texts);
    // Two seconds of the main child's refresh: no timer procedure is boxed again.
    const int ticks = run.view->GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return run.view->GetTickCount() >= ticks + 8; }, 20000));
    const double counter = run.Global(L"#Counter");
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        CChildFrame* child = run.ChildOf(screenName(i));
        ASSERT_NE(child, nullptr);
        CQYRViewView* view = ScriptedViewer::ViewOf(child);
        if (cases[i].stopped)
            EXPECT_TRUE(view->IsTimerProcedureStopped());
        else
            EXPECT_GE(view->GetTimerProcedureFailures(), 3);
        run.ClickIn(view, ScriptedViewer::ResetOf(view));
        run.ClickIn(view, ScriptedViewer::ResetOf(view));
        closing = int(i);
        child->SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(PumpUntil([&] { return run.ChildOf(screenName(i)) == nullptr; }, 10000));
        closing = -1;
        EXPECT_EQ(count(i, "Start"), 1) << Joined(boxes.texts);
        EXPECT_EQ(count(i, "Timer"), 1) << Joined(boxes.texts);
        EXPECT_EQ(count(i, "Reset"), 2) << Joined(boxes.texts);
        EXPECT_EQ(count(i, "Close"), 1) << Joined(boxes.texts);
    }
    EXPECT_EQ(boxes.texts.size(), cases.size() * 5) << Joined(boxes.texts);
    EXPECT_TRUE(boxes.AllBehindRan()) << Joined(boxes.texts);
    EXPECT_TRUE(PumpUntil([&] { return run.Global(L"#Counter") >= counter + 2; }, 10000))
        << "the main screen's child runs on";
    for (const CString& text : boxes.texts)
        EXPECT_EQ(text.Find(L"; in line 0"), -1) << "every error has its place: " << text.ToUtf8();
}
