#include "FigkitTestSupport.h"

#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FORectShape.h"
#include "figkit/FOShapePtr.h"
#include "figkit/FOShapeState.h"
#include "figkit/FOStateText.h"
#include "mfc/Dc.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace figkit_test;

namespace
{
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;   // "FF0000"
constexpr COLORREF kGreen = 0x00FF00; // "00FF00"
constexpr COLORREF kBlue = 0xFF0000;  // "0000FF"

CFODrawShape* MakeRect(const wchar_t* key1, int x)
{
    auto* rect = new CFORectShape;
    CRect rc(x, 0, x + 20, 20);
    rect->Create(rc);
    rect->SetKeyId1(key1);
    rect->SetBkColor(kWhite);
    rect->SetLineColor(kBlack);
    rect->SetFontColor(kBlack);
    rect->SetPatternColor(kBlack);
    rect->SetLineWidth(1);
    rect->SetBrushType(1);
    return rect;
}

// A composite "M" holding the children A, B and C, in a running screen.
struct Screen
{
    CFODataModel model;
    CFOCompositeShape* comp = new CFOCompositeShape;
    Screen()
    {
        comp->SetKeyId1(L"M");
        comp->AddShape(MakeRect(L"A", 0));
        comp->AddShape(MakeRect(L"B", 30));
        comp->AddShape(MakeRect(L"C", 60));
        comp->SetBkColor(kWhite);
        model.InsertShape(comp);
        model.SetDesignMode(FALSE);
    }
    CFODrawShape* Child(const wchar_t* key) const { return comp->FindShapeWithKey1(key); }
};

// Steps: "S:name" makes a state current, "V:number" hands a value to the composite.
void RunSteps(Screen& s, const std::wstring& steps)
{
    size_t at = 0;
    while (at < steps.size())
    {
        size_t end = steps.find(L';', at);
        if (end == std::wstring::npos)
            end = steps.size();
        const std::wstring step = steps.substr(at, end - at);
        if (step.rfind(L"S:", 0) == 0)
            s.comp->SetStateType(CString(step.substr(2).c_str()));
        else if (step.rfind(L"V:", 0) == 0)
        {
            const double v = std::stod(step.substr(2));
            s.comp->SetCurrentValue(v);
            FOApplyShapeValue(s.comp, v);
        }
        at = end + 1;
    }
}

struct Case
{
    const wchar_t* states;
    const wchar_t* ranges;
    const wchar_t* steps;
    const wchar_t* state; // expected current state
    COLORREF aFill;
    int aWidth;
    BOOL bVisible;
    COLORREF cLine;
    COLORREF selfFill;
};

const wchar_t* const kTwoStates = L"STATE_0$C_C,A,FF0000#H_H,B@STATE_1$C_C,A,00FF00#L_W,A,5";
const wchar_t* const kThreeRanges = L"0,10$C_C,A,0000FF@11,50$L_S,STATE_0@51,100$L_C,C,FF0000#C_C,,00FF00";

const Case kCases[] = {
    // A state's actions; the next state undoes what the first changed and applies its own.
    {kTwoStates, L"", L"S:STATE_0", L"STATE_0", kRed, 1, FALSE, kBlack, kWhite},
    {kTwoStates, L"", L"S:STATE_0;S:STATE_1", L"STATE_1", kGreen, 5, TRUE, kBlack, kWhite},
    // A state the text does not name: everything as designed.
    {kTwoStates, L"", L"S:STATE_1;S:NOPE", L"NOPE", kWhite, 1, TRUE, kBlack, kWhite},
    // Value ranges: bounds included; the first range in list order wins.
    {kTwoStates, kThreeRanges, L"V:0", L"", kBlue, 1, TRUE, kBlack, kWhite},
    {kTwoStates, kThreeRanges, L"V:10", L"", kBlue, 1, TRUE, kBlack, kWhite},
    {kTwoStates, kThreeRanges, L"V:11", L"STATE_0", kRed, 1, FALSE, kBlack, kWhite},
    // An empty name acts on the shape itself: a composite's colour goes to every part it draws, and
    // its own look, which it never draws, is left alone.
    {kTwoStates, kThreeRanges, L"V:100", L"", kGreen, 1, TRUE, kRed, kWhite},
    // A value outside every range brings the designed look and state back.
    {kTwoStates, kThreeRanges, L"V:20;V:500", L"", kWhite, 1, TRUE, kBlack, kWhite},
    {kTwoStates, kThreeRanges, L"V:5;V:-1", L"", kWhite, 1, TRUE, kBlack, kWhite},
    // A range over a state the engineer chose: both apply, the range last.
    {kTwoStates, kThreeRanges, L"S:STATE_1;V:5", L"STATE_1", kBlue, 5, TRUE, kBlack, kWhite},
    // Overlapping ranges: the first listed holds 5.
    {kTwoStates, L"0,10$C_C,A,0000FF@5,5$C_C,A,00FF00", L"V:5", L"", kBlue, 1, TRUE, kBlack, kWhite},
    // Fill type, pattern and font colours land on their own fields (checked below); width capped.
    {L"", L"0,100$L_W,A,250", L"V:1", L"", kWhite, 100, TRUE, kBlack, kWhite},
    // Damaged items are skipped, the rest applies.
    {L"S$C_C,A#C_C,A,GGGGGG#X_X,A,FF0000#C_C,Z,FF0000#L_W,A,x#L_W,A#H_H,B", L"", L"S:S", L"S", kWhite, 1,
     FALSE, kBlack, kWhite},
    {kTwoStates, L"10,0$C_C,A,0000FF@a,b$C_C,A,0000FF@1,9$L_S,NOSUCH#C_C,A,00FF00", L"V:5", L"", kGreen, 1,
     TRUE, kBlack, kWhite},
    // Names only, as the animated shapes use them: nothing to apply.
    {L"Open@Close", L"", L"S:Close", L"Close", kWhite, 1, TRUE, kBlack, kWhite},
};

TEST(FigkitShapeState, StatesRangesAndRestoreFollowTheTable)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << CString(c.states).ToUtf8() << " | " << CString(c.ranges).ToUtf8()
                                        << " | " << CString(c.steps).ToUtf8());
        Screen s;
        s.comp->SetStateString(c.states);
        s.comp->SetValueChangeScript(c.ranges);
        RunSteps(s, c.steps);
        EXPECT_EQ(s.comp->GetStateType(), CString(c.state));
        EXPECT_EQ(s.Child(L"A")->GetBkColor(), c.aFill);
        EXPECT_EQ(s.Child(L"A")->GetLineWidth(), c.aWidth);
        EXPECT_EQ(s.Child(L"B")->IsVisible(), c.bVisible);
        EXPECT_EQ(s.Child(L"C")->GetLineColor(), c.cLine);
        EXPECT_EQ(s.comp->GetBkColor(), c.selfFill);
    }
}

