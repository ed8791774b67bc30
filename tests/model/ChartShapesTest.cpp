#include "ModelTestSupport.h"

#include "figkit/FOTimeChartShape.h"
#include "mfc/Dc.h"
#include "model/ChartPointList.h"
#include "model/FOCpuUsageShape.h"
#include "model/FORealTimeWnd.h"
#include "model/MyPushChartShape.h"
#include "model/RndGen.h"
#include "model/XVKDataModel.h"
#include "model/XVKValueSet.h"
#include "support/Ink.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <QColor>
#include <deque>
#include <functional>
#include <memory>
#include <random>

#include <vector>

using namespace model_test;

namespace
{
std::vector<int> Samples(const CMyPushChartShape& chart, UINT id)
{
    const FOP_PUSHLINE* line = chart.internal_LineFromID(id);
    return line ? std::vector<int>(line->samples.begin(), line->samples.end()) : std::vector<int>();
}

void Paint(CMyPushChartShape& chart, int w = 200, int h = 120)
{
    AfxEnsureApplication();
    QImage image(w, h, QImage::Format_RGB32);
    CImageDC dc(image);
    chart.OnDrawFlat(&dc);
}

class FixedSet : public CXVKValueSet
{
public:
    explicit FixedSet(std::vector<double> v) : m_values(std::move(v)) {}
    int FetchValues(double*& values, const wchar_t**& names) override
    {
        if (m_values.empty())
            return 0;
        values = new double[m_values.size()];
        names = new const wchar_t*[m_values.size()];
        for (size_t i = 0; i < m_values.size(); ++i)
            values[i] = m_values[i], names[i] = nullptr;
        return int(m_values.size());
    }
    std::vector<double> m_values;
};
} // namespace

