// Symbols from the toolbox given value ranges in the editor's dialogs, bound to a global variable
// and saved for the players, whose tests (StatesRunTest.cpp, and the viewer's) run these with an
// environment variable naming where the screen goes and check the colours on the screen:
// - a state given through the Multiple States tool and a range that switches to it through "Add
//   State Change..." (QYR_SYMBOL_STATES_SCREEN);
// - ranges whose colour items name the symbol itself (QYR_SYMBOL_COLOURS_SCREEN), tried first with
//   the Value Change Test.
#include "DialogScript.h"
#include "EventsTestSupport.h"
#include "KeyValueBinding.h"
#include "RangeSliderDrag.h"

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
using behaviourtest::CDialogScript;
using behaviourtest::DragArrow;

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

// The symbol of the type dropped from its toolbox tile and bound to "#Setpoint" under the name; null
// when a step fails.
CFOCompositeShape* DropBoundSymbol(CQYRDrawView* view, const std::string& dir, UINT type, const wchar_t* name)
{
    const CString pages = CString::FromUtf8(dir + "/Shapes/");
    CFOToolBoxItem item;
    if (!WriteDefaultToolBoxPages(pages) || !FindToolBoxItem(pages, type, item))
        return nullptr;
    auto* symbol = dynamic_cast<CFOCompositeShape*>(view->DoDropToolBoxItem(type, CPoint(200, 160), &item));
    if (!symbol || !BindThroughKeyValues(view, symbol, {name, CString(), L"#Setpoint"}))
        return nullptr;
    return symbol;
}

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

    EXPECT_TRUE(SaveAndClose(view, "QYR_SYMBOL_STATES_SCREEN", m_project + "XdgFiles/Symbol.xdg"));
}

namespace
{
void ClickControl(CDialog& d, int nID)
{
    CWnd* control = d.GetDlgItem(nID);
    ASSERT_NE(control, nullptr) << nID;
    LeftClick(control->GetWidget());
    AfxPumpMessages();
}

// A colour item's editor worked by the mouse: the one shape it offers, the colour picked from the
// picker's palette, OK.
CDialogScript::Step PickColour(const wchar_t* shape, COLORREF cr)
{
    return [shape, cr](CDialog& d)
    {
        auto* combo = Widget<QComboBox>(d, IDC_ITEM_SHAPE);
        EXPECT_TRUE(combo && combo->count() == 1 && combo->currentText() == QString::fromWCharArray(shape))
            << "the symbol's own name is what the item offers";
        auto& picker = static_cast<CStateColorDlg&>(d).m_btnColor;
        LeftClick(picker.GetWidget());
        int count = 0;
        const COLORREF* colours = FOPDropDownColorPickerButton::GetPaletteColors(&count);
        const int at = int(std::find(colours, colours + count, cr) - colours);
        QWidget* palette = picker.GetPalette();
        QWidget* cell = palette ? palette->findChild<QWidget*>(QStringLiteral("colour%1").arg(at)) : nullptr;
        EXPECT_NE(cell, nullptr) << "the palette shows the colour";
        if (cell)
            LeftClick(cell);
        AfxPumpMessages();
        EXPECT_EQ(picker.GetColor(), cr);
        ClickControl(d, IDOK);
        return IDOK;
    };
}

// The number editor: the number typed, OK.
CDialogScript::Step TypeNumber(const wchar_t* number)
{
    return [number](CDialog& d)
    {
        TypeKeys(Widget<QLineEdit>(d, IDC_ITEM_NUMBER), QString::fromWCharArray(number));
        ClickControl(d, IDOK);
        return IDOK;
    };
}

// A value range dialog: its bounds dragged on the slider from 25..75, then the item buttons
// clicked in order (each opens its editor, the next steps of the script), OK.
CDialogScript::Step DragRange(double lower, double upper, std::vector<int> buttons)
{
    return [=](CDialog& d)
    {
        auto* slider = dynamic_cast<CRangeSlider*>(CWnd::FromHandle(d.GetDlgItem(1016)->m_hWnd));
        EXPECT_NE(slider, nullptr);
        if (!slider)
            return IDCANCEL;
        // The arrow that moves away from the other goes first, so they never meet.
        if (lower < 25)
        {
            DragArrow(*slider, TRUE, lower - 25);
            DragArrow(*slider, FALSE, upper - 75);
        }
        else
        {
            DragArrow(*slider, FALSE, upper - 75);
            DragArrow(*slider, TRUE, lower - 25);
        }
        for (int button : buttons)
            ClickControl(d, button);
        ClickControl(d, IDOK);
        return IDOK;
    };
}

// How much of the shape's box the canvas shows in the colour (on a white page).
double ShareInColour(CPlexdraftView* view, const QImage& image, CFODrawShape* shape, COLORREF cr)
{
    const CRect r = shape->GetSnapRect();
    const CPoint tl = view->CanvasToClient(r.TopLeft()), br = view->CanvasToClient(r.BottomRight());
    const QRect box(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
    return double(
               InkCount(image, box, qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)), qRgb(255, 255, 255))) /
           double(box.width() * box.height());
}
} // namespace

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
        CDialogScript script;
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