TEST(FigkitShapeState, EachActionReachesItsOwnField)
{
    Screen s;
    s.comp->SetStateString(L"X$C_P,A,00FF00#L_F,B,0000FF#F_T,C,7#L_C,A,FF0000");
    s.comp->SetStateType(L"X");
    EXPECT_EQ(s.Child(L"A")->GetPatternColor(), kGreen);
    EXPECT_EQ(s.Child(L"A")->GetLineColor(), kRed);
    EXPECT_EQ(s.Child(L"B")->GetFontColor(), kBlue);
    EXPECT_EQ(s.Child(L"C")->GetBrushType(), 7);
    EXPECT_EQ(s.Child(L"A")->GetBkColor(), kWhite);
}

TEST(FigkitShapeState, ASingleShapeActsOnItselfByItsKeyOrAnEmptyName)
{
    CFODataModel model;
    CFODrawShape* lamp = MakeRect(L"LAMP", 0);
    model.InsertShape(lamp);
    model.SetDesignMode(FALSE);
    lamp->SetValueChangeScript(L"0,0$C_C,LAMP,FF0000@1,1$C_C,,00FF00#L_W,OTHER,9");
    EXPECT_TRUE(FOApplyShapeValue(lamp, 0));
    EXPECT_EQ(lamp->GetBkColor(), kRed);
    EXPECT_TRUE(FOApplyShapeValue(lamp, 1));
    EXPECT_EQ(lamp->GetBkColor(), kGreen);
    EXPECT_EQ(lamp->GetLineWidth(), 1);
    EXPECT_FALSE(FOApplyShapeValue(lamp, 1)) << "the same value changes nothing";
    EXPECT_TRUE(FOApplyShapeValue(lamp, 2));
    EXPECT_EQ(lamp->GetBkColor(), kWhite);
}

