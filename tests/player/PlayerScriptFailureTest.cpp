// The player when the project script goes wrong: a procedure that runs too long is stopped and the
// station runs on, a script the engine rejects is said once and runs nothing, a procedure the script
// lacks is named once, and bad scripts of every kind leave the station responsive.
#include "PlayerTestSupport.h"
#include "RunningDemo.h"
#include "ScriptFailureCases.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"

#include "logvane/Logvane.h"
#include "model/ScriptObject.h"
#include "player/PlexrunApp.h"
#include "player/PlexrunView.h"
#include "player/RunCanvas.h"
#include "script/ScriptControl.h"

#include <QByteArray>
#include <QElapsedTimer>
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

// The demo project with this "system.uscp" (its bytes as they stand).
std::function<void(const InstallRoot&)> WithScript(const QByteArray& bytes)
{
    return [bytes](const InstallRoot& root) { WriteScript(root, bytes); };
}

LONG EngineTimeout(RunningDemo& demo)
{
    CScriptObject* script = demo.player.app.m_pScriptObject;
    LONG ms = 0;
    if (script && script->GetControl())
        script->GetControl()->get_Timeout(&ms);
    return ms;
}

// A click with the mouse on the run view, where the canvas finds the shape; the clock, when given,
// starts as the button goes down.
void MouseClick(const RunningDemo& demo, CFODrawShape* shape, QElapsedTimer* clock = nullptr)
{
    CPoint at;
    ASSERT_TRUE(PumpUntil([&] { return demo.PointInSight(shape, at); }, 20000));
    CRunCanvas* canvas = demo.view->GetCanvas();
    const CPoint p = canvas->CanvasToClient(at);
    if (clock)
        clock->start();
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
        [&] { return demo.view->GetTickCount() >= ticks + 2 && demo.view->GetTimerStep() >= steps + 2; },
        10000);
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
    ASSERT_TRUE(PumpUntil([&] { return demo.Global(L"#Counter") >= 1; }, 10000));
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
    EXPECT_TRUE(PumpUntil([&] { return demo.Global(L"$Second") != second; }, 5000)) << "the clock ticks";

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
         nullptr, L"Error: valve 7 stuck, function OnReset(t, n) { throw 'valve 7 stuck'; }; in line 3",
         true},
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
            // Said once the main window is up.
            ASSERT_TRUE(PumpUntil([&] { return !messages.texts.empty(); }, 10000));
            EXPECT_GE(messages.texts[0].Find(c.loadSays), 0) << messages.texts[0].ToUtf8();
            EXPECT_EQ(messages.texts[0].Find(L"Error: "), 0) << messages.texts[0].ToUtf8();
            EXPECT_GE(messages.texts[0].Find(
                          L"\nNo procedure of the project will run until the script is corrected."),
                      0)
                << messages.texts[0].ToUtf8();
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

