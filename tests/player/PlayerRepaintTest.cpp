// What the running player repaints: a refresh tick repaints the shapes whose values changed and
// nothing else, and an animated symbol repaints around its moving part, not the whole symbol.
#include "PlayerTestSupport.h"
#include "RunningDemo.h"

#include "figkit/FODrawShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "model/XFODemoShape.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "player/ExtDataModel.h"
#include "player/QYRViewView.h"
#include "player/RunCanvas.h"
#include "symbols/MotorShape.h"

#include <QEvent>
#include <QPaintEvent>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <set>
#include <vector>

using namespace player_test;

namespace
{
const wchar_t* const kServer = L"'Quendrel.OpcDaServer.1'";

// Collects the regions the canvas paints.
struct PaintRecorder : QObject
{
    QRegion painted;
    int paints = 0;
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
    void Clear()
    {
        painted = QRegion();
        paints = 0;
    }
};

QRect ToQRect(const CRect& rc)
{
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

// Where the shape shows in the canvas window, as the canvas invalidates it.
QRect ClientRect(const RunningDemo& demo, CFODrawShape* shape)
{
    return ToQRect(demo.view->GetCanvas()->CanvasToClient(demo.Model()->GetShapeDirtyRect(shape)));
}

CFODrawShape* AddBound(CExtDataModel& model, UINT type, CRect rc, const CString& tag)
{
    CFODrawShape* shape = model.DoCreateShapeByType(type, rc, CString());
    shape->SetKeyId2(kServer);
    shape->SetKeyId3(tag);
    model.InsertShape(shape);
    shape->Release();
    return shape;
}

// Sets a memory tag of the stand-in server: Memory.R8 and Memory.I4 take the value as they type it.
void SetTag(const wchar_t* tag, double value)
{
    VARIANT v;
    if (std::wstring(tag) == L"Memory.I4")
    {
        v.vt = VT_I4;
        v.lVal = long(value);
    }
    else
    {
        v.vt = VT_R8;
        v.dblVal = value;
    }
    ASSERT_TRUE(OpcStandIn::SetTagValue(CLSID_QuendrelOpcDaServer, tag, v));
}

// The player on a screen of the demo project's own, of that size, that fill builds and that is saved
// under the name; the maker's mark is taken off it unless asked to stay, and its window is shown (at
// the size given, if one is). canvas is the canvas window, null when the player did not start or
// could not show the screen.
struct RunningScreen : RunningDemo
{
    QWidget* canvas = nullptr;
    RunningScreen(const QString& name, CSize size, const std::function<void(CExtDataModel&)>& fill,
                  bool keepMakersMark = false, QSize window = QSize())
        : RunningDemo(
              [&](const InstallRoot& root)
              {
                  CExtDataModel model;
                  model.SetCanvasSize(size);
                  fill(model);
                  EXPECT_TRUE(model.SaveDocument(ToCString(root.root + "/Demo/demo/XdgFiles/" + name)));
              })
    {
        if (!view || !view->SwitchScreen(ToCString(name)))
            return;
        if (!keepMakersMark)
            // It fades on its own timer wherever it was placed at random, over what is judged.
            TakeOffMakersMark(Model());
        canvas = view->GetCanvas()->GetClientWidget();
        if (window.isValid())
            canvas->window()->resize(window);
        canvas->window()->show();
    }
};
} // namespace

// Forty labels: twenty bound to Memory.R8, one to Memory.I4 and the rest to Memory.R4, which stays.
// After a tag changes, the canvas repaints exactly the labels bound to it, however many they are
// (each is told of more than once in a tick); a tick without a change repaints nothing. Rectangles
// invalidated where the canvas is out of sight are never painted: they must not wait in the canvas's
// list and turn later changes into repaints of whole tiles.
TEST(PlayerRepaint, ARefreshTickRepaintsOnlyTheShapesWhoseValuesChanged)
{
    RunningScreen demo(
        "Quiet.xdg", CSize(640, 400),
        [](CExtDataModel& model)
        {
            for (int i = 0; i < 40; ++i)
            {
                const int x = 20 + (i % 5) * 120, y = 60 + (i / 5) * 36;
                const wchar_t* tag = i % 2 == 0 ? L"Memory.R8" : i == 1 ? L"Memory.I4" : L"Memory.R4";
                AddBound(model, FO_COMP_SIMPLELABEL, CRect(x, y, x + 100, y + 28), tag);
            }
        });
    QWidget* canvas = demo.canvas;
    ASSERT_NE(canvas, nullptr);
    PaintRecorder recorder(canvas);
    CFODrawShape* watched = demo.ByKey3(L"Memory.R4");
    ASSERT_NE(watched, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return watched->GetCurrentValue() != DBL_MIN; }));

    const struct
    {
        const wchar_t* tag; // null: nothing changes
        double value;
        size_t shapes;
    } cases[] = {{nullptr, 0, 0}, {L"Memory.I4", 7, 1}, {L"Memory.R8", 12.5, 20}, {L"Memory.R8", 37.5, 20}};
    QRegion baseline;
    for (const auto& c : cases)
    {
        const std::string name = c.tag ? CString(c.tag).ToUtf8() : std::string("no change");
        // Whatever the first ticks drew is done.
        demo.Ticks(2);
        PumpUntil([] { return false; }, 50);
        recorder.Clear();
        QRegion expected;
        std::vector<CFODrawShape*> shapes;
        if (c.tag)
        {
            for (CFODrawShape* shape : *demo.Model()->GetShapes())
                if (shape->GetKeyId3() == c.tag)
                {
                    shapes.push_back(shape);
                    expected += ClientRect(demo, shape);
                }
            ASSERT_EQ(shapes.size(), c.shapes) << name;
            SetTag(c.tag, c.value);
            ASSERT_TRUE(PumpUntil([&] { return shapes.back()->GetCurrentValue() == c.value; })) << name;
            ASSERT_TRUE(PumpUntil([&] { return recorder.paints > 0; })) << name;
        }
        demo.Ticks(2);
        PumpUntil([] { return false; }, 50);
        // What lies outside the view's client is not painted.
        expected &= canvas->visibleRegion();
        const QRect box = recorder.painted.boundingRect();
        const std::string painted = name + ": painted " + std::to_string(box.x()) + "," +
                                    std::to_string(box.y()) + " " + std::to_string(box.width()) + " x " +
                                    std::to_string(box.height()) + " in " +
                                    std::to_string(recorder.painted.rectCount()) + " pieces";
        if (!c.tag)
        {
            // Without a change no label is repainted; what is, is repainted on every tick.
            for (CFODrawShape* shape : *demo.Model()->GetShapes())
                if (!shape->GetKeyId3().IsEmpty())
                {
                    EXPECT_FALSE(recorder.painted.intersects(ClientRect(demo, shape))) << painted;
                }
            baseline = recorder.painted;
            continue;
        }
        EXPECT_TRUE((expected - recorder.painted).isEmpty()) << painted;
        EXPECT_TRUE((recorder.painted - expected - baseline).isEmpty()) << painted;
    }
}

