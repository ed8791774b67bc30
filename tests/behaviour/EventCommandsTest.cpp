// The design view's commands that open the event, key-value, visibility, screen and test dialogs:
// what they write on OK, in how many undo steps, and that Cancel writes nothing.
#include "EventsTestSupport.h"

#include "behaviour/EventSetDlgs.h"
#include "behaviour/KeyValueDlg.h"
#include "behaviour/ScreenSetDlg.h"
#include "behaviour/ShapeChooserDlgs.h"
#include "behaviour/VisibleExpertDlg.h"
#include "editor/MethodChooseDlg.h"
#include "figkit/FOAction.h"
#include "opc/AddItemDlg.h"
#include "opc/ConnectDlg.h"
#include "opc/OPCDialogs.h"
#include "opc/InfoServer.h"
#include "opc/InfoServerExplorerDoc.h"
#include "opc/TagBrowseDlg.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "support/ArchiveBytes.h"
#include "support/LeftClick.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <cstdlib>

using namespace eventstest;

namespace
{
// Command ids sent to the view through Command(); each test relies only on its id opening the one
// dialog it scripts.
const UINT ID_KEY_VALUE = 41300;
const UINT ID_VISIBLE_SET = 30089;
const UINT ID_SCREEN_SETTING = 30048;
const UINT ID_VALUE_TEST = 32858;

// The five event properties of one shape, read together so that one EXPECT_EQ compares the whole
// event. The defaulted == compares every field, so a stray write to any of them fails.
struct EventProps
{
    int type = 0;
    CString text;
    int cursor = 0;
    CString tip;
    CString method;
    bool operator==(const EventProps&) const = default;
};

// Fills each field from the shape's property of that kind. The last read, property 15008, is where
// the procedure case of EventsForPlayerTest expects the procedure name.
EventProps Props(CFODrawShape* shape)
{
    EventProps p;
    shape->GetPropIntValue(p.type, FO_PROP_EVENT_TYPE);
    shape->GetPropStringValue(p.text, FO_PROP_EVENT_STRING);
    shape->GetPropIntValue(p.cursor, FO_PROP_CURSOR_TYPE);
    shape->GetPropStringValue(p.tip, FO_PROP_TOOLTIP);
    shape->GetPropStringValue(p.method, 15008);
    return p;
}

// The seven screen properties, read by number. The expected values in
// ScreenSettingsWrittenSavedAndReadBack show which of them the start, timer and close choices
// fill.
struct ScreenProps
{
    CString s15001, s15002, s15003;
    int n15004 = 0;
    CString s15005, s15006, s15007;
    bool operator==(const ScreenProps&) const = default;
};

ScreenProps Screen(CFODataModel* model)
{
    ScreenProps p;
    // Seeded with -1 rather than the struct's 0, so a read that leaves it unset cannot pass for a
    // stored period.
    p.n15004 = -1;
    model->GetPropStringValue(p.s15001, 15001);
    model->GetPropStringValue(p.s15002, 15002);
    model->GetPropStringValue(p.s15003, 15003);
    model->GetPropIntValue(p.n15004, 15004);
    model->GetPropStringValue(p.s15005, 15005);
    model->GetPropStringValue(p.s15006, 15006);
    model->GetPropStringValue(p.s15007, 15007);
    return p;
}
} // namespace

