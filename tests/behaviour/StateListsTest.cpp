// The list editors of states, value ranges, menu entries and chart lines, and their record
// dialogs, driven offscreen through the modal hook.
#include "StateListsTestSupport.h"

#include "behaviour/EventSetDlgs.h"
#include "behaviour/RealTimeDlgs.h"
#include "behaviour/StateItemDlgs.h"
#include "behaviour/StateSetDlgs.h"
#include "mfc/ListBoxCtl.h"

#include <QImage>
#include <QWidget>

using namespace statetest;

namespace
{
// Collects the text of column nCol for every row of the dialog's list, top to bottom, so that one
// call records the whole list after each click. An empty list gives an empty vector.
std::vector<CString> Column(const CStateListDlg& dlg, int nCol)
{
    std::vector<CString> out;
    for (int i = 0; i < dlg.m_List.GetItemCount(); ++i)
        out.push_back(dlg.m_List.GetItemText(i, nCol));
    return out;
}

// Grabs the dialog's widget as an image and saves it at path. A failed grab or save marks the test
// failed but does not stop it.
void SaveShot(CWnd& wnd, const char* path)
{
    const QImage shot = wnd.GetWidget()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromUtf8(path)));
}
} // namespace

// Each case reads a text into rows at the given level, checks the key of every row, then writes
// the rows back and compares the result with the case's written text, or with the text itself when
// written is null.
TEST(StateListText, TextsComeBackAsTheyWereRead)
{
    struct Case
    {
        StateListLevel level;
        const wchar_t* text;
        std::vector<const wchar_t*> keys;
        // The text written back; null: the text itself.
        const wchar_t* written;
    };
    // Only the first "$" of a record splits key from body: "25,75$a$b" reads as one key "25,75"
    // and writes back unchanged. A lone "@" reads as two empty records. At item level, the key is
    // the part before the first comma, and an item with no comma, such as "X", is its own key.
    const Case cases[] = {
        {StateListLevel::Records, L"", {}, nullptr},
        {StateListLevel::Records,
         L"STATE_0$C_C,A,FF0000#H_H,B@STATE_1$C_C,A,00FF00",
         {L"STATE_0", L"STATE_1"},
         nullptr},
        // Names-only records keep their form; a record with an empty key keeps its "$".
        {StateListLevel::Records, L"Open@Close", {L"", L""}, nullptr},
        {StateListLevel::Records, L"$Open@Close@K$", {L"", L"", L"K"}, nullptr},
        {StateListLevel::Records, L"@", {L"", L""}, nullptr},
        {StateListLevel::Records, L"25,75$a$b", {L"25,75"}, nullptr},
        {StateListLevel::Items, L"C_C,A,FF0000#H_H,B,C", {L"C_C", L"H_H"}, nullptr},
        // Empty items are skipped; an item without its comma is written as read.
        {StateListLevel::Items, L"##L_S,On##X#", {L"L_S", L"X"}, L"L_S,On#X"},
        {StateListLevel::Items, L"F_T,", {L"F_T"}, nullptr},
    };
    for (const Case& c : cases)
    {
        // Rows are read fresh for every case, so one case's rows cannot leak into the next.
        const std::vector<CStateListRow> rows = StateListText::Read(c.text, c.level);
        std::vector<CString> keys;
        for (const CStateListRow& r : rows)
            keys.push_back(r.strKey);
        // The case's text is streamed as UTF-8 so that a failure names the input that broke.
        EXPECT_EQ(keys, std::vector<CString>(c.keys.begin(), c.keys.end())) << CString(c.text).ToUtf8();
        EXPECT_EQ(StateListText::Write(rows, c.level), CString(c.written ? c.written : c.text))
            << CString(c.text).ToUtf8();
    }
    // A row rewritten by a dialog gets its separator.
    std::vector<CStateListRow> rows = StateListText::Read(L"Open@Close", StateListLevel::Records);
    // The second record was read as a name only ("Close", empty key). Replacing it with a row that
    // has both key and body makes Write put "$" between them, while "Open" keeps its bare form.
    rows[1] = {L"Shut", L"C_C,A,FF0000", FALSE};
    EXPECT_EQ(StateListText::Write(rows, StateListLevel::Records), CString(L"Open@Shut$C_C,A,FF0000"));
}

