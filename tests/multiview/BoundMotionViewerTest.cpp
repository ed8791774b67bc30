// Shapes bound to a server that is not there and to an item the server does not know blink as a bad
// quality does and stand in the viewer's child, as in the player, while an unbound pipe beside them
// flows; the log names the server and the item once.
#include "BoundMotion.h"
#include "ViewerTestSupport.h"

#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

using namespace viewer_test;
using namespace bound_motion;

TEST(BoundMotionViewer, ShapesWithoutTheirSourceBlinkAsBadQualityAndStandWhileAnUnboundPipeFlows)
{
    InstallRoot root;
    ViewerApp viewer(root, {});
    ASSERT_TRUE(
        WriteScreen(root.root + "/Demo/demo/XdgFiles/NoData.xdg",
                    {{kAbsentServer, L"Plant.Area1.Tank1.Level", L"A"}, {kStandIn, kUnknownItem, L"U"}}));
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(20);
    CModalRecorder boxes;
    Logvane_ClearCaptured();
    ASSERT_TRUE(viewer.Start());
    CMainFrame* frame = MainFrame(viewer);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1100, 850);
    CQYRViewView* view = OpenMaximised(frame, L"NoData");
    ASSERT_NE(view, nullptr);
    ExpectBoundShapesStandWhileThePipeFlows(view, Look::BadQuality);
    EXPECT_TRUE(boxes.texts.empty()) << "a source that gives no value is not told in a box";
    EXPECT_EQ(LoggedLinesWith(L"\"Absent.OpcServer.1\""), 1);
    EXPECT_EQ(LoggedLinesWith(CString(L"\"") + kUnknownItem + L"\""), 1);
    OpcStandIn::Reset();
}