namespace
{
bool LoggedFailurePart(const wchar_t* part)
{
    const std::vector<std::wstring> lines = Logvane_GetCapturedLines();
    return std::any_of(lines.begin(), lines.end(),
                       [part](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
}

// Goes to the Trends screen and back: the main screen is shown again.
void ShowMainAgain(const RunningDemo& demo)
{
    MouseClick(demo, demo.ByEvent(5, L"Trends.xdg"));
    ASSERT_EQ(demo.view->GetCurrentScreen(), CString(L"Trends.xdg"));
    MouseClick(demo, demo.ByEvent(5, L"Main.xdg"));
    ASSERT_EQ(demo.view->GetCurrentScreen(), CString(L"Main.xdg"));
}
} // namespace

// A timer procedure that throws on every tick: its box comes once per showing of its screen, the
// clock label and the refresh go on while it is open, and the later failures are logged, counted.
TEST(PlayerScriptFailure, ATimerProcedureThatThrowsEveryTickIsBoxedOncePerShowingWithTheClockRunningBehind)
{
    Logvane_ClearCaptured();
    const RunningDemo* running = nullptr;
    BoxWatch boxes;
    boxes.behind = [&](const CString&)
    {
        CFODrawShape* second = running ? running->ByKey3(L"$Second") : nullptr;
        if (!second)
            return false;
        const double shown = second->GetCurrentValue();
        const int ticks = running->view->GetTickCount();
        return PumpUntil(
            [&] { return second->GetCurrentValue() != shown && running->view->GetTickCount() >= ticks + 2; },
            10000);
    };
    RunningDemo demo(WithScript(Utf16("function OnStart(text, n) {}\n"
                                      "function OnTimer(text, n) { throw new Error('valve stuck'); }\n"
                                      "function OnReset(text, n) { throw new Error('reset refused'); }\n"
                                      "function OnTrendsStart(text, n) {}\n")));
    running = &demo;
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return boxes.Count(L"valve stuck") == 1; }, 10000));
    EXPECT_EQ(boxes.texts[0],
              CString(L"Error: valve stuck, function OnTimer(text, n) { throw new Error('valve "
                      L"stuck'); }; in line 2"));
    EXPECT_TRUE(boxes.clockRan[0]) << "the clock label changed while the box was open";

    // Ten more ticks of the timer procedure (its period is 1 s): each fails, none is boxed.
    const int steps = demo.view->GetTimerStep();
    ASSERT_TRUE(PumpUntil([&] { return demo.view->GetTimerStep() >= steps + 10; }, 30000));
    EXPECT_EQ(boxes.texts.size(), 1u) << Joined(boxes.texts);
    EXPECT_GE(demo.view->GetTimerProcedureFailures(), 11);
    EXPECT_TRUE(
        LoggedFailurePart(L"(failure 5 of the timer procedure \"OnTimer\" since its screen was shown)"));

    // The operator's clicks are said each time.
    CFODrawShape* reset = demo.ByEvent(18, L"reset");
    MouseClick(demo, reset);
    MouseClick(demo, reset);
    EXPECT_EQ(boxes.Count(L"reset refused"), 2);

    // Shown again, the screen's timer procedure is said again, once.
    ShowMainAgain(demo);
    ASSERT_TRUE(PumpUntil([&] { return boxes.Count(L"valve stuck") == 2; }, 10000));
    EXPECT_EQ(boxes.texts.size(), 4u) << Joined(boxes.texts);
    EXPECT_TRUE(boxes.AllBehindRan());
}

// A timer procedure that never returns is stopped once, says that it will not run again, and the
// next ticks leave the station free: for ten seconds every click is answered within half a second.
// Shown again, it runs again.
TEST(PlayerScriptFailure, ATimerProcedureStoppedByTheLimitRunsNoMoreWhileItsScreenShows)
{
    const ProcedureTimeLimit limit(400);
    const RunningDemo* running = nullptr;
    BoxWatch boxes;
    boxes.behind = [&](const CString&)
    {
        const int ticks = running ? running->view->GetTickCount() : 0;
        return running && PumpUntil([&] { return running->view->GetTickCount() >= ticks + 2; }, 10000);
    };
    RunningDemo demo(WithScript(Utf16("function OnStart(text, n) {}\n"
                                      "function OnTimer(text, n) { while (true) {} }\n"
                                      "var clicks = 0;\n"
                                      "function OnReset(text, n) { app.SetGVarValue('#Screen', ++clicks); }\n"
                                      "function OnTrendsStart(text, n) {}\n")));
    running = &demo;
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return boxes.texts.size() == 1; }, 10000));
    EXPECT_EQ(boxes.texts[0],
              CString(L"Error: Script timed out, function OnTimer(text, n) { while (true) {} }; in line 2\n"
                      L"The timer procedure \"OnTimer\" was stopped after 0.4 s and will not run again until "
                      L"the screen is shown again."));
    EXPECT_TRUE(demo.view->IsTimerProcedureStopped());

    // Ten seconds of its ticks and ten clicks at least, a click every second tick: the procedure does
    // not run, and each click is answered within half a second.
    const int steps = demo.view->GetTimerStep();
    CFODrawShape* reset = demo.ByEvent(18, L"reset");
    QElapsedTimer over;
    over.start();
    int clicks = 0;
    while (clicks < 10 || over.elapsed() < 10000)
    {
        const int ticks = demo.view->GetTickCount();
        ASSERT_TRUE(PumpUntil([&] { return demo.view->GetTickCount() >= ticks + 2; }, 10000));
        QElapsedTimer clicked;
        MouseClick(demo, reset, &clicked);
        ++clicks;
        qint64 answered = -1;
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                if (answered < 0 && demo.Global(L"#Screen") == double(clicks))
                    answered = clicked.elapsed();
                return answered >= 0;
            },
            10000))
            << "click " << clicks << " was not answered";
        EXPECT_LE(answered, 500) << "click " << clicks << " at " << over.elapsed() << " ms";
    }
    EXPECT_EQ(demo.view->GetTimerStep(), steps) << "the stopped procedure ran no more";
    EXPECT_EQ(boxes.texts.size(), 1u) << Joined(boxes.texts);

    ShowMainAgain(demo);
    ASSERT_TRUE(PumpUntil([&] { return boxes.texts.size() == 2; }, 10000));
    EXPECT_EQ(boxes.texts[1], boxes.texts[0]);
    EXPECT_TRUE(boxes.AllBehindRan());
}