// MoveSelected takes the selection flags, the direction and a swap callback. It updates the flags
// in place and returns an index. Here the callback is applied to the string "abcde", so the string
// shows every swap that was asked for.
TEST(StateListText, UpAndDownMoveSelectedRowsAsBlocks)
{
    struct Case
    {
        const char* selected; // one character per row: 'x' selected
        BOOL bUp;
        const char* order; // the rows' first letters afterwards
        const char* after; // the selection afterwards
        int shown;
    };
    // Worked case "xx.x." up: the block "ab" is at the top and stays put. "d" swaps with "c",
    // giving "abdce", and the selection becomes "xxx..". In each case with a selection, shown is
    // expected to be 0 moving up and 4 moving down; with nothing selected it is -1.
    const Case cases[] = {
        {"x....", TRUE, "abcde", "x....", 0}, // the first row cannot go up
        {"xx...", TRUE, "abcde", "xx...", 0}, // nor a block at the top
        {"xx.x.", TRUE, "abdce", "xxx..", 0}, // the block stays, the row below it joins it
        {".x.x.", TRUE, "badce", "x.x..", 0},  {".xx..", TRUE, "bcade", "xx...", 0}, // two rows move together
        {"....x", FALSE, "abcde", "....x", 4}, // the last row cannot go down
        {"...xx", FALSE, "abcde", "...xx", 4}, // nor the two bottom rows
        {"x.x.x", FALSE, "badce", ".x.xx", 4}, {".....", TRUE, "abcde", ".....", -1},
    };
    for (const Case& c : cases)
    {
        std::string order = "abcde";
        std::vector<bool> selected;
        for (const char* p = c.selected; *p; ++p)
            selected.push_back(*p == 'x');
        // The swap indices are row positions, and size_t casts them for string indexing. The
        // selection vector is read back afterwards because MoveSelected rewrites it.
        const int shown = StateListText::MoveSelected(
            selected, c.bUp, [&](int a, int b) { std::swap(order[size_t(a)], order[size_t(b)]); });
        std::string after;
        for (bool s : selected)
            after += s ? 'x' : '.';
        EXPECT_EQ(order, c.order) << c.selected << (c.bUp ? " up" : " down");
        EXPECT_EQ(after, c.after) << c.selected;
        EXPECT_EQ(shown, c.shown) << c.selected;
    }
}

