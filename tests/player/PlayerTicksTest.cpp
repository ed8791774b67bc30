// What the player's window holds after its shapes' own ticks, with the maker's mark wandering over
// them, is what a paint of the whole window draws.
#include "RunningDemo.h"
#include "TickScreen.h"

#include <gtest/gtest.h>

using namespace player_test;

TEST(PlayerTicks, AfterEveryTwentyTicksTheWindowHoldsWhatAWholePaintDraws)
{
    RunningDemo run([](const InstallRoot& root)
                    { ASSERT_TRUE(WriteTickScreen(root.root + "/Demo/demo/XdgFiles/Main.xdg")); });
    ASSERT_NE(run.view, nullptr);
    run.player.app.m_pMainWnd->MoveWindow(0, 0, 1100, 900);
    ExpectTicksDrawAsAWholePaint(run.view->GetCanvas(), run.Model(), "player");
}
