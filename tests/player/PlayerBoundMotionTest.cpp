// A shape bound to a value source stands at its start value in the player until a value comes; one
// whose source gives it none (a server that is absent or refuses, an item or a variable that is not
// there) shows the bad-quality blink from the first frame, and the log names the source once. An
// unbound shape beside them keeps its motion, and a value that comes is shown.
#include "BoundMotion.h"
#include "RunningDemo.h"

#include "instruments/FOiControlShape.h"
#include "activex/OleControlWnd.h"
#include "model/ExtMeterShape.h"
#include "model/GaugeTankShape.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

using namespace player_test;
using namespace bound_motion;

namespace
{
// Right after the screen is bound, before any further tick: its first frame shows them blinking.
void ExpectExchangedColoursAtOnce(CFODataModel* model)
{
    for (CFODrawShape* shape : BoundShapes(model))
        EXPECT_TRUE(ShowsExchangedColours(shape)) << shape->GetObjectName().ToUtf8();
}
} // namespace

// A row bound to a server that is not there and a row bound to an item the stand-in server does not
// know: no value comes, the shapes blink as a bad quality does and do not move, the pipe flows, no
// box opens, and the log names the server and the item once, with their shapes, however often the
// screen is shown.
TEST(PlayerBoundMotion, ShapesWithoutTheirSourceBlinkAsBadQualityAndStandWhileAnUnboundPipeFlows)
{
    const std::vector<Row> rows = {{kAbsentServer, L"Plant.Area1.Tank1.Level", L"A"},
                                   {kStandIn, kUnknownItem, L"U"}};
    RunningDemo demo([&](const InstallRoot& root)
                     { ASSERT_TRUE(WriteScreen(root.root + "/Demo/demo/XdgFiles/NoData.xdg", rows)); });
    ASSERT_NE(demo.view, nullptr);
    CModalRecorder boxes;
    Logvane_ClearCaptured();
    demo.view->GetCanvas()->GetParentFrame()->MoveWindow(0, 0, 900, 650);
    for (int shown = 0; shown < 2; ++shown)
    {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(demo.view->SwitchScreen(L"NoData.xdg"));
        ExpectExchangedColoursAtOnce(demo.Model());
        ExpectBoundShapesStandWhileThePipeFlows(demo.view, Look::BadQuality);
        ASSERT_TRUE(demo.view->SwitchScreen(L"Main.xdg"));
    }
    EXPECT_TRUE(boxes.texts.empty()) << "a source that gives no value is not told in a box";
    EXPECT_EQ(LoggedLinesWith(L"\"Absent.OpcServer.1\""), 1);
    EXPECT_EQ(LoggedLinesWith(CString(L"\"") + kUnknownItem + L"\""), 1);
    for (const Row& row : rows)
        for (const Bound& b : kBound)
            EXPECT_EQ(LoggedLinesWith(L"\"" + ShapeName(b, row) + L"\""), 1) << ShapeName(b, row).ToUtf8();
}

// Every way a source gives no value: a server that refuses to start, one that refuses the screen's
// group, an item refused with an error, and variables of each kind that the project does not have.
// The shapes blink from the first frame, and the log says once what left them so.
TEST(PlayerBoundMotion, EverySourceThatGivesNoValueIsNamedOnceAndItsShapesBlink)
{
    struct Case
    {
        const char* screen;
        Row row;
        std::function<void()> fault;
        const wchar_t* said;
    } const cases[] = {
        {"Refusing.xdg",
         {L"'Quendrel.OpcTestDa10.1'", L"Ramp"},
         [] { OpcStandIn::FailCreation(CLSID_QuendrelOpcTestDa10, E_ACCESSDENIED); },
         L"The OPC server \"Quendrel.OpcTestDa10.1\" cannot be connected: shapes \"Dial\", \"TankGauge\", "
         L"\"Switch\", \"LevelEllipse\", \"Label\", \"Gauge\" show no value."},
        {"NoGroup.xdg",
         {kStandIn, L"Memory.R8"},
         [] { OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, "IOPCServer::AddGroup"); },
         L"The OPC server \"Quendrel.OpcDaServer.1\" refused the screen's group: shapes \"Dial\""},
        {"Refused.xdg",
         {kStandIn, L"Memory.I4"},
         [] { OpcStandIn::FailItem(CLSID_QuendrelOpcDaServer, L"Memory.I4", E_ACCESSDENIED); },
         L"The OPC server \"Quendrel.OpcDaServer.1\" refused the item \"Memory.I4\": shapes \"Dial\""},
        {"NoGlobal.xdg", {L"", L"#NoSuchVariable"}, {}, L"The project has no variable \"#NoSuchVariable\""},
        {"NoSystem.xdg", {L"", L"$NoSuchVariable"}, {}, L"The project has no variable \"$NoSuchVariable\""},
        {"NoRuntime.xdg", {L"", L"@NoSuchVariable"}, {}, L"The project has no variable \"@NoSuchVariable\""},
    };
    RunningDemo demo(
        [&](const InstallRoot& root)
        {
            for (const Case& c : cases)
                ASSERT_TRUE(WriteScreen(root.root + "/Demo/demo/XdgFiles/" + c.screen, {c.row}));
        });
    ASSERT_NE(demo.view, nullptr);
    CModalRecorder boxes;
    Logvane_ClearCaptured();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.screen);
        if (c.fault)
            c.fault();
        ASSERT_TRUE(demo.view->SwitchScreen(ToCString(c.screen)));
        OpcStandIn::Reset();
        ExpectExchangedColoursAtOnce(demo.Model());
        CFODrawShape* dial = Named(demo.Model(), L"Dial");
        ASSERT_NE(dial, nullptr);
        // It blinks on with the ticks, in its own colours and the exchanged ones.
        EXPECT_TRUE(PumpUntil([&] { return !ShowsExchangedColours(dial); }));
        EXPECT_TRUE(PumpUntil([&] { return ShowsExchangedColours(dial); }));
        EXPECT_EQ(LoggedLinesWith(c.said), 1);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// Bound to the stand-in server's memory tag, the dial and the tank gauge show its value, and follow