TEST(PushChart, PushQueuesTheClampedValueCountedFromTheMinimum)
{
    struct Case
    {
        int minPeek, maxPeek, value, stored, offset;
    };
    const Case cases[] = {
        {-50, 50, 0, 50, 50}, {-50, 50, -80, 0, 50}, {-50, 50, 70, 100, 50},
        {0, 100, 10, 10, 0},  {0, 100, -5, 0, 0},    {0, 100, 150, 100, 0},
        {10, 100, 10, 0, 0},  {10, 100, 55, 45, 0},  {10, 100, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        CMyPushChartShape chart;
        chart.SetPeekRange(c.minPeek, c.maxPeek);
        chart.AddLine(3, RGB(1, 2, 3), 1);
        EXPECT_TRUE(chart.Push(c.value, 3));
        EXPECT_FALSE(chart.Push(c.value, 4));
        EXPECT_EQ(Samples(chart, 3), std::vector<int>{c.stored}) << c.minPeek << " " << c.value;
        EXPECT_EQ(chart.GetOffset(), c.offset);
    }
}

TEST(PushChart, LinesByIdAndTheTrimmingAtUpdate)
{
    CMyPushChartShape chart;
    chart.AddLine(1, RGB(1, 0, 0), 1);
    chart.AddLine(1, RGB(2, 0, 0), 1);
    EXPECT_TRUE(chart.SetLineColor(RGB(9, 9, 9), 1));
    EXPECT_EQ(chart.GetLineAt(0)->crColor, RGB(1, 0, 0));
    EXPECT_EQ(chart.GetLineAt(1)->crColor, RGB(9, 9, 9));
    EXPECT_EQ(chart.GetLineColor(7), COLORREF(0));
    chart.RemoveLine(1);
    EXPECT_EQ(chart.GetLineCount(), 0);
    EXPECT_EQ(chart.GetCapacity(), -1) << "no box, no capacity";

    chart.SetGridSize(1);
    EXPECT_EQ(chart.GetGridSize(), 3);
    chart.SetGridSize(20);
    CRect rc(0, 0, 200, 120);
    chart.Create(rc);
    chart.AddLine(0, RGB(255, 0, 0), 1);
    chart.AddLine(1, RGB(0, 255, 0), 1);
    chart.ShowLabels(FALSE);
    chart.SetInterval(10);
    // (200 - 20) / 10 rounded up, plus 1; a line keeps one sample fewer.
    EXPECT_EQ(chart.GetCapacity(), 19);
    for (int i = 0; i < 40; ++i)
        chart.Push(i, 0);
    chart.Push(5, 1);
    Paint(chart);
    EXPECT_EQ(Samples(chart, 0).size(), 40u) << "a paint drops nothing";
    EXPECT_EQ(Samples(chart, 1).size(), 1u);
    EXPECT_EQ(chart.GetGridOffset(), 0);
    chart.Update();
    EXPECT_EQ(Samples(chart, 0).size(), 18u);
    EXPECT_EQ(Samples(chart, 0).back(), 39);
    EXPECT_EQ(Samples(chart, 1), std::vector<int>(18, 5)); // padded with its newest sample
    EXPECT_EQ(chart.GetColumnTimes().size(), 18u);
    EXPECT_EQ(chart.GetDroppedColumns(), 22);
    EXPECT_EQ(chart.GetGridOffset(), 0); // (0 - 22 x 10) mod 20
    chart.Push(40, 0);
    chart.Push(41, 0);
    Paint(chart);
    EXPECT_EQ(Samples(chart, 0).size(), 20u);
    EXPECT_EQ(chart.GetGridOffset(), 0);
    chart.Update(); // 20 samples, capacity 19: two columns go, (0 - 2 x 10) mod 20
    EXPECT_EQ(chart.GetGridOffset(), 0);
    chart.Push(42, 0);
    chart.Update(); // one more: (0 - 1 x 10) mod 20
    EXPECT_EQ(chart.GetGridOffset(), -10);
    EXPECT_EQ(Samples(chart, 0).size(), 18u);
    EXPECT_EQ(Samples(chart, 0).back(), 42);
    EXPECT_EQ(chart.GetDroppedColumns(), 22 + 3);
    // A narrower chart keeps fewer: (100 - 20) / 10 plus 1.
    chart.PositionShape(CRect(0, 0, 100, 120));
    EXPECT_EQ(chart.GetCapacity(), 9);
    EXPECT_EQ(Samples(chart, 0).size(), 8u);
    EXPECT_EQ(chart.GetColumnTimes().size(), 8u);
    EXPECT_EQ(chart.GetDroppedColumns(), 22 + 3 + 10);
    EXPECT_EQ(chart.GetGridOffset(), -10); // ten columns, five cells
}

TEST(PushChart, UnsafeStoredValuesDrawWithoutHanging)
{
    CMyPushChartShape chart;
    CRect rc(0, 0, 200, 120);
    chart.Create(rc);
    chart.AddLine(0, RGB(255, 0, 0), 1);
    chart.Push(50, 0);
    chart.SetInterval(0);
    chart.SetIncreaseValue(0.0);
    Paint(chart);
    EXPECT_EQ(chart.GetInterval(), 0);
    EXPECT_GT(chart.GetCapacity(), 0);
    chart.SetIncreaseValue(std::numeric_limits<double>::quiet_NaN());
    chart.SetTimerRate(-7);
    Paint(chart);
    EXPECT_TRUE(std::isnan(chart.GetIncreaseValue()));
    chart.SetIncreaseValue(1e-300);
    chart.SetGridSize(65535);
    chart.Push(100, 0);
    Paint(chart);
    EXPECT_EQ(chart.GetGridSize(), 65535);
}

TEST(PushChart, TimeLabelsStepWithTheColumns)
{
    CMyPushChartShape chart;
    const long long now = 1700000000;
    chart.SetTimerRate(10);
    chart.SetInterval(4); // below 40: (a - b - 1) x rate / 100, rounded
    EXPECT_EQ(chart.GenXAxisTextAt(now, 11, 0), chart.GenXAxisTextAt(now - 1, 1, 0));
    chart.SetInterval(80);
    chart.SetTimerRate(2);
    EXPECT_EQ(chart.GenXAxisTextAt(now, 4, 0), chart.GenXAxisTextAt(now - 4, 2, 0));
    chart.SetTimerRate(2000000000);
    EXPECT_EQ(chart.GenXAxisTextAt(now, 1000000, 0), L"Invalid DateTime");
    EXPECT_NE(chart.GenXAxisTextAt(now, 2, 0), L"Invalid DateTime");
}

TEST(PushChart, FeedsFromAValueSetOrTheBoundTag)
{
    CMyPushChartShape chart;
    chart.AddLine(0, 0, 1);
    chart.AddLine(1, 0, 1);
    EXPECT_FALSE(chart.UpdateChartData()); // no set, no tag
    chart.SetKeyId3(L"#level");
    chart.SetCurrentValue(42.9);
    EXPECT_TRUE(chart.UpdateChartData());
    EXPECT_EQ(Samples(chart, 0), std::vector<int>{42});
    FixedSet set({7.8, -3.2, 99});
    chart.SetItemData(static_cast<CObject*>(&set));
    EXPECT_TRUE(chart.UpdateChartData());
    EXPECT_EQ(Samples(chart, 0), (std::vector<int>{42, 7}));
    EXPECT_EQ(Samples(chart, 1), std::vector<int>{0}); // -3 clamped to the minimum
    FixedSet empty({});
    chart.SetItemData(static_cast<CObject*>(&empty));
    EXPECT_TRUE(chart.UpdateChartData());
    chart.SetItemData(nullptr);
}

TEST(CpuUsageChart, DemoLinesComeBackOnCreateAndLoadNotOnCopy)
{
    CFOCpuUsageShape cpu;
    EXPECT_EQ(cpu.GetType(), 623u);
    ASSERT_EQ(cpu.GetLineCount(), 2);
    EXPECT_EQ(cpu.GetLineColor(0), RGB(0, 255, 0));
    EXPECT_EQ(cpu.GetLineColor(1), RGB(255, 255, 0));
    std::unique_ptr<CFODrawShape> copy(cpu.Copy());
    EXPECT_EQ(static_cast<CFOCpuUsageShape*>(copy.get())->GetLineCount(), 0);
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { cpu.Serialize(ar); });
    CFOCpuUsageShape loaded;
    loaded.RemoveLine(0);
    loaded.RemoveLine(1);
    LoadBytes(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetLineCount(), 2);
    EXPECT_TRUE(cpu.DoAnimate());
    EXPECT_EQ(Samples(cpu, 0).size(), 1u);
    EXPECT_GE(Samples(cpu, 0)[0], 10);
}

// --- Point lists ---------------------------------------------------------------------------------