// A running motor moves its wheel along the band every 50 ms: what the canvas repaints over several
// steps leaves parts of the motor alone (the whole symbol used to be repainted each step).
TEST(PlayerRepaint, AnAnimatedSymbolRepaintsAroundItsMovingPart)
{
    RunningScreen demo(
        "Motor.xdg", CSize(640, 400),
        [](CExtDataModel& model) { AddBound(model, 608, CRect(100, 80, 300, 280), L"Memory.BOOL"); },
        /*keepMakersMark=*/true);
    QWidget* canvas = demo.canvas;
    ASSERT_NE(canvas, nullptr);
    PaintRecorder recorder(canvas);
    auto* motor = dynamic_cast<CMotorShape*>(demo.ByKey3(L"Memory.BOOL"));
    ASSERT_NE(motor, nullptr);
    ASSERT_TRUE(motor->GetBand() && motor->GetMotor());
    ASSERT_TRUE(PumpUntil([&] { return motor->GetTimerId() > 0; }));
    demo.Ticks(2);
    PumpUntil([] { return false; }, 100);

    recorder.Clear();
    const int at = motor->GetStep();
    ASSERT_TRUE(PumpUntil([&] { return motor->GetStep() != at && recorder.paints >= 3; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE((QRegion(ClientRect(demo, motor)) - recorder.painted).isEmpty());
}

namespace
{
// What the canvas window holds on the screen now (its backing store), not a fresh rendering.
QImage OnScreen(QWidget* canvas)
{
    QWidget* top = canvas->window();
    const QImage window = top->screen()->grabWindow(top->winId()).toImage();
    const QPoint at = canvas->mapTo(top, QPoint(0, 0));
    return window.copy(QRect(at * window.devicePixelRatio(), canvas->size() * window.devicePixelRatio()));
}

// What the window holds once it stops changing (a gauge eases to its value over a few paints).
// A bar steps towards its value on a timer; on a loaded machine one step may take longer than a
// glance, so the window counts as settled once three glances in a row find it unchanged.
QImage Settled(QWidget* canvas)
{
    QImage shown = OnScreen(canvas);
    int same = 0;
    for (int i = 0; i < 80 && same < 3; ++i)
    {
        PumpUntil([] { return false; }, 200);
        QImage now = OnScreen(canvas);
        if (now == shown)
            ++same;
        else
            same = 0;
        shown = std::move(now);
    }
    return shown;
}

void SetText(const wchar_t* tag, const wchar_t* text)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    EXPECT_TRUE(OpcStandIn::SetTagValue(CLSID_QuendrelOpcDaServer, tag, v));
    VariantClear(&v);
}
} // namespace

// A text, a number and a bar whose drawn extent shrinks: a text far wider than its label, over a
// caption at its left and a bar at its right, is replaced by a short one, a long number by a short
// one, a full bar by a low one. What the window holds after the refresh is what a repaint of the
// whole window draws: no pixel of the old values is left.
TEST(PlayerRepaint, AValueWhoseDrawnExtentShrinksLeavesNothingOfItsOldExtent)
{
    RunningScreen demo("Shrink.xdg", CSize(640, 400),
                       [](CExtDataModel& model)
                       {
                           CRect at(20, 60, 170, 84);
                           auto* caption = static_cast<CFOPSimpleLabelShape*>(
                               model.DoCreateShapeByType(FO_COMP_SIMPLELABEL, at, CString()));
                           caption->SetLabelText(L"Caption");
                           model.InsertShape(caption);
                           caption->Release();
                           AddBound(model, FO_COMP_SIMPLELABEL, CRect(175, 60, 300, 84), L"Memory.BSTR");
                           AddBound(model, FO_COMP_SIMPLELABEL, CRect(175, 120, 215, 144), L"Memory.R8");
                           AddBound(model, 616, CRect(330, 40, 420, 220), L"Memory.R4");
                       });
    QWidget* canvas = demo.canvas;
    ASSERT_NE(canvas, nullptr);
    CFODrawShape* text = demo.ByKey3(L"Memory.BSTR");
    CFODrawShape* number = demo.ByKey3(L"Memory.R8");
    CFODrawShape* bar = demo.ByKey3(L"Memory.R4");
    ASSERT_TRUE(text && number && bar);

    SetText(L"Memory.BSTR", L"A long text value that reaches far past its label on both sides");
    SetTag(L"Memory.R8", -123456789.0);
    SetTag(L"Memory.R4", 100.0);
    ASSERT_TRUE(PumpUntil([&] { return text->GetCurrentTextValue().GetLength() > 20; }));
    ASSERT_TRUE(PumpUntil([&] { return number->GetCurrentValue() == -123456789.0; }));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetCurrentValue() == 100.0; }));
    demo.Ticks(2);
    PumpUntil([] { return false; }, 100);
    Settled(canvas);
    // However the window came to be painted (here: all of it, as when it is uncovered), the long
    // values show as they did.
    demo.view->GetCanvas()->InvalidateCanvas();
    const QImage wide = Settled(canvas);
    demo.view->GetCanvas()->InvalidateCanvas();
    const QImage again = Settled(canvas);
    EXPECT_EQ(again, wide) << "a paint of the shown values draws them as before";
    if (again != wide)
    {
        wide.save(QStringLiteral(QYR_SHOT_DIR "/shrink-wide.png"));
        again.save(QStringLiteral(QYR_SHOT_DIR "/shrink-again.png"));
    }

    SetText(L"Memory.BSTR", L"ok");
    SetTag(L"Memory.R8", 1.0);
    SetTag(L"Memory.R4", 5.0);
    ASSERT_TRUE(PumpUntil([&] { return text->GetCurrentTextValue() == L"ok"; }));
    ASSERT_TRUE(PumpUntil([&] { return number->GetCurrentValue() == 1.0; }));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetCurrentValue() == 5.0; }));
    demo.Ticks(2);
    const QImage after = Settled(canvas);
    demo.view->GetCanvas()->InvalidateCanvas();
    const QImage whole = Settled(canvas);
    ASSERT_FALSE(whole.isNull());
    EXPECT_NE(wide, whole) << "the long values were on the screen";
    int stale = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            stale += after.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(stale, 0) << "pixels left of the old values";
    if (stale)
    {
        wide.save(QStringLiteral(QYR_SHOT_DIR "/shrink-wide.png"));
        after.save(QStringLiteral(QYR_SHOT_DIR "/shrink-after.png"));
        whole.save(QStringLiteral(QYR_SHOT_DIR "/shrink-whole.png"));
    }
}