// The last record, "Open", is a name only, so its key is empty and its row shows an empty first
// column. The script records the names after opening, after moving and after removing.
TEST_F(CStateListTest, StateListMovesRemovesAndRebuildsTheStateString)
{
    CStateSetDlg dlg;
    dlg.m_strState = L"S0$C_C,A,FF0000@S1$C_C,A,00FF00@S2$H_H,B@Open";
    CDialogScript script;
    std::vector<std::vector<CString>> seen;
    CString shown;
    script.onDialog = [&](CDialog& d) -> int
    {
        auto& s = static_cast<CStateSetDlg&>(d);
        seen.push_back(Column(s, 0));
        // Two rows up together: names and bodies stay paired.
        s.SelectRow(1);
        s.SelectRow(2);
        // Rows 1 and 2 (S1, S2) move up as one block past S0. The body check on row 0 proves that
        // S1's body moved with its name.
        Click(s, 1028);
        seen.push_back(Column(s, 0));
        EXPECT_EQ(s.m_List.GetItemText(0, 1), CString(L"C_C,A,00FF00"));
        // Remove takes the first selected row only.
        Click(s, 1042);
        seen.push_back(Column(s, 0));
        // The text box shows the state string rebuilt from the list as it now stands: S2, then S0,
        // then the bare "Open".
        s.GetDlgItemText(1062, shown);
        // What is typed into the text box is not read back.
        s.SetDlgItemText(1062, L"typed");
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::vector<std::vector<CString>> expected = {
        {L"S0", L"S1", L"S2", L""}, {L"S1", L"S2", L"S0", L""}, {L"S2", L"S0", L""}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(script.messages, std::vector<CString>{L"Do you really need to remove this state value item?"});
    EXPECT_EQ(shown, CString(L"S2$H_H,B@S0$C_C,A,FF0000@Open"));
    EXPECT_EQ(dlg.m_strState, shown);
}

// Three paths must leave m_strState untouched: Remove answered No, All answered No, and All
// answered Yes followed by Cancel. The last one shows that changes reach m_strState only through
// OK.
TEST_F(CStateListTest, CancelAndRefusedQuestionsWriteNothing)
{
    const CString text = L"S0$C_C,A,FF0000@S1$H_H,B";
    struct Case
    {
        int button;
        int answer;
        int result;
    };
    // Remove and All answered No, then OK; All answered Yes, then Cancel.
    const Case cases[] = {{1042, IDNO, IDOK}, {1047, IDNO, IDOK}, {1047, IDYES, IDCANCEL}};
    for (const Case& c : cases)
    {
        CStateSetDlg dlg;
        dlg.m_strState = text;
        CDialogScript script;
        // The reply given to the confirmation question raised by the button.
        script.answer = c.answer;
        script.onDialog = [&](CDialog& d) -> int
        {
            auto& s = static_cast<CStateSetDlg&>(d);
            s.SelectRow(0);
            Click(s, c.button);
            return c.result;
        };
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(dlg.m_strState, text) << c.button;
    }
    // All with Yes empties the text, the list and the text box.
    CStateSetDlg dlg;
    dlg.m_strState = text;
    CDialogScript script;
    // Starts non-empty so that the IsEmpty check below proves the text box was read and found
    // cleared.
    CString shown = L"x";
    script.onDialog = [&](CDialog& d) -> int
    {
        Click(d, 1047);
        d.GetDlgItemText(1062, shown);
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(script.messages,
              std::vector<CString>{L"Do you really need to remove ALL these state value items?"});
    EXPECT_TRUE(dlg.m_strState.IsEmpty());
    EXPECT_TRUE(shown.IsEmpty());
}

// Each case builds a record dialog, fills it in, then presses OK. The dialog is expected to
// refuse: show exactly one message and put the focus on the offending control. The script then
// ends the dialog with IDCANCEL, so nothing is written.
TEST_F(CStateListTest, RecordDialogsRefuseWithMessageAndFocusAndWriteNothing)
{
    struct Case
    {
        const char* what;
        std::function<CDialog*()> make;
        // Worked on the open dialog before OK.
        std::function<void(CDialog&)> work;
        const wchar_t* message;
        int focus;
    };
    // Builds a state dialog in which STATE_0 and Run are already taken. The opening name equals
    // the given name, so an edit starts from the state's own name.
    auto state = [](const wchar_t* name, BOOL bEdit, const wchar_t* items)
    {
        return [=]() -> CDialog*
        {
            auto* d = new CSubOptionStateDlg;
            d->m_arUsedNames.Add(L"STATE_0");
            d->m_arUsedNames.Add(L"Run");
            d->m_strStateName = name;
            d->m_strOpeningName = name;
            d->m_bEdit = bEdit;
            d->m_strItemText = items;
            return d;
        };
    };
    auto typeName = [](const wchar_t* name) { return [=](CDialog& d) { d.SetDlgItemText(1035, name); }; };
    // Builds a range dialog whose used keys are "25,75" and "10,90", the form "lower,upper" that a
    // range record keys on.
    auto range = [](BOOL bEdit, double lo, double hi, const wchar_t* items)
    {
        return [=]() -> CDialog*
        {
            auto* d = new CValueSubStateDlg;
            d->m_arUsedRanges.Add(L"25,75");
            d->m_arUsedRanges.Add(L"10,90");
            d->m_bEdit = bEdit;
            d->m_dLower = lo;
            d->m_dUpper = hi;
            d->m_strItemText = items;
            return d;
        };
    };
    // Pairs a factory for a line dialog, where the id Flow is taken, with a step that types the id
    // and the maximum.
    auto line = [](const wchar_t* id, const wchar_t* max)
    {
        return std::make_pair(
            []() -> CDialog*
            {
                auto* d = new CRealTimeSubDlg;
                d->m_arUsedIds.Add(L"Flow");
                return d;
            },
            [=](CDialog& d)
            {
                d.SetDlgItemText(1035, id);
                d.SetDlgItemText(1225, max);
            });
    };
    const wchar_t* used = L"This state index value already been used, please enter a new one and try again!";
    const wchar_t* noItem = L"You must add at least one state for this option!";
    const wchar_t* badName = L"A state name cannot hold @ or $, please enter another one and try again!";
    const wchar_t* badId = L"A line id cannot hold @, $ or a comma, please enter another one and try again!";
    // "State without items" types the state's own name while editing, so the only refusal left is
    // the empty item list. "Range moved onto a used key" sets bounds 10 and 90, which match a used
    // key.
    std::vector<Case> cases = {
        {"new state under a used name", state(L"", FALSE, L"C_C,A,FF0000"), typeName(L"Run"), used, 1035},
        {"state renamed to a used name", state(L"Stop", TRUE, L"C_C,A,FF0000"), typeName(L"Run"), used, 1035},
        {"state without items", state(L"Stop", TRUE, L""), typeName(L"Stop"), noItem, 1035},
        {"state name with @", state(L"Stop", TRUE, L"C_C,A,FF0000"), typeName(L"a@b"), badName, 1035},
        {"state name with $", state(L"Stop", TRUE, L"C_C,A,FF0000"), typeName(L"a$b"), badName, 1035},
        {"new range on a used key", range(FALSE, 25, 75, L"C_C,A,FF0000"), [](CDialog&) {}, used, 1035},
        {"range moved onto a used key", range(TRUE, 30, 70, L"C_C,A,FF0000"),
         [](CDialog& d) { static_cast<CValueSubStateDlg&>(d).SetBounds(10, 90); }, used, 1035},
        {"range without items", range(FALSE, 30, 70, L""), [](CDialog&) {}, noItem, 1035},
    };
    // A comma, "@" or "$" in a line id each give the same refusal; the id Flow is refused as
    // already used.
    for (auto [id, msg] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"a,b", badId},
             {L"a@b", badId},
             {L"a$b", badId},
             {L"Flow", L"This line id already been used, please enter a new one and try again!"}})
    {
        auto [make, work] = line(id, L"100");
        cases.push_back({"line id", make, work, msg, 1035});
    }
    // The parameter ends the line's record: a separator in it is refused too ("$", which names the
    // system variables, is not one there).
    const wchar_t* badParam =
        L"A parameter name cannot hold @ or a comma, please choose another one and try again!";
    // Each parameter holds "@" or a comma. "$p,q" is refused for its comma only, and focus goes to
    // the parameter box 1025 rather than the id box.
    for (const wchar_t* param : {L"#a,b", L"@x@y", L"$p,q"})
        cases.push_back({"line parameter", []() -> CDialog* { return new CRealTimeSubDlg; },
                         [=](CDialog& d) { d.SetDlgItemText(1025, param); }, badParam, 1025});
    for (const Case& c : cases)
    {
        // The factory allocates with new; the unique_ptr owns the dialog and frees it at the end
        // of each case.
        std::unique_ptr<CDialog> dlg(c.make());
        CString itemsBefore;
        CDialogScript script;
        int focus = -1;
        script.onDialog = [&](CDialog& d) -> int
        {
            c.work(d);
            // The refused OK leaves the dialog open, which is why the focus can still be read and
            // why the script must close it itself.
            Click(d, IDOK);
            // Read straight after the refusal, before anything else can move the focus.
            focus = FocusId(d);
            return IDCANCEL;
        };
        EXPECT_EQ(dlg->DoModal(), IDCANCEL) << c.what;
        EXPECT_EQ(script.messages, std::vector<CString>{c.message}) << c.what;
        EXPECT_EQ(focus, c.focus) << c.what;
    }
    // The line dialog's range checks are the framework's.
    for (const wchar_t* max : {L"5", L"2500"})
    {
        // Both maxima, 5 and 2500, are refused by the framework's own check with one message. The
        // dialog ends with IDCANCEL even though the script returned IDOK, and m_strBody keeps its
        // initial "LINE_0".
        CRealTimeSubDlg dlg;
        CDialogScript script;
        script.onDialog = [&](CDialog& d) -> int
        {
            d.SetDlgItemText(1225, max);
            return IDOK;
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << CString(max).ToUtf8();
        EXPECT_EQ(script.messages.size(), 1u);
        EXPECT_EQ(dlg.m_strBody, CString(L"LINE_0"));
    }
}

// A new state is proposed the lowest free STATE_n: with STATE_0 and STATE_2 used, that is STATE_1.
// An edited state keeps its own name, even though it is among the used ones.
TEST_F(CStateListTest, StateDialogProposesTheNextFreeNameAndKeepsItsOwnOnEdit)
{
    struct Case
    {
        std::vector<const wchar_t*> used;
        BOOL bEdit;
        const wchar_t* name;
        const wchar_t* proposed;
        int result;
    };
    const Case cases[] = {
        {{}, FALSE, L"", L"STATE_0", IDOK},
        {{L"STATE_0", L"STATE_2"}, FALSE, L"", L"STATE_1", IDOK},
        // Editing keeps the state's own name, even though it is among the used ones.
        {{L"Run", L"Stop"}, TRUE, L"Run", L"Run", IDOK},
    };
    for (const Case& c : cases)
    {
        CSubOptionStateDlg dlg;
        for (const wchar_t* u : c.used)
            dlg.m_arUsedNames.Add(u);
        dlg.m_bEdit = c.bEdit;
        dlg.m_strStateName = c.name;
        // Empty items between the "#" separators are dropped on OK, giving "C_C,A,FF0000#H_H,B,C".
        dlg.m_strItemText = L"##C_C,A,FF0000##H_H,B,C#";
        CDialogScript script;
        CString proposed;
        script.onDialog = [&](CDialog& d) -> int
        {
            d.GetDlgItemText(1035, proposed);
            return IDOK;
        };
        EXPECT_EQ(dlg.DoModal(), c.result);
        EXPECT_EQ(proposed, CString(c.proposed));
        EXPECT_EQ(dlg.m_strStateName, CString(c.proposed));
        EXPECT_EQ(dlg.m_strItemText, CString(L"C_C,A,FF0000#H_H,B,C"));
        EXPECT_TRUE(script.messages.empty());
    }
}

// Each click on 1041 opens a line dialog, which the same script handles in its first branch. The
// first line keeps its defaults and is stored as "Chart$FF0000,0,100,Chart,No". The second is
// stored with its id, colour, 20, 80, id again and "#Level".
TEST_F(CStateListTest, ChartLinesAreBuiltInTheBuilder)
{
    CRealTimeSetDlg dlg;
    dlg.m_dMin = 0;
    dlg.m_dMax = 100;
    CDialogScript script;
    int depth = 0;
    int lines = 0;
    script.onDialog = [&](CDialog& d) -> int
    {
        if (auto* line = dynamic_cast<CRealTimeSubDlg*>(&d))
        {
            // The first line keeps its defaults; the second is green over 20 to 80 on #Level.
            if (lines++ == 0)
                return IDOK;
            line->SetDlgItemText(1035, L"Level");
            line->SetDlgItemText(1224, L"20");
            line->SetDlgItemText(1225, L"80");
            line->SetDlgItemText(1025, L"#Level");
            line->m_btnColor.SetColor(RGB(0, 255, 0));
            return IDOK;
        }
        ++depth;
        Click(d, 1041);
        Click(d, 1041);
        // The builder's maximum, typed here, comes back in m_dMax as 250.
        d.SetDlgItemText(1119, L"250");
        // Saved while the builder still shows both lines.
        SaveShot(d, QYR_CHART_BUILDER_PNG);
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strLines, CString(L"Chart$FF0000,0,100,Chart,No@Level$00FF00,20,80,Level,#Level"));
    EXPECT_EQ(dlg.m_dMax, 250.0);

    // A second line may not take the first one's id; editing a line keeps its own.
    CRealTimeSetDlg again;
    again.m_strLines = dlg.m_strLines;
    CDialogScript second;
    second.onDialog = [&](CDialog& d) -> int
    {
        if (auto* line = dynamic_cast<CRealTimeSubDlg*>(&d))
        {
            CString id;
            line->GetDlgItemText(1035, id);
            EXPECT_EQ(id, CString(L"Level"));
            line->SetDlgItemText(1224, L"30");
            return IDOK;
        }
        auto& s = static_cast<CRealTimeSetDlg&>(d);
        s.SelectRow(1);
        s.EditSelected();
        return IDOK;
    };
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.m_strLines, CString(L"Chart$FF0000,0,100,Chart,No@Level$00FF00,30,80,Level,#Level"));
}

// The body has three fields, fewer than a full line. The dialog ignores all of them, shows every
// default with a red colour, and OK writes a full default record, so the given colour and bounds
// are lost.
TEST_F(CStateListTest, ALineWithTooFewFieldsOpensWithDefaults)
{
    CRealTimeSubDlg dlg;
    dlg.m_bEdit = TRUE;
    dlg.m_strBody = L"00FF00,5,50";
    CDialogScript script;
    std::vector<CString> shown;
    COLORREF colour = 0;
    script.onDialog = [&](CDialog& d) -> int
    {
        for (int id : {1035, 1224, 1225, 1025})
        {
            CString text;
            d.GetDlgItemText(id, text);
            shown.push_back(text);
        }
        colour = static_cast<CRealTimeSubDlg&>(d).m_btnColor.GetColor();
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<CString>{L"Chart", L"0", L"100", L"No"}));
    EXPECT_EQ(colour, RGB(255, 0, 0));
    EXPECT_EQ(dlg.m_strBody, CString(L"FF0000,0,100,Chart,No"));
}

