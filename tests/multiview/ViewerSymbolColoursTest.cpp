// A Switch 3 given value ranges whose colour items name the switch itself, through the editor's value
// dialogs (the behaviour tests' editor half saves it), takes each range's colour in a viewer child as
// in the player.
#include "RunScreenColours.h"
#include "ViewerTestSupport.h"

#include "multiview/ChildFrm.h"
#include "multiview/FileView.h"
#include "opc/InfoServer.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "support/TestProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace viewer_test;

TEST(ViewerSymbolColours, ASwitchsColourRangesOnItselfColourItsPartsInTheViewersChild)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/SymbolColours.xdg";
    ASSERT_TRUE(RunTestWriting(
        QStringLiteral(QYR_BEHAVIOUR_TESTS),
        QStringLiteral(
            "CEventsTest.SwitchGivenColourRangesOnItselfShowsThemInTheValueTestAndIsSavedForThePlayers"),
        "QYR_SYMBOL_COLOURS_SCREEN", screen));

    InstallRoot root;
    ViewerApp viewer(root, {});
    ASSERT_TRUE(QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/SymbolColours.xdg"));
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(20);
    ASSERT_TRUE(viewer.Start());
    CMainFrame* frame = MainFrame(viewer);
    ASSERT_NE(frame, nullptr);
    // Opened from the screen pane, as a double click on its entry does.
    EXPECT_EQ(frame->GetFileView().SendMessage(0x603, reinterpret_cast<WPARAM>(L"SymbolColours"), 0), 0);
    AfxPumpMessages();
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->GetCurrentModel());
    TakeOffMakersMark(view->GetCurrentModel());
    ExpectSwitchTakesItsRangesColours(viewer.app.GetWorkSpace(), view,
                                      QYR_SHOT_DIR "/symbol-colours-mview.png");
    OpcStandIn::Reset();
}
