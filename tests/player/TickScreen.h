// A screen holding a shape of every kind that changes by itself (flowing pipes, moving bands, a motor,
// stirred tanks, a blinking ellipse and a shape of bad quality, a shape moved along a path and one
// scaled, charts, gauges, an instrument, and the maker's mark that every loaded screen carries), and
// the check that what a runtime view's window holds after the shapes' own ticks is what a paint of
// the whole window draws. The player and the viewer's child both run it.
#pragma once

#include "LookScreen.h"

#include "figkit/FOPValueDriverShapes.h"
#include "figkit/FOShapeTimers.h"
#include "model/MyNewPipeShape.h"
#include "model/ShapeAnimation.h"
#include "model/XFODemoShape.h"
#include "player/ExtDataModel.h"
#include "player/RunCanvas.h"
#include "win32/System.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace player_test
{
inline const CSize kTickCanvas(960, 720);

inline bool WriteTickScreen(const QString& path)
{
    CExtDataModel screen;
    screen.SetCanvasSize(kTickCanvas);
    bool made = true;
    auto place = [&](UINT type, CRect rc, const wchar_t* tag = nullptr) -> CFODrawShape*
    {
        CFODrawShape* shape = screen.DoCreateShapeByType(type, rc, CString());
        made = made && shape;
        if (!shape)
            return nullptr;
        if (tag)
        {
            shape->SetKeyId2(L"'Quendrel.OpcDaServer.1'");
            shape->SetKeyId3(tag);
        }
        screen.InsertShape(shape);
        shape->Release();
        return shape;
    };
    auto pipe = [&](std::initializer_list<CPoint> points, int width, int wall, COLORREF flow)
    {
        auto* p = dynamic_cast<CMyNewPipeShape*>(place(697, CRect()));
        if (!p)
            return;
        const std::vector<CPoint> pts(points);
        p->Create(pts.data(), int(pts.size()));
        p->UpdateComp();
        p->SetPipeLineWidth(width);
        p->SetLineWidth(wall);
        p->SetPipeLineColor(flow);
        p->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
    };
    // A pipe as the toolbox gives it, and a wide one with a bend (its first segment's top wall lies
    // outside the box of its points).
    pipe({{60, 70}, {280, 70}}, 4, 1, RGB(0, 0, 255));
    pipe({{360, 70}, {580, 70}, {580, 190}}, 8, 2, RGB(255, 140, 0));
    place(626, CRect(680, 50, 900, 100));
    place(608, CRect(60, 150, 180, 270));
    place(614, CRect(260, 140, 340, 260));
    place(610, CRect(700, 150, 780, 270));
    place(605, CRect(420, 250, 520, 350));
    if (CFODrawShape* bad = place(601, CRect(820, 180, 900, 240), L"Simulation.Bad"))
        bad->SetBrushType(1);
    place(620, CRect(60, 330, 160, 460));
    place(622, CRect(240, 320, 380, 460));
    place(607, CRect(600, 300, 740, 440));
    place(616, CRect(800, 300, 860, 440));
    place(621, CRect(60, 520, 160, 620));
    place(623, CRect(220, 520, 420, 640));
    if (CFODrawShape* chart = place(615, CRect(460, 500, 660, 640)))
        chart->PutPropStringValue(15009, L"Sine$FF0000,0,100,Chart,Simulation.Sine@");
    place(642, CRect(720, 500, 880, 660), L"Simulation.Sine");
    // A marker moved along a path by the ramp, and a bar scaled by the sine.
    auto driven = [&](UINT type, CRect rc, const wchar_t* key, COLORREF fill, UINT driver, CRect rcDriver,
                      const wchar_t* tag)
    {
        if (CFODrawShape* shape = place(type, rc))
        {
            shape->SetKeyId1(key);
            shape->SetBrushType(1);
            shape->SetBkColor(fill);
        }
        return place(driver, rcDriver, tag);
    };
    if (auto* path = dynamic_cast<CFOPMovePathShape*>(driven(602, CRect(420, 380, 440, 400), L"Marker",
                                                             RGB(255, 128, 0), FO_COMP_MOVEPATH,
                                                             CRect(430, 390, 560, 390), L"Simulation.Ramp")))
        path->SetLinkPathShape(L"Marker");
    if (auto* scale = dynamic_cast<CFOPScaleRefShape*>(driven(601, CRect(900, 500, 930, 660), L"Bar",
                                                              RGB(0, 160, 80), FO_COMP_SCALEREF,
                                                              CRect(890, 500, 895, 660), L"Simulation.Sine")))
    {
        scale->SetLinkPathShape(L"Bar");
        scale->PutPropIntValue(FO_PROP_SCALE_DIRECTION, 0);
        scale->PutPropIntValue(FO_PROP_SCALE_ANCHOR, 1);
    }
    return made && screen.SaveDocument(ToCString(path)) != FALSE;
}

// The shapes of the screen, but for the maker's mark, and the places the mark is put on its ticks:
// over each shape's middle, and just beside each side of its box, where a shape that draws past the
// box it gives for its redraws is covered by the mark and left unpainted when the mark goes.
inline std::vector<CRect> MarkPlaces(CFODataModel* model, CSize mark)
{
    std::vector<CRect> places;
    for (CFODrawShape* shape : *model->GetShapes())
    {
        if (shape->GetType() == XFO_DEMO_SHAPE_TYPE)
            continue;
        const CRect rc = shape->GetSnapRect();
        const CPoint mid = rc.CenterPoint();
        places.emplace_back(CPoint(mid.x - mark.cx / 2, mid.y - mark.cy / 2), mark);
        for (int gap : {2, 4, 7})
        {
            places.emplace_back(CPoint(mid.x - mark.cx / 2, rc.top - gap - mark.cy), mark);
            places.emplace_back(CPoint(mid.x - mark.cx / 2, rc.bottom + gap), mark);
            places.emplace_back(CPoint(rc.left - gap - mark.cx, mid.y - mark.cy / 2), mark);
            places.emplace_back(CPoint(rc.right + gap, mid.y - mark.cy / 2), mark);
        }
    }
    return places;
}

// Runs the screen's shapes for 400 ticks of the maker's mark (its timer's period, 250 ms), the mark
// put in the next of its places after each of its ticks (and jumping off on its own every 20th).
// After every 20 ticks, what the window holds equals a paint of the whole window.
//
// The beat of the canvas's shape timers comes from the test's clock, so that 400 ticks take seconds:
// each beat runs the shapes' own timers that are due, as the canvas's pulse does, and the window
// paints what they invalidated before the next beat. The view's own timers (values, blinking,
// charts) run as they do.
inline void ExpectTicksDrawAsAWholePaint(CRunCanvas* canvas, CFODataModel* model, const char* program)
{
    // The part of the canvas window that shows.
    const QRect visible = canvas->GetClientWidget()->visibleRegion().boundingRect();
    const CRect shown(visible.left(), visible.top(), visible.right() + 1, visible.bottom() + 1);
    CXFODemoShape* mark = nullptr;
    for (CFODrawShape* shape : *model->GetShapes())
        if (auto* m = dynamic_cast<CXFODemoShape*>(shape))
            mark = m;
    ASSERT_NE(mark, nullptr) << "the loaded screen carries the maker's mark";
    // The mark's timer starts when it is first drawn: where the window shows it.
    mark->PositionShape(CRect(CPoint(20, 20), mark->GetSnapRect().Size()));
    ASSERT_TRUE(PumpUntil([&] { return mark->GetTimerId() != -1 && mark->GetTickCount() > 0; }))
        << "the mark's timer runs";
    // The shapes bound to moving values have their first ones.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            for (CFODrawShape* shape : *model->GetShapes())
                if ((shape->GetKeyId3() == L"Simulation.Ramp" || shape->GetKeyId3() == L"Simulation.Sine") &&
                    shape->GetCurrentValue() == FO_NO_VALUE)
                    return false;
            return true;
        }))
        << "the bound shapes have their values";
    const int pulse = FOWindowPulsePeriod(canvas);
    ASSERT_GT(pulse, 0);
    const std::vector<CRect> places = MarkPlaces(model, mark->GetSnapRect().Size());
    ASSERT_FALSE(places.empty());
    FOStopWindowTimers(canvas);
    ULONGLONG now = GetTickCount64();
    size_t next = 0;
    for (int round = 1; round <= 20; ++round)
    {
        const int target = mark->GetTickCount() + CXFODemoShape::TICKS_PER_JUMP;
        while (mark->GetTickCount() < target)
        {
            const int ticked = mark->GetTickCount();
            now += ULONGLONG(pulse);
            for (int id : FOTakeDueShapeTimers(canvas, now))
                CFOPCanvasCore::DispatchShapeTimer(id);
            // The mark jumps off on its 20th tick by itself; else it is put in its next place.
            if (mark->GetTickCount() != ticked && mark->GetTickCount() != target)
                mark->PositionShape(places[next++ % places.size()]);
            AfxPumpMessages();
        }
        // What waits to be painted is painted, and nothing runs in between the two pictures.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        const QImage held = ShownOnScreen(canvas, shown);
        const QImage whole = PaintedAfresh(canvas, shown);
        ASSERT_EQ(held.size(), whole.size());
        // An antialiased edge drawn under a clip may come out a shade off; a pixel of another
        // colour may not.
        constexpr int kShade = 24;
        QRect differ;
        int count = 0;
        for (int y = 0; y < held.height(); ++y)
        {
            const auto* a = reinterpret_cast<const QRgb*>(held.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            for (int x = 0; x < held.width(); ++x)
                if (std::abs(qRed(a[x]) - qRed(b[x])) > kShade ||
                    std::abs(qGreen(a[x]) - qGreen(b[x])) > kShade ||
                    std::abs(qBlue(a[x]) - qBlue(b[x])) > kShade)
                {
                    ++count;
                    differ |= QRect(x, y, 1, 1);
                }
        }
        if (count)
        {
            const QString stem = QStringLiteral(QYR_SHOT_DIR "/ticks-%1-%2").arg(program).arg(round * 20);
            held.save(stem + "-held.png");
            whole.save(stem + "-whole.png");
        }
        ASSERT_EQ(count, 0) << program << ", after " << round * 20 << " ticks: " << count
                            << " pixels differ from a whole paint, within " << differ.x() << "," << differ.y()
                            << " " << differ.width() << " x " << differ.height();
    }
}
} // namespace player_test
