// The player runs what Screen Setting gave the screen in the editor (ScreenSettingRoadTest.cpp
// makes the project through the editor's windows): the start procedure when the screen opens, the
// timer procedure once a step at the period set, the close procedure when the player closes.
#include "RunningDemo.h"
#include "support/CopyTree.h"
#include "support/TestProgramRun.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace player_test;

TEST(ScreenSettingRoadRun, TheScreensStartTimerAndCloseProceduresRunAtThePeriodSet)
{
    QTemporaryDir made;
    const QString project = made.path() + "/Plant";
    ASSERT_TRUE(RunTestWriting(
        QStringLiteral(QYR_EDAPP_TESTS),
        QStringLiteral("ScreenSettingRoad.TheTreeAndTheToolbarOpenScreenSettingWhoseProceduresAreSaved"),
        "QYR_SCREENSET_PROJECT", project));

    RunningDemo demo([&](const InstallRoot& root) { CopyTree(project, root.root + "/User/Plant"); },
                     {"Plant"});
    ASSERT_NE(demo.view, nullptr);
    EXPECT_EQ(demo.player.app.m_strCurrentScreen, CString(L"Main.xdg"));

    // The start procedure ran once, as the screen opened.
    EXPECT_EQ(demo.Global(L"#Started"), 1.0);
    EXPECT_EQ(demo.view->GetTimerProcedure(), CString(L"OnTick"));

    // Five steps of the timer procedure take about half a second at 100 ms, and less than the four
    // periods that the default of 1000 ms would take at the least (a loaded machine may hold a step
    // back). A step held back does not move the later ones: the first of the five may be one that
    // was due up to a period before the clock started, so at least three periods pass (a timer may
    // come a little early).
    const int first = demo.view->GetTimerStep();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PumpUntil([&] { return demo.view->GetTimerStep() >= first + 5; }));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 3 * 100 * 9 / 10);
    EXPECT_LT(elapsed, 4 * 1000 * 9 / 10);
    // Every step ran the procedure: its count is the view's.
    EXPECT_EQ(demo.Global(L"#Ticks"), double(demo.view->GetTimerStep()));
    EXPECT_EQ(demo.Global(L"#Closed"), 0.0);

    // Closing the player runs the close procedure.
    demo.player.app.m_pMainWnd->SendMessage(WM_CLOSE);
    EXPECT_TRUE(PumpUntil([&] { return demo.player.app.m_pMainWnd == nullptr; }));
    EXPECT_EQ(demo.Global(L"#Closed"), 1.0);
    EXPECT_EQ(demo.Global(L"#Started"), 1.0);
}