// Every shape kind of the toolbox that takes a tag, bound to a tag of bad quality, and a label bound
// to one of uncertain quality whose value moves on every tick: each blinks between the colours
// SetBlinkColors gives it, visibly (a good share of its pixels changes from tick to tick), and the
// moving value does not cover the blink.
TEST(PlayerRepaint, ShapesWhoseQualityIsNotGoodBlinkVisiblyInTheirBlinkColours)
{
    const UINT kinds[] = {601, 602, 605, 699, 626, FO_COMP_SIMPLELABEL,
                          607, 616, 617, 618, 619, 621,
                          624, 625, 620, 622, 608, 610,
                          614, 609, 611, 612, 613};
    RunningScreen demo(
        "Quality.xdg", CSize(1000, 700),
        [&kinds](CExtDataModel& model)
        {
            int i = 0;
            for (UINT kind : kinds)
            {
                const int x = 20 + (i % 6) * 160, y = 20 + (i / 6) * 160;
                AddBound(model, kind, CRect(x, y, x + 130, y + 130), L"Simulation.Bad");
                ++i;
            }
            AddBound(model, FO_COMP_SIMPLELABEL, CRect(20, 660, 200, 690), L"Simulation.Uncertain");
        },
        /*keepMakersMark=*/false, QSize(1100, 800));
    QWidget* canvas = demo.canvas;
    ASSERT_NE(canvas, nullptr);
    std::vector<CFODrawShape*> shapes;
    for (CFODrawShape* shape : *demo.Model()->GetShapes())
        if (shape->GetType() != XFO_DEMO_SHAPE_TYPE)
            shapes.push_back(shape);
    ASSERT_EQ(shapes.size(), std::size(kinds) + 1);
    BOOL blinking = FALSE;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (CFODrawShape* shape : shapes)
                if (!shape->GetPropBoolValue(blinking, RUN_PROP_BLINKING) || !blinking)
                    return false;
            return true;
        }));
    demo.Ticks(1);
    std::vector<std::set<COLORREF>> colours(shapes.size());
    // Each shape's last picture and its colour then: a picture is compared with the last one in the
    // other colour (on a loaded machine two ticks may pass between two pictures, turning it back).
    std::vector<QImage> previous(shapes.size());
    std::vector<COLORREF> previousBk(shapes.size());
    std::vector<int> compared(shapes.size(), 0);
    std::vector<int> changedPixels(shapes.size(), INT_MAX);
    std::vector<int> mostChanged(shapes.size(), 0);
    const auto enough = [&] { return *std::min_element(compared.begin(), compared.end()) >= 3; };
    for (int tick = 0; tick < 60 && !enough(); ++tick)
    {
        demo.Ticks(1);
        const QImage image = canvas->grab().toImage();
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            CFODrawShape* shape = shapes[i];
            const COLORREF bk = shape->GetBkColor();
            colours[i].insert(bk);
            // What SetBlinkColors gives: the colours kept at binding, as they are or exchanged.
            const bool own =
                bk == shape->GetSavedBkColor() && shape->GetPatternColor() == shape->GetSavedPatternColor();
            const bool exchanged =
                bk == shape->GetSavedPatternColor() && shape->GetPatternColor() == shape->GetSavedBkColor();
            // The blinking ellipse (605) also blinks its pattern colour on a timer of its own.
            EXPECT_TRUE(own || exchanged || shape->GetType() == 605)
                << "type " << shape->GetType() << " " << std::hex << bk << " " << shape->GetPatternColor()
                << " saved " << shape->GetSavedBkColor() << " " << shape->GetSavedPatternColor();
            if (!previous[i].isNull() && previousBk[i] != bk)
            {
                const QRect rc = ClientRect(demo, shape).intersected(image.rect());
                int differ = 0;
                for (int y = rc.top(); y <= rc.bottom(); ++y)
                    for (int x = rc.left(); x <= rc.right(); ++x)
                        differ += image.pixel(x, y) != previous[i].pixel(x, y);
                const int percent = differ * 100 / std::max(1, rc.width() * rc.height());
                changedPixels[i] = std::min(changedPixels[i], percent);
                mostChanged[i] = std::max(mostChanged[i], percent);
                ++compared[i];
            }
            previous[i] = image;
            previousBk[i] = bk;
        }
    }
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        EXPECT_GE(colours[i].size(), 2u) << "type " << shapes[i]->GetType() << " alternates";
        EXPECT_GE(compared[i], 3) << "type " << shapes[i]->GetType() << ": pictures in both colours";
        // The blinking ellipse's own timer may turn its colour back in the same tick, and moving
        // bands that step one band while their two colours change places look as they did, so one
        // tick of theirs may look like the last; across the ticks they still blink.
        const UINT type = shapes[i]->GetType();
        const int blinked = type == 605 || type == 626 ? mostChanged[i] : changedPixels[i];
        EXPECT_GE(blinked, 5) << "type " << shapes[i]->GetType() << ": % of its pixels that blink";
    }
}

