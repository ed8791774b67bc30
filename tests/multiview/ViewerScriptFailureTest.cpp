// The viewer's child when the project script goes wrong: a click procedure that never returns is
// stopped at the limit and the child runs on; a script the engine rejects is said once and runs
// nothing.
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

using namespace viewer_test;

namespace
{
// The viewer on the demo project with this "system.uscp", a short limit for procedure calls.
struct ScriptedViewer
{
    // Read before the constructor lowers the limit, so the destructor can restore whatever limit
    // was in force.
    LONG previousLimit = CPlexrunView::GetProcedureTimeLimit();
    // Declared before viewer because viewer is built from root, and members are built in
    // declaration order.
    InstallRoot root;
    ViewerApp viewer;
    CQYRViewView* view = nullptr;

    explicit ScriptedViewer(const QString& script) : viewer(root, {})
    {
        CPlexrunView::SetProcedureTimeLimit(400);
        QFile file(root.root + "/Demo/demo/ScriptFiles/system.uscp");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        {
            // The byte order mark FF FE is followed by the string's UTF-16 code units at two bytes
            // each.
            file.write("\xFF\xFE", 2);
            file.write(reinterpret_cast<const char*>(script.utf16()), script.size() * 2);
            file.close();
        }
        OpcStandIn::Reset();
        OpcStandIn::SetEventInterval(0);
        CInfoServer::SetStatusWaitStep(20);
        CEventServer::SetStatusWaitStep(1);
        // If the viewer fails to start, view stays nullptr, which each test asserts against.
        if (!viewer.Start())
            return;
        std::vector<CWnd*> children;
        MainFrame(viewer)->GetMDIChildren(children);
        // Only the first MDI child is used; a failed cast at either step leaves view null.
        auto* child = children.empty() ? nullptr : dynamic_cast<CChildFrame*>(children.front());
        view = child ? dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0)) : nullptr;
    }
    ~ScriptedViewer()
    {
        CEventServer::SetStatusWaitStep(1000);
        OpcStandIn::Reset();
        CPlexrunView::SetProcedureTimeLimit(previousLimit);
    }

    // -1 marks a global that does not exist, keeping it apart from one that exists and holds 0.
    double Global(const wchar_t* name)
    {
        CParamObj* param = viewer.app.GetWorkSpace()->FindParamByName(name);
        return param ? param->GetValue().GetAsDouble() : -1.0;
    }
    // Returns the first shape on the current screen whose event type is 18 and whose event string
    // is "reset", or nullptr when there is none.
    CFODrawShape* Reset() const
    {
        for (CFODrawShape* shape : *view->GetCurrentModel()->GetShapes())
            if (shape->GetEventType() == 18 && shape->GetEventString() == L"reset")
                return shape;
        return nullptr;
    }
    // A click with the mouse on the child's run view, where the canvas finds the shape (the maker's
    // mark wanders over the screen).
    void Click(CFODrawShape* shape) const
    {
        CExtDataModel* model = view->GetCurrentModel();
        const CRect rc = shape->GetSnapRect();
        CPoint at;
        // Scans the snap rectangle on a 4-pixel grid, one pixel in from each edge, until the
        // model's hit test returns this shape. For a rectangle spanning x 100 to 140, the tried x
        // values are 101, 105 and so on up to 137. PumpUntil retries because another shape may
        // cover the point at that moment.
        const bool found = PumpUntil(
            [&]
            {
                for (at.y = rc.top + 1; at.y < rc.bottom - 1; at.y += 4)
                    for (at.x = rc.left + 1; at.x < rc.right - 1; at.x += 4)
                        if (model->HitTest(at, TRUE) == shape)
                            return true;
                return false;
            });
        ASSERT_TRUE(found);
        CRunCanvas* canvas = view->GetCanvas();
        // The canvas point is converted to the client widget's coordinates before the click is
        // sent.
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
    // The first click sets '#Screen' to 1 and then loops forever; a later click sets 2 and
    // returns, because clicks is no longer 1.
    ScriptedViewer run(QString::fromUtf8(kStartAndTimer) + "var clicks = 0;\n"
                                                           "function OnReset(text, n)\n"
                                                           "{\n"
                                                           "    app.SetGVarValue('#Screen', ++clicks);\n"
                                                           "    while (clicks == 1) {}\n"
                                                           "}\n");
    ASSERT_NE(run.view, nullptr);
    // Waits for at least one timer run, so the click lands on a child that is already running.
    ASSERT_TRUE(PumpUntil([&] { return run.Global(L"#Counter") >= 1; }));
    CFODrawShape* reset = run.Reset();
    ASSERT_NE(reset, nullptr);

    run.Click(reset);
    EXPECT_EQ(messages.texts,
              std::vector<CString>{L"Error: Script timed out, function OnReset(text, n); in line 4"});
    const double counter = run.Global(L"#Counter");
    // Two more timer runs after the time-out show that the child's timer kept going.
    EXPECT_TRUE(PumpUntil([&] { return run.Global(L"#Counter") >= counter + 2; }))
        << "the timer procedure runs again";
    run.Click(reset);
    // '#Screen' can be 2 only if clicks kept the 1 from the stopped call and the second call ran
    // to its end.
    EXPECT_EQ(run.Global(L"#Screen"), 2.0) << "the second click runs the procedure to its end";
    EXPECT_EQ(messages.texts.size(), 1u);
}

TEST(ViewerScriptFailure, AScriptWithASyntaxErrorIsSaidOnceAndRunsNothing)
{
    MessageLog messages;
    ScriptedViewer run(QString::fromUtf8(kStartAndTimer) + "function OnReset(t, n) {}\nfunction broken( {");
    ASSERT_NE(run.view, nullptr);
    // Exactly one message has been shown by the time the viewer has started.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0].Find(L"Error: "), 0) << messages.texts[0].ToUtf8();
    EXPECT_GE(messages.texts[0].Find(L"; in line 4"), 0) << messages.texts[0].ToUtf8();

    run.Click(run.Reset());
    // The timer steps still advance even though the rejected script gives them no procedure to
    // run.
    const int steps = run.view->GetTimerStep();
    EXPECT_TRUE(PumpUntil([&] { return run.view->GetTimerStep() >= steps + 2; })) << "the child runs on";
    // Both globals stay 0 because neither OnStart nor OnTimer ran once the script was rejected.
    EXPECT_EQ(run.Global(L"#Started"), 0.0);
    EXPECT_EQ(run.Global(L"#Counter"), 0.0);
    EXPECT_EQ(messages.texts.size(), 1u);
}
