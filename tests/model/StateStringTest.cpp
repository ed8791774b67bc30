// The state string: records, items and fields read and joined, colours, range keys, menu bodies,
// new state names, and the runtime's True/False choice.
#include "figkit/FODrawShape.h"
#include "model/StateString.h"

#include <gtest/gtest.h>

using namespace StateString;

// The table drives SplitRecords: records are separated by "@", and each record's key ends at its
// first "$", with the rest of the record kept as its body.
TEST(StateString, RecordsCutAtTheFirstDollarAndJoinBack)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> records;
    };
    const Case cases[] = {
        {L"", {}},
        {L"STATE_0$C_C,A,FF0000#H_H,B@STATE_1$C_C,A,00FF00",
         {{L"STATE_0", L"C_C,A,FF0000#H_H,B"}, {L"STATE_1", L"C_C,A,00FF00"}}},
        // A value-range key holds a comma and stays whole.
        {L"25,75$L_S,True", {{L"25,75", L"L_S,True"}}},
        // A names-only record has an empty key and the whole record as body.
        {L"Open@Close", {{L"", L"Open"}, {L"", L"Close"}}},
        // Only the first "$" cuts.
        {L"A$B$C", {{L"A", L"B$C"}}},
    };
    for (const Case& c : cases)
    {
        const std::vector<Record> records = SplitRecords(c.text);
        // ASSERT stops this case before the loop indexes past a short result, and the input text,
        // converted to UTF-8, names the failing case.
        ASSERT_EQ(records.size(), c.records.size()) << CString(c.text).ToUtf8();
        for (size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(records[i].strKey, CString(c.records[i].first));
            EXPECT_EQ(records[i].strBody, CString(c.records[i].second));
        }
        // Records that had a key join back to the same text.
        if (!records.empty() && !records[0].strKey.IsEmpty())
        {
            // The condition above skips the empty text and "Open@Close", so only the three keyed
            // cases are joined again; "A$B$C" comes back whole because its body "B$C" keeps the
            // second "$".
            EXPECT_EQ(JoinRecords(records), CString(c.text));
        }
    }
    // A single record joins as key, "$" and body with no "@", and an empty list joins to an empty
    // string.
    EXPECT_EQ(JoinRecords({{L"S", L"C_C,A,FF0000"}}), CString(L"S$C_C,A,FF0000"));
    EXPECT_EQ(JoinRecords({}), CString());
}

TEST(StateString, ItemsSkipEmptyPiecesAndValuesKeepTheirCommas)
{
    // The leading, doubled and trailing "#" give empty pieces that SplitItems drops, leaving three
    // items. Each item's code ends at its first comma and everything after it, further commas
    // included, is the value.
    const std::vector<Item> items = SplitItems(L"#C_C,A,FF8000##H_H,A,B,C#L_S#");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].strCode, CString(L"C_C"));
    EXPECT_EQ(items[0].strValue, CString(L"A,FF8000"));
    EXPECT_EQ(items[1].strCode, CString(L"H_H"));
    EXPECT_EQ(items[1].strValue, CString(L"A,B,C"));
    // SplitFields then breaks a value at every comma, so "A,B,C" gives three fields.
    EXPECT_EQ(SplitFields(items[1].strValue), (std::vector<CString>{L"A", L"B", L"C"}));
    EXPECT_EQ(items[2].strCode, CString(L"L_S"));
    // "L_S" has no comma, so its value is empty rather than missing.
    EXPECT_TRUE(items[2].strValue.IsEmpty());

    // JoinFields and JoinItems reverse the splits: fields are joined by commas, code and value by
    // one comma, and items by "#".
    EXPECT_EQ(JoinItems({{L"H_H", JoinFields({L"A", L"B", L"C"})}}), CString(L"H_H,A,B,C"));
    EXPECT_EQ(JoinItems({{L"C_C", L"A,FF0000"}, {L"L_W", L"A,3"}}), CString(L"C_C,A,FF0000#L_W,A,3"));
    EXPECT_EQ(JoinItems({}), CString());
}

