// The shapes of the tiles that promise motion, dropped and saved in the editor (the editor's half
// runs in the editor application's test program), move in the player: the picture of each, taken
// at two moments, differs.
#include "MotionTiles.h"
#include "RunningDemo.h"
#include "support/TestProgramRun.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

using namespace player_test;

namespace
{
// What the player shows of a canvas rectangle now.
QImage Frame(CRunCanvas* canvas, const CRect& rcClient)
{
    return canvas->GetWidget()
        ->grab(QRect(rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
} // namespace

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
    // The maker's mark that every loaded screen carries jumps about the page: kept out of the
    // pictures compared.
    for (CFODrawShape* shape : *demo.Model()->GetShapes())
        if (shape->GetType() == 698)
            shape->SetVisible(FALSE);
    const CRect shown(CPoint(0, 0), CSize(canvas->GetWidget()->width(), canvas->GetWidget()->height()));

    for (const motion_tiles::Tile& tile : motion_tiles::kTiles)
    {
        SCOPED_TRACE(tile.type);
        CFODrawShape* shape = nullptr;
        for (CFODrawShape* s : *demo.Model()->GetShapes())
            if (s->GetType() == tile.type)
                shape = s;
        ASSERT_NE(shape, nullptr);
        CRect rc = canvas->CanvasToClient(shape->GetSnapRect(), FALSE);
        rc.NormalizeRect();
        rc.InflateRect(8, 8);
        ASSERT_EQ(rc & shown, rc) << "the shape is in sight";
        const QImage first = Frame(canvas, rc);
        EXPECT_TRUE(PumpUntil([&] { return Frame(canvas, rc) != first; }, 15000)) << "it stands still";
    }
}
