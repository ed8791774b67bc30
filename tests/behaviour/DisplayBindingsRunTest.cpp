// The display table (DisplayKinds.h) in the player, bound through the editor's dialogs by
// CEventsTest.DisplaysBoundThroughTheirDialogsSavedWithTheScreen.
#include "DisplayRun.h"

TEST(DisplayBindingsRun, EveryDisplayBoundThroughTheDialogsMovesInThePlayer)
{
    displayrun::ExpectDisplaysMove(
        displaykinds::DisplayKinds(),
        QStringLiteral("CEventsTest.DisplaysBoundThroughTheirDialogsSavedWithTheScreen"),
        "QYR_DISPLAY_SCREEN");
}