TEST(FigkitShapeState, HideConditionHidesWhileTheComparisonHolds)
{
    struct Row
    {
        const wchar_t* condition;
        double value;
        BOOL visible;
    };
    const Row rows[] = {
        {L"0,10", 9, FALSE},  {L"0,10", 10, TRUE}, {L"1,10", 11, FALSE}, {L"2,10", 10, FALSE},
        {L"3,10", 10, FALSE}, {L"4,10", 9, TRUE},  {L"5,10", 10, TRUE},  {L"5,10", 3, FALSE},
        {L"6,10", 3, TRUE},   {L"x,10", 3, TRUE},  {L"0", 3, TRUE},      {L"", 3, TRUE},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << CString(r.condition).ToUtf8() << " at " << r.value);
        CFODataModel model;
        CFODrawShape* lamp = MakeRect(L"LAMP", 0);
        model.InsertShape(lamp);
        model.SetDesignMode(FALSE);
        lamp->PutPropBoolValue(FO_PROP_VISIBLE_COND_ON, TRUE);
        lamp->PutPropStringValue(FO_PROP_VISIBLE_COND, r.condition);
        FOApplyShapeValue(lamp, r.value);
        EXPECT_EQ(lamp->IsVisible(), r.visible);
    }
    // Switched off, the condition hides nothing; a value that ends it shows the shape again.
    CFODataModel model;
    CFODrawShape* lamp = MakeRect(L"LAMP", 0);
    model.InsertShape(lamp);
    model.SetDesignMode(FALSE);
    lamp->PutPropStringValue(FO_PROP_VISIBLE_COND, L"0,10");
    FOApplyShapeValue(lamp, 1);
    EXPECT_TRUE(lamp->IsVisible());
    lamp->PutPropBoolValue(FO_PROP_VISIBLE_COND_ON, TRUE);
    FOApplyShapeValue(lamp, 1);
    EXPECT_FALSE(lamp->IsVisible());
    FOApplyShapeValue(lamp, 20);
    EXPECT_TRUE(lamp->IsVisible());
}

TEST(FigkitShapeState, TrueFalseChoiceOnlyForTheSwitchTypesAndBeforeTheRanges)
{
    for (UINT type : {34u, 89u, 30u})
    {
        SCOPED_TRACE(type);
        Screen s;
        s.comp->SetType(type);
        s.comp->SetStateString(L"True$C_C,A,00FF00@False$C_C,A,FF0000");
        s.comp->SetValueChangeScript(L"1,1$L_W,A,3");
        RunSteps(s, L"V:1");
        const bool chooses = type != 30;
        EXPECT_EQ(s.comp->GetStateType(), CString(chooses ? L"True" : L""));
        EXPECT_EQ(s.Child(L"A")->GetBkColor(), chooses ? kGreen : kWhite);
        EXPECT_EQ(s.Child(L"A")->GetLineWidth(), 3);
        RunSteps(s, L"V:0");
        EXPECT_EQ(s.comp->GetStateType(), CString(chooses ? L"False" : L""));
        EXPECT_EQ(s.Child(L"A")->GetBkColor(), chooses ? kRed : kWhite);
        EXPECT_EQ(s.Child(L"A")->GetLineWidth(), 1);
    }
}

