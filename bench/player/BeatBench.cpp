// What one beat of the demo's main screen costs the player while nothing else happens: the moving
// symbols take their step and the window paints what they dirtied (offscreen, so the X server's share
// is not in it). This is most of what the player spends while an operator only watches; the idle
// target (under 1 % of a core on a real X server, the motor at 20 steps a second) leaves a beat well
// under 0.5 ms.
#include "figkit/FODrawShape.h"
#include "mfc/WinApp.h"
#include "player/DemoProject.h"
#include "player/ExtDataModel.h"

#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace
{
using namespace bench_screens;

// The demo project's screens, copied into the bench project.
void CopyDemoScreens(const QString& screens)
{
    QTemporaryDir demo;
    if (!WriteDemoProject(ToCString(demo.path())))
        return;
    const QDir from(demo.path() + "/Demo/demo/XdgFiles");
    for (const QString& name : from.entryList({"*.xdg"}, QDir::Files))
        QFile::copy(from.filePath(name), screens + name);
}

BenchPlayer& ThePlayer()
{
    BenchApplication("bench_player_beat");
    static BenchPlayer* player = new BenchPlayer(CopyDemoScreens);
    return *player;
}

// The motor steps every beat (50 ms), the level tank every other one (100 ms), as their timers do.
void BM_DemoMainScreenBeat(benchmark::State& state)
{
    BenchPlayer& p = ThePlayer();
    CExtDataModel* model = p.view ? p.view->GetCurrentModel() : nullptr;
    if (!model)
    {
        state.SkipWithError("the player did not start");
        return;
    }
    AfxPumpMessages();
    CFODrawShape* motor = nullptr;
    CFODrawShape* tank = nullptr;
    for (CFODrawShape* shape : *model->GetShapes())
    {
        if (shape->GetType() == 608)
            motor = shape;
        else if (shape->GetType() == 610)
            tank = shape;
    }
    if (!motor || !tank)
    {
        state.SkipWithError("the demo's main screen has no motor or level tank");
        return;
    }
    int beat = 0;
    for (auto _ : state)
    {
        motor->DoAnimate();
        if (++beat % 2 == 0)
            tank->DoAnimate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}
BENCHMARK(BM_DemoMainScreenBeat)->Unit(benchmark::kMicrosecond);
} // namespace
