// What the player's window holds after its shapes' own ticks, with the maker's mark wandering over
// them, is what a paint of the whole window draws; and every kind of shape that changes by itself
// draws, at every step, inside what a redraw of it covers.
#include "RunningDemo.h"
#include "TickScreen.h"

#include "figkit/FOPCanvasCore.h"
#include "mfc/Dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

using namespace player_test;

TEST(PlayerTicks, AfterEveryTwentyTicksTheWindowHoldsWhatAWholePaintDraws)
{
    RunningDemo run([](const InstallRoot& root)
                    { ASSERT_TRUE(WriteTickScreen(root.root + "/Demo/demo/XdgFiles/Main.xdg")); });
    ASSERT_NE(run.view, nullptr);
    run.player.app.m_pMainWnd->MoveWindow(0, 0, 1100, 900);
    ExpectTicksDrawAsAWholePaint(run.view->GetCanvas(), run.Model(), "player");
}

// Each kind alone on a running canvas, stepped by its own timers: no pixel it draws lies outside the
// rectangle the canvas repaints for it, or a repaint that touches only that pixel would leave it
// (a pipe's wall past the box of its points, a stirrer turned past its tank). Squat and sharp shapes
// reach furthest.
TEST(PlayerTicks, EveryKindThatChangesByItselfDrawsInsideWhatItsRedrawCovers)
{
    const struct
    {
        UINT type;
        CRect rc;
    } kinds[] = {
        {697, CRect()},
        {626, CRect(100, 150, 300, 200)},
        {608, CRect(100, 100, 300, 300)},
        {610, CRect(100, 150, 300, 250)},
        {614, CRect(100, 150, 300, 250)},
        {605, CRect(100, 100, 300, 300)},
        {620, CRect(100, 100, 300, 300)},
        {622, CRect(100, 100, 300, 300)},
        {607, CRect(100, 100, 300, 300)},
        {616, CRect(150, 100, 250, 300)},
        {621, CRect(100, 100, 300, 300)},
        {623, CRect(100, 150, 300, 250)},
        {615, CRect(100, 150, 300, 250)},
    };
    const CSize page(400, 400);
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.type);
        CExtDataModel model;
        model.SetCanvasSize(page);
        CFOPDrawWnd canvas;
        canvas.CreateCanvas(nullptr, CRect(CPoint(0, 0), page));
        canvas.SetCurrentModel(&model);
        CRect rc = kind.rc;
        CFODrawShape* shape = model.DoCreateShapeByType(kind.type, rc, CString());
        ASSERT_NE(shape, nullptr);
        if (auto* pipe = dynamic_cast<CMyNewPipeShape*>(shape))
        {
            // Wide, with a right-angled and a sharp bend.
            const CPoint points[] = {{100, 120}, {300, 120}, {300, 200}, {110, 290}};
            pipe->Create(points, int(std::size(points)));
            pipe->SetPipeLineWidth(8);
            pipe->SetLineWidth(2);
            pipe->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
        }
        model.InsertShape(shape);
        shape->Release();
        model.SetDesignMode(FALSE);
        ULONGLONG now = GetTickCount64();
        int outside = 0;
        for (int beat = 0; beat < 40 && !outside; ++beat)
        {
            QImage image(page.cx, page.cy, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                CImageDC dc(image);
                shape->OnDraw(&dc);
            }
            const CRect covered = model.GetShapeDirtyRect(shape);
            for (int y = 0; y < image.height(); ++y)
            {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    outside += line[x] != qRgb(255, 255, 255) && !covered.PtInRect(CPoint(x, y));
            }
            if (outside)
                image.save(QStringLiteral(QYR_SHOT_DIR "/outside-%1.png").arg(kind.type));
            // The shape's own timers, as the canvas's beat runs them.
            now += 50;
            for (int id : FOTakeDueShapeTimers(&canvas, now))
                CFOPCanvasCore::DispatchShapeTimer(id);
        }
        EXPECT_EQ(outside, 0) << "pixels drawn outside what a redraw of the shape covers";
        canvas.SetCurrentModel(nullptr);
    }
}