// Bad procedures as the start, timer, click and close procedure of the shown screen: each role's
// failure is said once (a click's at every click), the refresh goes on behind every box, and a
// script the engine rejects is said once, over the main window, and runs nothing.
TEST(PlayerScriptFailure, BadProceduresInEveryRoleAreSaidOnceWithTheStationRunningBehind)
{
    for (const BadProcedure& bad : BadProcedures())
    {
        SCOPED_TRACE(bad.name);
        const ProcedureTimeLimit limit(300);
        const RunningDemo* running = nullptr;
        bool closing = false;
        BoxWatch boxes;
        boxes.behind = [&](const CString&)
        {
            // The closing view has no clock left to watch.
            if (closing)
                return true;
            const int ticks = running ? running->view->GetTickCount() : 0;
            return running && PumpUntil([&] { return running->view->GetTickCount() >= ticks + 2; }, 10000);
        };
        const QString script = Declare(bad, "OnStart") + Declare(bad, "OnTimer") + Declare(bad, "OnReset") +
                               Declare(bad, "OnClose");
        RunningDemo demo(
            [&](const InstallRoot& root)
            {
                WriteScript(root, Utf16(script));
                WriteMainScreenAs(root, "Main", {"OnStart", "OnTimer", 200, "OnClose", "OnReset"});
            });
        running = &demo;
        ASSERT_NE(demo.view, nullptr);
        ASSERT_TRUE(
            PumpUntil([&] { return boxes.Count(L"OnStart") == 1 && boxes.Count(L"OnTimer") == 1; }, 20000))
            << Joined(boxes.texts);
        // Two seconds of refresh: the timer procedure's later failures are not boxed.
        const int ticks = demo.view->GetTickCount();
        ASSERT_TRUE(PumpUntil([&] { return demo.view->GetTickCount() >= ticks + 8; }, 20000));
        if (bad.stopped)
            EXPECT_TRUE(demo.view->IsTimerProcedureStopped());
        else
            EXPECT_GE(demo.view->GetTimerProcedureFailures(), 3);
        CFODrawShape* reset = demo.ByEvent(18, L"reset");
        MouseClick(demo, reset);
        MouseClick(demo, reset);

        closing = true;
        demo.player.app.m_pMainWnd->SendMessage(WM_CLOSE);
        EXPECT_TRUE(PumpUntil([&] { return demo.player.app.m_pMainWnd == nullptr; }, 10000));
        EXPECT_EQ(boxes.Count(L"OnStart"), 1) << Joined(boxes.texts);
        EXPECT_EQ(boxes.Count(L"OnTimer"), 1) << Joined(boxes.texts);
        EXPECT_EQ(boxes.Count(L"OnReset"), 2) << Joined(boxes.texts);
        EXPECT_EQ(boxes.Count(L"OnClose"), 1) << Joined(boxes.texts);
        EXPECT_EQ(boxes.texts.size(), 5u) << Joined(boxes.texts);
        EXPECT_TRUE(boxes.AllBehindRan()) << Joined(boxes.texts);
        for (const CString& text : boxes.texts)
            EXPECT_EQ(text.Find(L"; in line 0"), -1) << "every error has its place: " << text.ToUtf8();
    }
    for (const auto& [name, script] : RejectedScripts())
    {
        SCOPED_TRACE(name);
        const RunningDemo* running = nullptr;
        bool windowUp = false;
        BoxWatch boxes;
        boxes.behind = [&](const CString&)
        {
            CWnd* main = AfxGetMainWnd();
            windowUp = main && main->IsWindowVisible();
            const int ticks = running ? running->view->GetTickCount() : 0;
            return running && PumpUntil([&] { return running->view->GetTickCount() >= ticks + 2; }, 10000);
        };
        RunningDemo demo(WithScript(Utf16(script)));
        running = &demo;
        ASSERT_NE(demo.view, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }, 10000));
        EXPECT_TRUE(windowUp) << "the box shows over the main window";
        EXPECT_GE(boxes.texts[0].Find(L"No procedure of the project will run until the script is corrected."),
                  0);
        const int steps = demo.view->GetTimerStep();
        ASSERT_TRUE(PumpUntil([&] { return demo.view->GetTimerStep() >= steps + 2; }, 10000));
        EXPECT_EQ(boxes.texts.size(), 1u) << Joined(boxes.texts);
        EXPECT_TRUE(boxes.AllBehindRan());
    }
}
