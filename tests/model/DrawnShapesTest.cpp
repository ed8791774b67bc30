// The library's drawn shapes: value math, timers, records, mouse on a real canvas, and a gallery.
#include "ModelTestSupport.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FOPCanvasCore.h"
#include "mfc/Dc.h"
#include "model/AnimatedLinkShape.h"
#include "model/ExtMeterShape.h"
#include "model/FOHighEllipseShape.h"
#include "model/GaugeShapes.h"
#include "model/GaugeTankShape.h"
#include "model/MyDeferentShape.h"
#include "model/MyNewPipeShape.h"
#include "model/MyPieProgressShape.h"
#include "model/SliderShapes.h"
#include "model/XVKDataModel.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <functional>
#include <limits>

using namespace model_test;

namespace
{
// Exercises the library's drawn shapes through their value arithmetic, animation timers, stored
// records, mouse input on a live canvas, and pictures grabbed from it. Most shapes are created
// through the model by type code with Place or PlacePipe, so they take the same creation path as
// shapes on a screen. In run mode, painting through Paint is what lets a canvas start a shape's
// timer. CClickCanvas keeps, in order, every shape whose button click the canvas raises, and the
// mouse test reads that list back. Each test first ensures an application object exists before any
// canvas or widget is made.
class CClickCanvas : public CFOPDrawWnd
{
public:
    std::vector<CFODrawShape*> clicks;
    // Only records the shape; the base handler is not called, so the list is the sole trace of a
    // click.
    void DoButtonClickEvent(CFODrawShape* pShape) override { clicks.push_back(pShape); }
};

// Creates a shape of the given type code, hands it to the model and drops the creation reference,
// leaving the model holding the shape. The returned pointer is borrowed from the model. It is null
// when the created shape is not a T, which the callers check with ASSERT_NE where it matters.
template <class T> T* Place(CXVKDataModel& model, UINT type, CRect rc)
{
    CFODrawShape* s = model.DoCreateShapeByType(type, rc, CString());
    model.InsertShape(s);
    s->Release();
    return dynamic_cast<T*>(s);
}

// Pipes are laid out from points rather than from a rectangle, so the placement rectangle is left
// empty and the points are given afterwards.
CMyNewPipeShape* PlacePipe(CXVKDataModel& model, std::initializer_list<CPoint> pts)
{
    CRect none;
    // The model creates the pipe by this type code; the cast to CMyNewPipeShape is not checked
    // here, so the code must stay matched to that class.
    auto* pipe = Place<CMyNewPipeShape>(model, 697, none);
    std::vector<CPoint> v(pts);
    // Copying the initializer list into a vector gives Create a contiguous array and a count. A
    // single point is allowed, and the bands test uses it as a degenerate pipe.
    pipe->Create(v.data(), int(v.size()));
    // Recomputes the pipe's derived geometry from the new points so that drawing and reach see
    // them.
    pipe->UpdateComp();
    return pipe;
}

// Draws the whole model into an off-screen image; nothing reaches the screen. The tests use it as
// "a paint happened", which is the moment a run-mode shape decides whether to start or keep its
// timer.
void Paint(CXVKDataModel& model, int w = 400, int h = 400)
{
    QImage image(w, h, QImage::Format_RGB32);
    CImageDC dc(image);
    model.OnDraw(&dc, CRect(0, 0, w, h));
}

void Mouse(QWidget* w, QEvent::Type type, CPoint pt)
{
    const QPointF p(pt.x, pt.y);
    // The button state is what the widget reads during the event: pressed for press and move,
    // empty on release, as a real left-button click would report it. The global position is mapped
    // from the widget so that both coordinates agree.
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so a shape's state can be checked on the very next line
    // without pumping the event loop.
    QApplication::sendEvent(w, &e);
}
} // namespace

class DrawnShapes : public ::testing::Test
{
protected:
    // Canvases, widgets and timers need the application object; creating it per test keeps each
    // test independent of the order in which they run.
    void SetUp() override { AfxEnsureApplication(); }
};

TEST_F(DrawnShapes, SliderValueCountsFromTheMinimum)
{
    // Groove from left + 8 over width - 16 = 100 units.
    struct Case
    {
        double lo, hi;
        int x;
        double value;
    } cases[] = {
        {50, 150, 8, 50},
        {50, 150, 58, 100},
        {50, 150, 108, 150},
        {50, 150, 200, 150},
        {50, 150, -30, 50},
        {-100, 0, 58, -50},
        {-100, 0, 8, -100},
        {0, 100, 33, 25},
        {0, 100, 37, 29},
        {7, 7, 58, 7},
        // Ranges wider than an int keep their ends: what a variable cannot hold is its to refuse.
        {0, 1e12, 108, 1e12},
        {0, 1e12, 58, 5e11},
        {-1e300, 1e300, 8, -1e300},
        {-1e300, 1e300, 58, 0},
        {-1e300, 1e300, 108, 1e300},
        {-1.5e308, 1.5e308, 108, 1.5e308},
        {-1.5e308, 1.5e308, 58, 0},
    };
    for (const Case& c : cases)
    {
        // A 116-wide rectangle leaves a 100-unit groove (from 8 to 108), so x maps to value
        // directly. For example, x 58 in 50..150 is 50 units in, giving 50 + 50 = 100, and x 33 in
        // 0..100 gives 25.
        CMyHorzSliderShape h;
        CRect rc(0, 0, 116, 40);
        h.Create(rc);
        h.SetMinValue(c.lo);
        h.SetMaxValue(c.hi);
        // Exact equality even at the edges: a point before the groove (x -30) clamps to the
        // minimum, and one past it (x 200) clamps to the maximum. With equal bounds 7..7 every
        // point gives 7.
        EXPECT_EQ(h.ValueFromPoint(CPoint(c.x, 20)), c.value) << c.lo << ".." << c.hi << " x " << c.x;
        CMyVertSliderShape v;
        CRect rv(0, 0, 40, 116);
        // The vertical slider runs the same arithmetic down its height, with the value counting
        // from the top: y 8 gives the minimum.
        v.Create(rv);
        v.SetMinValue(c.lo);
        v.SetMaxValue(c.hi);
        EXPECT_EQ(v.ValueFromPoint(CPoint(20, c.x)), c.value) << "vertical " << c.x;
    }
    // Negative values go out and come back as themselves, never as huge unsigned numbers.
    CMyHorzSliderShape s;
    // -42 fits in an int, so text and value must both show the sign rather than a wrapped unsigned
    // number.
    s.SetCurValue(-42);
    EXPECT_EQ(s.GetCurrentText(), CString(L"-42"));
    EXPECT_EQ(s.GetCurValue(), -42);
    CString edit;
    s.GetCurrentEditText(edit);
    EXPECT_EQ(edit, CString(L"-42"));
    // Edit text is parsed and cut toward zero: -7.9 becomes -7, not -8.
    s.SetCurrentEditText(L"-7.9");
    EXPECT_EQ(s.GetCurValue(), -7);
    // Empty text parses to zero rather than leaving the previous value.
    s.SetCurrentText(CString());
    EXPECT_EQ(s.GetCurValue(), 0);
    // The thumb stands at value - min of the groove; equal bounds put it at the groove's start.
    CRect rc(0, 0, 116, 40);
    s.Create(rc);
    s.SetMinValue(50);
    s.SetMaxValue(150);
    s.SetCurValue(100);
    // The thumb centre is groove start plus the value's distance from the minimum: 8 + (100 - 50)
    // = 58.
    EXPECT_EQ(s.ThumbCentre(rc), 58);
    s.SetMaxValue(50);
    // With max equal to min the range is zero. The thumb is put at the groove start (8) instead of
    // dividing by zero.
    EXPECT_EQ(s.ThumbCentre(rc), 8);
    // A wide range keeps its values whole, and its thumb where they stand.
    struct Wide
    {
        double lo, hi, value;
        int centre;
    } wide[] = {{0, 1e12, 1e12, 108},
                {0, 1e12, 2.5e11, 33},
                {-1e300, 1e300, 0, 58},
                {-1e300, 1e300, 1e300, 108},
                {-1.5e308, 1.5e308, -1.5e308, 8},
                {0, 100, 29, 37},
                {0, 100, 250, 108},
                {0, 100, -5, 8}};
    for (const Wide& w : wide)
    {
        s.SetMinValue(w.lo);
        s.SetMaxValue(w.hi);
        // The value is set as a double so that values beyond the int range reach the drag value
        // unchanged.
        s.SetCurrentValue(w.value);
        double dragged = 0;
        // GetDragValue reports success and must return exactly the stored double, even at
        // ±1.5e308, where range arithmetic could overflow.
        EXPECT_TRUE(s.GetDragValue(dragged));
        EXPECT_EQ(dragged, w.value) << w.lo << ".." << w.hi;
        // The centre follows the clamped fraction: 2.5e11 of 1e12 is a quarter, so 8 + 25 = 33.
        // Values 250 and -5 in 0..100 clamp to 108 and 8.
        EXPECT_EQ(s.ThumbCentre(rc), w.centre) << w.lo << ".." << w.hi << " at " << w.value;
    }
    s.SetCurrentValue(1e12);
    // The text shows the full double without exponent notation.
    EXPECT_EQ(s.GetCurrentText(), CString(L"1000000000000"));
    EXPECT_EQ(s.GetCurValue(), 2147483647) << "as an int, saturated";
}