TEST_F(CEventsTest, EventSettingsWriteTheSelectionInOneStepAndCancelWritesNothing)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    CFODrawShape* a = AddShape(view, L"A", L"KA");
    CFODrawShape* b = AddShape(view, L"B", L"KB");
    CFOTypedShapeObList both;
    both.AddTail(a);
    both.AddTail(b);
    view->SelectShapes(both);
    // Cleared so that IsModified below reports only what the dialog did, not the adding of the
    // shapes.
    model->SetModifiedFlag(FALSE);
    // Baseline for counting the undo steps the dialog adds.
    const int steps = model->GetUndoHistory()->GetUndoCount();
    // Taken from A alone. The end of the test also compares B with it, which holds only because
    // both shapes are added the same way and start with equal events.
    const EventProps before = Props(a);

    // Cancel, after changing everything.
    {
        // Each Then answers the next modal dialog in the order they open, and opened counts them.
        // The Cancel run must therefore open exactly the event dialog and nothing after it.
        CModalScript modal;
        modal.Then(
            [](CDialog& d)
            {
                // Every field is changed before Cancel, so any edit that leaks past Cancel shows
                // in the comparisons below.
                Choose(d, IDC_EVENT_ACTIONS, L"Send Email...");
                Type(d, IDC_EVENT_PARAM, L"ops@plant.example");
                return IDCANCEL;
            });
        view->DoWhenClickAddi(ID_ADDI_EVENTS);
        EXPECT_EQ(1, modal.opened);
    }
    EXPECT_EQ(before, Props(a));
    EXPECT_FALSE(model->IsModified());
    EXPECT_EQ(steps, model->GetUndoHistory()->GetUndoCount());

    // OK: hide shape B on a click, a tooltip and a custom cursor, for both shapes at once.
    {
        CModalScript modal;
        modal
            .Then(
                [](CDialog& d)
                {
                    Choose(d, IDC_EVENT_ACTIONS, L"Hide object...");
                    // Browse opens the shape chooser from inside this answer. The second Then
                    // answers that chooser with B, so both answers run during one command.
                    Press(d, IDC_EVENT_BROWSE);
                    Type(d, IDC_EVENT_TOOLTIP, L"Hides B");
                    Press(d, IDC_EVENT_CUSTOM_CURSOR);
                    // Index 3 of the cursor list; the expected value below is 4, the number stored
                    // for that entry.
                    Widget<QComboBox>(d, IDC_EVENT_CURSORS)->setCurrentIndex(3);
                    return IDOK;
                })
            .Then(
                [](CDialog& d)
                {
                    Choose(d, IDC_CHOOSER_LIST, L"B");
                    return IDOK;
                });
        view->DoWhenClickAddi(ID_ADDI_EVENTS);
    }
    // The method stays empty. Type 12 is the value the hide action is expected to store, as in the
    // Hider case of EventsForPlayerTest.
    EventProps hide;
    hide.type = 12;
    hide.text = L"B";
    hide.cursor = 4;
    hide.tip = L"Hides B";
    EXPECT_EQ(hide, Props(a));
    EXPECT_EQ(hide, Props(b));
    EXPECT_TRUE(model->IsModified());
    // Two shapes changed but only one undo step: the dialog writes the whole selection as a single
    // change.
    EXPECT_EQ(steps + 1, model->GetUndoHistory()->GetUndoCount());
    // Undoing that one step must restore both shapes, which proves the step covered B as well.
    model->GetUndoHistory()->Undo();
    EXPECT_EQ(before, Props(a));
    EXPECT_EQ(before, Props(b));
}

TEST_F(CEventsTest, VisibleSetWritesConditionAndSwitchOnOkOnly)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODrawShape* shape = AddShape(view, L"A", L"KA");
    // Seeds a condition that the dialog must show as operator index 1. After OK with index 5 and
    // value 5 it reads "5,5", so the string holds the operator index, then the value.
    shape->PutPropStringValue(FO_PROP_VISIBLE_COND, L"1,10");
    view->SelectShape(shape);
    view->GetEditModel()->SetModifiedFlag(FALSE);
    // Cancel runs first and must leave "1,10" in place. Otherwise the OK run's check that the
    // operator opens at index 1 would fail.
    for (int answer : {IDCANCEL, IDOK})
    {
        CModalScript modal;
        modal.Then(
            [&](CDialog& d)
            {
                EXPECT_EQ(Widget<QComboBox>(d, IDC_VISIBLE_OPERATOR)->currentIndex(), 1);
                Widget<QComboBox>(d, IDC_VISIBLE_OPERATOR)->setCurrentIndex(5);
                Type(d, IDC_VISIBLE_VALUE, L"5");
                // The switch starts off, so pressing it turns it on; only the OK run is expected
                // to store that.
                Press(d, IDC_VISIBLE_ENABLE);
                return answer;
            });
        Command(view, ID_VISIBLE_SET);
        ASSERT_EQ(1, modal.opened);
        CString condition;
        BOOL on = FALSE;
        shape->GetPropStringValue(condition, FO_PROP_VISIBLE_COND);
        shape->GetPropBoolValue(on, FO_PROP_VISIBLE_COND_ON);
        EXPECT_EQ(CString(answer == IDOK ? L"5,5" : L"1,10"), condition);
        EXPECT_EQ(answer == IDOK, bool(on));
        // The flag was cleared once before the loop, so the Cancel run must leave it clear and
        // only the OK run may set it.
        EXPECT_EQ(answer == IDOK, bool(view->GetEditModel()->IsModified()));
    }
}