TEST(FigkitShapeState, DesignModeShowsAndSavesTheDesignedLook)
{
    Screen s;
    s.comp->SetStateString(kTwoStates);
    s.comp->SetValueChangeScript(L"0,10$C_C,C,0000FF");
    RunSteps(s, L"S:STATE_0;V:3");
    ASSERT_EQ(s.Child(L"A")->GetBkColor(), kRed);
    ASSERT_EQ(s.Child(L"C")->GetBkColor(), kBlue);

    // Saved while running: the designed look and state.
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { s.model.Serialize(ar); });
    CFODataModel loaded;
    LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    auto* comp = dynamic_cast<CFOCompositeShape*>(loaded.GetShapes()->GetObject(0));
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->GetStateType(), CString());
    EXPECT_EQ(comp->FindShapeWithKey1(L"A")->GetBkColor(), kWhite);
    EXPECT_TRUE(comp->FindShapeWithKey1(L"B")->IsVisible());
    EXPECT_EQ(comp->FindShapeWithKey1(L"C")->GetBkColor(), kWhite);
    // The running screen still shows its run-time look.
    EXPECT_EQ(s.Child(L"A")->GetBkColor(), kRed);

    // Back in design mode the designed look returns.
    s.model.SetDesignMode(TRUE);
    EXPECT_EQ(s.comp->GetStateType(), CString());
    EXPECT_EQ(s.Child(L"A")->GetBkColor(), kWhite);
    EXPECT_TRUE(s.Child(L"B")->IsVisible());
    EXPECT_EQ(s.Child(L"C")->GetBkColor(), kWhite);
    // In design mode a chosen state is only recorded: the engineer keeps seeing what is designed.
    s.comp->SetStateType(L"STATE_1");
    EXPECT_EQ(s.Child(L"A")->GetBkColor(), kWhite);
    // Running again shows it.
    s.model.SetDesignMode(FALSE);
    EXPECT_EQ(s.Child(L"A")->GetBkColor(), kGreen);
}

TEST(FigkitShapeState, ARunningScreenLoadedShowsItsCurrentStates)
{
    Screen s;
    s.model.SetDesignMode(TRUE);
    s.comp->SetStateString(kTwoStates);
    s.comp->SetStateType(L"STATE_0");
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { s.model.Serialize(ar); });
    CFODataModel running;
    running.SetDesignMode(FALSE);
    LoadBytes(bytes, [&](CArchive& ar) { running.Serialize(ar); });
    auto* comp = dynamic_cast<CFOCompositeShape*>(running.GetShapes()->GetObject(0));
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->FindShapeWithKey1(L"A")->GetBkColor(), kRed);
    EXPECT_FALSE(comp->FindShapeWithKey1(L"B")->IsVisible());
}
TEST(FigkitShapeState, AnActionOnAGroupReachesWhatTheGroupDraws)
{
    // The group "G" inside the composite draws two rectangles and a nested group of one more.
    Screen s;
    auto* group = new CFOCompositeShape;
    group->SetKeyId1(L"G");
    group->AddShape(MakeRect(L"G1", 100));
    auto* inner = new CFOCompositeShape;
    inner->AddShape(MakeRect(L"G2", 130));
    group->AddShape(inner);
    s.comp->AddShape(group);
    s.comp->SetStateString(L"ON$C_C,G,FF0000#L_F,G,00FF00#L_W,G,4@OFF$H_H,G");
    CFODrawShape* g1 = group->FindShapeWithKey1(L"G1");
    CFODrawShape* g2 = inner->FindShapeWithKey1(L"G2");
    ASSERT_TRUE(g1 && g2);

    s.comp->SetStateType(L"ON");
    for (CFODrawShape* part : {g1, g2})
    {
        EXPECT_EQ(part->GetBkColor(), kRed);
        EXPECT_EQ(part->GetFontColor(), kGreen);
        EXPECT_EQ(part->GetLineWidth(), 4);
    }
    EXPECT_EQ(s.Child(L"A")->GetBkColor(), kWhite) << "the composite's other parts keep their look";
    // Hiding the group hides it whole; its parts keep their own visibility and their design.
    s.comp->SetStateType(L"OFF");
    EXPECT_FALSE(group->IsVisible());
    EXPECT_TRUE(g1->IsVisible());
    EXPECT_EQ(g1->GetBkColor(), kWhite);
    EXPECT_EQ(g2->GetLineWidth(), 1);
}