TEST_F(DrawnShapes, HighLightEllipseValueAndFillCountFromTheMinimum)
{
    // Box 0..100 both ways; snapping off unless a step is given.
    struct Case
    {
        int direction;
        double lo, hi;
        CPoint pt;
        double step;
        double value;
    } cases[] = {
        {CFOHighEllipseShape::FROM_BOTTOM, 50, 100, {50, -10}, 0, 100}, // above the top: max
        {CFOHighEllipseShape::FROM_BOTTOM, 50, 100, {50, 50}, 0, 75},
        {CFOHighEllipseShape::FROM_BOTTOM, 50, 100, {50, 130}, 0, 50}, // below the bottom: min
        {CFOHighEllipseShape::FROM_TOP, 0, 100, {50, 25}, 0, 25},
        {CFOHighEllipseShape::FROM_RIGHT, 0, 100, {25, 50}, 0, 75},
        {CFOHighEllipseShape::FROM_LEFT, -100, 100, {75, 50}, 0, 50},
        {CFOHighEllipseShape::FROM_LEFT, 0, 100, {38, 50}, 5, 35}, // 37.8 snaps down to 35
        {CFOHighEllipseShape::FROM_LEFT, 0, 100, {100, 50}, 5, 100},
    };
    for (const Case& c : cases)
    {
        CFOHighEllipseShape e;
        CRect rc(0, 0, 100, 100);
        // A 100 by 100 box makes a pixel distance equal to a percent of the range along the chosen
        // direction.
        e.Create(rc);
        e.SetMinValue(c.lo);
        e.SetMaxValue(c.hi);
        // The direction decides which edge counts as the minimum. FROM_BOTTOM at y 50 in 50..100
        // gives 50 + 0.5 × 50 = 75, and FROM_LEFT at x 75 in -100..100 gives -100 + 0.75 × 200 =
        // 50.
        e.PutPropIntValue(CFOHighEllipseShape::PROP_DIRECTION, c.direction);
        // A zero step in the table means no snapping at all, so both snap properties are left
        // untouched in that case.
        if (c.step > 0)
        {
            e.PutPropBoolValue(CFOHighEllipseShape::PROP_SNAP, TRUE);
            e.PutPropDoubleValue(CFOHighEllipseShape::PROP_SNAP_STEP, c.step);
        }
        // The 0.75 tolerance absorbs the drawing inset between the box edge and the fill area, so
        // the expected values can stay round numbers.
        EXPECT_NEAR(e.ValueFromPoint(c.pt), c.value, 0.75) << c.direction << " " << c.lo << " " << c.pt.y;
    }
    // Fill half angle: (v - min) / (max - min) of 180 degrees; equal bounds full above, else none.
    struct Fill
    {
        double lo, hi, v;
        int half;
    } fills[] = {{50, 100, 50, -1},   {50, 100, 75, 9000}, {50, 100, 100, 18000},
                 {0, 100, 50, 9000},  {0, 100, 0, -1},     {0, 100, 150, 18000},
                 {30, 30, 31, 18000}, {30, 30, 30, -1},    {30, 30, 10, -1}};
    for (const Fill& f : fills)
    {
        CFOHighEllipseShape e;
        e.SetMinValue(f.lo);
        e.SetMaxValue(f.hi);
        e.SetCurrentValue(f.v);
        // The half angle is in hundredths of a degree: 75 in 50..100 is half the range, giving
        // 9000, and a full range gives 18000. -1 marks that nothing is filled, which happens at or
        // below the minimum. With equal bounds only a value above them fills everything.
        EXPECT_EQ(e.GetFillHalfAngle(), f.half) << f.lo << ".." << f.hi << " v " << f.v;
    }
    int s = 0, e = 0;
    // FillAngles turns a half angle and a direction into a start and end angle centred on the
    // direction's own edge.
    CFOHighEllipseShape::FillAngles(9000, CFOHighEllipseShape::FROM_BOTTOM, s, e);
    EXPECT_EQ(s, 18000);
    EXPECT_EQ(e, 0); // the bottom half, from 180 round to 360
    CFOHighEllipseShape::FillAngles(4500, CFOHighEllipseShape::FROM_LEFT, s, e);
    // FROM_LEFT centres on 180 degrees: 18000 - 4500 = 13500 and 18000 + 4500 = 22500.
    EXPECT_EQ(s, 13500);
    EXPECT_EQ(e, 22500);
}

