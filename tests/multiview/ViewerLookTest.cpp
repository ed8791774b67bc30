// A screen's shapes look in the viewer's child as in the player: while they run, with alarms coming
// into the caption bar, the pipe's flow stays on the pipe; the flowing pipe, the moving bands and
// the stirred tank, caught at fixed moments of their motion while the timers run in each program,
// show the same picture, and each window shows what a paint afresh draws. The player's half runs in
// the player's test program and leaves its picture for this one.
#include "LookScreen.h"
#include "ViewerTestSupport.h"

#include "multiview/ChildFrm.h"
#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "player/QYRViewView.h"
#include "support/TestProgramRun.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace viewer_test;

TEST(ViewerLook, PipeBandsAndStirredTankShowAsInThePlayer)
{
    QTemporaryDir made;
    const QString playerFile = made.path() + "/player.png";
    ASSERT_TRUE(
        RunTestWriting(QStringLiteral(QYR_PLAYER_TESTS),
                       QStringLiteral("PlayerLook.TheFlowStaysInsideThePipeAndThePictureIsLeftForTheViewer"),
                       "QYR_LOOK_PICTURE", playerFile));
    const QImage player = QImage(playerFile).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(player.isNull());

    InstallRoot root;
    ASSERT_TRUE(WriteLookScreen(root.root + "/Demo/demo/XdgFiles/Main.xdg"));
    ViewerApp viewer(root, {});
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(20);
    ASSERT_TRUE(viewer.Start());
    CMainFrame* frame = MainFrame(viewer);
    ASSERT_NE(frame, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0));
    ASSERT_NE(view, nullptr);
    TakeOffMakersMark(view->GetCurrentModel());
    CRunCanvas* canvas = view->GetCanvas();
    ExpectFlowOnThePipeWhileItRuns(canvas, view->GetCurrentModel());
    // What the child's window shows at the moments caught while it runs is the player's picture of
    // them: a few pixels of antialiasing may differ, no dash or band may.
    const QImage shown = CatchLookMoments(canvas, view->GetCurrentModel());
    ASSERT_FALSE(shown.isNull());
    const FlowPixels flow = CountFlowPixels(shown, kLookArea.TopLeft());
    const double differ = DifferentShare(shown, player);
    EXPECT_LT(differ, 0.002) << differ * 100 << " % of the pixels differ";
    EXPECT_GT(flow.inside, 1000) << "flow pixels on the pipe";
    EXPECT_EQ(flow.outside, 0) << "flow pixels off the pipe";
    EXPECT_TRUE(shown.save(QStringLiteral(QYR_MVIEW_LOOK_PNG)));
    OpcStandIn::Reset();
}
