// The shapes of the tiles that promise motion, dropped and saved in the editor (the editor's half
// runs in the editor application's test program), move in the viewer's child as in the player.
#include "../editor/MotionFrames.h"
#include "ViewerTestSupport.h"

#include "multiview/ChildFrm.h"
#include "multiview/FileView.h"
#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "player/ExtDataModel.h"
#include "player/QYRViewView.h"
#include "support/TestProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace viewer_test;

TEST(MotionTilesViewer, EveryShapeOfATileThatPromisesMotionMovesInTheViewer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/Motion.xdg";
    ASSERT_TRUE(RunTestWriting(
        QStringLiteral(QYR_EDAPP_TESTS),
        QStringLiteral("MotionTiles.EveryTileThatPromisesMotionIsDroppedWithItsAnimationOnAndSaved"),
        "QYR_MOTION_SCREEN", screen));

    InstallRoot root;
    ViewerApp viewer(root, {});
    ASSERT_TRUE(QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/Motion.xdg"));
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(20);
    ASSERT_TRUE(viewer.Start());
    CMainFrame* frame = MainFrame(viewer);
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1300, 1040);
    CQYRViewView* view = OpenMaximised(frame, L"Motion");
    ASSERT_NE(view, nullptr);
    motion_tiles::ExpectEveryTileMoves(view->GetCanvas(), view->GetCurrentModel());
    OpcStandIn::Reset();
}