TEST_F(DrawnShapes, PiePercentAndMeterNeedle)
{
    struct Pie
    {
        int a, b, pos;
        int percent;
    } pies[] = {{100, 0, 50, 50}, {0, 100, 5, 5}, {0, 100, 150, 100}, {20, 20, 20, 0}, {-50, 50, 0, 50}};
    for (const Pie& p : pies)
    {
        CMyPieProgressShape pie;
        // SetRange accepts the bounds in either order. The percent is measured from the lower
        // bound and clamped: pos 150 in 0..100 gives 100, pos 0 in -50..50 gives 50, and an empty
        // range 20..20 gives 0.
        pie.SetRange(p.a, p.b);
        // SetPos returns the position as given, even when it lies outside the range, so only the
        // percent is clamped.
        EXPECT_EQ(pie.SetPos(p.pos), p.pos);
        EXPECT_EQ(pie.GetPercent(), p.percent) << p.a << " " << p.b << " " << p.pos;
    }
    CMyPieProgressShape pie;
    int lo = 0, hi = 0;
    // Reversed bounds are stored swapped, as GetRange shows.
    pie.SetRange(100, 0);
    pie.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    // The animation restarts only at exactly 100: a range ending below stops at its end.
    pie.SetRange(0, 90);
    pie.SetPos(85);
    // Two steps from 85 would go past 90. The position stops at the range end instead of wrapping,
    // because the restart happens only at exactly 100.
    pie.DoAnimate();
    pie.DoAnimate();
    EXPECT_EQ(pie.GetPos(), 90);
    pie.SetRange(0, 100);
    pie.SetPos(100);
    // From exactly 100, one animation step starts over at 0.
    pie.DoAnimate();
    EXPECT_EQ(pie.GetPos(), 0);

    struct Needle
    {
        double lo, hi, v;
        double angle;
    } needles[] = {{-5, 5, 0, 90}, {-5, 5, 5, 60}, {-5, 5, 50, 60}, {-5, 5, -50, 120},
                   {3, 3, 4, 60},  {3, 3, 3, 120}, {3, 3, 1, 120},  {0, 10, std::nan(""), 120}};
    for (const Needle& n : needles)
    {
        CExtMeterShape m;
        // The needle runs from 120 degrees at the minimum to 60 degrees at the maximum, so 0 in
        // -5..5 stands at 90. Values beyond either end clamp. Equal bounds and NaN fall back to
        // the 120-degree end unless the value is above the bounds.
        m.SetRange(n.lo, n.hi);
        m.SetMeterValue(n.v);
        EXPECT_NEAR(m.GetNeedleAngle(), n.angle, 1e-9) << n.lo << ".." << n.hi << " v " << n.v;
    }
    // The sweep turns one step past each end.
    CExtMeterShape m;
    int steps = 0;
    // A fresh meter sweeps on its own. The step counters cap both loops so that a sweep whose step
    // never changes sign fails the checks instead of hanging the test.
    while (m.GetAnimationStep() > 0 && steps < 100)
    {
        m.AnimateStep();
        ++steps;
    }
    EXPECT_NEAR(m.GetAnimationPosition(), 5.2, 1e-9);
    // About 25 steps to pass the top, allowing one step either way for where the sweep starts.
    EXPECT_NEAR(steps, 25, 1);
    // The second loop continues the same counter, so its cap of 200 leaves room for the downward
    // sweep after the upward one.
    while (m.GetAnimationStep() < 0 && steps < 200)
    {
        m.AnimateStep();
        ++steps;
    }
    // At the minimum it turns to one step inside.
    EXPECT_NEAR(m.GetAnimationPosition(), -4.8, 1e-9);
}

TEST_F(DrawnShapes, BandsStripesPipesAndLinksDrawWithSafeValues)
{
    CMyDeferentShape d;
    // Bands tile the span at the default width, the last ending exactly at the span's end
    // (80..100).
    auto bands = d.LayoutBands(0, 100);
    ASSERT_EQ(bands.size(), 5u);
    EXPECT_EQ(bands.back().nFrom, 80);
    EXPECT_EQ(bands.back().nTo, 100);
    d.SetPhase(5);
    // A phase shifts the tiling: a short first band 0..5 appears, and the last band starts at 85
    // and is cut off at 100, making six in all.
    bands = d.LayoutBands(0, 100);
    ASSERT_EQ(bands.size(), 6u);
    EXPECT_EQ(bands[0].nTo, 5);
    EXPECT_EQ(bands.back().nFrom, 85);
    // Widths that would never advance, including the most negative int, must not hang the layout.
    // They behave as one-unit bands, giving 50 bands over 0..50.
    for (int width : {0, -5, std::numeric_limits<int>::min()})
    {
        d.SetBandWidth(width);
        d.SetPhase(0);
        EXPECT_EQ(d.LayoutBands(0, 50).size(), 50u);
        d.Step();
        // The odd width is kept as set: the layout guards it only while computing and does not
        // overwrite the stored value.
        EXPECT_EQ(d.GetBandWidth(), width);
    }
    DWORD pattern[4];
    // FlowPattern fills four entries from its two arguments. The expected arrays pin its output
    // for two inputs, one of them with a zero second argument.
    CMyNewPipeShape::FlowPattern(11, 4, pattern);
    EXPECT_EQ(std::vector<DWORD>(pattern, pattern + 4), (std::vector<DWORD>{0, 4, 40, 4}));
    CMyNewPipeShape::FlowPattern(3, 0, pattern);
    EXPECT_EQ(std::vector<DWORD>(pattern, pattern + 4), (std::vector<DWORD>{3, 2, 7, 0}));
    const CPoint line[] = {{0, 0}, {100, 0}};
    // Unless asked to keep the ends, InnerPoints pulls the first point 3 units inward along the
    // line.
    EXPECT_EQ(CMyNewPipeShape::InnerPoints(line, 2, FALSE, 3).front(), CPoint(3, 0));
    EXPECT_EQ(CMyNewPipeShape::InnerPoints(line, 2, TRUE, 3).front(), CPoint(0, 0));
    const CPoint same[] = {{5, 5}, {5, 5}};
    // Two coincident points have no direction to move along, so they stay where they are rather
    // than producing NaN coordinates.
    EXPECT_EQ(CMyNewPipeShape::InnerPoints(same, 2, FALSE, 3).back(), CPoint(5, 5));

    CXVKDataModel model;
    auto* pipe = PlacePipe(model, {{10, 10}, {200, 10}});
    // A negative pipe width, a one-point pipe, a link with one point allocated and a zero-height
    // meter are all painted together. Paint must finish, and the values read back afterwards must
    // be unchanged.
    pipe->SetPipeLineWidth(-3);
    auto* one = PlacePipe(model, {{10, 50}});
    auto* link = Place<CAnimatedLinkShape>(model, 622, CRect(0, 0, 0, 0));
    link->AllocMemory(1);
    CExtMeterShape* flat = Place<CExtMeterShape>(model, 607, CRect(0, 0, 200, 0));
    Paint(model);
    EXPECT_EQ(pipe->GetPipeLineWidth(), -3);
    EXPECT_EQ(one->GetPointCount(), 1);
    // A link with a single point puts its dot at the origin.
    EXPECT_EQ(link->CalcDotPoint(), CPoint(0, 0));
    EXPECT_NE(flat, nullptr);
    // Frames run 0 .. 11 and round.
    CMyNewPipeShape p;
    std::vector<int> frames;
    for (int i = 0; i < 13; ++i)
    {
        // Flow frames step by one and wrap after 11, a cycle of twelve frames, as the thirteen
        // collected values show.
        p.DoAnimate();
        frames.push_back(p.GetFlowFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3}));
}

