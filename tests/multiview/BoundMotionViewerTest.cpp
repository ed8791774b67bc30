// A shape bound to a server that is not there stands in the viewer's child as in the player, while an
// unbound pipe beside it flows.
#include "BoundMotion.h"
#include "ViewerTestSupport.h"

#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "support/ModalHook.h"

#include <gtest/gtest.h>

using namespace viewer_test;

TEST(BoundMotionViewer, ShapesBoundToAnAbsentServerStandWhileAnUnboundPipeFlows)
{
    InstallRoot root;
    ViewerApp viewer(root, {});
    ASSERT_TRUE(bound_motion::WriteScreen(root.root + "/Demo/demo/XdgFiles/Absent.xdg",
                                          bound_motion::kAbsentServer, L"Plant.Area1.Tank1.Level"));
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(20);
    CModalRecorder boxes;
    ASSERT_TRUE(viewer.Start());
    CMainFrame* frame = MainFrame(viewer);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1100, 700);
    CQYRViewView* view = OpenMaximised(frame, L"Absent");
    ASSERT_NE(view, nullptr);
    bound_motion::ExpectBoundShapesStandWhileThePipeFlows(view);
    EXPECT_TRUE(boxes.texts.empty()) << "a server that cannot be connected is not told";
    OpcStandIn::Reset();
}
