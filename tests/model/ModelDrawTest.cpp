#include "ModelTestSupport.h"

#include "figkit/FOPCanvasCore.h"
#include "mfc/Dc.h"
#include "model/AnchorShape.h"
#include "model/XFOCorsssLineShape.h"
#include "model/XVKDataModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <climits>

using namespace model_test;

namespace
{
COLORREF DrawnPixel(const QImage& image, int x, int y)
{
    return AfxRefFromColor(image.pixelColor(x, y));
}

// The model drawn by a canvas of its own over an image of size filled with paper.
QImage DrawModel(CFODataModel& model, QSize size, QColor paper)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(paper);
    CFOPDrawWnd canvas;
    canvas.SetCurrentModel(&model);
    {
        CImageDC dc(image);
        canvas.OnDraw(&dc);
    }
    canvas.SetCurrentModel(nullptr);
    return image;
}
} // namespace

TEST(ModelDraw, ScreenWithAnchorAndCrossLineDrawsIntoAnImage)
{
    AfxEnsureApplication();
    CXVKDataModel model;
    model.SetPageBkColor(RGB(255, 255, 255));
    CRect ra(20, 20, 140, 180);
    CFODrawShape* anchor = model.DoCreateShapeByType(620, ra, CString());
    anchor->SetBkColor(RGB(0, 200, 0));
    anchor->SetBrushType(1);
    model.InsertShape(anchor);
    anchor->Release();
    CRect rc(180, 40, 380, 120);
    CFODrawShape* cross = model.DoCreateShapeByType(696, rc, CString());
    model.InsertShape(cross);
    cross->Release();
    CRect rr(180, 140, 250, 180);
    CFODrawShape* rect = model.DoCreateShapeByType(601, rr, CString());
    rect->SetBrushType(1);
    rect->SetBkColor(RGB(255, 255, 0));
    model.InsertShape(rect);
    rect->Release();

    const QImage image = DrawModel(model, QSize(400, 200), Qt::black);
    const QString out = QDir::homePath() + "/model_draw.png";
    image.save(out);

    // Anchor (L 20, T 20, R 140, B 180; cx 80, cy 100, H 160): the barrel runs from y 60 to 180,
    // the plunger line at y 120; red below it, the background colour above it, a black stem.
    EXPECT_EQ(DrawnPixel(image, 40, 150), RGB(255, 0, 0));
    EXPECT_EQ(DrawnPixel(image, 40, 90), RGB(0, 200, 0));
    EXPECT_EQ(DrawnPixel(image, 80, 100), RGB(0, 0, 0));      // inside the stem above the plunger
    EXPECT_EQ(DrawnPixel(image, 80, 40), RGB(0, 0, 0));       // the stem above the barrel
    EXPECT_EQ(DrawnPixel(image, 30, 40), RGB(255, 255, 255)); // beside the stem: the page
    // Cross-line: its fill inside the arrow, the page in the notch at the back.
    EXPECT_EQ(DrawnPixel(image, 300, 80), RGB(0xBB, 0xE0, 0xE3));
    EXPECT_EQ(DrawnPixel(image, 200, 80), RGB(255, 255, 255));
    EXPECT_EQ(DrawnPixel(image, 390, 80), RGB(255, 255, 255));
    // The toolbox rectangle: outline and the fill it was given.
    EXPECT_EQ(DrawnPixel(image, 215, 160), RGB(255, 255, 0));
    EXPECT_EQ(DrawnPixel(image, 180, 160), RGB(0, 0, 0));
    // Outside the page width nothing is drawn over the canvas colour... the page covers 1000 x 1000
    // here, so the whole image is page.
    EXPECT_EQ(DrawnPixel(image, 399, 199), RGB(255, 255, 255));
}

// What a running screen repaints for a shape (hidden by an event, moved, changed) covers every pixel
// the shape draws; a shape drawing past it leaves stale paint behind. At the size the toolbox drops it
// with, and narrow and tall, and wide and flat.
TEST(ModelDraw, EveryDrawnShapePaintsWithinItsDirtyRectangle)
{
    AfxEnsureApplication();
    const UINT types[] = {601, 602, 605, 607, 616, 617, 618, 619, 620, 621, 624, 625, 626, 699};
    const CSize sizes[] = {{0, 0}, {100, 160}, {60, 200}, {200, 60}};
    for (const CSize size : sizes)
        for (UINT type : types)
        {
            SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
            CXVKDataModel model;
            model.SetPageBkColor(RGB(255, 255, 255));
            model.SetDesignMode(FALSE);
            // 0 x 0: the size the toolbox drops it with, around this point.
            CRect rc(250, 250, 250 + size.cx, 250 + size.cy);
            CFODrawShape* shape = model.DoCreateShapeByType(type, rc, CString());
            ASSERT_NE(shape, nullptr) << type;
            model.InsertShape(shape);
            shape->Release();

            const QImage image = DrawModel(model, QSize(500, 500), Qt::white);
            const CRect dirty = model.GetShapeDirtyRect(shape);
            CRect drawn(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        drawn = CRect(std::min(int(drawn.left), x), std::min(int(drawn.top), y),
                                      std::max(int(drawn.right), x + 1), std::max(int(drawn.bottom), y + 1));
            CRect both;
            both.UnionRect(&drawn, &dirty);
            EXPECT_EQ(both, dirty) << "type " << type << " draws over (" << drawn.left << ", " << drawn.top
                                   << ", " << drawn.right << ", " << drawn.bottom
                                   << "), past what a repaint covers (" << dirty.left << ", " << dirty.top
                                   << ", " << dirty.right << ", " << dirty.bottom << ")";
        }
}