TEST_F(DrawnShapes, GaugesShowTheirPhasesAndClampTheirValues)
{
    CFOPGaugeMultiPhaseBarShape bar;
    // A new bar gauge starts with a value of 85 and three phases. The colour checks pin which
    // phase colour each default value falls into.
    EXPECT_EQ(bar.GetIndicator()->GetValue(), 85.0);
    EXPECT_EQ(bar.GetIndicator()->PhaseColorAt(85.0, 0), COLORREF(0x0000FF));
    EXPECT_EQ(bar.GetIndicator()->GetPhaseCount(), 3);
    CFOPGaugeMultiPhaseEllipseShape ellipse;
    EXPECT_EQ(ellipse.GetIndicator()->PhaseColorAt(50.0, 0), COLORREF(0x00FFFF));
    EXPECT_NE(ellipse.GetNumber(), nullptr);
    // Only the ellipse gauge has a number part; the bar's is null.
    EXPECT_EQ(bar.GetNumber(), nullptr);
    // The knob's scale runs clockwise from lower left round to lower right, the gap at the bottom;
    // a pointer maps back to the value under it.
    CFOPGaugeKnobShape knob;
    CRect rc(0, 0, 200, 200);
    knob.Create(rc);
    // The knob is expected to build an elliptical scale. The pointer checks below rely on its
    // geometry.
    auto* round = dynamic_cast<CFOPMeterEllipticalScale*>(knob.GetMeterScale());
    ASSERT_NE(round, nullptr);
    const CPoint c = round->GetCentre();
    // Screen y grows downward. Value 0 lies below and left of the centre, 50 above it and 100 to
    // the right, so the scale runs clockwise with its gap at the bottom.
    EXPECT_GT(round->ValueToRadiusPoint(0, 1.0).y, c.y);
    EXPECT_LT(round->ValueToRadiusPoint(0, 1.0).x, c.x);
    EXPECT_LT(round->ValueToRadiusPoint(50, 1.0).y, c.y);
    EXPECT_GT(round->ValueToRadiusPoint(100, 1.0).x, c.x);
    for (double v : {0.0, 24.0, 50.0, 76.0, 100.0})
        EXPECT_NEAR(round->PointToValue(round->ValueToRadiusPoint(v, 0.8)), v, 1.0) << v;
    EXPECT_EQ(round->PointToValue(CPoint(c.x - 3, c.y + 90)), 0.0);
    // Points inside the bottom gap go to the nearer end: just left of centre gives 0, just right
    // gives 100.
    EXPECT_EQ(round->PointToValue(CPoint(c.x + 3, c.y + 90)), 100.0);
    // The knob's indicator rounds values to its quantize unit, so 37.2 comes out as 38.
    EXPECT_EQ(knob.GetIndicator()->Quantize(37.2), 38.0);
    // Tick and quantize units that would never advance draw no ticks and round nothing.
    for (double unit : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()})
    {
        round->SetTickUnit(unit);
        knob.GetIndicator()->SetQuantizeUnit(unit);
        // With a unit that cannot step (zero, negative, NaN or infinite), Quantize returns the
        // value unchanged, and drawing must finish without looping on ticks.
        EXPECT_EQ(knob.GetIndicator()->Quantize(37.2), 37.2);
        QImage image(220, 220, QImage::Format_RGB32);
        CImageDC dc(image);
        knob.OnDraw(&dc);
    }

    // Out of range and equal bounds stand at the ends.
    CFOPMeterScale scale;
    scale.SetMinimum(0);
    scale.SetMaximum(100);
    // Fractions clamp to 0..1. With equal bounds, a value above them is 1 and anything else is 0;
    // NaN is 0.
    EXPECT_EQ(scale.ValueToFraction(150), 1.0);
    EXPECT_EQ(scale.ValueToFraction(-1), 0.0);
    scale.SetMaximum(0);
    EXPECT_EQ(scale.ValueToFraction(1), 1.0);
    EXPECT_EQ(scale.ValueToFraction(0), 0.0);
    EXPECT_EQ(scale.ValueToFraction(std::nan("")), 0.0);

    CFOPGaugeTankShape tank;
    tank.SetMaxValue(80);
    // Setting a value above the maximum stores the maximum, 80.
    tank.SetCurrentValue(95);
    EXPECT_EQ(tank.GetCurrentValue(), 80.0);
    tank.PutPropIntValue(CFOPGaugeTankShape::PROP_STYLE_1911, 2);
    // Each style property writes one slot of the scale's styles. The checks show that an
    // out-of-range value (4 for a slot that takes 0 to 3, or -1) is refused and the slot keeps its
    // previous value.
    EXPECT_EQ(tank.GetMeterScale()->GetStyle(3), 2);
    tank.PutPropIntValue(CFOPGaugeTankShape::PROP_STYLE_1911, 4); // 0 to 3 only
    EXPECT_EQ(tank.GetMeterScale()->GetStyle(3), 2);
    tank.PutPropIntValue(CFOPGaugeTankShape::PROP_STYLE_1913, 6);
    EXPECT_EQ(tank.GetMeterScale()->GetStyle(4), 6);
    tank.PutPropIntValue(CFOPGaugeTankShape::PROP_STYLE_1908, -1);
    EXPECT_EQ(tank.GetMeterScale()->GetStyle(2), 2);

    // The demonstration fill steps until a value comes from outside; then the tank shows that value.
    CFOPGaugeTankShape demo;
    // With no value set from outside, DoAnimate keeps stepping the demonstration fill and reports
    // that it ran; the first step shows 5.
    EXPECT_TRUE(demo.DoAnimate());
    EXPECT_EQ(demo.GetIndicator()->GetValue(), 5.0);
    // FO_NO_VALUE counts as having no value, so the demonstration keeps going.
    demo.SetCurrentValue(FO_NO_VALUE);
    EXPECT_TRUE(demo.DoAnimate()) << "no value yet";
    demo.SetCurrentValue(40.0);
    // A real value ends the demonstration: DoAnimate returns false and the indicator shows the
    // value.
    EXPECT_FALSE(demo.DoAnimate());
    EXPECT_EQ(demo.GetIndicator()->GetValue(), 40.0);
    EXPECT_EQ(demo.GetCurrentValue(), 40.0);
}

TEST_F(DrawnShapes, TimersRunOnlyWhenPaintedOutsideDesignModeAndBigEnough)
{
    struct Case
    {
        UINT type;
        int period;
    } cases[] = {{605, 400}, {607, 100}, {616, 500}, {621, 500}, {622, 50}, {626, 400}, {697, 100}};
    // Each animated type gets one large shape and one tiny 18 by 18 shape. Only the large one may
    // ever own a timer, so each count below is either 0 or 1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CXVKDataModel model;
        CFOPDrawWnd canvas;
        ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 400, 400)));
        canvas.SetCurrentModel(&model);
        CFODrawShape* big = c.type == 697 ? PlacePipe(model, {{20, 20}, {150, 150}})
                                          : Place<CFODrawShape>(model, c.type, CRect(20, 20, 150, 150));
        CFODrawShape* small = c.type == 697 ? PlacePipe(model, {{300, 300}, {318, 318}})
                                            : Place<CFODrawShape>(model, c.type, CRect(300, 300, 318, 318));
        // An animated link needs points before it has any length to animate along, so it gets a
        // diagonal across the large box.
        if (c.type == 622)
        {
            const CPoint pts[] = {{20, 20}, {150, 150}};
            static_cast<CAnimatedLinkShape*>(big)->Create(pts, 2, nullptr, nullptr);
        }
        // Design mode: painting starts nothing.
        Paint(model);
        // The canvas starts in design mode, where painting starts no timers.
        EXPECT_EQ(canvas.GetShapeTimerCount(), 0);
        canvas.SetDesignMode(FALSE);
        Paint(model);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 1);
        // 1924 off: nothing; back on: runs.
        big->PutPropBoolValue(XVK_PROP_ANIMATION, FALSE);
        canvas.SetDesignMode(TRUE);
        Paint(model);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 0);
        canvas.SetDesignMode(FALSE);
        Paint(model);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 0);
        // Turning the property back on takes effect at the next paint; no mode change is needed.
        big->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
        Paint(model);
        ASSERT_EQ(canvas.GetShapeTimerCount(), 1);
        // Bound and awaiting its value: the timer stops and stays off, also through the mark of no
        // value yet and a value that is not a number; the first value lets it run again.
        XVKAwaitValue(big);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 0);
        for (double none : {FO_NO_VALUE, std::numeric_limits<double>::quiet_NaN()})
        {
            big->SetCurrentValue(none);
            Paint(model);
            EXPECT_EQ(canvas.GetShapeTimerCount(), 0);
        }
        // The first real value lets the next paint start the timer again.
        big->SetCurrentValue(1.0);
        Paint(model);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 1);
        EXPECT_TRUE(PumpUntil([&] { return canvas.GetShapeTimerCount() == 1 && small; }));
        // Off its canvas: stopped.
        big->SetParentWnd(nullptr);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 0);
        big->SetParentWnd(&canvas);
        Paint(model);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 1);
        // Destroyed: stopped.
        model.RemoveShape(big);
        EXPECT_EQ(canvas.GetShapeTimerCount(), 0);
    }
}