TEST_F(CEventsTest, ScreenSettingsWrittenSavedAndReadBack)
{
    // The project script whose procedures the method chooser lists; the test picks OnOpen for
    // start and OnTick for the timer.
    WriteBytes("ScriptFiles/screen.uscp",
               "function OnOpen() {}\nfunction OnTick() {}\nfunction OnShut() {}\n");
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CFODataModel* model = view->GetEditModel();
    model->SetModifiedFlag(FALSE);
    const ScreenProps untouched = Screen(model);

    // Cancel writes nothing.
    {
        CModalScript modal;
        modal.Then(
            [](CDialog& d)
            {
                // On this fresh screen the period field opens at 1000.
                EXPECT_EQ(Text(d, IDC_SCREEN_PERIOD), CString(L"1000"));
                Type(d, IDC_SCREEN_PERIOD, L"250");
                return IDCANCEL;
            });
        Command(view, ID_SCREEN_SETTING);
        ASSERT_EQ(1, modal.opened);
    }
    EXPECT_EQ(untouched, Screen(model));
    EXPECT_FALSE(model->IsModified());

    // A script and procedure for start and timer, the timer's period; refused periods first.
    const auto method = [](const wchar_t* name)
    {
        return [name](CDialog& d)
        {
            QComboBox* combo = Widget<QComboBox>(d, IDC_METHOD_COMBO);
            combo->setCurrentIndex(combo->findText(QString::fromWCharArray(name)));
            return IDOK;
        };
    };
    const auto script = [](CDialog& d)
    {
        Choose(d, IDC_CHOOSER_LIST, L"screen.uscp");
        return IDOK;
    };
    std::vector<CString> refusals;
    CModalScript modal;
    // The start and timer buttons each open a script chooser and then a method chooser from inside
    // the first answer. The queued answers therefore run in this order: script, OnOpen, script,
    // OnTick.
    modal
        .Then(
            [&](CDialog& d)
            {
                Press(d, IDC_SCREEN_START_BUTTON);
                Press(d, IDC_SCREEN_TIMER_BUTTON);
                // Read after both buttons have returned, so the labels already show what the
                // nested choosers picked; note the two spaces after the colon.
                EXPECT_EQ(Text(d, IDC_SCREEN_START_METHOD), CString(L"Method:  OnOpen"));
                EXPECT_EQ(Text(d, IDC_SCREEN_TIMER_SCRIPT), CString(L"screen.uscp"));
                // Both values lie just outside 2..5000. Each OK is sent as a click message, so the
                // dialog's check runs and, by refusing, keeps the dialog open for the next try.
                for (const wchar_t* period : {L"1", L"5001"})
                {
                    Type(d, IDC_SCREEN_PERIOD, period);
                    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                }
                // Copied now, so the list holds only the two refusals from the tries above.
                refusals = modal.messages;
                Type(d, IDC_SCREEN_PERIOD, L"5000");
                // Saves a picture of the filled dialog to the path the build gives in
                // QYR_SCREEN_SET_PNG.
                EXPECT_TRUE(d.GetWidget()->grab().toImage().save(QStringLiteral(QYR_SCREEN_SET_PNG)));
                return IDOK;
            })
        .Then(script)
        .Then(method(L"OnOpen"))
        .Then(script)
        .Then(method(L"OnTick"));
    Command(view, ID_SCREEN_SETTING);
    // Both refusals give the same range text, one for 1 below the floor and one for 5001 above the
    // ceiling.
    EXPECT_EQ(refusals, std::vector<CString>(2, L"Please enter an integer between 2 and 5000."));
    ScreenProps expected;
    // Only the fields the OK path sets are given. s15002 and s15006 stay empty, and the close
    // choice made later fills s15002.
    expected.s15001 = L"screen.uscp";
    expected.s15003 = L"screen.uscp";
    expected.n15004 = 5000;
    expected.s15005 = L"OnOpen";
    expected.s15007 = L"OnTick";
    EXPECT_EQ(expected, Screen(model));
    EXPECT_TRUE(model->IsModified());

    // Saved and reopened: the same seven.
    const CString path = CString::FromUtf8(m_project + "XdgFiles/Main.xdg");
    // Saved into the project, so the reopened view reads the seven values back from the file.
    ASSERT_TRUE(view->GetDocument()->DoSave(path));
    view->GetDocument()->OnCloseDocument();
    // Lets the messages queued by the close run before the file is opened again.
    AfxPumpMessages();
    CQYRDrawView* again = Open(&path);
    ASSERT_NE(again, nullptr);
    // The same seven values come back after the round trip through the file.
    EXPECT_EQ(expected, Screen(again->GetEditModel()));

    // A close script chosen with its procedure choice cancelled keeps the new script and the old
    // procedure, and marks the screen modified.
    again->GetEditModel()->SetModifiedFlag(FALSE);
    WriteBytes("ScriptFiles/other.uscp", "function Other() {}\n");
    // Two answers are queued: OK on the settings dialog, and other.uscp in the script chooser the
    // close button opens. No answer is queued for the procedure choice that follows.
    CModalScript keep;
    keep.Then(
            [](CDialog& d)
            {
                Press(d, IDC_SCREEN_CLOSE_BUTTON);
                return IDOK;
            })
        .Then(
            [](CDialog& d)
            {
                Choose(d, IDC_CHOOSER_LIST, L"other.uscp");
                return IDOK;
            });
    Command(again, ID_SCREEN_SETTING);
    // Only s15002 changes. s15006 keeps its empty old value even though a new script was chosen.
    expected.s15002 = L"other.uscp";
    EXPECT_EQ(expected, Screen(again->GetEditModel()));
    EXPECT_TRUE(again->GetEditModel()->IsModified());
}

