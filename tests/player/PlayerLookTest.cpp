// The flowing pipe, the moving bands and the stirred tank as the player shows them: while they run
// the flow stays inside the pipe's walls and short of its ends, through all its frames. Held at one
// moment of their motion, their picture is left where QYR_LOOK_PICTURE names, for the viewer's test
// to compare with its child's.
#include "LookScreen.h"
#include "RunningDemo.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace player_test;

TEST(PlayerLook, TheFlowStaysInsideThePipeAndThePictureIsLeftForTheViewer)
{
    RunningDemo run([](const InstallRoot& root)
                    { ASSERT_TRUE(WriteLookScreen(root.root + "/Demo/demo/XdgFiles/Main.xdg")); });
    ASSERT_NE(run.view, nullptr);
    run.player.app.m_pMainWnd->MoveWindow(0, 0, 900, 640);
    TakeOffMakersMark(run.Model());
    CRunCanvas* canvas = run.view->GetCanvas();
    ExpectFlowOnThePipeWhileItRuns(canvas, run.Model());
    HoldLookMoment(canvas, run.Model());
    const CRect area = canvas->CanvasToClient(kLookArea, FALSE);
    QImage shown;
    FlowPixels flow;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            shown = ShownOnScreen(canvas, area);
            flow = CountFlowPixels(shown, kLookArea.TopLeft());
            return flow.inside > 1000 && flow.outside == 0;
        },
        10000))
        << flow.inside << " flow pixels on the pipe, " << flow.outside << " off it";
    const QString file = qEnvironmentVariable("QYR_LOOK_PICTURE");
    if (!file.isEmpty())
    {
        EXPECT_TRUE(shown.save(file));
    }
    EXPECT_TRUE(shown.save(QStringLiteral(QYR_SHOT_DIR "/look-player.png")));
}