TEST_F(DrawnShapes, AnimationIsOnUnlessTheScreenFileStoredItOff)
{
    // A shape saved without property 1924 animates after loading; one saved with it keeps its value.
    for (UINT type : {605u, 607u, 616u, 621u, 622u, 626u, 697u})
    {
        SCOPED_TRACE(type);
        CXVKDataModel model;
        CFODrawShape* shapes[3] = {};
        for (int i = 0; i < 3; ++i)
        {
            const CRect rc(20 + 120 * i, 20, 130 + 120 * i, 150);
            // Three shapes of the same type sit side by side in 110-wide boxes so that all three
            // are large enough to animate.
            shapes[i] = type == 697 ? PlacePipe(model, {rc.TopLeft(), rc.BottomRight()})
                                    : Place<CFODrawShape>(model, type, rc);
            if (type == 622)
            {
                const CPoint pts[] = {rc.TopLeft(), rc.BottomRight()};
                static_cast<CAnimatedLinkShape*>(shapes[i])->Create(pts, 2, nullptr, nullptr);
            }
            // The names mark our shapes. s0 never gets the property, while s1 and s2 store it
            // explicitly as off and on.
            shapes[i]->SetObjectName(i == 0 ? L"s0" : i == 1 ? L"s1" : L"s2");
        }
        shapes[1]->PutPropBoolValue(XVK_PROP_ANIMATION, FALSE);
        shapes[2]->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
        // The model is written to bytes and read into a fresh model, so only what the record
        // stores survives.
        const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { model.Serialize(ar); });

        CXVKDataModel back;
        LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
        // The demo shape every loaded screen gets animates at a place of its own; only ours count.
        std::vector<CFODrawShape*> demo;
        // Any loaded shape whose name does not start with "s" is collected first and removed
        // afterwards, which avoids changing the shape list while walking it.
        for (CFODrawShape* shape : *back.GetShapes())
            if (shape->GetObjectName().Left(1) != L"s")
                demo.push_back(shape);
        for (CFODrawShape* shape : demo)
            back.RemoveShape(shape);
        CFOPDrawWnd canvas;
        ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 400, 400)));
        canvas.SetCurrentModel(&back);
        canvas.SetDesignMode(FALSE);
        Paint(back);
        // s0, which has no stored property, and s2, stored on, animate; s1, stored off, does not.
        // That gives two timers.
        EXPECT_EQ(canvas.GetShapeTimerCount(), 2);
        const std::pair<const wchar_t*, BOOL> stored[] = {{L"s1", FALSE}, {L"s2", TRUE}};
        for (const auto& [name, value] : stored)
        {
            CFODrawShape* shape = back.FindCompWithName(name);
            ASSERT_NE(shape, nullptr);
            // The flag starts as the opposite of the expected value, so the check proves
            // GetPropBoolValue actually wrote it.
            BOOL on = !value;
            EXPECT_TRUE(shape->GetPropBoolValue(on, XVK_PROP_ANIMATION));
            EXPECT_EQ(on, value);
        }
        ASSERT_NE(back.FindCompWithName(L"s0"), nullptr);
        // Loading does not add the property to a shape that lacked it; it stays absent rather than
        // being stored as on.
        EXPECT_EQ(back.FindCompWithName(L"s0")->FindProperty(XVK_PROP_ANIMATION), nullptr);
    }
}

TEST_F(DrawnShapes, TimersTickAtTheirPeriods)
{
    CXVKDataModel model;
    CFOPDrawWnd canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 400, 400)));
    canvas.SetCurrentModel(&model);
    canvas.SetDesignMode(FALSE);
    auto* blink = Place<CExtEllipseShape>(model, 605, CRect(10, 10, 100, 100));
    auto* stripes = Place<CMyDeferentShape>(model, 626, CRect(10, 120, 200, 180));
    Paint(model);
    const COLORREF first = blink->GetBkColor();
    // The timers are real, so the test pumps events until the blink colour has changed and the
    // stripes have advanced their phase to 5.
    EXPECT_TRUE(PumpUntil([&] { return blink->GetBkColor() != first && stripes->GetPhase() == 5; }));
    // After the blink's first colour change, the colour is BLINK_OFF.
    EXPECT_EQ(blink->GetBkColor(), CExtEllipseShape::BLINK_OFF);
}

TEST_F(DrawnShapes, RecordsRoundTripWithTheirStoredFields)
{
    CXVKDataModel model;
    auto* e = Place<CFOHighEllipseShape>(model, 699, CRect(0, 0, 80, 80));
    e->SetCurrentValue(42.5);
    e->SetMinValue(10);
    auto* d = Place<CMyDeferentShape>(model, 626, CRect(0, 100, 200, 150));
    d->SetBandWidth(33);
    d->SetOrientation(1);
    auto* s = Place<CMyHorzSliderShape>(model, 624, CRect(0, 200, 160, 240));
    s->SetCurValue(-17);
    auto* tank = Place<CFOPGaugeTankShape>(model, 616, CRect(200, 0, 280, 160));
    tank->SetCurrentValue(35.0);
    tank->PutPropIntValue(CFOPGaugeTankShape::PROP_STYLE_1909, 3);
    auto* knob = Place<CFOPGaugeKnobShape>(model, 617, CRect(300, 0, 540, 240));
    knob->SetCurrentValue(64.0);
    auto* pipe = PlacePipe(model, {{0, 300}, {100, 300}, {100, 400}});
    pipe->SetPipeLineWidth(9);
    pipe->SetTimerSpeed(250);
    Place<CExtMeterShape>(model, 607, CRect(0, 400, 160, 560));
    Place<CMyPieProgressShape>(model, 621, CRect(200, 400, 360, 560));
    Place<CExtEllipseShape>(model, 605, CRect(400, 400, 560, 560));
    Place<CFOPGaugeMultiPhaseEllipseShape>(model, 618, CRect(600, 0, 840, 240));
    Place<CFOPGaugeMultiPhaseBarShape>(model, 619, CRect(600, 300, 670, 580));
    Place<CMyVertSliderShape>(model, 625, CRect(700, 300, 740, 460));

    // Storing, loading and storing again must give identical bytes, so every stored field is read
    // back exactly and written in the same order.
    const std::vector<BYTE> first = StoreBytes([&](CArchive& ar) { model.Serialize(ar); });
    CXVKDataModel back;
    LoadBytes(first, [&](CArchive& ar) { back.Serialize(ar); });
    const std::vector<BYTE> second = StoreBytes([&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(first, second);

    auto find = [&](UINT type) -> CFODrawShape*
    {
        for (CFODrawShape* shape : *back.GetShapes())
            if (shape->GetType() == type)
                return shape;
        return nullptr;
    };
    auto* e2 = dynamic_cast<CFOHighEllipseShape*>(find(699));
    ASSERT_NE(e2, nullptr);
    EXPECT_EQ(e2->GetCurrentValue(), 42.5);
    auto* d2 = dynamic_cast<CMyDeferentShape*>(find(626));
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(d2->GetBandWidth(), 33);
    EXPECT_EQ(d2->GetOrientation(), 1);
    // The phase, timer speed and flow frame are not in the record: they come back as 0, 100 and -1
    // whatever they were before saving.
    EXPECT_EQ(d2->GetPhase(), 0);
    EXPECT_EQ(dynamic_cast<CMyHorzSliderShape*>(find(624))->GetCurValue(), -17);
    auto* t2 = dynamic_cast<CFOPGaugeTankShape*>(find(616));
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->GetCurrentValue(), 35.0);
    EXPECT_EQ(t2->GetMeterScale()->GetStyle(1), 3);
    auto* k2 = dynamic_cast<CFOPGaugeKnobShape*>(find(617));
    ASSERT_NE(k2, nullptr);
    EXPECT_EQ(k2->GetIndicator()->GetValue(), 64.0);
    auto* p2 = dynamic_cast<CMyNewPipeShape*>(find(697));
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->GetPipeLineWidth(), 9);
    EXPECT_EQ(p2->GetTimerSpeed(), 100); // not stored
    EXPECT_EQ(p2->GetFlowFrame(), -1);
    ASSERT_NE(dynamic_cast<CExtMeterShape*>(find(607)), nullptr);
    // The meter's units were never set, so the expected "Volts" is the value that comes back after
    // loading.
    EXPECT_EQ(dynamic_cast<CExtMeterShape*>(find(607))->GetUnits(), CString(L"Volts"));

    // Every cut of the record fails cleanly.
    for (size_t cut = 0; cut < first.size(); cut += std::max<size_t>(1, first.size() / 97))
    {
        std::vector<BYTE> part(first.begin(), first.begin() + long(cut));
        CXVKDataModel broken;
        EXPECT_NE(ArchiveCause([&] { LoadBytes(part, [&](CArchive& ar) { broken.Serialize(ar); }); }), -1)
            << cut;
    }
}