TEST(ChartPointList, MalformedTextsAreSkippedAndTheRestKeepTheirIds)
{
    struct Case
    {
        const wchar_t* text;
        bool result;
        // Push chart line ids with their colours.
        std::vector<std::pair<UINT, COLORREF>> lines;
        int minPeek, maxPeek;
    };
    const Case cases[] = {
        {L"", false, {}, 0, 100},
        {L"A$FF0000,-10,50,u,#a@B$00FF00,0,200,u,#b",
         true,
         {{0, RGB(255, 0, 0)}, {1, RGB(0, 255, 0)}},
         -10,
         200},
        // A short entry and an empty definition in the middle: skipped, the third stays line 2.
        {L"A$FF0000,0,10@B$@C$0000FF,0,30,u,#c", true, {{2, RGB(0, 0, 255)}}, 0, 30},
        {L"A$0000FF,0,10,u,#a@B$@C$00FF00,0,30,u,#c",
         true,
         {{0, RGB(0, 0, 255)}, {2, RGB(0, 255, 0)}},
         0,
         30},
        // Bad hex stops at the first non-digit; the rest of the colour stays 0.
        {L"X$12GG34,0,10,u,#x", true, {{0, RGB(0x12, 0, 0)}}, 0, 10},
        {L"X$ZZ0000,0,10,u,#x", true, {{0, RGB(0, 0, 0)}}, 0, 10},
        // No "$": the whole entry is the definition.
        {L"0A0B0C,5,9,u,#x", true, {{0, RGB(10, 11, 12)}}, 0, 9},
        // Equal bounds leave the peek range alone.
        {L"A$FFFFFF,0,0,u,#a", true, {{0, RGB(255, 255, 255)}}, 0, 100},
        {L"@@", true, {}, 0, 100},
    };
    for (const Case& c : cases)
    {
        CMyPushChartShape chart;
        EXPECT_EQ(chart.InitChart(c.text), c.result) << CString(c.text).ToUtf8();
        ASSERT_EQ(chart.GetLineCount(), int(c.lines.size())) << CString(c.text).ToUtf8();
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ(chart.GetLineAt(int(i))->nLineId, c.lines[i].first);
            EXPECT_EQ(chart.GetLineAt(int(i))->crColor, c.lines[i].second);
            EXPECT_EQ(chart.GetLineAt(int(i))->nPenWidth, 2);
        }
        EXPECT_EQ(chart.GetMinPeek(), c.minPeek);
        EXPECT_EQ(chart.GetMaxPeek(), c.maxPeek);
        if (c.result)
        {
            EXPECT_EQ(chart.GetTimerRate(), 10);
            EXPECT_EQ(chart.GetInterval(), 4);
        }

        CFORealTimeWnd wnd;
        ASSERT_TRUE(wnd.GetEngine().InitialSetting(1.0, 0, 30, 120, 6, true));
        EXPECT_EQ(wnd.InitChart(c.text), c.result);
        for (const auto& [id, colour] : c.lines)
        {
            ASSERT_NE(wnd.GetEngine().GetLine(int(id)), nullptr);
            EXPECT_EQ(wnd.GetEngine().GetLine(int(id))->crColor, colour);
        }
        wnd.UpdateByName(L"#c", 12.5, c.text);
    }

    CMyPushChartShape white;
    EXPECT_TRUE(white.InitChart(nullptr));
    ASSERT_EQ(white.GetLineCount(), 1);
    EXPECT_EQ(white.GetLineColor(0), RGB(255, 255, 255));
    CArray<XVK_CHART_ENTRY> list;
    XVKGetChartPointList(list, L"n1$d1$x@d2");
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list[0].strName, L"n1");
    EXPECT_EQ(list[0].strDef, L"d1$x");
    EXPECT_EQ(list[1].strName, L"");
    EXPECT_EQ(list[1].strDef, L"d2");
}

// --- Trend engine --------------------------------------------------------------------------------

TEST(RndGen, GivesItsExactSequence)
{
    RndGen gen(0.1f);
    std::vector<float> got;
    for (int i = 0; i < 60; ++i)
        got.push_back(gen.randm());
    EXPECT_EQ(got[0], 0x1.04a50cp-1f);
    EXPECT_EQ(got[1], 0x1.76b5fp-2f);
    EXPECT_EQ(got[2], 0x1.64c4ap-2f);
    EXPECT_EQ(got[54], 0x1.4c8d1p-3f);
    EXPECT_EQ(got[59], 0x1.136324p-1f);
}

TEST(TrendEngine, RingOf121TicksShows31)
{
    CRealTime rt;
    ASSERT_TRUE(rt.InitialSetting(1.0, 0, 30, 120, 6, true));
    EXPECT_EQ(rt.GetCapacity(), 121);
    EXPECT_EQ(rt.GetVisiblePoints(), 31);
    EXPECT_EQ(rt.GetPages(), 4);
    ASSERT_TRUE(rt.AddLine(RGB(255, 0, 0), 0, 100, L"a", L"N/A", L"N/A", 0, 100, 5, 1));
    EXPECT_EQ(rt.GetLine(0)->nStyle, 2);
    ASSERT_TRUE(rt.InsertLine(0, 0, 0, 100, L"b", L"", L"", 0, 100, -1, 1));
    EXPECT_EQ(rt.GetLine(0)->nStyle, 0);
    EXPECT_FALSE(rt.InsertLine(5, 0, 0, 1, L"", L"", L"", 0, 1, 0, 1));
    rt.SetLineData(0, 7.0); // before any tick: the first tick's slot
    rt.SetLineData(9, 1.0); // unknown: ignored
    for (int i = 0; i < 200; ++i)
    {
        rt.AddTimeTick(DWORD(i * 1000));
        rt.SetLineData(0, i + 1);
    }
    EXPECT_TRUE(rt.IsFull());
    EXPECT_EQ(rt.GetTickCount(), 121);
    // The newest tick 199 s is the last shown point; the axis ends there.
    EXPECT_EQ(rt.GetTick(rt.RingIndexAt(30)), 199000u);
    EXPECT_EQ(rt.GetTick(rt.RingIndexAt(0)), 169000u);
    EXPECT_DOUBLE_EQ(rt.GetXMax(), 199000.0);
    EXPECT_DOUBLE_EQ(rt.GetXMin(), 169000.0);
    EXPECT_EQ(rt.SampleAt(0, rt.RingIndexAt(0))->dValue, 169.0);

    CRealTime first;
    ASSERT_TRUE(first.InitialSetting(1.0, 0, 30, 120, 6, true));
    first.AddLine(0, 0, 100, L"", L"", L"", 0, 100, 0, 1);
    first.SetLineData(0, 7.0);
    first.AddTimeTick(0);
    EXPECT_EQ(first.SampleAt(0, first.RingIndexAt(0))->dValue, 7.0);
    EXPECT_FALSE(first.SetRange(0, 5, 1, 5));
}

