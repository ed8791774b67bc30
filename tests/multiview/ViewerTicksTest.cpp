// What a viewer child's window holds after its shapes' own ticks, with the maker's mark wandering
// over them, is what a paint of the whole window draws.
#include "TickScreen.h"
#include "ViewerTestSupport.h"

#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "player/QYRViewView.h"

#include <gtest/gtest.h>

using namespace viewer_test;

TEST(ViewerTicks, AfterEveryTwentyTicksTheChildsWindowHoldsWhatAWholePaintDraws)
{
    InstallRoot root;
    ASSERT_TRUE(WriteTickScreen(root.root + "/Demo/demo/XdgFiles/Ticks.xdg"));
    ViewerApp viewer(root, {});
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(20);
    ASSERT_TRUE(viewer.Start());
    CMainFrame* frame = MainFrame(viewer);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1300, 1000);
    CQYRViewView* view = OpenMaximised(frame, L"Ticks");
    ASSERT_NE(view, nullptr);
    ExpectTicksDrawAsAWholePaint(view->GetCanvas(), view->GetCurrentModel(), "viewer");
    OpcStandIn::Reset();
}