TEST_F(DrawnShapes, GaugeRecordsOfTheFirstVersionStillLoad)
{
    // A first-version record: the shape's base part and the version, no parts.
    CFOPGaugeKnobShape old;
    CRect rc(0, 0, 100, 100);
    old.Create(rc);
    old.SetBkColor(RGB(1, 2, 3));
    const std::vector<BYTE> bytes = StoreBytes(
        [&](CArchive& ar)
        {
            // The qualified call writes only the base shape's part; the version written after it
            // is what the loader checks.
            old.CFODrawPortsShape::Serialize(ar);
            FOSerializeVersion(ar, 1);
        });
    CFOPGaugeKnobShape knob;
    LoadBytes(bytes, [&](CArchive& ar) { knob.Serialize(ar); });
    // The base part loads as stored, and the missing parts are rebuilt with their defaults: an
    // elliptical scale sweeping 320 degrees and a knob indicator.
    EXPECT_EQ(knob.GetBkColor(), RGB(1, 2, 3));
    auto* scale = dynamic_cast<CFOPMeterEllipticalScale*>(knob.GetMeterScale());
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->GetSweepAngle(), 320.0);
    EXPECT_NE(dynamic_cast<CFOPIndicatorKnob*>(knob.GetIndicator()), nullptr);
    // A later version than this program knows is refused.
    const std::vector<BYTE> future = StoreBytes(
        [&](CArchive& ar)
        {
            old.CFODrawPortsShape::Serialize(ar);
            FOSerializeVersion(ar, 3);
        });
    // A version newer than the loader knows is refused with badSchema rather than read as if it
    // were known.
    EXPECT_EQ(ArchiveCause([&] { LoadBytes(future, [&](CArchive& ar) { knob.Serialize(ar); }); }),
              CArchiveException::badSchema);
}

TEST_F(DrawnShapes, MouseOnARealCanvasSetsValuesAndRaisesClicks)
{
    CXVKDataModel model;
    CClickCanvas canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 400, 300)));
    canvas.SetCurrentModel(&model);
    // The canvas is shown so that its client widget receives the mouse events sent below.
    canvas.ShowWindow(SW_SHOW);
    // At 116 wide from x 10, the groove runs from 18 to 118, so each pixel is one unit of 50..150.
    auto* slider = Place<CMyHorzSliderShape>(model, 624, CRect(10, 10, 126, 50));
    slider->SetMinValue(50);
    slider->SetMaxValue(150);
    slider->SetCurValue(50);
    auto* vslider = Place<CMyVertSliderShape>(model, 625, CRect(300, 10, 340, 126));
    auto* ellipse = Place<CFOHighEllipseShape>(model, 699, CRect(150, 100, 250, 200));
    ellipse->SetMinValue(50);
    ellipse->SetMaxValue(100);
    ellipse->PutPropIntValue(CFOHighEllipseShape::PROP_DIRECTION, CFOHighEllipseShape::FROM_BOTTOM);
    canvas.SetDesignMode(FALSE);
    Paint(model);
    QWidget* w = canvas.GetClientWidget();
    ASSERT_NE(w, nullptr);

    // Drag the thumb (at the groove's start) to the middle.
    const CPoint thumb = slider->GetThumbRect().CenterPoint();
    Mouse(w, QEvent::MouseButtonPress, thumb);
    EXPECT_TRUE(slider->IsDragging());
    // x 68 is 50 units into the groove, giving 50 + 50 = 100 while the thumb is dragged.
    Mouse(w, QEvent::MouseMove, CPoint(68, 30));
    EXPECT_EQ(slider->GetCurValue(), 100);
    // The release at x 118, the groove end, sets 150 and raises one click for the slider.
    Mouse(w, QEvent::MouseButtonRelease, CPoint(118, 30));
    EXPECT_EQ(slider->GetCurValue(), 150);
    ASSERT_EQ(canvas.clicks.size(), 1u);
    EXPECT_EQ(canvas.clicks[0], slider);

    // A press off the thumb drags nothing, but the release still sets the value and clicks.
    Mouse(w, QEvent::MouseButtonPress, CPoint(320, 110));
    EXPECT_FALSE(vslider->IsDragging());
    // The vertical slider's groove starts at y 18, and y 68 is 50 units down it, which gives 50.
    Mouse(w, QEvent::MouseButtonRelease, CPoint(320, 68));
    EXPECT_EQ(vslider->GetCurValue(), 50);
    EXPECT_EQ(canvas.clicks.size(), 2u);

    // The ellipse: dragged to the middle gives the middle of 50..100, to the top its maximum.
    Mouse(w, QEvent::MouseButtonPress, CPoint(200, 190));
    EXPECT_TRUE(ellipse->IsPressed());
    // y 150 is the middle of the box, the middle of 50..100: 75.
    Mouse(w, QEvent::MouseMove, CPoint(200, 150));
    EXPECT_DOUBLE_EQ(ellipse->GetCurrentValue(), 75.0);
    // y 99 is above the box, so the value clamps to the maximum, 100.
    Mouse(w, QEvent::MouseButtonRelease, CPoint(200, 99));
    EXPECT_DOUBLE_EQ(ellipse->GetCurrentValue(), 100.0);
    ASSERT_EQ(canvas.clicks.size(), 3u);
    EXPECT_EQ(canvas.clicks[2], ellipse);
    // A cancelled drag keeps the last value.
    Mouse(w, QEvent::MouseButtonPress, CPoint(200, 190));
    // y 175 is a quarter of the way up from the bottom, giving 50 + 12.5 = 62.5.
    Mouse(w, QEvent::MouseMove, CPoint(200, 175));
    // Cancel mode ends the press and keeps the value reached, without jumping back to where the
    // drag began.
    ellipse->OnCancelMode();
    EXPECT_FALSE(ellipse->IsPressed());
    EXPECT_DOUBLE_EQ(ellipse->GetCurrentValue(), 62.5);
    // The release after the cancel ends the mouse sequence on the widget, so the button is left
    // up.
    Mouse(w, QEvent::MouseButtonRelease, CPoint(200, 175));
}

