// Charts given their lines (tags, a global and a system variable), a value range, a hide rule and
// hide/show events, all through the editor's dialogs, follow their values in the player. The
// editor's half runs in the behaviour tests' program (ChartRangeBindingsForPlayerTest.cpp), which
// saves the screen where this test says; the player opens it in the demo project.
#include "EditorHalf.h"
#include "RunningDemo.h"

#include "figkit/FOTimeChartShape.h"
#include "model/MyPushChartShape.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <set>

using namespace player_test;

namespace
{
QRgb ChartPixelAt(RunningDemo& demo, CPoint point)
{
    auto* canvas = demo.view->GetCanvas();
    const QImage image = canvas->GetWidget()->grab().toImage();
    const CPoint at = canvas->CanvasToClient(point);
    return image.pixel(at.x, at.y) & 0xFFFFFF;
}

// Near the top of the shape: the player shows a bound rectangle as a level filled from below.
QRgb TopPixel(RunningDemo& demo, CFODrawShape* shape)
{
    const CRect rc = shape->GetSnapRect();
    return ChartPixelAt(demo, CPoint(rc.CenterPoint().x, rc.top + 3));
}

// The pixels of the shape's picture in the player that lie near the colour: a line drawn in it.
int ChartPixelsNear(RunningDemo& demo, CFODrawShape* shape, COLORREF colour)
{
    auto* canvas = demo.view->GetCanvas();
    const QImage image = canvas->GetWidget()->grab().toImage();
    const CRect rc = canvas->CanvasToClient(shape->GetSnapRect(), FALSE);
    int n = 0;
    for (int y = std::max(0, int(rc.top)); y < std::min(image.height(), int(rc.bottom)); ++y)
        for (int x = std::max(0, int(rc.left)); x < std::min(image.width(), int(rc.right)); ++x)
        {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - GetRValue(colour)) < 60 && std::abs(qGreen(p) - GetGValue(colour)) < 60 &&
                std::abs(qBlue(p) - GetBValue(colour)) < 60)
                ++n;
        }
    return n;
}

// The distinct samples that the push chart's line of that colour has had.
std::set<int> Distinct(const CMyPushChartShape* chart, COLORREF colour)
{
    for (int i = 0; i < chart->GetLineCount(); ++i)
        if (const FOP_PUSHLINE* l = chart->GetLineAt(i); l->crColor == colour)
            return std::set<int>(l->samples.begin(), l->samples.end());
    return {};
}
} // namespace

