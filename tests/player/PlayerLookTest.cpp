// The flowing pipe, the moving bands and the stirred tank as the player shows them: while they run
// the flow stays inside the pipe's walls and short of its ends, through all its frames. Their picture
// at fixed moments of their motion, caught while they run, is left where QYR_LOOK_PICTURE names, for
// the viewer's test to compare with its child's.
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
    const QImage shown = CatchLookMoments(canvas, run.Model());
    ASSERT_FALSE(shown.isNull());
    const FlowPixels flow = CountFlowPixels(shown, kLookArea.TopLeft());
    EXPECT_GT(flow.inside, 1000) << "flow pixels on the pipe";
    EXPECT_EQ(flow.outside, 0) << "flow pixels off the pipe";
    const QString file = qEnvironmentVariable("QYR_LOOK_PICTURE");
    if (!file.isEmpty())
    {
        EXPECT_TRUE(shown.save(file));
    }
    EXPECT_TRUE(shown.save(QStringLiteral(QYR_SHOT_DIR "/look-player.png")));
}
