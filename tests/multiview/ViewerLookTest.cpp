// A screen's shapes look in the viewer's child as in the player: while they run, with alarms coming
// into the caption bar, the pipe's flow stays on the pipe; the flowing pipe, the moving bands and
// the stirred tank, held at one moment of their motion in each program, show the same picture. The
// player's half runs in the player's test program and leaves its picture for this one.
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
    HoldLookMoment(canvas, view->GetCurrentModel());

    // What the child's window shows, once its paints have come, is the player's picture: a few
    // pixels of antialiasing may differ, no dash or band may.
    const CRect area = canvas->CanvasToClient(kLookArea, FALSE);
    QImage shown;
    FlowPixels flow;
    double differ = 1.0;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            shown = ShownOnScreen(canvas, area);
            flow = CountFlowPixels(shown, kLookArea.TopLeft());
            differ = DifferentShare(shown, player);
            return differ < 0.002 && flow.outside == 0;
        },
        10000))
        << differ * 100 << " % of the pixels differ; " << flow.inside << " flow pixels on the pipe, "
        << flow.outside << " off it";
    EXPECT_TRUE(shown.save(QStringLiteral(QYR_MVIEW_LOOK_PNG)));
    OpcStandIn::Reset();
}