TEST(TrendEngine, NumberTextAndDisplayValues)
{
    EXPECT_EQ(CRealTimeDraw::NumberText(0.00000000001f, 2), L"0");
    EXPECT_EQ(CRealTimeDraw::NumberText(0.5f, 3), L"0.5");
    EXPECT_EQ(CRealTimeDraw::NumberText(2.5f, 1), L"2.500000000000");
    EXPECT_EQ(CRealTimeDraw::NumberText(42.0f, 0), L"42");
    CRealTime::Pen pen;
    pen.dMin = 0, pen.dMax = 200, pen.dDisplayLow = 0, pen.dDisplayHigh = 100;
    EXPECT_DOUBLE_EQ(CFORealTimeWnd::ToDisplay(pen, 50), 25.0);
    pen.dMin = pen.dMax = 10;
    EXPECT_DOUBLE_EQ(CFORealTimeWnd::ToDisplay(pen, 50), 0.0); // equal bounds: the display low
    CStr s(L"Tank 12");
    EXPECT_TRUE(s.Match(L"Tank ??"));
    EXPECT_TRUE(s.Match(L"T*2"));
    EXPECT_FALSE(s.Match(L"Tank ?"));
    s.SetNumber(2.0);
    EXPECT_EQ(CString(s.GetString()), L"2.0000000000000000");
}

TEST(TrendEngine, BackwardDrawingAsksBeforeSwitching)
{
    for (const int answer : {IDYES, IDNO})
    {
        ModalRecorder boxes(answer);
        CRealTime rt;
        EXPECT_EQ(rt.InitialSetting(1.0, 50000, 30, 120, 6, false), answer == IDYES);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].Left(20), L"<1000 * TimeSpan - S");
    }
    ModalRecorder none;
    CRealTime rt;
    EXPECT_TRUE(rt.InitialSetting(1.0, 1000, 30, 120, 6, false));
    EXPECT_TRUE(none.texts.empty());
}

TEST(ChartScreens, CutOrFlippedFilesFailCleanlyOrDraw)
{
    AfxEnsureApplication();
    QTemporaryDir dir;
    CXVKDataModel model;
    for (UINT type : {615u, 623u})
    {
        CRect rc(int(type) - 615, 0, int(type) - 415, 120);
        CFODrawShape* s = model.DoCreateShapeByType(type, rc, CString());
        static_cast<CMyPushChartShape*>(s)->AddLine(0, RGB(255, 0, 0), 1);
        static_cast<CMyPushChartShape*>(s)->Push(30, 0);
        model.InsertShape(s);
        s->Release();
    }
    const CString good = TempPath(dir, "charts.xdg");
    ASSERT_TRUE(model.SaveDocument(good));
    const QByteArray bytes = ReadAll(good);
    const CString path = TempPath(dir, "damaged.xdg");
    std::mt19937 rng(615);
    QImage image(300, 140, QImage::Format_RGB32);
    for (int i = 0; i < 300; ++i)
    {
        QByteArray damaged = bytes;
        if (i < 100)
            damaged.truncate(int(rng() % uint32_t(bytes.size())));
        else
            for (int k = 0; k < 4; ++k)
                damaged[int(rng() % uint32_t(bytes.size()))] = char(rng());
        WriteAll(path, damaged);
        CXVKDataModel target;
        if (!target.OpenDocument(path))
        {
            ASSERT_EQ(target.GetShapeCount(), 0) << i;
            continue;
        }
        CImageDC dc(image);
        target.OnDraw(&dc, CRect(0, 0, 300, 140));
    }
}

TEST(PushChart, ALineInThePlotAreasColourDrawsInTheOpposite)
{
    // Bound in the editor, a chart's line takes the shape's line colour, black, as its grid is.
    AfxEnsureApplication();
    CMyPushChartShape chart;
    CRect rc(0, 0, 200, 120);
    chart.Create(rc);
    ASSERT_TRUE(chart.InitChart(L"Chart$000000,0,100,Chart,Simulation.Ramp"));
    EXPECT_EQ(chart.GetLineAt(0)->crColor, COLORREF(0)) << "the line keeps the colour it was given";
    chart.ShowLabels(FALSE);
    for (int v : {10, 30, 50, 70, 90})
        chart.Push(v, 0);
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CImageDC dc(image);
        chart.OnDrawFlat(&dc);
    }
    int white = 0;
    for (int y = 20; y < 120; ++y)
        for (int x = 0; x < 180; ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 20) << "the trace shows over the black plot";
}

TEST(TimeChart, OneLinePerTagAndOnlyTheSamplesItIsGiven)
{
    CFOTimeChartShape chart;
    chart.AddLine(L"Simulation.Ramp", RGB(0, 0, 255));
    // A value set on the shape (each change of a bound tag) is no sample.
    chart.SetCurrentValue(5.0);
    chart.SetCurrentValue(6.0);
    EXPECT_EQ(chart.GetSampleCount(0), 0);
    const wchar_t* names[] = {L"simulation.ramp", L"#Setpoint", nullptr};
    const double first[] = {FO_NO_VALUE, 50.0, 1.0};
    chart.UpdateMultiLineData(3, names, first);
    const double second[] = {12.5, 51.0, std::nan("")};
    chart.UpdateMultiLineData(3, names, second);
    ASSERT_EQ(chart.GetLineCount(), 3);
    EXPECT_EQ(chart.GetLineName(0), CString(L"Simulation.Ramp")) << "names match without regard to case";
    EXPECT_EQ(chart.GetSampleCount(0), 1) << "the mark of no value yet is no sample";
    EXPECT_EQ(chart.GetSample(0, 0), 12.5);
    EXPECT_EQ(chart.GetSampleCount(1), 2);
    EXPECT_EQ(chart.GetSample(1, 1), 51.0);
    EXPECT_EQ(chart.GetSampleCount(2), 1) << "a value that is no number is skipped";
    EXPECT_EQ(chart.GetSampleCount(7), 0);
    // Without names, lines by their place.
    const double third[] = {20.0};
    chart.UpdateMultiLineData(1, nullptr, third);
    EXPECT_EQ(chart.GetSample(0, 1), 20.0);
    for (int i = 0; i < CFOTimeChartShape::MAX_SAMPLES + 10; ++i)
        chart.UpdateMultiLineData(1, nullptr, third);
    EXPECT_EQ(chart.GetSampleCount(0), int(CFOTimeChartShape::MAX_SAMPLES));
}