// The range on row 1, "50,100", is opened after the maximum has dropped to 50. The range dialog's
// fields show the clamped key "50,50", a lower limit of 0, and 50 for the maximum and both bounds.
TEST_F(CStateListTest, ValueRangesListAndTheRangeDialogShowsItsBounds)
{
    CValueStateMgrDlg dlg;
    dlg.m_strValueState = L"0,50$C_C,A,00FF00@50,100$C_C,A,FF0000";
    dlg.m_arChildNames.Add(L"A");
    CDialogScript script;
    std::vector<CString> rangeShown;
    BOOL linkEnabled = TRUE;
    script.onDialog = [&](CDialog& d) -> int
    {
        if (auto* range = dynamic_cast<CValueSubStateDlg*>(&d))
        {
            for (int id : {1035, 1072, 1119, 1089, 1096})
            {
                CString text;
                range->GetDlgItemText(id, text);
                rangeShown.push_back(text);
            }
            linkEnabled = range->GetDlgItem(1222)->IsWindowEnabled();
            SaveShot(*range, QYR_VALUE_RANGE_PNG);
            return IDOK;
        }
        auto& s = static_cast<CValueStateMgrDlg&>(d);
        SaveShot(s, QYR_VALUE_BUILDER_PNG);
        // The maximum typed is the one the next range dialog gets, once the edit loses the focus.
        s.SetDlgItemText(1119, L"50");
        // The notification is sent by hand so the dialog takes the typed maximum, which it reads
        // only when the edit loses the focus.
        s.SendMessage(WM_COMMAND, MAKEWPARAM(1119, EN_KILLFOCUS), LPARAM(s.GetDlgItem(1119)->GetSafeHwnd()));
        s.SelectRow(1);
        s.EditSelected();
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The slider keeps the chosen range inside its limits, so 50,100 opened under the new maximum
    // of 50 is shown, and comes back, as 50,50.
    EXPECT_EQ(rangeShown, (std::vector<CString>{L"50,50", L"0", L"50", L"50", L"50"}));
    // The link control 1222 is expected disabled in the range dialog here.
    EXPECT_FALSE(linkEnabled);
    EXPECT_EQ(dlg.m_dMax, 50.0);
    EXPECT_EQ(dlg.m_strValueState, CString(L"0,50$C_C,A,00FF00@50,50$C_C,A,FF0000"));
}

// The first dialog opens the entry with its leading spaces, then is cancelled. After row 0 is
// deselected, the add button opens a new entry, which is proposed STATE_0 with an empty parameter.
// On OK the first name is written trimmed, and the new entry's empty parameter is written as
// "None".
TEST_F(CStateListTest, MenuEntriesAreStoredWithNoneAndTheTextIsTrimmed)
{
    CMenuEditorDlg dlg;
    dlg.m_strState = L"  Run$18#Main.uscp";
    CDialogScript script;
    std::vector<CString> opened;
    script.onDialog = [&](CDialog& d) -> int
    {
        if (auto* item = dynamic_cast<CEFSubMenuSetDlg*>(&d))
        {
            CString id, param;
            item->GetDlgItemText(1035, id);
            item->GetDlgItemText(1011, param);
            opened.push_back(id + L"|" + param);
            if (opened.size() == 1)
                return IDCANCEL; // the edited entry stays as it was
            // A new entry printing the document, with no parameter.
            item->SetDlgItemText(1035, L"Print");
            auto* actions = static_cast<CListBox*>(item->GetDlgItem(1037));
            actions->SetCurSel(actions->FindStringExact(-1, L"Print Document"));
            // The list selection is changed in code, so its change notice is sent explicitly for
            // the dialog to react to the chosen action.
            item->SendMessage(WM_COMMAND, MAKEWPARAM(1037, LBN_SELCHANGE), LPARAM(actions->GetSafeHwnd()));
            return IDOK;
        }
        auto& s = static_cast<CMenuEditorDlg&>(d);
        s.SelectRow(0);
        s.EditSelected();
        s.SelectRow(0, FALSE);
        Click(s, 1041);
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(opened, (std::vector<CString>{L"  Run|Main.uscp", L"STATE_0|"}));
    EXPECT_EQ(dlg.m_strState, CString(L"Run$18#Main.uscp@Print$6#None"));
}

// The menu editor's All asks its own question (a string of its own, apart from the menu command
// ids) and, answered Yes, empties the menu.
TEST_F(CStateListTest, TheMenuEditorsAllAsksBeforeItEmptiesTheMenu)
{
    // The question is recorded, and with the script's default answer the whole menu string is
    // emptied.
    CMenuEditorDlg dlg;
    dlg.m_strState = L"Run$18#Main.uscp@Print$6#None";
    CDialogScript script;
    script.onDialog = [&](CDialog& d) -> int
    {
        Click(d, 1047);
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(script.messages,
              std::vector<CString>{L"Do you really need to remove ALL these state value items?"});
    EXPECT_TRUE(dlg.m_strState.IsEmpty());
}

// The body holds 200 items joined by "#", 3399 characters in all: 16 for the first item and 17 for
// each of the other 199. Moving S1 up must carry that whole body, not a row's truncated text.
TEST_F(CStateListTest, LongRecordsComeBackWhole)
{
    // A state with many items: longer than a list row's text buffer.
    CString body;
    for (int i = 0; i < 200; ++i)
        body += i ? L"#C_C,Shape,00FF00" : L"C_C,Shape,00FF00";
    CStateSetDlg dlg;
    dlg.m_strState = L"S0$C_C,A,FF0000@S1$" + body;
    CDialogScript script;
    script.onDialog = [&](CDialog& d) -> int
    {
        auto& s = static_cast<CStateSetDlg&>(d);
        s.SelectRow(1);
        s.MoveUp();
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strState, L"S1$" + body + L"@S0$C_C,A,FF0000");
}

// An entry running a procedure keeps its procedure after its script: reopened, the entry shows it,
// and OK writes the entry back as it was.
TEST_F(CStateListTest, AProcedureEntryReopensWithItsProcedure)
{
    // The record keeps a procedure after its script. The dialog shows the script in 1011 and
    // "Method:OnRun" in 1075, and OK writes the record back unchanged.
    CMenuEditorDlg dlg;
    dlg.m_strState = L"Run$18#Main.uscp#OnRun";
    CDialogScript script;
    CString shown;
    script.onDialog = [&](CDialog& d) -> int
    {
        if (dynamic_cast<CEFSubMenuSetDlg*>(&d))
        {
            CString param;
            d.GetDlgItemText(1011, param);
            d.GetDlgItemText(1075, shown);
            shown = param + L"|" + shown;
            return IDOK;
        }
        auto& s = static_cast<CMenuEditorDlg&>(d);
        s.SelectRow(0);
        s.EditSelected();
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(CString(L"Main.uscp|Method:OnRun"), shown);
    EXPECT_EQ(CString(L"Run$18#Main.uscp#OnRun"), dlg.m_strState);
}