// A text value of 400 characters on the demo's Details screen stays inside its field: no pixel
// outside the field differs from the screen showing a short value. Both pictures are drawn from
// one moment of the running screen, so the values that move elsewhere on it do not count.
TEST(PlayerRepaint, ALongTextValueStaysInsideItsField)
{
    RunningDemo demo;
    ASSERT_NE(demo.view, nullptr);
    ASSERT_TRUE(demo.view->SwitchScreen(L"Details.xdg"));
    auto* field = dynamic_cast<CFOPSimpleLabelShape*>(demo.ByKey3(L"Memory.BSTR"));
    ASSERT_NE(field, nullptr);
    CString words;
    while (words.GetLength() < 400)
        words += L"valve 7 open ";
    words = words.Left(400);
    SetText(L"Memory.BSTR", words.GetString());
    ASSERT_TRUE(PumpUntil([&] { return field->GetCurrentTextValue() == words; }));
    demo.Ticks(1);

    CRunCanvas* canvas = demo.view->GetCanvas();
    const auto picture = [&]
    {
        canvas->InvalidateCanvas();
        return canvas->GetWidget()->grab().toImage();
    };
    const QImage with = picture();
    field->SetCurrentTextValue(L"ok");
    const QImage without = picture();
    ASSERT_EQ(with.size(), without.size());
    CRect inside = canvas->CanvasToClient(field->GetSnapRect(), FALSE);
    inside.InflateRect(2, 2);
    int outside = 0, changed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
        {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            if (inside.PtInRect(CPoint(x, y)))
                ++changed;
            else
                ++outside;
        }
    EXPECT_GT(changed, 20) << "the long value shows in its field";
    EXPECT_EQ(outside, 0) << "pixels outside the field covered by the long value";
    if (outside || changed <= 20)
    {
        with.save(QStringLiteral(QYR_SHOT_DIR "/long-value-with.png"));
        without.save(QStringLiteral(QYR_SHOT_DIR "/long-value-without.png"));
    }
}