namespace
{
// A push chart on a clock the test moves.
class ClockedChart : public CMyPushChartShape
{
public:
    long long CurrentTimeMs() const override { return now; }
    long long now = 1700000000000LL;
};
} // namespace

// Fed once a second (the player's chart tick) or ten times a second (the demonstration feed), every
// time label stands under the sample pushed at its time, the first under the newest sample, and
// the labels keep to the samples as the chart fills and scrolls.
TEST(PushChart, TimeLabelsStandUnderTheSamplesTakenAtTheirTimes)
{
    AfxEnsureApplication();
    for (long long period : {1000LL, 100LL})
    {
        ClockedChart chart;
        CRect rc(0, 0, 600, 256);
        chart.Create(rc);
        ASSERT_TRUE(chart.InitChart(L"Sine$FF0000,0,100,Chart,a@Ramp$0000FF,0,100,Chart,b"));
        const long long start = chart.now;
        QImage image(600, 256, QImage::Format_RGB32);
        for (int tick = 0; tick < 200; ++tick)
        {
            double values[2] = {double(tick % 100), 50};
            chart.UpdateMultiLineData(2, nullptr, values);
            CImageDC dc(image);
            chart.OnDrawFlat(&dc);
            const std::deque<long long>& times = chart.GetColumnTimes();
            const int samples = int(chart.GetLineAt(0)->samples.size());
            ASSERT_EQ(int(times.size()), samples) << "one time per column";
            EXPECT_EQ(times.back(), chart.now);
            // Where the paint put the newest sample: the plot's left plus a column per sample.
            const int x0 = chart.GetPlotLeft(dc, rc);
            const std::vector<FOP_TIMELABEL> labels = chart.GetSampleTimeLabels(x0, rc.right, 0, 200);
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.front().x, x0 + (samples - 1) * chart.GetInterval()) << "under the newest";
            EXPECT_EQ(labels.front().tMs, chart.now);
            for (const FOP_TIMELABEL& label : labels)
            {
                // The column under the label, counted back from the newest, was pushed that long ago.
                const int back = (labels.front().x - label.x) / chart.GetInterval();
                EXPECT_EQ(label.tMs, chart.now - back * period);
                EXPECT_GE(label.tMs, start);
            }
            chart.now += period;
        }
    }
}

// A chart without samples labels its axis with the clock of its last whole update: a paint a
// minute later, as when another window uncovers a part of it, draws the same times; an update moves
// them on.
TEST(PushChart, WithoutSamplesARepaintDrawsTheTimesOfTheLastUpdate)
{
    AfxEnsureApplication();
    ClockedChart chart;
    CRect rc(0, 0, 600, 256);
    chart.Create(rc);
    auto paint = [&]
    {
        QImage image(600, 256, QImage::Format_RGB32);
        CImageDC dc(image);
        chart.OnDrawFlat(&dc);
        return image;
    };
    const QImage first = paint();
    chart.now += 60000;
    EXPECT_EQ(paint(), first);
    chart.Update();
    EXPECT_NE(paint(), first) << "the labels show the time of the update";
}

