// The shapes of the tiles that promise motion, dropped and saved in the editor (the editor's half
// runs in the editor application's test program), move in the player: the picture of each, taken
// at two moments, differs.
#include "MotionFrames.h"
#include "RunningDemo.h"
#include "support/TestProgramRun.h"

#include <gtest/gtest.h>

using namespace player_test;

TEST(MotionTilesRun, EveryShapeOfATileThatPromisesMotionMovesInThePlayer)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/Motion.xdg";
    ASSERT_TRUE(RunTestWriting(
        QStringLiteral(QYR_EDAPP_TESTS),
        QStringLiteral("MotionTiles.EveryTileThatPromisesMotionIsDroppedWithItsAnimationOnAndSaved"),
        "QYR_MOTION_SCREEN", screen));

    RunningDemo demo([&](const InstallRoot& root)
                     { QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/Motion.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Motion.xdg"));
    CRunCanvas* canvas = demo.view->GetCanvas();
    canvas->GetParentFrame()->MoveWindow(0, 0, 1200, 960);
    AfxPumpMessages();
    motion_tiles::ExpectEveryTileMoves(canvas, demo.Model());
}