// A shape with a shadow shows it in the player: the shadow's colour lies beside the shape where its
// offset puts it, and nowhere on the other sides; a repaint of the shape's own area draws it again.
TEST(PlayerRepaint, AShadowedShapeShowsItsShadowWhereItsOffsetPutsIt)
{
    const COLORREF shadow = RGB(30, 60, 200);
    RunningScreen demo("Shadow.xdg", CSize(640, 400),
                       [&](CExtDataModel& model)
                       {
                           CRect rc(200, 150, 320, 230);
                           CFODrawShape* shape = model.DoCreateShapeByType(FO_COMP_RECTANGLE, rc, CString());
                           shape->SetBkColor(RGB(255, 255, 255));
                           shape->SetShadowColor(shadow);
                           shape->SetShadowOffset(CSize(14, 10));
                           shape->SetShadow(TRUE);
                           model.InsertShape(shape);
                           shape->Release();
                       });
    QWidget* canvas = demo.canvas;
    ASSERT_NE(canvas, nullptr);
    CFODrawShape* shape = nullptr;
    for (CFODrawShape* s : *demo.Model()->GetShapes())
        if (s->IsShadow())
            shape = s;
    ASSERT_NE(shape, nullptr) << "the shadow was read back with the screen";
    const CRect drawn = demo.view->GetCanvas()->CanvasToClient(shape->GetDrawRect(), FALSE);
    const QRgb wanted = qRgb(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow));
    // Shadow pixels in the band right of the shape and below it, and left of it and above it.
    const auto count = [&](const QImage& image)
    {
        int beside = 0, opposite = 0;
        for (int y = drawn.top - 20; y < drawn.bottom + 20; ++y)
            for (int x = drawn.left - 20; x < drawn.right + 20; ++x)
            {
                if (!image.rect().contains(x, y) || image.pixel(x, y) != wanted)
                    continue;
                if (x >= drawn.right + 1 || y >= drawn.bottom + 1)
                    ++beside;
                else if (x < drawn.left || y < drawn.top)
                    ++opposite;
            }
        return std::make_pair(beside, opposite);
    };
    demo.Ticks(1);
    // A right band 12 wide by 70 high and a bottom one 105 by 8, less what the outline covers.
    const auto [beside, opposite] = count(canvas->grab().toImage());
    EXPECT_GT(beside, 1000);
    EXPECT_EQ(opposite, 0);

    demo.Model()->InvalidateShape(shape);
    demo.Ticks(1);
    EXPECT_EQ(count(canvas->grab().toImage()).first, beside) << "a repaint of the shape redraws its shadow";
}