TEST(FigkitShapeState, ActionsOnTheCompositeItselfReachEveryPartItDraws)
{
    // "M" holds A, B, C and the group "G" of G1 and a nested group of G2; the composite is also
    // known by its object name, as the editor offers it when key 1 is empty.
    struct Row
    {
        const wchar_t* target;
        std::vector<const wchar_t*> coloured;
    };
    const Row rows[] = {
        {L"M", {L"A", L"B", L"C", L"G1", L"G2"}},
        {L"Symbol", {L"A", L"B", L"C", L"G1", L"G2"}},
        {L"", {L"A", L"B", L"C", L"G1", L"G2"}},
        {L"G", {L"G1", L"G2"}},
        {L"G2", {L"G2"}},
        {L"NOSUCH", {}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(CString(r.target).ToUtf8());
        Screen s;
        s.comp->SetObjectName(L"Symbol");
        auto* group = new CFOCompositeShape;
        group->SetKeyId1(L"G");
        group->AddShape(MakeRect(L"G1", 100));
        auto* inner = new CFOCompositeShape;
        inner->AddShape(MakeRect(L"G2", 130));
        group->AddShape(inner);
        s.comp->AddShape(group);
        CString name(r.target);
        s.comp->SetValueChangeScript(L"1,1$C_C," + name + L",FF0000#L_C," + name + L",00FF00#L_F," + name +
                                     L",0000FF#C_P," + name + L",00FF00#F_T," + name + L",7#L_W," + name +
                                     L",4");
        RunSteps(s, L"V:1");
        for (const wchar_t* key : {L"A", L"B", L"C", L"G1", L"G2"})
        {
            SCOPED_TRACE(CString(key).ToUtf8());
            CFODrawShape* part = s.Child(key);
            ASSERT_NE(part, nullptr);
            const bool coloured =
                std::find_if(r.coloured.begin(), r.coloured.end(),
                             [&](const wchar_t* k) { return CString(k) == key; }) != r.coloured.end();
            const FOShapeLook look = FOGetShapeLook(part);
            EXPECT_EQ(look.crBk, coloured ? kRed : kWhite);
            EXPECT_EQ(look.crLine, coloured ? kGreen : kBlack);
            EXPECT_EQ(look.crFont, coloured ? kBlue : kBlack);
            EXPECT_EQ(look.crPattern, coloured ? kGreen : kBlack);
            EXPECT_EQ(look.nBrushType, coloured ? 7 : 1);
            EXPECT_EQ(look.nLineWidth, coloured ? 4 : 1);
            EXPECT_TRUE(look.bVisible);
        }
        // The composites' own looks, which nothing draws, stay as designed.
        for (CFODrawShape* comp : {static_cast<CFODrawShape*>(s.comp), static_cast<CFODrawShape*>(group)})
            EXPECT_EQ(FOGetShapeLook(comp), FOGetDesignLook(comp));
        EXPECT_EQ(s.comp->GetBkColor(), kWhite);

        // Out of the range: every part as designed again.
        RunSteps(s, L"V:2");
        for (CFODrawShape* part : {s.Child(L"A"), s.Child(L"G2")})
        {
            EXPECT_EQ(part->GetBkColor(), kWhite);
            EXPECT_EQ(part->GetLineWidth(), 1);
        }
    }

    // Hiding the composite by its name hides it whole; its parts keep their own visibility.
    Screen s;
    s.comp->SetStateString(L"OFF$H_H,M");
    s.comp->SetStateType(L"OFF");
    EXPECT_FALSE(s.comp->IsVisible());
    EXPECT_TRUE(s.Child(L"A")->IsVisible());
    s.comp->SetStateType(L"");
    EXPECT_TRUE(s.comp->IsVisible());
}

namespace
{
// The composite drawn on grey paper, and the colour in the middle of a part.
QImage Drawn(CFODrawShape* shape)
{
    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    {
        CImageDC dc(image);
        shape->OnDraw(&dc);
    }
    return image;
}

bool NearColour(QRgb pixel, COLORREF cr)
{
    return std::abs(qRed(pixel) - GetRValue(cr)) < 24 && std::abs(qGreen(pixel) - GetGValue(cr)) < 24 &&
           std::abs(qBlue(pixel) - GetBValue(cr)) < 24;
}

QRgb Middle(const QImage& image, const CFODrawShape* part)
{
    const CPoint at = part->GetSnapRect().CenterPoint();
    return image.pixel(at.x, at.y);
}
} // namespace

TEST(FigkitShapeState, AValueTriedInDesignModeColoursWhatTheCompositeDrawsUntilTheDesignIsRestored)
{
    EnsureApp();
    Screen s;
    s.model.SetDesignMode(TRUE);
    s.comp->SetStateString(kTwoStates);
    // The third range paints the composite itself yellow.
    s.comp->SetValueChangeScript(L"0,10$C_C,A,0000FF@11,50$L_S,STATE_0@51,100$L_C,C,FF0000#C_C,M,FFFF00");
    s.comp->SetStateType(L"STATE_1");
    const QImage designed = Drawn(s.comp);
    constexpr COLORREF kYellow = 0x00FFFF;
    constexpr COLORREF kPaper = RGB(128, 128, 128);
    struct Row
    {
        double value;
        const wchar_t* state;
        COLORREF a, b, c; // in the middle of each part
        COLORREF cLine;
    };
    const Row rows[] = {
        {5, L"STATE_1", kBlue, kWhite, kWhite, kBlack},    // the range's colour over the current state's
        {30, L"STATE_0", kRed, kPaper, kWhite, kBlack},    // a range that switches the state (B hidden)
        {80, L"STATE_1", kYellow, kYellow, kYellow, kRed}, // the composite's colour on all its parts
        {500, L"STATE_1", kGreen, kWhite, kWhite, kBlack}, // in no range: the current state alone
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.value);
        FOTryShapeValue(s.comp, r.value);
        EXPECT_EQ(s.comp->GetStateType(), CString(r.state));
        const QImage shown = Drawn(s.comp);
        EXPECT_TRUE(NearColour(Middle(shown, s.Child(L"A")), r.a))
            << std::hex << Middle(shown, s.Child(L"A"));
        EXPECT_TRUE(NearColour(Middle(shown, s.Child(L"B")), r.b))
            << std::hex << Middle(shown, s.Child(L"B"));
        EXPECT_TRUE(NearColour(Middle(shown, s.Child(L"C")), r.c))
            << std::hex << Middle(shown, s.Child(L"C"));
        EXPECT_EQ(s.Child(L"C")->GetLineColor(), r.cLine);
        FORestoreDesignLook(s.comp);
        EXPECT_EQ(s.comp->GetStateType(), CString(L"STATE_1"));
        EXPECT_TRUE(Drawn(s.comp) == designed) << "the design is drawn again";
        EXPECT_TRUE(s.Child(L"B")->IsVisible());
        EXPECT_EQ(s.comp->GetBkColor(), kWhite);
    }
}

