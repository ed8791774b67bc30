// A shape bound to a value source that gives no value stands at its start value in the player; an
// unbound shape beside it keeps its motion, and a value that comes is shown.
#include "BoundMotion.h"
#include "RunningDemo.h"

#include "model/ExtMeterShape.h"
#include "model/GaugeTankShape.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

using namespace player_test;
using namespace bound_motion;

// Bound to a server that is not there, to a global variable and to a runtime variable that the
// project does not have: no value comes, and no motion shows one.
TEST(PlayerBoundMotion, ShapesWhoseBindingGivesNoValueStandWhileAnUnboundPipeFlows)
{
    struct Case
    {
        const char* screen;
        const wchar_t* server;
        const wchar_t* tag;
    } const cases[] = {
        {"Absent.xdg", kAbsentServer, L"Plant.Area1.Tank1.Level"},
        {"NoGlobal.xdg", L"", L"#NoSuchVariable"},
        {"NoRuntime.xdg", L"", L"@NoSuchVariable"},
    };
    RunningDemo demo(
        [&](const InstallRoot& root)
        {
            for (const Case& c : cases)
                ASSERT_TRUE(WriteScreen(root.root + "/Demo/demo/XdgFiles/" + c.screen, c.server, c.tag));
        });
    ASSERT_NE(demo.view, nullptr);
    CModalRecorder boxes;
    demo.view->GetCanvas()->GetParentFrame()->MoveWindow(0, 0, 900, 500);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(demo.view->SwitchScreen(ToCString(c.screen)));
        ExpectBoundShapesStandWhileThePipeFlows(demo.view);
    }
    EXPECT_TRUE(boxes.texts.empty()) << "a server that cannot be connected is not told";
}

// Bound to the stand-in server's memory tag, the dial and the tank gauge show its value, and follow
// it when it changes; between changes they stand.
TEST(PlayerBoundMotion, AValueThatComesIsShownAndFollowed)
{
    RunningDemo demo(
        [&](const InstallRoot& root)
        { ASSERT_TRUE(WriteScreen(root.root + "/Demo/demo/XdgFiles/Live.xdg", kStandIn, L"Memory.R8")); });
    ASSERT_NE(demo.view, nullptr);
    demo.view->GetCanvas()->GetParentFrame()->MoveWindow(0, 0, 900, 500);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Live.xdg"));
    auto* dial = dynamic_cast<CExtMeterShape*>(Named(demo.Model(), L"Dial"));
    auto* tank = dynamic_cast<CFOPGaugeTankShape*>(Named(demo.Model(), L"TankGauge"));
    ASSERT_NE(dial, nullptr);
    ASSERT_NE(tank, nullptr);
    for (double value : {2.5, -3.0})
    {
        SCOPED_TRACE(value);
        const QImage before = LookOf(demo.view->GetCanvas(), dial);
        VARIANT v;
        v.vt = VT_R8;
        v.dblVal = value;
        ASSERT_TRUE(OpcStandIn::SetTagValue(CLSID_QuendrelOpcDaServer, L"Memory.R8", v));
        EXPECT_TRUE(
            PumpUntil([&] { return dial->GetMeterValue() == value && tank->GetCurrentValue() == value; }));
        EXPECT_TRUE(dial->IsShowingValue());
        EXPECT_TRUE(PumpUntil(
            [&] { return ClearlyDifferingPixels(LookOf(demo.view->GetCanvas(), dial), before) > 0; }))
            << "the needle stays where it was";
    }
    ExpectBoundShapesStandWhileThePipeFlows(demo.view);
    EXPECT_EQ(dial->GetMeterValue(), -3.0);
}