namespace
{
// The colour within a few steps of another, by channel: what the canvas draws, anti-aliasing aside.
bool Near(QRgb a, QRgb b)
{
    // Each channel must differ by less than 24. For example, (10,5,240) against qRgb(0,0,255)
    // differs by 10, 5 and 15 and counts as near, while (30,0,255) does not.
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
           std::abs(qBlue(a) - qBlue(b)) < 24;
}
} // namespace

TEST_F(CEventsTest, ValueChangeTestShowsTheLookOfTheValueThenGivesTheDesignBack)
{
    CQYRDrawView* view = Open();
    ASSERT_NE(view, nullptr);
    CMyExtDataModel* model = view->GetEditModel();
    // A yellow tank with three value ranges; the top one also switches it to its state "HOT".
    CFODrawShape* tank = AddShape(view, L"R", L"Tank", 601, CRect(40, 40, 200, 140));
    ASSERT_NE(tank, nullptr);
    // A yellow fill with brush type 1, so the design picture differs from every colour the value
    // cases expect.
    tank->SetBrushType(1);
    tank->SetBkColor(RGB(255, 255, 0));
    tank->SetStateString(L"HOT$L_W,Tank,7");
    tank->SetValueChangeScript(L"0,30$C_C,Tank,FF0000@31,60$C_C,Tank,00FF00@61,100$C_C,Tank,0000FF#L_S,HOT");
    CFODrawShape* dial = AddShape(view, L"D", L"Dial", 607, CRect(300, 40, 460, 200));
    ASSERT_NE(dial, nullptr);
    // An instrument keeps its control's state in the screen: the test must leave that too.
    CFODrawShape* display = AddShape(view, L"S", L"Display", 633, CRect(40, 240, 240, 320));
    ASSERT_NE(display, nullptr);
    model->SetModifiedFlag(FALSE);
    // Lets the canvas draw the new shapes before the design picture is taken.
    AfxPumpMessages();

    // The model as a save would write it. Comparing these bytes before and after each case shows
    // the test left nothing in the document.
    auto design = [&] { return StoreBytes([&](CArchive& ar) { model->Serialize(ar); }); };
    auto picture = [&] { return view->GetClientWidget()->grab().toImage(); };
    // Crops a shape's snap rectangle, mapped from canvas to client coordinates, out of a client
    // picture.
    auto region = [&](const QImage& image, CFODrawShape* shape)
    {
        const CRect r = shape->GetSnapRect();
        const CPoint tl = view->CanvasToClient(r.TopLeft()), br = view->CanvasToClient(r.BottomRight());
        return image.copy(tl.x, tl.y, br.x - tl.x, br.y - tl.y);
    };
    auto middle = [&](const QImage& image, CFODrawShape* shape)
    {
        const CPoint at = view->CanvasToClient(shape->GetSnapRect().CenterPoint());
        return image.pixel(at.x, at.y);
    };

    struct Case
    {
        const wchar_t* key;
        const char* value;
        CFODrawShape* shape;
        QRgb colour; // at the shape's middle while the test shows; 0 for the dial
        const wchar_t* state;
        int lineWidth;
    };
    // Value 80 falls in the 61,100 range, so the tank shows blue and switches to HOT, whose line
    // width 7 is expected. Values 45 and 10 give green and red, with no state and the default
    // width 1.
    const Case cases[] = {
        {L"Tank", "80", tank, qRgb(0, 0, 255), L"HOT", 7},
        {L"Tank", "45", tank, qRgb(0, 255, 0), L"", 1},
        {L"Tank", "10", tank, qRgb(255, 0, 0), L"", 1},
        {L"Dial", "50", dial, 0, L"", 1},
        {L"Display", "42", display, 0, L"", 1},
    };
    // Snapshots taken before any case; every case is compared with these, not with the case before
    // it.
    const std::vector<BYTE> before = design();
    const QImage designed = picture();
    {
        // OK with no shape chosen is refused, and the dialog stays.
        std::vector<CString> refused;
        // The dialog is answered by clicking its own OK with no shape chosen. The refusal box
        // opens during that click and is recorded, and returning IDCANCEL then ends the dialog.
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                if (r.kind == AfxModalKind::MessageBox)
                    refused.push_back(r.strText);
                else if (r.kind == AfxModalKind::Dialog && r.pDialog)
                    LeftClick(Widget<QAbstractButton>(*r.pDialog, IDOK));
                return r.kind == AfxModalKind::MessageBox ? IDOK : IDCANCEL;
            });
        Command(view, ID_VALUE_TEST);
        // Exactly one refusal, with the text the dialog gives when no shape is chosen.
        EXPECT_EQ(refused, std::vector<CString>{L"Please select one shape for changing!"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        std::vector<CString> messages;
        QImage shown;
        CString state;
        int lineWidth = 0;
        // The note box is up while the test look is on screen, so the picture and the key shape's
        // state are captured there, before the design is given back.
        CModalHookScope hook(
            [&](const AfxModalRequest& r) -> int
            {
                if (r.kind == AfxModalKind::MessageBox)
                {
                    // What the canvas shows while the note is up.
                    messages.push_back(r.strText);
                    shown = picture();
                    // Scans every shape for the case's key and keeps the last match; each key
                    // belongs to only one shape here.
                    for (CFODrawShape* s : *model->GetShapes())
                        if (s->GetKeyId1() == c.key)
                        {
                            state = s->GetStateType();
                            lineWidth = s->GetLineWidth();
                        }
                    return IDOK;
                }
                if (r.kind != AfxModalKind::Dialog || !r.pDialog)
                    return IDCANCEL;
                CDialog& d = *r.pDialog;
                // Picks the shape by its key in the combo, types the value key by key, then clicks
                // OK as a user would.
                auto* combo = Widget<QComboBox>(d, IDC_SHAPE_COMBO);
                combo->setCurrentIndex(combo->findText(QString::fromStdWString(c.key)));
                TypeKeys(Widget<QLineEdit>(d, IDC_TEST_VALUE), QString::fromUtf8(c.value));
                LeftClick(Widget<QAbstractButton>(d, IDOK));
                return IDOK;
            });
        Command(view, ID_VALUE_TEST);
        // Exactly one note per case: a second would mean another box opened before or after the
        // look.
        ASSERT_EQ(messages.size(), 1u) << "one note, after the look is shown";
        EXPECT_TRUE(messages[0].Find(c.key) >= 0) << messages[0].ToUtf8();
        // The note names the key but must not carry the raw state text, whose parts are joined
        // with $.
        EXPECT_LT(messages[0].Find(L'$'), 0) << "no state text: " << messages[0].ToUtf8();
        // Only the tank cases have a colour. qRgb always sets the alpha byte, so 0 can never be a
        // real colour and marks the dial and display cases.
        if (c.colour)
        {
            EXPECT_TRUE(Near(middle(shown, c.shape), c.colour)) << std::hex << middle(shown, c.shape);
            EXPECT_EQ(state, CString(c.state));
            EXPECT_EQ(lineWidth, c.lineWidth);
        }
        else
            EXPECT_NE(region(shown, c.shape), region(designed, c.shape)) << "the needle or the digits moved";
        // Afterwards the design is as it was, on the canvas and in what a save writes.
        AfxPumpMessages();
        // Once the queued messages have run, the shape's region matches the design picture again.
        EXPECT_EQ(region(picture(), c.shape), region(designed, c.shape));
        EXPECT_TRUE(design() == before);
        EXPECT_FALSE(model->IsModified());
        // Checked in every case, so the HOT state set by the first case must be gone by the end of
        // it.
        EXPECT_EQ(tank->GetStateType(), CString());
    }
}

