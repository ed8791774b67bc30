// The demo's behaviour screen in the running player: the valve's states follow its tag, the level
// shape's three ranges colour it as the ramp climbs (the highest also switching it to "High"), and
// the lamp hides below 50.
#include "RunningDemo.h"

#include "figkit/FOCompositeShape.h"
#include "figkit/FOShapeState.h"
#include "figkit/FOStateText.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <map>

using namespace player_test;

TEST(PlayerBehaviourScreen, StatesRangesAndTheHideConditionFollowTheLiveValues)
{
    RunningDemo demo;
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Behaviour.xdg"));
    CExtDataModel* model = demo.Model();
    auto* valve = dynamic_cast<CFOCompositeShape*>(model->FindShapeWithKey1(L"Valve"));
    CFODrawShape* level = model->FindShapeWithKey1(L"Level");
    CFODrawShape* lamp = model->FindShapeWithKey1(L"Lamp");
    ASSERT_TRUE(valve && level && lamp);
    CFODrawShape* light = valve->FindShapeWithKey1(L"Light");
    CFODrawShape* flow = valve->FindShapeWithKey1(L"Flow");
    ASSERT_TRUE(light && flow);
    const auto shoot = [&](const char* name)
    {
        AfxPumpMessages();
        demo.view->GetCanvas()->GetWidget()->grab().toImage().save(QStringLiteral(QYR_SHOT_DIR "/") + name);
    };

    // Low on the ramp: green, state as designed, lamp hidden.
    ASSERT_TRUE(PumpUntil([&] { return level->GetCurrentValue() >= 5 && level->GetCurrentValue() <= 30; }));
    EXPECT_EQ(level->GetBkColor(), RGB(0, 192, 0));
    EXPECT_EQ(level->GetStateType(), CString(L"Normal"));
    EXPECT_FALSE(lamp->IsVisible());
    shoot("behaviour-low.png");

    // High: the third range colours it and switches it to "High" (red line, 5 wide); the lamp shows.
    ASSERT_TRUE(PumpUntil([&] { return level->GetCurrentValue() >= 70 && level->GetCurrentValue() <= 95; }));
    EXPECT_EQ(level->GetBkColor(), RGB(255, 96, 96));
    EXPECT_EQ(level->GetStateType(), CString(L"High"));
    EXPECT_EQ(level->GetLineColor(), RGB(255, 0, 0));
    EXPECT_EQ(level->GetLineWidth(), 5);
    EXPECT_TRUE(lamp->IsVisible());

    // The valve's state follows its tag; a click on the switch turns it over.
    const bool open = valve->GetStateType() == L"Open";
    EXPECT_EQ(light->GetBkColor(), open ? RGB(0, 192, 0) : RGB(192, 0, 0));
    EXPECT_EQ(flow->IsVisible(), open ? TRUE : FALSE);
    CFODrawShape* toggle = nullptr;
    for (CFODrawShape* shape : *model->GetShapes())
        if (shape->GetType() == 609)
            toggle = shape;
    ASSERT_NE(toggle, nullptr);
    demo.Click(toggle);
    ASSERT_TRUE(PumpUntil([&] { return (valve->GetStateType() == L"Open") != open; }));
    EXPECT_EQ(light->GetBkColor(), open ? RGB(192, 0, 0) : RGB(0, 192, 0));
    EXPECT_EQ(flow->IsVisible(), open ? FALSE : TRUE);
    shoot("behaviour-high.png");
}

namespace
{
struct Range
{
    double lower, upper;
};

std::vector<Range> RangesOf(const CFODrawShape* shape)
{
    CString script;
    shape->GetValueChangeScript(script);
    std::vector<Range> ranges;
    for (const FOStateText::Record& r : FOStateText::SplitRecords(script))
    {
        Range range{};
        if (FOStateText::ParseRangeKey(r.strKey, range.lower, range.upper))
            ranges.push_back(range);
    }
    return ranges;
}

// Each shape with its tag: a composite's parts take the composite's when they have none.
void Walk(const std::vector<CFODrawShape*>& shapes, const CString& strTag,
          const std::function<void(CFODrawShape*, const CString&)>& visit)
{
    for (CFODrawShape* shape : shapes)
    {
        const CString tag = shape->GetKeyId3().IsEmpty() ? strTag : shape->GetKeyId3();
        visit(shape, tag);
        if (auto* comp = dynamic_cast<CFOCompositeShape*>(shape))
        {
            std::vector<CFODrawShape*> parts(comp->GetCompList().begin(), comp->GetCompList().end());
            Walk(parts, tag, visit);
        }
    }
}
} // namespace