// Every shape on one screen, grabbed from a real canvas window at the minimum and mid-range (shapes
// without a value: two animation steps apart). The pictures stay in drawn-gallery/ of the test's
// working folder.
TEST_F(DrawnShapes, GalleryAtMinimumAndMidRange)
{
    CXVKDataModel model;
    CFOPDrawWnd canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 900, 620)));
    canvas.SetCurrentModel(&model);
    canvas.ShowWindow(SW_SHOW);
    // The boxes are laid out so that no two overlap, which keeps the pixel probes below on a
    // single shape.
    auto* blink = Place<CExtEllipseShape>(model, 605, CRect(10, 10, 130, 110));
    auto* meter = Place<CExtMeterShape>(model, 607, CRect(150, 10, 310, 170));
    auto* tank = Place<CFOPGaugeTankShape>(model, 616, CRect(340, 40, 420, 200));
    auto* knob = Place<CFOPGaugeKnobShape>(model, 617, CRect(450, 10, 630, 190));
    auto* phases = Place<CFOPGaugeMultiPhaseEllipseShape>(model, 618, CRect(650, 10, 830, 190));
    auto* bar = Place<CFOPGaugeMultiPhaseBarShape>(model, 619, CRect(840, 10, 895, 230));
    auto* pie = Place<CMyPieProgressShape>(model, 621, CRect(10, 250, 130, 370));
    auto* link = Place<CAnimatedLinkShape>(model, 622, CRect(0, 0, 0, 0));
    const CPoint linkPts[] = {{150, 250}, {300, 250}, {300, 360}};
    // The link follows three points, giving it two segments with a corner.
    link->Create(linkPts, 3, nullptr, nullptr);
    auto* hslider = Place<CMyHorzSliderShape>(model, 624, CRect(340, 250, 500, 290));
    auto* vslider = Place<CMyVertSliderShape>(model, 625, CRect(520, 230, 560, 390));
    auto* stripes = Place<CMyDeferentShape>(model, 626, CRect(580, 250, 820, 310));
    stripes->SetPatternColor(RGB(0, 0, 160));
    auto* pipe = PlacePipe(model, {{30, 450}, {300, 450}, {300, 580}, {600, 580}});
    pipe->SetPipeLineWidth(8);
    pipe->SetLineWidth(2);
    auto* ellipse = Place<CFOHighEllipseShape>(model, 699, CRect(650, 400, 850, 560));
    ellipse->SetObjectCaption(L"Level");
    ellipse->PutPropIntValue(CFOHighEllipseShape::PROP_DIRECTION, CFOHighEllipseShape::FROM_BOTTOM);
    // Run mode, with the shapes' own timers held still so that the two pictures are steady.
    for (CFODrawShape* s : *model.GetShapes())
        s->PutPropBoolValue(XVK_PROP_ANIMATION, FALSE);
    canvas.SetDesignMode(FALSE);

    // f runs from 0 to 1. The meter maps it to -5..5, and the other shapes to 0..100, cut to an
    // int where the setter takes one.
    auto setAll = [&](double f)
    {
        meter->SetMeterValue(-5.0 + 10.0 * f);
        tank->SetCurrentValue(100.0 * f);
        knob->SetCurrentValue(100.0 * f);
        phases->SetCurrentValue(100.0 * f);
        bar->SetCurrentValue(100.0 * f);
        pie->SetPos(int(100 * f));
        hslider->SetCurValue(int(100 * f));
        vslider->SetCurValue(int(100 * f));
        ellipse->SetCurrentValue(100.0 * f);
    };
    // The pictures go to drawn-gallery under the current folder, which is created if missing.
    const QString dir = QDir::current().absoluteFilePath("drawn-gallery");
    QDir().mkpath(dir);
    QWidget* w = canvas.GetClientWidget();
    ASSERT_NE(w, nullptr);
    auto grab = [&](const char* name)
    {
        // grab renders the widget itself, so the pictures show what the canvas draws. The
        // conversion makes the pixel format match the comparisons.
        QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(img.save(dir + "/" + name));
        return img;
    };
    auto rgb = [](const QImage& img, int x, int y)
    {
        const QRgb p = img.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };

    setAll(0.0);
    const QImage minimum = grab("gallery-minimum.png");
    setAll(0.5);
    for (int i = 0; i < 2; ++i)
    {
        // Shapes with no value are stepped by hand, twice each, because their timers were switched
        // off above.
        blink->DoAnimate();
        link->DoAnimate();
        stripes->DoAnimate();
        pipe->DoAnimate();
    }
    // Invalidates the canvas so that the grab draws the values set for mid-range rather than an
    // earlier paint.
    canvas.Invalidate(FALSE);
    const QImage mid = grab("gallery-mid.png");

    // The screen itself, a seed for the screen-file fuzzer.
    EXPECT_TRUE(model.SaveDocument(CString::FromUtf8((dir + "/drawn.xdg").toStdString())));

    // The high-light ellipse: empty at the minimum, its lower half filled at mid-range.
    EXPECT_NE(rgb(minimum, 750, 540), COLORREF(0x800000));
    // (750, 540) lies in the lower part of the ellipse box (650..850 by 400..560) and (750, 420)
    // in its upper part. At mid-range only the lower one shows the fill colour.
    EXPECT_EQ(rgb(mid, 750, 540), COLORREF(0x800000));
    EXPECT_NE(rgb(mid, 750, 420), COLORREF(0x800000));
    // The blinking ellipse took its second colour and back (two steps).
    EXPECT_EQ(rgb(mid, 70, 60), CExtEllipseShape::BLINK_ON);
    // The bar gauge: the red band's bar only at mid-range is in the yellow phase (50).
    EXPECT_NE(minimum, mid);
}

// The bar gauge and the tank gauge draw their bar on one side of the scale's line and the ticks and
// numbers on the other: a full bar covers none of them.
TEST_F(DrawnShapes, AGaugesBarStandsClearOfItsScaleAndNumbers)
{
    CXVKDataModel model;
    struct Case
    {
        UINT type;
        CRect rc;
    } const cases[] = {{619, CRect(20, 20, 90, 300)}, {616, CRect(140, 40, 220, 300)}};
    const QString dir = QDir::current().absoluteFilePath("drawn-gallery");
    QDir().mkpath(dir);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Both types are placed as plain shapes and then reached through whichever gauge interface
        // they implement.
        auto* gauge = Place<CFODrawShape>(model, c.type, c.rc);
        ASSERT_NE(gauge, nullptr);
        // A full bar gives the largest bar ink, the hardest case for staying clear of the scale.
        gauge->SetCurrentValue(100.0);
        CFOPMeterScale* scale = nullptr;
        CFOPIndicator* indicator = nullptr;
        if (auto* bar = dynamic_cast<CFOPGaugeShapeBase*>(gauge))
        {
            scale = bar->GetMeterScale();
            indicator = bar->GetIndicator();
        }
        else if (auto* tank = dynamic_cast<CFOPGaugeTankShape*>(gauge))
        {
            scale = tank->GetMeterScale();
            indicator = tank->GetIndicator();
        }
        ASSERT_NE(scale, nullptr);
        ASSERT_NE(indicator, nullptr);
        // What each part inks, alone on white, where the gauge draws it.
        const auto ink = [](const std::function<void(CDC*)>& draw)
        {
            QImage image(300, 340, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                CImageDC dc(image);
                // The device context goes out of scope before the image is scanned, so everything
                // it drew has reached the image.
                draw(&dc);
            }
            QRect box;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 240)
                        box |= QRect(x, y, 1, 1);
            return box;
        };
        const QRect scaleInk = ink([&](CDC* dc) { scale->Draw(dc); });
        const QRect barInk = ink([&](CDC* dc) { indicator->Draw(dc, scale); });
        ASSERT_FALSE(scaleInk.isEmpty());
        ASSERT_FALSE(barInk.isEmpty());
        // Bounding boxes that do not meet prove that the bar and the scale sit on opposite sides
        // with no overlap.
        EXPECT_FALSE(scaleInk.intersects(barInk)) << "scale " << scaleInk.x() << ".." << scaleInk.right()
                                                  << ", bar " << barInk.x() << ".." << barInk.right();
        // Both within the gauge's width.
        EXPECT_GE(barInk.left(), c.rc.left);
        EXPECT_LE(scaleInk.right(), c.rc.right);
    }
    QImage look(240, 320, QImage::Format_RGB32);
    look.fill(Qt::white);
    {
        CImageDC dc(look);
        // A picture of both gauges together, saved for inspection.
        model.OnDraw(&dc, CRect(0, 0, 240, 320));
    }
    EXPECT_TRUE(look.save(dir + "/gauges-bar-beside-scale.png"));
}

