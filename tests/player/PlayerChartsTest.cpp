// Charts on a screen of the demo project, bound to its tags, fed by the player's chart tick.
#include "RunningDemo.h"

#include "figkit/FOTimeChartShape.h"
#include "model/FORealTimeWnd.h"
#include "model/MyPushChartShape.h"
#include "model/MyRealTimeChartShape.h"
#include "mfc/Dc.h"

#include <QImage>
#include <QWidget>

using namespace player_test;

namespace
{
// Two tags the stand-in server has, and one between them that it refuses.
const wchar_t kPens[] = L"Sine$FF0000,0,100,Chart,Simulation.Sine@"
                        L"Nothing$00FF00,0,100,Chart,No.Such.Tag@"
                        L"Ramp$0000FF,0,100,Chart,Simulation.Ramp";

// A shape the factory made (with a use of its own) into the model.
CFODrawShape* Add(CExtDataModel& model, CFODrawShape* shape)
{
    model.InsertShape(shape);
    shape->Release();
    return shape;
}

// A screen with a real-time chart as the editor inserts it (by a control id of its own) and a time
// chart, both with the pens above, and a label that names the server the charts' tags go to.
void WriteChartsScreen(const QString& path)
{
    CExtDataModel model;
    model.SetDesignMode(TRUE);
    auto* trend = new CMyRealTimeChartShape;
    trend->SetCtrlID(100);
    CRect rc(20, 20, 420, 220);
    trend->Create(rc, CString());
    trend->DoAddCustProp();
    trend->PutPropStringValue(15009, kPens);
    trend->SetMinValue(0);
    trend->SetMaxValue(100);
    model.InsertShape(trend);
    CRect rcTime(20, 240, 420, 440);
    CFODrawShape* time = model.DoCreateShapeByType(256, rcTime, CString());
    ASSERT_NE(time, nullptr);
    time->PutPropStringValue(15009, kPens);
    Add(model, time);
    CRect rcLabel(440, 20, 560, 44);
    CFODrawShape* label = model.DoCreateShapeByType(FO_COMP_SIMPLELABEL, rcLabel, CString());
    ASSERT_NE(label, nullptr);
    label->SetKeyId2(L"'Quendrel.OpcDaServer.1'");
    label->SetKeyId3(L"Simulation.Ramp");
    Add(model, label);
    ASSERT_TRUE(model.SaveDocument(ToCString(path)));
}

// A push chart on a clock the test sets.
class ClockedPushChart : public CMyPushChartShape
{
public:
    long long CurrentTimeMs() const override { return now; }
    long long now = 1700000000000LL;
};

QImage PaintedAlone(CMyPushChartShape& chart)
{
    QImage image(520, 340, QImage::Format_RGB32);
    image.fill(Qt::white);
    CImageDC dc(image);
    chart.OnDrawFlat(&dc);
    return image;
}

template <class T> T* Find(CExtDataModel* model)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (auto* found = dynamic_cast<T*>(shape))
            return found;
    return nullptr;
}
} // namespace

// A real-time chart that the canvas made by its control id has no lines of its own: the player gives
// it one per pen, and each tick stores each tag's value on its pen's line; the refused tag's line
// stays without samples instead of taking the next tag's values. Beside it a time chart draws its
// first seconds from its left edge, not crowded at its right one.
TEST(PlayerCharts, EachChartTakesItsPensFromItsTagsAndDrawsThemOverItsTimeSpan)
{
    RunningDemo demo([](const InstallRoot& root)
                     { WriteChartsScreen(root.root + "/Demo/demo/XdgFiles/Charts.xdg"); });
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Charts.xdg"));
    auto* trend = Find<CMyRealTimeChartShape>(demo.Model());
    auto* time = Find<CFOTimeChartShape>(demo.Model());
    ASSERT_NE(trend, nullptr);
    ASSERT_NE(time, nullptr);
    ASSERT_NE(trend->GetChartWnd(), nullptr);
    EXPECT_EQ(trend->GetLineCount(), 3);

    const CRealTime& engine = trend->GetChartWnd()->GetEngine();
    ASSERT_TRUE(PumpUntil([&] { return engine.GetTickCount() >= 4 && time->GetSampleCount(0) >= 3; }));
    int sine = 0, ramp = 0, refused = 0;
    for (int tick = 0; tick < engine.GetTickCount(); ++tick)
    {
        auto set = [&](int line) { return engine.SampleAt(line, tick) && engine.SampleAt(line, tick)->bSet; };
        sine += set(0);
        refused += set(1);
        ramp += set(2);
        if (set(2))
        {
            EXPECT_GE(engine.SampleAt(2, tick)->dValue, 0.0);
            EXPECT_LE(engine.SampleAt(2, tick)->dValue, 100.0);
        }
    }
    EXPECT_GE(sine, 3);
    EXPECT_GE(ramp, 3);
    EXPECT_EQ(refused, 0);

    // The time chart's red pen lies in the left part of its picture (the maker's mark, which may be
    // red and lie anywhere, taken off).
    TakeOffMakersMark(demo.Model());
    auto* canvas = demo.view->GetCanvas();
    const QImage image = canvas->GetWidget()->grab().toImage();
    const CRect rc = canvas->CanvasToClient(time->GetSnapRect(), FALSE);
    int left = 0, right = 0;
    for (int y = std::max(0, int(rc.top)); y < std::min(image.height(), int(rc.bottom)); ++y)
        for (int x = std::max(0, int(rc.left)); x < std::min(image.width(), int(rc.right)); ++x)
        {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                (x < rc.left + rc.Width() / 2 ? left : right) += 1;
        }
    EXPECT_GT(left, 3);
    EXPECT_EQ(right, 0) << "a few seconds fill a few sixtieths of the plot from its left";
}

// A push chart without samples on a running screen: the player's own chart tick brings its time axis
// to the clock, tick by tick; between ticks its paints draw the times of the last one.
TEST(PlayerCharts, AnEmptyPushChartsTimeAxisFollowsTheClockOnThePlayersChartTick)
{
    RunningDemo demo;
    ASSERT_NE(demo.view, nullptr);
    // The demo's chart screen keeps the chart tick running.
    ASSERT_TRUE(demo.view->SwitchScreen(L"Trends.xdg"));
    CRect rc(20, 20, 520, 340);
    auto* chart = new ClockedPushChart;
    chart->Create(rc, CString());
    // The model keeps the one reference of the new shape.
    demo.Model()->InsertShape(chart);
    // What the chart shows when its axis reads the clock at `ms`.
    const auto axisAt = [&](long long ms)
    {
        ClockedPushChart model;
        CRect at = rc;
        model.Create(at, CString());
        model.now = ms;
        model.Update();
        return PaintedAlone(model);
    };
    for (long long hours : {1, 5, 9})
    {
        SCOPED_TRACE(hours);
        chart->now = 1700000000000LL + hours * 3600000LL;
        const QImage expected = axisAt(chart->now);
        EXPECT_TRUE(PumpUntil([&] { return PaintedAlone(*chart) == expected; }))
            << "the axis reads the clock of the last chart tick";
    }
}