// Every shape of the bundled projects that has value ranges covers the whole span of its tag, so
// that no value the tag takes leaves the shape in no range (its designed look, white for a plain
// rectangle, between two colours).
TEST(PlayerBehaviourScreen, EveryValueRangeOfTheBundledProjectsCoversItsTagWithoutAGap)
{
    struct Span
    {
        double lo, hi;
        bool whole; // only the whole numbers lo to hi
    };
    // What the stand-in server's tags take.
    const std::map<CString, Span> spans = {
        {L"Simulation.Ramp", {0, 100, false}},
        {L"Plant.Area1.Tank1.Valve", {0, 1, true}},
    };
    InstallRoot root;
    int walked = 0;
    QDirIterator files(root.root, {QStringLiteral("*.xdg")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
    {
        const QString path = files.next();
        CExtDataModel model;
        ASSERT_TRUE(model.OpenDocument(ToCString(path))) << path.toStdString();
        std::vector<CFODrawShape*> shapes(model.GetShapes()->begin(), model.GetShapes()->end());
        Walk(
            shapes, CString(),
            [&](CFODrawShape* shape, const CString& tag)
            {
                std::vector<Range> ranges = RangesOf(shape);
                if (ranges.empty())
                    return;
                SCOPED_TRACE(path.toStdString() + ": " + shape->GetKeyId1().ToUtf8() + " on " + tag.ToUtf8());
                ++walked;
                const auto span = spans.find(tag);
                ASSERT_NE(span, spans.end()) << "the test knows no span of this tag";
                const Span s = span->second;
                if (s.whole)
                {
                    for (double v = s.lo; v <= s.hi; ++v)
                        EXPECT_TRUE(std::any_of(ranges.begin(), ranges.end(),
                                                [&](const Range& r) { return r.lower <= v && v <= r.upper; }))
                            << v << " is in no range";
                    return;
                }
                std::sort(ranges.begin(), ranges.end(),
                          [](const Range& a, const Range& b) { return a.lower < b.lower; });
                double reached = s.lo;
                EXPECT_LE(ranges.front().lower, s.lo);
                for (const Range& r : ranges)
                {
                    EXPECT_LE(r.lower, reached)
                        << "no range holds the values between " << reached << " and " << r.lower;
                    reached = std::max(reached, r.upper);
                }
                EXPECT_GE(reached, s.hi);
            });
    }
    EXPECT_GE(walked, 2) << "the level and the valve of the behaviour screen";
}

// Where two ranges of the level meet, the first one holds the shared bound; a fraction just past a
// bound has its range too.
TEST(PlayerBehaviourScreen, TheLevelTakesTheFirstRangeAtASharedBound)
{
    InstallRoot root;
    CExtDataModel model;
    ASSERT_TRUE(model.OpenDocument(ToCString(root.root + "/Demo/demo/XdgFiles/Behaviour.xdg")));
    model.SetDesignMode(FALSE);
    CFODrawShape* level = model.FindShapeWithKey1(L"Level");
    ASSERT_NE(level, nullptr);
    const COLORREF green = RGB(0, 192, 0), amber = RGB(255, 192, 0), red = RGB(255, 96, 96);
    const struct
    {
        double value;
        COLORREF fill;
    } cases[] = {{0, green},  {32.5, green}, {33, green},  {33.01, amber}, {65.04, amber},
                 {66, amber}, {66.5, red},   {99.99, red}, {100, red}};
    for (const auto& c : cases)
    {
        level->SetCurrentValue(c.value);
        FOApplyShapeValue(level, c.value);
        EXPECT_EQ(level->GetBkColor(), c.fill) << c.value;
    }
}