// Painting changes nothing of a chart: two paints of a chart holding more samples than fit (pushed
// without an update) leave what it stores, its samples, their times and its grid as they were and
// draw the same picture, the newest samples that fit. The next update drops the others and scrolls
// the grid for them, and the chart then draws that same picture again.
TEST(PushChart, APaintChangesNothingTheUpdateDropsWhatNoLongerFits)
{
    AfxEnsureApplication();
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<CMyPushChartShape>()> make;
    };
    const Case cases[] = {
        {"push chart",
         []
         {
             auto chart = std::make_unique<ClockedChart>();
             EXPECT_TRUE(chart->InitChart(L"A$FF0000,0,100,Chart,a@B$0000FF,0,100,Chart,b"));
             return std::unique_ptr<CMyPushChartShape>(std::move(chart));
         }},
        {"CPU usage",
         [] { return std::unique_ptr<CMyPushChartShape>(std::make_unique<CFOCpuUsageShape>()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMyPushChartShape> chart = c.make();
        CRect rc(0, 0, 600, 256);
        chart->Create(rc);
        ASSERT_EQ(chart->GetLineCount(), 2);
        auto push = [&](int count)
        {
            for (int i = 0; i < count; ++i)
            {
                chart->Push(50 + int(40 * std::sin(i / 5.0)), 0);
                chart->Push(i % 100, 1);
                if (auto* clocked = dynamic_cast<ClockedChart*>(chart.get()))
                    clocked->now += 1000;
            }
        };
        const int capacity = chart->GetCapacity();
        ASSERT_GT(capacity, 5);
        // Once full and scrolled by an update, and then more than fits again.
        push(capacity + 30);
        chart->Update();
        ASSERT_EQ(chart->GetLineAt(0)->samples.size(), size_t(capacity - 1));
        ASSERT_NE(chart->GetDroppedColumns(), 0);
        push(7);

        const std::vector<BYTE> stored = StoreBytes([&](CArchive& ar) { chart->Serialize(ar); });
        const std::vector<int> first = Samples(*chart, 0), second = Samples(*chart, 1);
        const std::deque<long long> times = chart->GetColumnTimes();
        const int gridOffset = chart->GetGridOffset();
        const long long dropped = chart->GetDroppedColumns();
        auto paint = [&]
        {
            QImage image(600, 256, QImage::Format_RGB32);
            image.fill(qRgb(3, 5, 7));
            CImageDC dc(image);
            chart->OnDrawFlat(&dc);
            return image;
        };
        const QImage picture = paint();
        EXPECT_TRUE(paint() == picture) << "the second paint draws what the first drew";
        EXPECT_TRUE(StoreBytes([&](CArchive& ar) { chart->Serialize(ar); }) == stored);
        EXPECT_EQ(Samples(*chart, 0), first);
        EXPECT_EQ(Samples(*chart, 1), second);
        EXPECT_EQ(chart->GetColumnTimes(), times);
        EXPECT_EQ(chart->GetGridOffset(), gridOffset);
        EXPECT_EQ(chart->GetDroppedColumns(), dropped);

        chart->Update();
        EXPECT_EQ(Samples(*chart, 0), std::vector<int>(first.begin() + 7, first.end()));
        EXPECT_EQ(Samples(*chart, 1), std::vector<int>(second.begin() + 7, second.end()));
        EXPECT_EQ(chart->GetColumnTimes(), std::deque<long long>(times.begin() + 7, times.end()));
        EXPECT_EQ(chart->GetDroppedColumns(), dropped + 7);
        if (7 * chart->GetInterval() % chart->GetGridSize() != 0)
        {
            EXPECT_NE(chart->GetGridOffset(), gridOffset) << "the grid scrolled with the columns";
        }
        EXPECT_TRUE(paint() == picture)
            << "the paints drew the newest samples that fit, on the scrolled grid";
    }
}

// The pens of the Trends screen are each 0 to 100: the value axis reads 0 to 100 in round steps and a
// pen at 100 draws near the top of the plot; a pen range of 0 to 1000 gives ten times the step.
TEST(PushChart, ThePensRangeSpansTheValueAxis)
{
    AfxEnsureApplication();
    struct Case
    {
        const wchar_t* list;
        double top, bottom, increase;
    };
    const Case cases[] = {{L"A$FF0000,0,100,Chart,a@B$0000FF,0,100,Chart,b", 100, 0, 10},
                          {L"A$FF0000,0,1000,Chart,a", 1000, 0, 100},
                          {L"A$FF0000,-50,50,Chart,a", 50, -50, 10}};
    for (const Case& c : cases)
    {
        CMyPushChartShape chart;
        CRect rc(0, 0, 600, 256);
        chart.Create(rc);
        ASSERT_TRUE(chart.InitChart(c.list));
        EXPECT_TRUE(chart.IsFittedToRange());
        QImage image(600, 256, QImage::Format_RGB32);
        CImageDC dc(image);
        EXPECT_DOUBLE_EQ(chart.GetPaintIncrease(dc, rc), c.increase) << CString(c.list).ToUtf8();
        for (int i = 0; i < 20; ++i)
        {
            double values[2] = {c.top, c.bottom};
            chart.UpdateMultiLineData(2, nullptr, values);
        }
        chart.OnDrawFlat(&dc);
        // The pen at its maximum: the highest red pixel stands in the top fifth of the plot.
        int topRed = image.height();
        for (int y = 0; y < image.height() && topRed == image.height(); ++y)
            for (int x = 100; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 60 &&
                    QColor(image.pixel(x, y)).blue() < 60)
                {
                    topRed = y;
                    break;
                }
        EXPECT_LT(topRed, 256 / 5 + 20) << CString(c.list).ToUtf8();
    }
    // A chart without a point list keeps its own increase.
    CMyPushChartShape plain;
    QImage image(600, 256, QImage::Format_RGB32);
    CImageDC dc(image);
    EXPECT_DOUBLE_EQ(plain.GetPaintIncrease(dc, CRect(0, 0, 600, 256)), 50.0);
}

// A pens' range whose round step leaves room above it: the value axis goes on labelling every
// second grid line up to the top of the grid, not only up to the pens' maximum.
TEST(PushChart, TheValueAxisIsLabelledUpToTheTopOfItsGrid)
{
    AfxEnsureApplication();
    CMyPushChartShape chart;
    CRect rc(0, 0, 600, 300);
    chart.Create(rc);
    ASSERT_TRUE(chart.InitChart(L"A$FF0000,0,100,Chart,a"));
    QImage image(600, 300, QImage::Format_RGB32);
    CImageDC dc(image);
    chart.OnDrawFlat(&dc);
    // The label column, left of the axis and its ticks.
    const int column = chart.GetPlotLeft(dc, rc) - 12;
    const QRgb ink = qRgb(GetRValue(chart.GetFontColor()), GetGValue(chart.GetFontColor()),
                          GetBValue(chart.GetFontColor()));
    const QRgb paper =
        qRgb(GetRValue(chart.GetBkColor()), GetGValue(chart.GetBkColor()), GetBValue(chart.GetBkColor()));
    int top = image.height();
    for (int y = 0; y < image.height() && top == image.height(); ++y)
        if (InkCount(image, QRect(0, y, column, 1), ink, paper) > 0)
            top = y;
    const int gridTop = rc.top + chart.GetGridSize();
    EXPECT_LT(top, gridTop + 2 * chart.GetGridSize()) << "the highest label stands at " << top;
}

namespace
{
// A time chart on a clock the test moves.
class ClockedTimeChart : public CFOTimeChartShape
{
public:
    long long CurrentTimeMs() const override { return now; }
    long long now = 1700000000000LL; // a whole minute
};

// The columns of an image where a vertical line of a colour runs over at least half of the rows
// from top to bottom.
std::vector<int> VerticalLines(const QImage& image, int left, int right, int top, int bottom, QRgb colour)
{
    std::vector<int> columns;
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
    {
        int run = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        {
            const QColor c(image.pixel(x, y));
            const QColor w(colour);
            run += std::abs(c.red() - w.red()) < 40 && std::abs(c.green() - w.green()) < 40 &&
                   std::abs(c.blue() - w.blue()) < 40;
        }
        if (run * 2 >= bottom - top)
            columns.push_back(x);
    }
    return columns;
}

bool NearAny(const std::vector<int>& columns, int x, int tolerance)
{
    return std::any_of(columns.begin(), columns.end(), [&](int c) { return std::abs(c - x) <= tolerance; });
}

// The rows of a column where a colour's red, green and blue lie near it.
std::vector<int> RowsOf(const QImage& image, int x, int top, int bottom, QRgb colour)
{
    std::vector<int> rows;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
    {
        const QColor c(image.pixel(x, y));
        const QColor w(colour);
        if (std::abs(c.red() - w.red()) < 60 && std::abs(c.green() - w.green()) < 60 &&
            std::abs(c.blue() - w.blue()) < 60)
            rows.push_back(y);
    }
    return rows;
}
} // namespace

// Fed on the player's chart tick, a full push chart scrolls its vertical grid with its samples: the
// grid moves a column to the left each tick (two columns for two ticks between paints), and every
// time label but the newest stands on a grid line and moves with its sample.
TEST(PushChart, TheVerticalGridScrollsWithTheSamplesItsLabelsStandOn)
{
    AfxEnsureApplication();
    ClockedChart chart;
    CRect rc(0, 0, 600, 256);
    chart.Create(rc);
    ASSERT_TRUE(chart.InitChart(L"A$FF0000,0,100,Chart,Tag"));
    chart.SetKeyId3(L"Tag");
    const COLORREF grid = chart.GetGridColor();
    QImage image(600, 256, QImage::Format_RGB32);
    std::vector<FOP_TIMELABEL> before;
    int phaseBefore = -1;
    bool scrolled = false;
    for (int tick = 0; tick < 200; ++tick)
    {
        chart.SetCurrentValue(50 + 40 * std::sin(tick / 7.0));
        ASSERT_TRUE(chart.UpdateChartData());
        // Once, two ticks arrive before the screen repaints.
        const bool twice = tick == 170;
        if (twice)
        {
            chart.now += 1000;
            ASSERT_TRUE(chart.UpdateChartData());
        }
        image.fill(Qt::white);
        CImageDC dc(image);
        chart.OnDrawFlat(&dc);
        const int x0 = chart.GetPlotLeft(dc, rc);
        const int textWidth = dc.GetTextExtent(L"00:00:00").cx;
        const std::vector<int> lines = VerticalLines(image, x0, rc.right - chart.GetGridSize() - 1, 40, 200,
                                                     qRgb(GetRValue(grid), GetGValue(grid), GetBValue(grid)));
        ASSERT_GE(lines.size(), 10u) << "tick " << tick;
        // The plot's left edge is a line too; the grid's first line right of it tells its phase.
        const int phase = (*std::upper_bound(lines.begin(), lines.end(), x0) - x0) % chart.GetGridSize();
        const bool full = chart.GetDroppedColumns() > 0;
        const std::vector<FOP_TIMELABEL> labels =
            chart.GetSampleTimeLabels(x0, rc.right, rc.left + textWidth / 2, 200, textWidth);
        ASSERT_FALSE(labels.empty());
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_TRUE(NearAny(lines, labels[i].x, 1)) << "tick " << tick << ": label at " << labels[i].x;
        if (phaseBefore >= 0)
        {
            // Each dropped column takes the grid one interval (4 pixels) to the left.
            const int moved = full ? (twice ? 8 : 4) : 0;
            const int expected =
                ((phaseBefore - moved) % chart.GetGridSize() + chart.GetGridSize()) % chart.GetGridSize();
            EXPECT_EQ(phase, expected) << "tick " << tick;
            for (const FOP_TIMELABEL& label : labels)
                for (const FOP_TIMELABEL& old : before)
                    if (old.tMs == label.tMs)
                    {
                        EXPECT_EQ(label.x, old.x - (full ? moved : 0)) << "tick " << tick;
                    }
        }
        scrolled = scrolled || (full && phase != phaseBefore);
        phaseBefore = phase;
        before = labels;
        chart.now += 1000;
    }
    EXPECT_TRUE(scrolled) << "the chart filled and scrolled";
}

// A fresh time chart spreads its samples over its time span from the left, one second a sixtieth
// of the plot; once the span is full the oldest stands at the left edge and the newest at the
// right. Each time label stands on a grid line over the sample taken at its time, and moves with it.
TEST(TimeChart, ItsTimeSpanFillsThePlotAndEachLabelStandsOverItsSample)
{
    AfxEnsureApplication();
    ClockedTimeChart chart;
    CRect rc(0, 0, 600, 320);
    chart.Create(rc);
    chart.AddLine(L"a", RGB(255, 0, 0), 0, 100);
    const wchar_t* names[] = {L"a"};
    auto value = [](long long t) { return 50 + 40 * std::sin(double(t) / 1000 / 19.0); };
    QImage image(601, 321, QImage::Format_RGB32);
    std::vector<FOP_TIMELABEL> before;
    for (int tick = 0; tick < 100; ++tick)
    {
        const double v = value(chart.now);
        chart.UpdateMultiLineData(1, names, &v);
        image.fill(Qt::black);
        CImageDC dc(image);
        chart.OnDrawFlat(&dc);
        const CRect plot = chart.GetPlotRect(dc, rc);
        ASSERT_GT(plot.Width(), 400);
        ASSERT_GT(plot.Height(), 200);
        // Where the trace lies, across.
        int first = -1, last = -1;
        for (int x = plot.left; x <= plot.right; ++x)
            if (!RowsOf(image, x, plot.top, plot.bottom + 1, qRgb(255, 0, 0)).empty())
            {
                first = first < 0 ? x : first;
                last = x;
            }
        if (tick >= 1)
        {
            const int newest = tick < 60 ? plot.left + plot.Width() * tick / 60 : plot.right;
            EXPECT_NEAR(first, plot.left, 2) << "tick " << tick;
            EXPECT_NEAR(last, newest, 2) << "tick " << tick;
        }
        const std::vector<FOP_TIMELABEL> labels = chart.GetTimeLabels(dc, rc);
        EXPECT_GE(labels.size(), 3u) << "tick " << tick;
        const std::vector<int> lines =
            VerticalLines(image, plot.left, plot.right, plot.top, plot.bottom, qRgb(0, 128, 0));
        for (const FOP_TIMELABEL& label : labels)
        {
            EXPECT_TRUE(NearAny(lines, label.x, 1) || label.x >= plot.right - 1) << "tick " << tick;
            // The sample taken at the label's time draws where the label stands.
            if (label.tMs > chart.now || label.tMs < 1700000000000LL)
                continue;
            const int expected = plot.bottom - int(std::lround(value(label.tMs) / 100 * plot.Height()));
            const std::vector<int> rows = RowsOf(image, label.x, plot.top, plot.bottom + 1, qRgb(255, 0, 0));
            ASSERT_FALSE(rows.empty()) << "tick " << tick << ": no trace over the label at " << label.x;
            int nearest = rows.front();
            for (int y : rows)
                if (std::abs(y - expected) < std::abs(nearest - expected))
                    nearest = y;
            EXPECT_NEAR(nearest, expected, 3) << "tick " << tick;
            // Once the span is full a label moves a sixtieth of the plot to the left each second.
            for (const FOP_TIMELABEL& old : before)
                if (tick > 61 && old.tMs == label.tMs)
                {
                    EXPECT_NEAR(label.x, old.x - plot.Width() / 60.0, 1) << "tick " << tick;
                }
        }
        before = labels;
        chart.now += 1000;
    }
}

// Each pen of a time chart uses its own range: 500 of a 0 to 1000 pen draws half-way up, 100 of a 0
// to 100 pen at the top; a pen without a range uses the shape's.
TEST(TimeChart, EachPenDrawsInItsOwnRange)
{
    AfxEnsureApplication();
    ClockedTimeChart chart;
    CRect rc(0, 0, 200, 100);
    chart.Create(rc);
    chart.AddLine(L"a", RGB(255, 0, 0), 0, 100);
    chart.AddLine(L"b", RGB(0, 0, 255), 0, 1000);
    chart.AddLine(L"c", RGB(0, 255, 0));
    double lo = 0, hi = 0;
    chart.GetLineRange(2, lo, hi);
    EXPECT_EQ(hi, chart.GetMaxValue());
    const wchar_t* names[] = {L"a", L"b", L"c"};
    for (int i = 0; i < 30; ++i)
    {
        double values[] = {100, 500, 25};
        chart.UpdateMultiLineData(3, names, values);
        chart.now += 1000;
    }
    QImage image(201, 101, QImage::Format_RGB32);
    CImageDC dc(image);
    chart.OnDrawFlat(&dc);
    const CRect plot = chart.GetPlotRect(dc, rc);
    const int x = plot.left + plot.Width() / 4;
    auto rowOf = [&](QRgb colour)
    {
        const std::vector<int> rows = RowsOf(image, x, 0, image.height(), colour);
        return rows.empty() ? -100 : rows.front();
    };
    EXPECT_NEAR(rowOf(qRgb(255, 0, 0)), plot.top, 2);
    EXPECT_NEAR(rowOf(qRgb(0, 0, 255)), plot.top + plot.Height() / 2, 2);
    EXPECT_NEAR(rowOf(qRgb(0, 255, 0)), plot.top + plot.Height() * 3 / 4, 2);
}

// The value axis makes room for the widest value it shows: one between the ends ("0.3" between "0"
// and "1") is not drawn left of the chart.
TEST(TimeChart, ItsValueLabelsStayInsideTheChart)
{
    AfxEnsureApplication();
    ClockedTimeChart chart;
    CRect rc(100, 20, 400, 220);
    chart.Create(rc);
    chart.AddLine(L"a", RGB(255, 0, 0), 0, 1);
    QImage image(500, 240, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    {
        CImageDC dc(image);
        chart.OnDraw(&dc);
    }
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < rc.left - 1; ++x)
            outside += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(outside, 0);
    // The labels are there, in the chart's left margin.
    QImage check(500, 240, QImage::Format_RGB32);
    CImageDC dc(check);
    EXPECT_GT(chart.GetPlotRect(dc, rc).left, rc.left + 20);
}

// A value wider than the trend's margin is left out rather than drawn past the chart's sides; a
// narrow one still shows.
TEST(TrendEngine, ValueLabelsKeepInsideTheChart)
{
    AfxEnsureApplication();
    CRealTime rt;
    ASSERT_TRUE(rt.InitialSetting(1.0, 0, 30, 120, 6, true));
    ASSERT_TRUE(rt.SetRange(0, -1234567.0, 1, 1234567.0));
    const CRect rc(100, 20, 400, 220);
    QImage image(500, 240, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    {
        CImageDC dc(image);
        rt.Draw(&dc, rc, L"Time", L"Value");
    }
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outside += (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom) &&
                       image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(outside, 0);
    // "0", halfway up, fits the left margin.
    const CRect data = rt.GetDataRect();
    int ink = 0;
    for (int y = data.CenterPoint().y - 8; y <= data.CenterPoint().y + 8; ++y)
        for (int x = rc.left + 12; x < data.left - 4; ++x)
        {
            const QColor c(image.pixel(x, y));
            ink += c.blue() > 150 && c.red() < 100;
        }
    EXPECT_GT(ink, 0);
}