TEST_F(DrawnShapes, StraightPipesFlowAndAStraightLinksDotMoves)
{
    CXVKDataModel model;
    CFOPDrawWnd canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 400, 300)));
    canvas.SetCurrentModel(&model);
    canvas.ShowWindow(SW_SHOW);
    // A horizontal and a vertical pipe test flow along each axis. The horizontal one is thickened
    // to 8.
    auto* horizontal = PlacePipe(model, {{20, 40}, {360, 40}});
    horizontal->SetPipeLineWidth(8);
    auto* vertical = PlacePipe(model, {{380, 20}, {380, 280}});
    auto* link = Place<CAnimatedLinkShape>(model, 622, CRect(0, 0, 0, 0));
    const CPoint linkPts[] = {{20, 200}, {300, 200}};
    link->Create(linkPts, 2, nullptr, nullptr);
    link->SetLineWidth(1);
    // Too short along the line still runs nothing.
    auto* stub = PlacePipe(model, {{20, 260}, {38, 260}});
    for (CFODrawShape* s : {static_cast<CFODrawShape*>(horizontal), static_cast<CFODrawShape*>(vertical),
                            static_cast<CFODrawShape*>(link), static_cast<CFODrawShape*>(stub)})
        s->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
    canvas.SetDesignMode(FALSE);
    QWidget* w = canvas.GetClientWidget();
    ASSERT_NE(w, nullptr);
    // The first grab happens before any tick, so later grabs can be compared with it.
    const QImage first = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(canvas.GetShapeTimerCount(), 3);
    // XVKPositionCorrect is true for shapes that can animate and false for the stub, matching the
    // timer count.
    EXPECT_TRUE(XVKPositionCorrect(horizontal));
    EXPECT_TRUE(XVKPositionCorrect(link));
    EXPECT_FALSE(XVKPositionCorrect(stub));

    // The timers run the flow and the dot: the pipe's band and the link's line change.
    const CPoint dot0 = link->CalcDotPoint();
    QImage later;
    // band copies a strip 21 rows high centred on y, so each comparison sees only the pipe at y 40
    // or the link at y 200.
    const auto band = [](const QImage& img, int y) { return img.copy(0, y - 10, 400, 21); };
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            later = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Pumping continues until both strips have changed, which shows that the timers
            // actually drew new frames.
            return band(later, 40) != band(first, 40) && band(later, 200) != band(first, 200);
        }));
    EXPECT_NE(link->CalcDotPoint(), dot0);
    QDir().mkpath(QDir::current().absoluteFilePath("drawn-gallery"));
    EXPECT_TRUE(later.save(QDir::current().absoluteFilePath("drawn-gallery/straight-pipes.png")));
}

// The dot moves on its ticks alone: any number of paints show it where it stands, also at a
// segment's end, and the link's reach covers it at either end.
TEST_F(DrawnShapes, AnimatedLinksDotStepsOnItsTicksNotInItsPaint)
{
    CXVKDataModel model;
    // Design mode is off on the model, so paints behave as in run mode without any canvas.
    model.SetDesignMode(FALSE);
    auto* link = Place<CAnimatedLinkShape>(model, 622, CRect(0, 0, 0, 0));
    const CPoint pts[] = {{20, 20}, {26, 20}, {26, 50}};
    // The segments are 6 and 30 long, and each step moves the dot 3 units along the line.
    link->Create(pts, 3, nullptr, nullptr);
    const auto paintTwice = [&]
    {
        Paint(model);
        Paint(model);
    };
    paintTwice();
    // Painting twice without a step leaves the dot where it is, which shows that painting does not
    // advance it.
    EXPECT_EQ(link->CalcDotPoint(), CPoint(20, 20));
    link->Step();
    paintTwice();
    EXPECT_EQ(link->CalcDotPoint(), CPoint(23, 20));
    // The second step reaches the first segment's end: the dot stands there, the second segment's
    // start, however often it is painted.
    link->Step();
    // Two steps cover the first segment's 6 units: the dot moves on to segment 1 and stands at its
    // start, (26, 20).
    paintTwice();
    EXPECT_EQ(link->GetSegment(), 1);
    EXPECT_EQ(link->CalcDotPoint(), CPoint(26, 20));
    for (int i = 0; i < 9; ++i)
        link->Step();
    paintTwice();
    // Nine more steps add 27 along the second segment: (26, 20 + 27).
    EXPECT_EQ(link->CalcDotPoint(), CPoint(26, 47));
    // Past the last segment's end the dot starts again at the first point.
    link->Step();
    paintTwice();
    EXPECT_EQ(link->GetSegment(), 0);
    EXPECT_EQ(link->CalcDotPoint(), CPoint(20, 20));
    // Ticks while nothing paints the link (it is scrolled away) move the dot all the same.
    for (int i = 0; i < 7; ++i)
        link->Step();
    EXPECT_EQ(link->GetSegment(), 1);
    EXPECT_EQ(link->CalcDotPoint(), CPoint(26, 35));

    // The dot is 7 wide around its point: the reach holds it at both ends.
    CRect dotAtStart(17, 17, 24, 24);
    CRect dotAtEnd(23, 47, 30, 54);
    CRect reach = link->GetMaxRect();
    EXPECT_TRUE(reach.PtInRect(dotAtStart.TopLeft()) && reach.PtInRect(dotAtEnd.BottomRight()))
        << reach.left << "," << reach.top << " " << reach.right << "," << reach.bottom;
}

// A turned high-light ellipse draws in its own box, under its matrix: an ellipse not round stays
// inside its reach.
TEST_F(DrawnShapes, ATurnedHighLightEllipseDrawsInItsOwnBox)
{
    CXVKDataModel model;
    auto* ellipse = Place<CFOHighEllipseShape>(model, 699, CRect(100, 150, 300, 250));
    ASSERT_NE(ellipse, nullptr);
    // A 200 by 100 ellipse turned 30 degrees about (200, 200) is not round, so a box that ignored
    // the turn would leave drawn pixels outside the reach.
    ellipse->RotateShape(30, 200, 200);
    CRect allowed = ellipse->GetMaxRect();
    // One pixel of slack allows for edge pixels drawn by anti-aliasing.
    allowed.InflateRect(1, 1);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    {
        CImageDC dc(image);
        ellipse->OnDraw(&dc);
    }
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            outside += !allowed.PtInRect(CPoint(x, y)) && image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(outside, 0);
}
