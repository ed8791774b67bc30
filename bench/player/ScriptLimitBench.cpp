// What the time limit of procedure calls costs a click: the demo's "Reset" button runs a procedure
// of 1,000 "app" calls (and, for the cost of the call alone, an empty one) in the player, with the
// engine's limit of 10 s and without a limit. The goal: the same within noise.
#include "figkit/FODrawShape.h"
#include "model/ScriptObject.h"
#include "player/DemoProject.h"
#include "player/ExtDataModel.h"
#include "player/PlexrunApp.h"
#include "player/PlexrunView.h"

#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
using namespace bench_screens;

const char16_t kScript[] = u"\xFEFF"
                           u"function OnReset(text, n)\r\n"
                           u"{\r\n"
                           u"    var t = 0;\r\n"
                           u"    for (var i = 0; i < 1000; ++i)\r\n"
                           u"        t += app.GetGVarValue(\"#Counter\");\r\n"
                           u"    return t;\r\n"
                           u"}\r\n"
                           u"function OnEmpty(text, n)\r\n"
                           u"{\r\n"
                           u"}\r\n"
                           u"function OnStart(text, n) {}\r\n"
                           u"function OnTimer(text, n) {}\r\n"
                           u"function OnClose(text, n) {}\r\n";

// The demo's screens, and the script above as the project's "system.uscp".
void FillProject(const QString& screens)
{
    QTemporaryDir demo;
    if (!WriteDemoProject(ToCString(demo.path())))
        return;
    const QDir from(demo.path() + "/Demo/demo/XdgFiles");
    for (const QString& name : from.entryList({"*.xdg"}, QDir::Files))
        QFile::copy(from.filePath(name), screens + name);
    WriteProjectScript(screens, kScript);
}

BenchPlayer& ThePlayer()
{
    BenchApplication("bench_player_script");
    static BenchPlayer* player = new BenchPlayer(FillProject);
    return *player;
}

// range(0): 1 with the player's time limit, 0 without one.
void ClickProcedure(benchmark::State& state, const wchar_t* procedure)
{
    BenchPlayer& p = ThePlayer();
    CPlexrunApp* app = AfxGetPlexrunApp();
    CFODrawShape* reset = nullptr;
    if (p.view && p.view->GetCurrentModel())
        for (CFODrawShape* shape : *p.view->GetCurrentModel()->GetShapes())
            if (shape->GetEventType() == 18 && shape->GetEventString() == L"reset")
                reset = shape;
    if (!reset || !app || !app->m_pScriptObject || !p.view->IsScriptLoaded())
    {
        state.SkipWithError("the player did not start with its script");
        return;
    }
    AfxPumpMessages();
    reset->PutPropStringValue(RUN_PROP_SHAPE_PROCEDURE, procedure);
    const LONG limit = state.range(0) ? CPlexrunView::GetProcedureTimeLimit() : -1;
    app->m_pScriptObject->SetTimeout(limit);
    for (auto _ : state)
        p.view->DoEventAtAllGeometryUp(reset, 18, L"reset");
    state.SetLabel(limit > 0 ? "10 s limit" : "no limit");
}

void BM_ThousandCallClickProcedure(benchmark::State& state)
{
    ClickProcedure(state, L"OnReset");
}
void BM_EmptyClickProcedure(benchmark::State& state)
{
    ClickProcedure(state, L"OnEmpty");
}
BENCHMARK(BM_ThousandCallClickProcedure)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyClickProcedure)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