TEST(StateString, ColoursRangeKeysAndMenuBodies)
{
    struct ColourCase
    {
        COLORREF cr;
        const wchar_t* text;
    };
    // FormatColor writes red, green and blue as two upper-case hex digits each, so RGB(255, 128,
    // 0) gives "FF8000".
    const ColourCase colours[] = {
        {RGB(255, 128, 0), L"FF8000"}, {RGB(255, 255, 255), L"FFFFFF"}, {0, L"000000"}};
    for (const ColourCase& c : colours)
    {
        EXPECT_EQ(FormatColor(c.cr), CString(c.text));
        // back starts at 1, not 0, so that a parse which never wrote it would still fail the black
        // case.
        COLORREF back = 1;
        ASSERT_TRUE(ParseColor(c.text, back));
        EXPECT_EQ(back, c.cr);
    }
    for (const wchar_t* bad : {L"", L"FF80", L"GG0000", L"FF00001"})
    {
        // Every bad text must return false and leave the output at 7; the texts cover empty,
        // short, non-hex and seven-digit input.
        COLORREF untouched = 7;
        EXPECT_FALSE(ParseColor(bad, untouched)) << CString(bad).ToUtf8();
        EXPECT_EQ(untouched, 7u);
    }

    // Whole numbers are written without decimals, giving "25,75" rather than a longer form.
    EXPECT_EQ(FormatRangeKey(25.0, 75.0), CString(L"25,75"));
    double lo = 0, hi = 0;
    ASSERT_TRUE(ParseRangeKey(L"25,75", lo, hi));
    EXPECT_EQ(lo, 25.0);
    EXPECT_EQ(hi, 75.0);
    // A key without a comma, or with parts that are not numbers, is refused.
    EXPECT_FALSE(ParseRangeKey(L"25", lo, hi));
    EXPECT_FALSE(ParseRangeKey(L"a,b", lo, hi));

    // The event name is trimmed, and a blank name is written as "None".
    EXPECT_EQ(FormatMenuBody(5, L"  Main.xdg "), CString(L"5#Main.xdg"));
    EXPECT_EQ(FormatMenuBody(0, L"   "), CString(L"0#None"));
    // type starts at 99 so that a parse which did not set it would show.
    UINT type = 99;
    CString event;
    ParseMenuBody(L"18#Start", type, event);
    EXPECT_EQ(type, 18u);
    EXPECT_EQ(event, CString(L"Start"));
}

TEST(StateString, NextFreeStateNameTakesTheFirstGap)
{
    // The result is the lowest STATE_n whose name is not taken: with STATE_0 and STATE_2 present
    // it is STATE_1, and with 0 to 2 all present it is STATE_3.
    EXPECT_EQ(NextFreeStateName({}), CString(L"STATE_0"));
    EXPECT_EQ(NextFreeStateName({L"STATE_0", L"STATE_2"}), CString(L"STATE_1"));
    EXPECT_EQ(NextFreeStateName({L"STATE_1"}), CString(L"STATE_0"));
    EXPECT_EQ(NextFreeStateName({L"STATE_0", L"STATE_1", L"STATE_2"}), CString(L"STATE_3"));
}

TEST(StateString, RuntimePicksTrueOrFalseOnlyWithTwoOrMoreStates)
{
    struct Case
    {
        const wchar_t* states;
        BOOL on;
        BOOL handled;
        const wchar_t* type;
    };
    // With two states, on TRUE selects the "True" state and FALSE selects "False". With one state
    // or none, the call returns FALSE and the state type is left alone.
    const Case cases[] = {
        {L"True$C_C,A,00FF00@False$C_C,A,FF0000", TRUE, TRUE, L"True"},
        {L"True$C_C,A,00FF00@False$C_C,A,FF0000", FALSE, TRUE, L"False"},
        {L"Only$C_C,A,00FF00", TRUE, FALSE, L"before"},
        {L"", TRUE, FALSE, L"before"},
    };
    for (const Case& c : cases)
    {
        CFODrawShape shape;
        shape.SetStateString(c.states);
        // The type is set to "before" so that an unchanged type can be told apart from a chosen
        // one.
        shape.SetStateType(L"before");
        EXPECT_EQ(SelectTrueFalseState(&shape, c.on), c.handled) << CString(c.states).ToUtf8();
        EXPECT_EQ(shape.GetStateType(), CString(c.type));
    }
    // A null shape is refused with FALSE.
    EXPECT_FALSE(SelectTrueFalseState(nullptr, TRUE));
}
