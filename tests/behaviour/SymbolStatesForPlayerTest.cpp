// A symbol from the toolbox given a state through the Multiple States tool and a value range that
// switches to it through "Add State Change...", bound to a global variable and saved. The player's
// test (test_behaviour_run, StatesRunTest.cpp) runs this test with QYR_SYMBOL_STATES_SCREEN naming
// where the screen goes, and checks the state's colours on the screen.
#include "DialogScript.h"
#include "EventsTestSupport.h"
#include "KeyValueBinding.h"

#include "behaviour/StateColorDlg.h"
#include "behaviour/StateItemDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "editor/ToolBoxDefaults.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FOToolBoxPage.h"

#include <cstdlib>
#include <filesystem>

using namespace eventstest;
using behaviourtest::BindThroughKeyValues;
using behaviourtest::CDialogScript;

namespace
{
// The toolbox item of a shape type, from the default pages.
bool FindToolBoxItem(const CString& pages, UINT type, CFOToolBoxItem& found)
{
    for (const auto& entry : std::filesystem::directory_iterator(pages.ToUtf8()))
    {
        if (entry.path().extension() != ".trs")
            continue;
        CFOToolBoxPage page(L"");
        if (!page.OpenDocument(CString::FromUtf8(entry.path().string())))
            continue;
        for (const CFOToolBoxItem& item : page.GetItems())
            if (item.GetType() == type)
            {
                found = item;
                return true;
            }
    }
    return false;
}

// The colour editor: the shape from its list, the colour from its picker.
int AnswerColour(CDialog& d, const wchar_t* shape, COLORREF cr)
{
    auto* combo = Widget<QComboBox>(d, IDC_ITEM_SHAPE);
    combo->setCurrentIndex(combo->findText(QString::fromWCharArray(shape)));
    static_cast<CStateColorDlg&>(d).m_btnColor.SetColor(cr);
    Press(d, IDOK);
    return IDOK;
}
} // namespace

TEST_F(CEventsTest, SymbolGivenAStateAndARangeThatChoosesItSavedForThePlayer)
{
    const CString pages = CString::FromUtf8(m_dir + "/Shapes/");
    ASSERT_TRUE(WriteDefaultToolBoxPages(pages));
    CFOToolBoxItem item;
    ASSERT_TRUE(FindToolBoxItem(pages, 612, item));
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    auto* symbol = dynamic_cast<CFOCompositeShape*>(view->DoDropToolBoxItem(612, CPoint(200, 160), &item));
    ASSERT_NE(symbol, nullptr);
    ASSERT_TRUE(BindThroughKeyValues(view, symbol, {L"Rocker", CString(), L"#Setpoint"}));

    // Multiple States: one state "RUN" that paints the group "S_ON" (the lit half) blue with yellow
    // text. The tool says how a value reaches the state.
    CString note;
    {
        CDialogScript script;
        script
            .Then(
                [&](CDialog& d)
                {
                    note = Text(d, IDC_STATESET_NOTE);
                    Press(d, 1041);
                    Press(d, IDOK);
                    return IDOK;
                })
            .Then(
                [](CDialog& d)
                {
                    Type(d, 1035, L"RUN");
                    Press(d, 1056);
                    Press(d, 1113);
                    Press(d, 1111);
                    Press(d, IDOK);
                    return IDOK;
                })
            .Then([](CDialog& d) { return AnswerColour(d, L"S_ON", RGB(0, 0, 255)); })
            .Then([](CDialog& d) { return AnswerColour(d, L"S_ON", RGB(0, 0, 255)); })
            .Then([](CDialog& d) { return AnswerColour(d, L"S_ON", RGB(255, 255, 0)); });
        view->ClearSelection();
        view->SelectShape(symbol);
        Command(view, 32831);
        EXPECT_TRUE(script.steps.empty());
        EXPECT_NE(note.Find(L"\"Add State Change...\""), -1) << note.ToUtf8();
        EXPECT_EQ(script.messages, std::vector<CString>{note}) << "no range reaches the state yet";
    }
    EXPECT_EQ(symbol->GetStateString(), CString(L"RUN$C_C,S_ON,0000FF#C_P,S_ON,0000FF#L_F,S_ON,FFFF00"));

    // Value Change Animate: the range 25 to 75 that switches to "RUN".
    {
        CDialogScript script;
        script
            .Then(
                [](CDialog& d)
                {
                    Press(d, 1041);
                    Press(d, IDOK);
                    return IDOK;
                })
            .Then(
                [](CDialog& d)
                {
                    EXPECT_TRUE(Enabled(d, 1222));
                    Press(d, 1222);
                    Press(d, IDOK);
                    return IDOK;
                })
            .Then(
                [](CDialog& d)
                {
                    auto* states = Widget<QComboBox>(d, IDC_LINK_STATES);
                    states->setCurrentIndex(states->findText(QStringLiteral("RUN")));
                    Press(d, IDOK);
                    return IDOK;
                });
        Command(view, 32856);
        EXPECT_TRUE(script.steps.empty());
        EXPECT_TRUE(script.messages.empty());
    }
    CString ranges;
    symbol->GetValueChangeScript(ranges);
    EXPECT_EQ(ranges, CString(L"25,75$L_S,RUN"));

    // Now a range reaches the state: the tool keeps quiet on OK.
    {
        CDialogScript script;
        script.Then(
            [](CDialog& d)
            {
                Press(d, IDOK);
                return IDOK;
            });
        Command(view, 32831);
        EXPECT_TRUE(script.messages.empty());
    }

    const char* wanted = std::getenv("QYR_SYMBOL_STATES_SCREEN");
    const CString path =
        wanted ? CString::FromUtf8(wanted) : CString::FromUtf8(m_project + "XdgFiles/Symbol.xdg");
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
}
