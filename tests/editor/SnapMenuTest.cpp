// Snapping to the snap lines through the editor's real View menu: "Hide all default snap feature"
// switches it off, "Snap to Snap Lines" shows whether it is on and switches it back, and the screen
// keeps the choice when saved from the File menu and opened again.
#include "EditorAppSupport.h"

#include "figkit/FODataModel.h"

#include <gtest/gtest.h>

#include <QAction>

using namespace edapp_test;

namespace
{
constexpr UINT kHideAllSnap = 32829;
constexpr UINT kSnapToLines = 32896;

// The item as the View menu shows it when opened: enabled, checked.
std::pair<bool, bool> ShownInViewMenu(CFrameWnd* frame, UINT nID)
{
    QString where;
    QAction* action = FindOnMenuBar(frame, nID, where);
    EXPECT_NE(action, nullptr) << nID;
    if (!action)
        return {false, false};
    EXPECT_TRUE(where.startsWith("View > ")) << where.toStdString();
    return {action->isEnabled(), action->isChecked()};
}
} // namespace

TEST(SnapMenu, TheViewMenuSwitchesSnappingToTheLinesOffAndOnAgainAndTheScreenKeepsIt)
{
    ToolBoxEditor ed(1200, 800);
    CQYRDrawView* view = ed.Open();
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = ed.draw->Frame();
    QString where;
    ASSERT_NE(FindOnMenuBar(frame, kSnapToLines, where), nullptr);
    EXPECT_EQ(QString("View > Snap to Snap Lines"), where);
    EXPECT_EQ(std::make_pair(true, true), ShownInViewMenu(frame, kSnapToLines));
    EXPECT_EQ(std::make_pair(true, false), ShownInViewMenu(frame, kHideAllSnap));

    // Hidden: "Snap to Snap Lines" unchecked, "Hide all" greyed (nothing left to hide).
    EXPECT_FALSE(ChooseMenuItem(frame, L"&View", kHideAllSnap).isEmpty());
    EXPECT_FALSE(view->GetCurrentModel()->IsSnapOn(FO_SNAP_HELP_LINES));
    EXPECT_EQ(std::make_pair(true, false), ShownInViewMenu(frame, kSnapToLines));
    EXPECT_FALSE(ShownInViewMenu(frame, kHideAllSnap).first);

    // Back on from the same menu; "Hide all" is offered again.
    EXPECT_EQ(QString("Snap to Snap &Lines"), ChooseMenuItem(frame, L"&View", kSnapToLines));
    EXPECT_TRUE(view->GetCurrentModel()->IsSnapOn(FO_SNAP_HELP_LINES));
    EXPECT_EQ(std::make_pair(true, true), ShownInViewMenu(frame, kSnapToLines));
    EXPECT_TRUE(ShownInViewMenu(frame, kHideAllSnap).first);

    // Off, then on, each saved from the File menu and the screen opened again: as it was left.
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "on" : "off");
        EXPECT_FALSE(ChooseMenuItem(frame, L"&View", kSnapToLines).isEmpty());
        CDocument* doc = view->GetDocument();
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(ChooseMenuItem(frame, L"&File", ID_FILE_SAVE).isEmpty());
        EXPECT_FALSE(doc->IsModified());
        doc->OnCloseDocument();
        AfxPumpMessages();
        view = ed.Open();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(on, view->GetCurrentModel()->IsSnapOn(FO_SNAP_HELP_LINES) != FALSE);
        EXPECT_EQ(std::make_pair(true, on), ShownInViewMenu(frame, kSnapToLines));
    }
}
