// Symbols from the toolbox given value ranges in the editor's dialogs, bound to a global variable
// and saved for the players, whose tests (StatesRunTest.cpp, and the viewer's) run these with an
// environment variable naming where the screen goes and check the colours on the screen:
// - a state given through the Multiple States tool and a range that switches to it through "Add
//   State Change..." (QYR_SYMBOL_STATES_SCREEN);
// - ranges whose colour items name the symbol itself (QYR_SYMBOL_COLOURS_SCREEN), tried first with
//   the Value Change Test.
#include "ValueRangeSteps.h"

#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/StateColorDlg.h"
#include "behaviour/StateItemDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "editor/ToolBoxDefaults.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FOToolBoxPage.h"
#include "support/ArchiveBytes.h"
#include "support/Ink.h"
#include "support/LeftClick.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace eventstest;
using behaviourtest::BindThroughKeyValues;

using behaviourtest::DragArrow;

namespace
{
// Saves the screen where the environment variable says (else at the fallback) and closes it.
bool SaveAndClose(CQYRDrawView* view, const char* variable, const std::string& fallback)
{
    const char* wanted = std::getenv(variable);
    const bool saved = view->GetDocument()->DoSave(CString::FromUtf8(wanted ? wanted : fallback));
    view->GetDocument()->OnCloseDocument();
    AfxPumpMessages();
    return saved;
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
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFOCompositeShape* symbol = DropBoundSymbol(view, m_dir, 612, L"Rocker");
    ASSERT_NE(symbol, nullptr);

    // Multiple States: one state "RUN" that paints the group "S_ON" (the lit half) blue with yellow
    // text. The tool says how a value reaches the state.
    CString note;
    {
        behaviourtest::CDialogScript script;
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
        behaviourtest::CDialogScript script;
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
        behaviourtest::CDialogScript script;
        script.Then(
            [](CDialog& d)
            {
                Press(d, IDOK);
                return IDOK;
            });
        Command(view, 32831);
        EXPECT_TRUE(script.messages.empty());
    }

    EXPECT_TRUE(SaveAndClose(view, "QYR_SYMBOL_STATES_SCREEN", m_project + "XdgFiles/Symbol.xdg"));
}

TEST_F(CEventsTest, SwitchGivenColourRangesOnItselfShowsThemInTheValueTestAndIsSavedForThePlayers)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFOCompositeShape* symbol = DropBoundSymbol(view, m_dir, 613, L"Lamp");
    ASSERT_NE(symbol, nullptr);

    // Value Change Animate: 0..20 fills the switch blue; 80..100 fills it red and widens its lines.
    view->ClearSelection();
    view->SelectShape(symbol);
    {
        behaviourtest::CDialogScript script;
        script
            .Then(
                [](CDialog& d)
                {
                    ClickControl(d, 1041);
                    ClickControl(d, 1041);
                    ClickControl(d, IDOK);
                    return IDOK;
                })
            .Then(DragRange(0, 20, {1056}))
            .Then(PickColour(L"Lamp", RGB(0, 0, 255)))
            .Then(DragRange(80, 100, {1056, 1114}))
            .Then(PickColour(L"Lamp", RGB(255, 0, 0)))
            .Then(TypeNumber(L"3"));
        Command(view, 32856);
        EXPECT_TRUE(script.steps.empty());
        EXPECT_TRUE(script.messages.empty());
    }
    CString ranges;
    symbol->GetValueChangeScript(ranges);
    ASSERT_EQ(ranges, CString(L"0,20$C_C,Lamp,0000FF@80,100$C_C,Lamp,FF0000#L_W,Lamp,3"));

    // The Value Change Test shows each range's colour on the switch's parts, and nothing else, and
    // gives the design back exactly.
    CMyExtDataModel* model = view->GetEditModel();
    model->SetModifiedFlag(FALSE);
    AfxPumpMessages();
    auto design = [&] { return StoreBytes([&](CArchive& ar) { model->Serialize(ar); }); };
    auto picture = [&] { return view->GetClientWidget()->grab().toImage(); };
    const std::vector<BYTE> before = design();
    const QImage designed = picture();
    struct Try
    {
        const char* value;
        COLORREF colour; // the range's; 0 for none
    };
    const Try tries[] = {{"10", RGB(0, 0, 255)}, {"90", RGB(255, 0, 0)}, {"50", 0}};
    for (const Try& t : tries)
    {
        SCOPED_TRACE(t.value);
        std::vector<CString> notes;
        QImage shown;
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                if (r.kind == AfxModalKind::MessageBox)
                {
                    notes.push_back(r.strText);
                    shown = picture();
                    return IDOK;
                }
                if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                    return IDCANCEL;
                CDialog& d = *r.pDialog;
                auto* combo = Widget<QComboBox>(d, IDC_SHAPE_COMBO);
                combo->setCurrentIndex(combo->findText(QStringLiteral("Lamp")));
                TypeKeys(Widget<QLineEdit>(d, IDC_TEST_VALUE), QString::fromUtf8(t.value));
                ClickControl(d, IDOK);
                return IDOK;
            });
        Command(view, 32858);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_GE(notes[0].Find(L"Lamp"), 0) << notes[0].ToUtf8();
        for (COLORREF cr : {RGB(0, 0, 255), RGB(255, 0, 0)})
        {
            const double share = ShareInColour(view, shown, symbol, cr);
            if (cr == t.colour)
            {
                EXPECT_GT(share, 0.3) << "the switch's parts take the range's colour " << std::hex << cr;
            }
            else
            {
                EXPECT_LT(share, 0.02) << std::hex << cr;
            }
        }
        AfxPumpMessages();
        EXPECT_TRUE(picture() == designed) << "the canvas shows the design again";
        EXPECT_TRUE(design() == before) << "what a save writes is the design";
        EXPECT_FALSE(model->IsModified());
    }

    EXPECT_TRUE(SaveAndClose(view, "QYR_SYMBOL_COLOURS_SCREEN", m_project + "XdgFiles/SymbolColours.xdg"));
}