TEST_F(CEventsTest, KeyValuesBrowseTheServersTagsAndSetKey3OfAllSelectedInOneStep)
{
    OpcStandInServers_Register();
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(5);
    struct Case
    {
        const wchar_t* server;
        const char* browser;
        // Control id of the field in the browser dialog where the item is typed.
        int itemEdit;
        const wchar_t* item;
    };
    // The hierarchical server is browsed with the tag browser and the flat test server with the
    // add-item dialog; each case checks which one opens.
    const Case cases[] = {
        {QUENDREL_OPCDASERVER_PROGID, "CTagBrowseDlg", 11011, L"Plant.Area1.Tank1.Level"},
        {QUENDREL_OPCTESTDA10_PROGID, "CAddItemDlg", 12500, L"Ramp"},
    };
    for (const Case& c : cases)
    {
        CQYRDrawView* view = Open();
        ASSERT_NE(view, nullptr);
        CMyExtDataModel* model = view->GetEditModel();
        CFODrawShape* a = AddShape(view, L"A", L"");
        CFODrawShape* b = AddShape(view, L"B", L"");
        // Only A gets the server as key 2. The dialog is expected to show A's server, and B's
        // empty key 2 must stay empty.
        a->SetKeyId2(c.server);
        CFOTypedShapeObList both;
        both.AddTail(a);
        both.AddTail(b);
        view->SelectShapes(both);
        const int steps = model->GetUndoHistory()->GetUndoCount();
        // Compared as std::string because == on two const char* would compare pointers, not text.
        if (c.browser == std::string("CAddItemDlg"))
        {
            // The flat server is not listed among DA 2.0 servers, so its name does not resolve:
            // it is reached through a connection the explorer's server already holds.
            CInfoServer* server = GetExplorerActiveDocument(FALSE)->GetInfoServer();
            server->SetServer(L"", c.server);
            server->SetOPCServerCLSID(CLSID_QuendrelOpcTestDa10);
            ASSERT_TRUE(server->Connect());
        }
        CString browser;
        CModalScript modal;
        modal
            .Then(
                [&](CDialog& d)
                {
                    EXPECT_EQ(Text(d, IDC_KEY_SERVER), CString(c.server));
                    EXPECT_FALSE(d.GetDlgItem(IDC_KEY_PROPERTY)->IsWindowVisible());
                    // Browsing the item opens the second dialog from inside this answer. After it
                    // returns, the item field holds what was typed there.
                    Press(d, IDC_KEY_BROWSE_ITEM);
                    EXPECT_EQ(Text(d, IDC_KEY_ITEM), CString(c.item));
                    return IDOK;
                })
            .Then(
                [&](CDialog& d)
                {
                    // Records which dialog class the browse opened, for the check against
                    // c.browser below.
                    browser = dynamic_cast<CTagBrowseDlg*>(&d) ? L"CTagBrowseDlg"
                              : dynamic_cast<CAddItemDlg*>(&d) ? L"CAddItemDlg"
                                                               : L"?";
                    Type(d, c.itemEdit, c.item);
                    return IDOK;
                });
        Command(view, ID_KEY_VALUE);
        // The key dialog and the browser, and no other dialog.
        EXPECT_EQ(2, modal.opened) << c.browser;
        EXPECT_EQ(CString::FromUtf8(c.browser), browser);
        EXPECT_TRUE(modal.messages.empty()) << c.browser;
        // Both selected shapes get the item as key 3 from one command.
        EXPECT_EQ(CString(c.item), a->GetKeyId3()) << c.browser;
        EXPECT_EQ(CString(c.item), b->GetKeyId3()) << c.browser;
        // Only what changed is written: B keeps its own key 2.
        EXPECT_EQ(CString(L""), b->GetKeyId2()) << c.browser;
        // One undo step covers both shapes.
        EXPECT_EQ(steps + 1, model->GetUndoHistory()->GetUndoCount()) << c.browser;
        // Each case closes its document, so the next case opens a fresh screen with new shapes.
        view->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(1000);
}

// The server "..." lists the stand-in servers in the real chooser; a server chosen there, or typed over
// the keys, is the one the item "..." browses, after the server connected before is dropped.
TEST_F(CEventsTest, KeyValuesChooseAServerAndTheItemBrowseGoesToThatServer)
{
    OpcStandInServers_Register();
    OpcStandIn::Reset();
    OpcStandIn::ListDa10AsDa20(TRUE);
    CInfoServer::SetStatusWaitStep(5);
    // Registers the OPC dialogs, so the server "..." opens the real chooser; SetConnectDialog({})
    // is called at the end.
    COPCDialogs::RegisterDialogs();
    for (const bool choose : {true, false})
    {
        SCOPED_TRACE(choose ? "chosen" : "typed");
        CQYRDrawView* view = Open();
        ASSERT_NE(view, nullptr);
        CFODrawShape* a = AddShape(view, L"A", L"");
        a->SetKeyId2(QUENDREL_OPCDASERVER_PROGID);
        view->SelectShape(a);
        // Connected to the hierarchical server first.
        CInfoServer* server = GetExplorerActiveDocument(FALSE)->GetInfoServer();
        // The explorer's server starts on the hierarchical server, so the later CLSID check proves
        // the browse switched servers.
        server->SetServer(L"", QUENDREL_OPCDASERVER_PROGID);
        ASSERT_TRUE(server->Connect());
        std::vector<CString> listed;
        // The chooser hands back the ProgID of the line alone.
        const CString expectedKey2 = QUENDREL_OPCTESTDA10_PROGID;
        CString browsedServer;
        bool picker = false;
        CModalScript modal;
        modal.Then(
            [&](CDialog& d)
            {
                // Either the chooser fills the server field or the ProgID is typed over it; both
                // must leave the same key 2.
                if (choose)
                    Press(d, IDC_KEY_BROWSE_SERVER);
                else
                    Type(d, IDC_KEY_SERVER, QUENDREL_OPCTESTDA10_PROGID);
                EXPECT_EQ(Text(d, IDC_KEY_SERVER), expectedKey2);
                // The item browse must be enabled once a server is in the field.
                EXPECT_TRUE(d.GetDlgItem(IDC_KEY_BROWSE_ITEM)->IsWindowEnabled());
                Press(d, IDC_KEY_BROWSE_ITEM);
                EXPECT_EQ(Text(d, IDC_KEY_ITEM), CString(L"Ramp"));
                return IDOK;
            });
        // The chooser's answer is queued only in the chosen run. The item picker's answer is
        // therefore second in the typed run and third in the chosen run.
        if (choose)
            modal.Then(
                [&](CDialog& d)
                {
                    auto* chooser = dynamic_cast<CConnectDlg*>(&d);
                    if (!chooser)
                        return IDCANCEL;
                    // Rows of the chooser's server list, checked after the command.
                    listed = Rows(chooser->m_listServers);
                    // One click on the flat server's row, then OK.
                    auto* list = Widget<QListWidget>(d, 12546);
                    for (int i = 0; list && i < list->count(); ++i)
                        if (list->item(i)->text().startsWith(
                                QString::fromWCharArray(QUENDREL_OPCTESTDA10_PROGID)))
                            LeftClick(list->viewport(), list->visualItemRect(list->item(i)).center());
                    Press(d, IDOK);
                    return IDCANCEL;
                });
        modal.Then(
            [&](CDialog& d)
            {
                picker = dynamic_cast<CAddItemDlg*>(&d) != nullptr;
                // Read while the picker is open, so it shows which server the browse used.
                browsedServer = server->GetOPCServerNameOnly();
                EXPECT_TRUE(server->IsConnected());
                // The CLSID is the flat server's, not that of the hierarchical server connected at
                // the start.
                EXPECT_TRUE(IsEqualGUID(server->GetOPCServerCLSID(), CLSID_QuendrelOpcTestDa10));
                Type(d, 12500, L"Ramp");
                return IDOK;
            });
        Command(view, ID_KEY_VALUE);
        if (choose)
        {
            ASSERT_EQ(listed.size(), 2u);
            // Each row starts with the ProgID, two spaces and "("; only the ProgID ends up in key
            // 2.
            EXPECT_EQ(listed[0].Find(QUENDREL_OPCDASERVER_PROGID L"  ("), 0) << listed[0].ToUtf8();
            EXPECT_EQ(listed[1].Find(QUENDREL_OPCTESTDA10_PROGID L"  ("), 0) << listed[1].ToUtf8();
        }
        EXPECT_TRUE(picker) << "the flat server opens the item picker";
        EXPECT_EQ(browsedServer, expectedKey2);
        EXPECT_TRUE(modal.messages.empty());
        EXPECT_EQ(a->GetKeyId2(), expectedKey2);
        EXPECT_EQ(a->GetKeyId3(), CString(L"Ramp"));
        // Closed in each run, so the typed run starts from a fresh screen.
        view->GetDocument()->OnCloseDocument();
        AfxPumpMessages();
    }
    COPCDialogs::SetConnectDialog({});
    OpcStandIn::Reset();
    CInfoServer::SetStatusWaitStep(1000);
}
