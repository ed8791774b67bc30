// The player when the project script goes wrong: a procedure that runs too long is stopped and the
// station runs on, a script the engine rejects is said once and runs nothing, a procedure the script
// lacks is named once, and bad scripts of every kind leave the station responsive.
#include "PlayerTestSupport.h"
#include "RunningDemo.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"

#include "logvane/Logvane.h"
#include "model/ScriptObject.h"
#include "player/PlexrunApp.h"
#include "player/PlexrunView.h"
#include "player/RunCanvas.h"
#include "script/ScriptControl.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace player_test;

namespace
{
// The demo's start and timer procedures: they count "#Started" and "#Counter" up.
const char* const kStartAndTimer =
    "function OnStart(text, n) { app.SetGVarValue('#Started', 1); }\n"
    "function OnTimer(text, n) { app.SetGVarValue('#Counter', app.GetGVarValue('#Counter') + 1); }\n";

// Script files are UTF-16 with their mark.
QByteArray Utf16(const QString& text)
{
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The demo project with this "system.uscp" (its bytes as they stand).
std::function<void(const InstallRoot&)> WithScript(const QByteArray& bytes)
{
    return [bytes](const InstallRoot& root)
    {
        QFile file(root.root + "/Demo/demo/ScriptFiles/system.uscp");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
}

// The time limit of procedure calls for the engines made while it is in scope.
struct ProcedureTimeLimit
{
    LONG previous = CPlexrunView::GetProcedureTimeLimit();
    explicit ProcedureTimeLimit(LONG ms) { CPlexrunView::SetProcedureTimeLimit(ms); }
    ~ProcedureTimeLimit() { CPlexrunView::SetProcedureTimeLimit(previous); }
};

LONG EngineTimeout(RunningDemo& demo)
{
    CScriptObject* script = demo.player.app.m_pScriptObject;
    LONG ms = 0;
    if (script && script->GetControl())
        script->GetControl()->get_Timeout(&ms);
    return ms;
}

// A click with the mouse on the run view, where the canvas finds the shape.
void MouseClick(const RunningDemo& demo, CFODrawShape* shape)
{
    CPoint at;
    ASSERT_TRUE(PumpUntil([&] { return demo.PointInSight(shape, at); }));
    CRunCanvas* canvas = demo.view->GetCanvas();
    const CPoint p = canvas->CanvasToClient(at);
    LeftClick(canvas->GetClientWidget(), QPointF(p.x, p.y));
}

bool Logged(const CString& text)
{
    const std::vector<std::wstring> lines = Logvane_GetCapturedLines();
    return std::find(lines.begin(), lines.end(), std::wstring(text.GetString())) != lines.end();
}

// The station goes on: the refresh ticks and the timer procedure's steps come.
bool StationRuns(const RunningDemo& demo)
{
    const int ticks = demo.view->GetTickCount();
    const int steps = demo.view->GetTimerStep();
    return PumpUntil(
        [&] { return demo.view->GetTickCount() >= ticks + 2 && demo.view->GetTimerStep() >= steps + 2; });
}
} // namespace

// A click procedure that never returns: after the limit its error names it, the clock and the
// timer procedure go on, and the next click runs the procedure again.
TEST(PlayerScriptFailure, ARunawayClickProcedureIsStoppedAtTheLimitAndTheStationRunsOn)
{
    const ProcedureTimeLimit limit(400);
    MessageLog messages;
    Logvane_ClearCaptured();
    RunningDemo demo(
        WithScript(Utf16(QString::fromUtf8(kStartAndTimer) + "var clicks = 0;\n"
                                                             "function OnReset(text, n)\n"
                                                             "{\n"
                                                             "    clicks++;\n"
                                                             "    app.SetGVarValue('#Screen', clicks);\n"
                                                             "    while (clicks == 1) {}\n"
                                                             "}\n")));
    ASSERT_NE(demo.view, nullptr);
    EXPECT_EQ(EngineTimeout(demo), 400);
    ASSERT_TRUE(PumpUntil([&] { return demo.Global(L"#Counter") >= 1; }));
    CFODrawShape* reset = demo.ByEvent(18, L"reset");
    ASSERT_NE(reset, nullptr);

    MouseClick(demo, reset);
    const CString said = L"Error: Script timed out, function OnReset(text, n); in line 4";
    EXPECT_EQ(messages.texts, std::vector<CString>{said});
    EXPECT_TRUE(Logged(said));
    EXPECT_EQ(demo.Global(L"#Screen"), 1.0);

    const double counter = demo.Global(L"#Counter");
    EXPECT_TRUE(StationRuns(demo));
    EXPECT_GT(demo.Global(L"#Counter"), counter) << "the timer procedure runs again";
    const double second = demo.Global(L"$Second");
    EXPECT_TRUE(PumpUntil([&] { return demo.Global(L"$Second") != second; })) << "the clock ticks";

    MouseClick(demo, reset);
    EXPECT_EQ(demo.Global(L"#Screen"), 2.0) << "the second click runs the procedure to its end";
    EXPECT_EQ(messages.texts.size(), 1u);
}

// Scripts that go wrong in every way: the station stays responsive and says what happened, each
// thing once; a script the engine rejects runs nothing.
TEST(PlayerScriptFailure, BadScriptsLeaveTheStationResponsiveAndSayWhatHappened)
{
    const QString procs = QString::fromUtf8(kStartAndTimer);
    QByteArray noise(4096, '\0');
    std::mt19937 random(49);
    std::generate(noise.begin(), noise.end(), [&] { return char(random() & 0xFF); });
    struct Case
    {
        const char* name;
        QByteArray script;
        // What the operator is told when the script is loaded, and on a click on "Reset"; null for
        // nothing.
        const wchar_t* loadSays;
        const wchar_t* clickSays;
        // Whether the start and timer procedures run.
        bool runs;
        // The time limit of a call: the memory bound comes first under a long one.
        LONG limit = 400;
    };
    const Case cases[] = {
        {"endless loop", Utf16(procs + "function OnReset(t, n) { while (true) {} }\n"), nullptr,
         L"Error: Script timed out, function OnReset(t, n) { while (true) {} }; in line 3", true},
        {"deep recursion",
         Utf16(procs + "function down(n) { return down(n + 1) + 1; }\nfunction OnReset(t, n) { down(0); }\n"),
         nullptr, L"call stack size exceeded., function down(n) { return down(n + 1) + 1; }; in line 3",
         true},
        {"huge string",
         Utf16(procs + "function OnReset(t, n) { var s = 'x'; while (true) s = s + s + 'y'; }\n"), nullptr,
         L"Error: Out of memory, function OnReset(t, n) { var s = 'x'; while (true) s = s + s + 'y'; }; in "
         L"line 3",
         true, 60000},
        {"throw of a non-Error", Utf16(procs + "function OnReset(t, n) { throw 'valve 7 stuck'; }\n"),
         nullptr, L"Error: valve 7 stuck", true},
        {"syntax error on the last line", Utf16(procs + "function OnReset(t, n) {}\nfunction broken( {"),
         L"; in line 4", nullptr, false},
        {"empty", QByteArray(), nullptr, L"Error: procedure \"OnReset\" not found", false},
        {"random bytes", noise, L"Error: ", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ProcedureTimeLimit limit(c.limit);
        MessageLog messages;
        Logvane_ClearCaptured();
        RunningDemo demo(WithScript(c.script));
        ASSERT_NE(demo.view, nullptr);
        if (c.loadSays)
        {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_GE(messages.texts[0].Find(c.loadSays), 0) << messages.texts[0].ToUtf8();
            EXPECT_EQ(messages.texts[0].Find(L"Error: "), 0) << messages.texts[0].ToUtf8();
        }
        else
            EXPECT_EQ(messages.texts.size(), 0u);

        const size_t before = messages.texts.size();
        MouseClick(demo, demo.ByEvent(18, L"reset"));
        if (c.clickSays)
        {
            ASSERT_EQ(messages.texts.size(), before + 1);
            EXPECT_GE(messages.texts[before].Find(c.clickSays), 0) << messages.texts[before].ToUtf8();
        }
        else
            EXPECT_EQ(messages.texts.size(), before);

        EXPECT_TRUE(StationRuns(demo));
        EXPECT_EQ(demo.Global(L"#Started"), c.runs ? 1.0 : 0.0);
        EXPECT_EQ(demo.Global(L"#Counter") > 0, c.runs);
        for (const CString& text : messages.texts)
        {
            EXPECT_EQ(std::count(messages.texts.begin(), messages.texts.end(), text), 1) << text.ToUtf8();
            EXPECT_TRUE(Logged(text)) << text.ToUtf8();
        }
    }
}

// An event or a screen that names a procedure the script does not have: the box names it, once
// per procedure. The station runs under the engine's own limit of 10 s.
TEST(PlayerScriptFailure, AMissingProcedureIsNamedOncePerProcedure)
{
    MessageLog messages;
    RunningDemo demo;
    ASSERT_NE(demo.view, nullptr);
    EXPECT_EQ(EngineTimeout(demo), 10000);
    CFODrawShape* reset = demo.ByEvent(18, L"reset");
    ASSERT_NE(reset, nullptr);
    const std::pair<const wchar_t*, size_t> clicks[] = {
        {L"OnGone", 1}, {L"OnGone", 1}, {L"OnAlsoGone", 2}, {L"OnGone", 2}, {L"OnReset", 2}};
    for (const auto& [proc, said] : clicks)
    {
        reset->PutPropStringValue(RUN_PROP_SHAPE_PROCEDURE, proc);
        MouseClick(demo, reset);
        ASSERT_EQ(messages.texts.size(), said) << CString(proc).ToUtf8();
    }
    EXPECT_EQ(messages.texts,
              (std::vector<CString>{
                  L"Error: procedure \"OnGone\" not found in the project script \"system.uscp\"",
                  L"Error: procedure \"OnAlsoGone\" not found in the project script \"system.uscp\""}));
}

// A box's own message loop goes on running the timers: while the box of a failing click is open, a
// timer procedure that fails on every tick stacks no box on it (its errors are logged), and shows
// its error again once the box is closed.
TEST(PlayerScriptFailure, AFailingTimerProcedureStacksNoBoxOnAnOpenOne)
{
    const RunningDemo* running = nullptr;
    int open = 0;
    int most = 0;
    std::vector<CString> shown;
    size_t loggedWhileOpen = 0;
    const CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            most = std::max(most, ++open);
            shown.push_back(r.strText);
            // The operator leaves the click's box open over two failing ticks.
            if (r.strText.Find(L"reset refused") >= 0 && running)
            {
                const size_t logged = Logvane_GetCapturedLines().size();
                const int steps = running->view->GetTimerStep();
                PumpUntil([&] { return running->view->GetTimerStep() >= steps + 2; });
                loggedWhileOpen = Logvane_GetCapturedLines().size() - logged;
            }
            --open;
            return IDOK;
        });
    RunningDemo demo(WithScript(Utf16("function OnStart(text, n) {}\n"
                                      "function OnTimer(text, n) { throw new Error('valve stuck'); }\n"
                                      "function OnReset(text, n) { throw new Error('reset refused'); }\n")));
    running = &demo;
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !shown.empty(); }));
    MouseClick(demo, demo.ByEvent(18, L"reset"));
    ASSERT_GE(shown.size(), 2u);
    EXPECT_GE(shown.back().Find(L"reset refused"), 0) << shown.back().ToUtf8();
    EXPECT_EQ(most, 1);
    EXPECT_GE(loggedWhileOpen, 2u) << "the timer's errors while the box was open are logged";
    const size_t before = shown.size();
    EXPECT_TRUE(PumpUntil([&] { return shown.size() > before; })) << "shown again after the box closed";
    EXPECT_GE(shown.back().Find(L"valve stuck"), 0) << shown.back().ToUtf8();
}