TEST(ChartRangeRun, ChartLinesRangesHideRulesAndHideEventsGivenInTheEditorFollowTheirValues)
{
    QTemporaryDir made;
    const QString screen = made.path() + "/ChartRange.xdg";
    ASSERT_TRUE(RunEditorHalf(
        QStringLiteral("CEventsTest.ChartLinesRangeAndHideRuleGivenThroughTheDialogsSavedWithTheScreen"),
        "QYR_CHART_RANGE_SCREEN", screen));

    RunningDemo demo(
        [&](const InstallRoot& root)
        {
            QFile::copy(screen, root.root + "/Demo/demo/XdgFiles/ChartRange.xdg");
            QFile::copy(made.path() + "/ChartAlone.xdg", root.root + "/Demo/demo/XdgFiles/ChartAlone.xdg");
        });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"ChartRange.xdg"));
    CExtDataModel* model = demo.Model();
    auto* timeChart = dynamic_cast<CFOTimeChartShape*>(model->FindCompWithName(L"TTime"));
    auto* pushChart = dynamic_cast<CMyPushChartShape*>(model->FindCompWithName(L"TPush"));
    CFODrawShape* ranged = model->FindCompWithName(L"TRange");
    CFODrawShape* motor = model->FindCompWithName(L"TMotor");
    CFODrawShape* target = model->FindCompWithName(L"TTarget");
    CFODrawShape* hider = model->FindCompWithName(L"Hider");
    CFODrawShape* shower = model->FindCompWithName(L"Shower");
    ASSERT_TRUE(timeChart && pushChart && ranged && motor && target && hider && shower);

    // The time chart draws a line per tag and variable, one sample a second each.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            if (timeChart->GetLineCount() != 3)
                return false;
            for (int i = 0; i < 3; ++i)
                if (timeChart->GetSampleCount(i) < 3)
                    return false;
            return true;
        },
        30000))
        << timeChart->GetLineCount() << " lines";
    std::set<std::wstring> names;
    for (int i = 0; i < 3; ++i)
        names.insert(timeChart->GetLineName(i).GetString());
    EXPECT_EQ(names, (std::set<std::wstring>{L"Simulation.Ramp", L"Simulation.Sine", L"#Setpoint"}));
    for (int i = 0; i < 3; ++i)
    {
        const CString name = timeChart->GetLineName(i);
        if (name == L"#Setpoint")
        {
            EXPECT_EQ(50.0, timeChart->GetSample(i, 0));
        }
        else
        {
            EXPECT_NE(timeChart->GetSample(i, 0), timeChart->GetSample(i, timeChart->GetSampleCount(i) - 1))
                << name.ToUtf8();
        }
    }

    // The push chart's lines: the ramp moves, the seconds count, the variable stays at 50, each on
    // its own line.
    ASSERT_EQ(4, pushChart->GetLineCount());
    const COLORREF ramp = RGB(255, 0, 0), second = RGB(0, 0, 255), level = RGB(0, 160, 0);
    EXPECT_TRUE(PumpUntil(
        [&] { return Distinct(pushChart, ramp).size() >= 3 && Distinct(pushChart, second).size() >= 2; },
        30000));
    EXPECT_EQ(Distinct(pushChart, level), std::set<int>{50});
    // The line without a parameter has no value of its own to show.
    EXPECT_LE(Distinct(pushChart, RGB(255, 255, 255)).size(), 1u);

    // The range colours the rectangle green from 25 to 75 and leaves it yellow elsewhere. The ramp
    // goes round in ten seconds; a loaded machine may miss a band once, so each gets three rounds,
    // and the colour is awaited while the value stays in the band (it is drawn on the next paint).
    const QRgb yellow = 0xFFFF00, green = 0x00FF00;
    const struct
    {
        double from, to;
        QRgb colour;
    } bands[] = {{30, 45, green}, {55, 70, green}, {80, 100, yellow}, {0, 20, yellow}};
    for (const auto& band : bands)
    {
        const auto value = [&] { return ranged->GetCurrentValue(); };
        const auto inBand = [&] { return value() > band.from && value() < band.to; };
        QRgb seen = 0;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                if (!inBand())
                    return false;
                seen = TopPixel(demo, ranged);
                return seen == band.colour && inBand();
            },
            30000))
            << band.from << " to " << band.to << ": last seen " << std::hex << seen;
    }
    // The rule hides the motor above 50.
    for (const bool above : {true, false, true})
    {
        const auto inBand = [&]
        {
            const double v = motor->GetCurrentValue();
            return v != DBL_MIN && (above ? v > 55 && v < 95 : v > 5 && v < 45);
        };
        EXPECT_TRUE(
            PumpUntil([&] { return inBand() && bool(motor->IsVisible()) == !above && inBand(); }, 30000))
            << (above ? "above" : "below") << " 50, value " << motor->GetCurrentValue() << ", visible "
            << motor->IsVisible();
    }
    // Ten seconds on, the time chart draws its lines, each in its colour.
    ASSERT_TRUE(PumpUntil([&] { return timeChart->GetSampleCount(0) >= 10; }, 30000))
        << timeChart->GetSampleCount(0) << " samples";
    for (const COLORREF colour : {RGB(255, 0, 0), RGB(0, 255, 255), RGB(255, 255, 0)})
        EXPECT_GT(ChartPixelsNear(demo, timeChart, colour), 5) << std::hex << colour;
    demo.view->GetCanvas()->GetWidget()->grab().toImage().save(
        QStringLiteral(QYR_SHOT_DIR "/chart-range-run.png"));

    // Hidden by its event, the shape stays hidden while its values come; shown by the other.
    ASSERT_TRUE(target->IsVisible());
    demo.Click(hider);
    EXPECT_FALSE(target->IsVisible());
    const double before = target->GetCurrentValue();
    ASSERT_TRUE(PumpUntil([&] { return target->GetCurrentValue() != before; }));
    AfxPumpMessages();
    EXPECT_FALSE(target->IsVisible());
    demo.Click(shower);
    EXPECT_TRUE(target->IsVisible());

    // A screen whose only shape is a chart given tags: the lines go to the built-in server.
    ASSERT_TRUE(demo.view->SwitchScreen(L"ChartAlone.xdg"));
    auto* alone = dynamic_cast<CFOTimeChartShape*>(demo.Model()->FindCompWithName(L"TAlone"));
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return alone->GetLineCount() == 2 && alone->GetSampleCount(0) >= 2 &&
                   alone->GetSampleCount(1) >= 2;
        }));
}