// it when it changes; between changes they stand. The server goes away: they take the bad quality's
// look; it comes back with a good value, and they look as they did before.
TEST(PlayerBoundMotion, AValueThatComesIsShownAndFollowedAndALostServerBlinksUntilItComesBack)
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

    const std::vector<CFODrawShape*> shapes = BoundShapes(demo.Model());
    std::vector<QImage> live;
    for (CFODrawShape* shape : shapes)
        live.push_back(LookOf(demo.view->GetCanvas(), shape));
    OpcStandIn::Disconnect(CLSID_QuendrelOpcDaServer);
    ExpectBoundShapesStandWhileThePipeFlows(demo.view, Look::BadQuality);
    OpcStandIn::Reconnect(CLSID_QuendrelOpcDaServer);
    for (size_t i = 0; i < shapes.size(); ++i)
        EXPECT_TRUE(PumpUntil(
            [&] { return ClearlyDifferingPixels(LookOf(demo.view->GetCanvas(), shapes[i]), live[i]) == 0; }))
            << "the marking ends with the good value: " << shapes[i]->GetObjectName().ToUtf8();
    ExpectBoundShapesStandWhileThePipeFlows(demo.view);
}

// An instrument bound to a server that is not there blinks its frame, not its dial: through ten
// blink ticks its control keeps its place and size while the frame around it comes and goes.
TEST(PlayerBoundMotion, ABadQualityInstrumentBlinksItsFrameAroundADialThatStaysPut)
{
    RunningDemo demo(
        [&](const InstallRoot& root)
        {
            ASSERT_TRUE(WriteScreen(root.root + "/Demo/demo/XdgFiles/NoData.xdg", kAbsentServer,
                                    L"Plant.Area1.Tank1.Level"));
        });
    ASSERT_NE(demo.view, nullptr);
    demo.view->GetCanvas()->GetParentFrame()->MoveWindow(0, 0, 900, 500);
    ASSERT_TRUE(demo.view->SwitchScreen(L"NoData.xdg"));
    auto* gauge = dynamic_cast<CFOiControlShape*>(Named(demo.Model(), L"Gauge"));
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return gauge->HasControl() && gauge->GetCtrl()->IsWindowVisible(); }));
    AfxPumpMessages();
    const auto place = [&]
    {
        CRect rc;
        gauge->GetCtrl()->GetWindowRect(&rc);
        return rc;
    };
    const CRect first = place();
    EXPECT_FALSE(first.IsRectEmpty());
    int marked = 0, unmarked = 0;
    for (int tick = 0; tick < 10; ++tick)
    {
        SCOPED_TRACE(tick);
        const int before = demo.view->GetTickCount();
        ASSERT_TRUE(PumpUntil([&] { return demo.view->GetTickCount() != before; }));
        // The tick's repaint places the control.
        demo.view->GetCanvas()->GetWidget()->repaint();
        AfxPumpMessages();
        const CRect now = place();
        EXPECT_TRUE(now == first) << "the dial moved or changed its size with the blink: (" << now.left << ","
                                  << now.top << ")-(" << now.right << "," << now.bottom << ")";
        ++(gauge->IsBlinkMarked() ? marked : unmarked);
    }
    EXPECT_GT(marked, 0) << "the frame shows";
    EXPECT_GT(unmarked, 0) << "the frame goes";
}