TEST(FigkitShapeState, StatesShowByValueOnlyThroughTheSwitchTypesOrARangeNamingOne)
{
    struct Row
    {
        UINT type;
        const wchar_t* states;
        const wchar_t* ranges;
        BOOL shown;
    };
    const Row rows[] = {
        {612, L"True$C_C,S_ON,FF0000@False$C_C,S_ON,00FF00", L"", FALSE},
        {34, L"True$C_C,S_ON,FF0000@False$C_C,S_ON,00FF00", L"", TRUE},
        {89, L"True$C_C,S_ON,FF0000", L"", TRUE},
        {612, L"RUN$C_C,S_ON,FF0000", L"25,75$L_S,RUN", TRUE},
        {612, L"RUN$C_C,S_ON,FF0000", L"25,75$C_C,S_ON,0000FF#L_S,STOP", FALSE},
        {612, L"RUN$C_C,S_ON,FF0000", L"0,10$C_C,S_ON,0000FF@25,75$L_S,RUN", TRUE},
        {601, L"", L"25,75$C_C,,0000FF", FALSE},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.type << " " << CString(r.ranges).ToUtf8());
        CFOShapePtr<CFORectShape> shape(new CFORectShape);
        shape->SetType(r.type);
        shape->SetStateString(r.states);
        shape->SetValueChangeScript(r.ranges);
        EXPECT_EQ(FOStatesShowByValue(shape.Get()), r.shown);
    }
}
} // namespace
