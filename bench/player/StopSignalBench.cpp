// QYRView, QYRMView and QYRDraw told to stop (SIGTERM), each time in a fresh start of the program, at
// one moment after another (starting, idle, a screen switch, behind an open keypad, box or question),
// under four busy loops per processor: from the signal to the process gone (goal: under 0.5 s), with
// counters for the slowest, the slowest of the programs' own part, and how often their deadline cut
// the shut-down short. Its figure counts on a build without sanitizers: theirs add their own end to
// every process. The programs' copies with a driver come from tests/stop.
#include "ProgramStop.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace program_stop;

void StopAtMoments(benchmark::State& state, const char* program, const std::vector<std::string>& moments)
{
    const std::string bin = QYR_BIN_DIR "/";
    const std::string project = bin + "../Demo/demo/demo.dcp";
    CProgramRuns server(bin + program + "Probe", {}, {"QT_QPA_PLATFORM=offscreen", "QYR_PROBE_SERVE=1"},
                        true);
    double slowest = 0, slowestOwn = 0;
    int cutShort = 0;
    size_t k = 0;
    for (auto _ : state)
    {
        const std::string& moment = moments[k % moments.size()];
        QTemporaryDir home;
        QDir().mkpath(home.path() + "/run");
        QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const bool reached = server.Start(moment, home.path().toStdString(), project) &&
                             (moment == "start" ? server.WaitForHandler(milliseconds(120000))
                                                : server.WaitForMoment(moment, milliseconds(120000)));
        if (!reached)
        {
            state.SkipWithError(("the program did not reach the moment " + moment).c_str());
            return;
        }
        // The signal lands at another instant of the moment each time.
        const CStopOutcome o = server.Stop(milliseconds(int(k * 37 % 300)), 4);
        ++k;
        if (!o.ended || !WIFEXITED(o.status) || WEXITSTATUS(o.status) != 0)
        {
            state.SkipWithError(("the program did not end with code 0 at " + moment).c_str());
            return;
        }
        state.SetIterationTime(o.ms / 1000.0);
        slowest = std::max(slowest, o.ms);
        slowestOwn = std::max(slowestOwn, OwnPartMs(o));
        cutShort += o.err.find("before its shut-down ended") != std::string::npos;
    }
    state.counters["slowest_ms"] = slowest;
    state.counters["own_slowest_ms"] = slowestOwn;
    state.counters["cut_short"] = cutShort;
}

// Not "close": the demo's close procedure is one line, so a program closed without a signal ends by
// itself before most signals land (the stop test closes behind a close procedure that never ends).
void BM_StopQYRView(benchmark::State& state)
{
    StopAtMoments(state, "QYRView", {"start", "idle", "switch", "real-keypad"});
}
BENCHMARK(BM_StopQYRView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(25);

void BM_StopQYRMView(benchmark::State& state)
{
    StopAtMoments(state, "QYRMView", {"start", "idle", "child", "real-quit"});
}
BENCHMARK(BM_StopQYRMView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_StopQYRDraw(benchmark::State& state)
{
    StopAtMoments(state, "QYRDraw", {"start", "idle", "real-dialog", "real-question"});
}
BENCHMARK(BM_StopQYRDraw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
} // namespace
