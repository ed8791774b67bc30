// What a timer procedure that always fails costs the station: the demo's main screen with a timer
// procedure that throws at every tick of its 100 ms period, its error box left open for a minute (the
// operator is away), beside the same screen whose timer procedure succeeds. The view's refresh should
// keep its 250 ms beat behind the box (median and worst gap between two refreshes), and the process
// should take about the CPU it takes without the failure.
#include "figkit/FODrawShape.h"
#include "mfc/ModalHook.h"
#include "mfc/WinApp.h"
#include "player/DemoProject.h"
#include "player/ExtDataModel.h"
#include "player/PlexrunView.h"

#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <vector>

#include <sys/resource.h>

namespace
{
using namespace bench_screens;

const char16_t kScript[] = u"\xFEFF"
                           u"function OnStart(text, n) {}\r\n"
                           u"function OnClose(text, n) {}\r\n"
                           u"function OnFail(text, n) { throw new Error('valve 7 stuck'); }\r\n"
                           u"function OnCalm(text, n) { app.SetGVarValue('#Counter', n); }\r\n";

// The demo's main screen as "Main.xdg" with the failing timer procedure and as "Calm.xdg" with the
// succeeding one, both at 100 ms; the script above as the project's "system.uscp".
void FillProject(const QString& screens)
{
    QTemporaryDir demo;
    if (!WriteDemoProject(ToCString(demo.path())))
        return;
    const QString main = demo.path() + "/Demo/demo/XdgFiles/Main.xdg";
    for (const auto& [name, timer] : {std::pair{"Main.xdg", L"OnFail"}, std::pair{"Calm.xdg", L"OnCalm"}})
    {
        CExtDataModel model;
        if (!model.OpenDocument(ToCString(main)))
            return;
        CFOPropertyList& props = model.GetUserProperties();
        props.PutValue(XVK_PROP_TIMER_PROC, FO_VALUE::MakeString(timer));
        props.PutValue(XVK_PROP_TIMER_PERIOD, FO_VALUE::MakeInt(100));
        model.SaveDocument(ToCString(screens + name));
    }
    WriteProjectScript(screens, kScript);
}

BenchPlayer& ThePlayer()
{
    BenchApplication("bench_player_failing_timer");
    static BenchPlayer* player = new BenchPlayer(FillProject);
    return *player;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Beat
{
    std::vector<double> gaps; // ms between two refreshes
    double cpu = 0.0;         // share of one core
    int steps = 0;            // timer-procedure ticks
};

// Runs the message loop for a while and notes when the view's refresh ticks.
Beat Watch(CQYRViewView* view, int seconds)
{
    Beat beat;
    QElapsedTimer clock;
    clock.start();
    const double cpu = ProcessCpuSeconds();
    const int steps = view->GetTimerStep();
    int ticks = view->GetTickCount();
    qint64 last = -1;
    while (clock.elapsed() < seconds * 1000LL)
    {
        AfxPumpMessages();
        if (view->GetTickCount() != ticks)
        {
            ticks = view->GetTickCount();
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0)
                beat.gaps.push_back(double(now - last) / 1e6);
            last = now;
        }
        QThread::msleep(1);
    }
    beat.cpu = (ProcessCpuSeconds() - cpu) / (double(clock.nsecsElapsed()) / 1e9);
    beat.steps = view->GetTimerStep() - steps;
    return beat;
}

// range(0): 1 for the failing timer procedure with its box open, 0 for the succeeding one.
void BM_FailingTimerProcedureBehindItsBox(benchmark::State& state)
{
    const int seconds = 60;
    BenchPlayer& p = ThePlayer();
    if (!p.view || !p.view->IsScriptLoaded())
    {
        state.SkipWithError("the player did not start with its script");
        return;
    }
    const bool failing = state.range(0) != 0;
    for (auto _ : state)
    {
        Beat beat;
        bool boxed = false;
        int boxes = 0;
        const AfxModalHookFn previous = AfxSetModalHook(
            [&](const AfxModalRequest&)
            {
                ++boxes;
                // The box stays open for the whole watch.
                if (failing && !boxed)
                {
                    boxed = true;
                    beat = Watch(p.view, seconds);
                }
                return IDOK;
            });
        // A showing of its own for each: the calm screen first, then the main one when it fails.
        p.view->SwitchScreen(L"Calm.xdg");
        if (failing)
            p.view->SwitchScreen(L"Main.xdg");
        if (failing)
        {
            QElapsedTimer wait;
            wait.start();
            while (!boxed && wait.elapsed() < 10000)
            {
                AfxPumpMessages();
                QThread::msleep(1);
            }
        }
        else
            beat = Watch(p.view, seconds);
        AfxSetModalHook(previous);
        if (beat.gaps.empty())
        {
            state.SkipWithError("the view did not refresh");
            return;
        }
        std::vector<double> gaps = beat.gaps;
        std::sort(gaps.begin(), gaps.end());
        state.counters["median_gap_ms"] = gaps[gaps.size() / 2];
        state.counters["worst_gap_ms"] = gaps.back();
        state.counters["cpu_pct"] = beat.cpu * 100.0;
        state.counters["timer_ticks"] = beat.steps;
        state.counters["boxes"] = boxes;
    }
    state.SetLabel(failing ? "failing timer procedure, box open" : "succeeding timer procedure");
}
BENCHMARK(BM_FailingTimerProcedureBehindItsBox)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
