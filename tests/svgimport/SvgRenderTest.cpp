// A drawing of the constructs the import knows, imported into a model and drawn through the
// diagram library's canvas drawing, beside Qt's own SVG rendering of the same file.
#include "SvgTestSupport.h"

#include "figkit/FODataModel.h"
#include "mfc/Dc.h"
#include "svgimport/SvgConvert.h"
#include "support/ModalHook.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#ifdef QYR_HAVE_QTSVG
#include <QSvgRenderer>
#endif

#include <cstdio>
#include <cstdlib>

namespace
{
// The top-left corner is (20, 20) already, so the import places it unchanged.
const char* kDrawing = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="480" height="360">
  <defs>
    <linearGradient id="sky"><stop offset="0" stop-color="#3060ff"/><stop offset="1" stop-color="#ffffff"/></linearGradient>
    <radialGradient id="ball"><stop offset="0" stop-color="rgb(255,255,0)"/><stop offset="1" stop-color="orange"/></radialGradient>
  </defs>
  <rect x="20" y="20" width="440" height="320" fill="#f4f4f4" stroke="#808080" stroke-width="5"/>
  <g style="fill:#90d090;stroke:#206020;stroke-width:10">
    <rect x="40" y="40" width="80" height="50"/>
    <g transform="translate(100,0)">
      <rect x="40" y="40" width="80" height="50" style="fill:#d09090;stroke:#802020;stroke-width:10"/>
      <circle cx="180" cy="65" r="25"/>
    </g>
  </g>
  <rect x="40" y="110" width="60" height="40" fill="url(#sky)" stroke="black"/>
  <ellipse cx="150" cy="130" rx="35" ry="20" fill="url(#ball)" stroke="black"/>
  <rect x="200" y="110" width="40" height="40" fill="#4040c0" transform="rotate(30 220 130)"/>
  <rect x="260" y="110" width="40" height="40" fill="#c040c0" transform="skewX(20)"/>
  <rect x="300" y="110" width="40" height="40" fill="#40c0c0" transform="matrix(1,0,0 1, 40 0)"/>
  <path d="M 40 230 A 40 40 0 0 1 120 230" fill="none" stroke="#c00000" stroke-width="10"/>
  <path d="M 140 230 A 40 40 0 1 1 180 270" fill="none" stroke="#0000c0" stroke-width="10"/>
  <path d="M 240 200 C 260 170 280 170 300 200 S 340 230 360 200 T 420 200" fill="none" stroke="black" stroke-width="5"/>
  <path d="M 250 260 L 300 240 L 350 260 Z" fill="#e0c040" stroke="black"/>
  <line x1="370" y1="240" x2="440" y2="240" stroke="black" stroke-dasharray="6 3" stroke-width="5"/>
  <polyline points="370 260 390 280 410 260 430 280" fill="none" stroke="#008000" stroke-width="5" marker-end="url(#arrow)"/>
  <text x="40" y="320" font-size="18" font-family="Sans" stroke="black">Pump 1<tspan x="160" y="320">flow</tspan><tspan x="260" y="320" font-weight="bold">&amp; level</tspan></text>
</svg>
)svg";

// Creates the compile-time shot directory if needed, and returns its path.
QString ShotDir()
{
    QDir().mkpath(QStringLiteral(QYR_SHOT_DIR));
    return QStringLiteral(QYR_SHOT_DIR);
}
} // namespace

// The drawing is written to a temporary file, imported into a model, and painted through CImageDC
// onto a white QImage, which is then saved. With QtSvg, the same file is also rendered by
// QSvgRenderer, and the two images are saved side by side and compared pixel by pixel.
TEST(SvgRender, ImportedDrawingBesideQtsOwnRendering)
{
    AfxEnsureApplication();
    CTestDir dir;
    CTestDir::WriteAll(dir / "constructs.svg", kDrawing);
    CFODataModel model;
    {
        // Collects the texts of any modal boxes the import raises. None are expected, and
        // recording stops at the end of this block.
        CModalRecorder boxes;
        CFOPSvgConvert convert(&model, CString(dir.W("constructs.svg")));
        convert.ImportToModel();
        EXPECT_TRUE(boxes.texts.empty());
        // At least 15 shapes are expected from the drawing's elements.
        ASSERT_GE(convert.GetAddedShapes().size(), 15u);
        // Already at (20, 20): nothing moved.
        EXPECT_EQ(model.GetShapes()->GetObject(0)->GetSnapRect().TopLeft(), CPoint(20, 20));
    }
    const int w = 480, h = 360;
    QImage ours(w, h, QImage::Format_RGB32);
    ours.fill(Qt::white);
    {
        // The DC lives only in this block, so it is gone before the image is saved.
        CImageDC dc(ours);
        model.OnDraw(&dc, CRect(0, 0, w, h));
    }
    const QString shots = ShotDir();
    ASSERT_TRUE(ours.save(shots + QStringLiteral("/svg_import_canvas.png")));
#ifdef QYR_HAVE_QTSVG
    QImage theirs(w, h, QImage::Format_RGB32);
    theirs.fill(Qt::white);
    {
        QSvgRenderer renderer(QString::fromStdWString(dir.W("constructs.svg")));
        ASSERT_TRUE(renderer.isValid());
        // The painter is also scoped, so it ends before the image is saved.
        QPainter p(&theirs);
        renderer.render(&p, QRectF(0, 0, w, h));
    }
    ASSERT_TRUE(theirs.save(shots + QStringLiteral("/svg_import_qsvg.png")));
    // The combined image is two widths plus a 10-pixel gray gap, and the Qt rendering starts at x
    // = w + 10.
    QImage both(2 * w + 10, h, QImage::Format_RGB32);
    both.fill(Qt::gray);
    {
        QPainter p(&both);
        p.drawImage(0, 0, ours);
        p.drawImage(w + 10, 0, theirs);
    }
    ASSERT_TRUE(both.save(shots + QStringLiteral("/svg_import_side_by_side.png")));
    // A pixel differs when the summed absolute channel difference exceeds 96. For example, white
    // against (200, 255, 255) differs by 55 and is not counted.
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const QColor a = ours.pixelColor(x, y), b = theirs.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                96)
                ++differ;
        }
    // The share is taken over all 480 * 360 = 172800 pixels.
    const double percent = 100.0 * differ / (w * h);
    std::printf("pixels differing from Qt's rendering: %d of %d (%.1f %%)\n", differ, w * h, percent);
    // Stroke widths (scaled by 0.2), gradient geometry and text metrics differ; shapes and places agree.
    EXPECT_LT(percent, 15.0);
#endif
}

// A linear gradient runs the way its vector points: red at the vector's start, blue at its end, in
// the imported shape as in Qt's own rendering of the file.
TEST(SvgRender, LinearGradientsRunAlongTheirVector)
{
    AfxEnsureApplication();
    struct Case
    {
        const char* what;
        const char* gradient; // the attributes of the gradient
        QPointF start, end;   // where the first and the last colour show, as parts of the shape's box
    };
    // Each case sets only the attributes of the gradient, and the start and end points name where
    // red and blue must show. For example, rotate(90) about the origin turns the default
    // left-to-right run into top-to-bottom.
    const Case cases[] = {
        {"no vector: left to right", "", {0.1, 0.5}, {0.9, 0.5}},
        {"right to left", "x1='1' y1='0' x2='0' y2='0'", {0.9, 0.5}, {0.1, 0.5}},
        {"turned by 90 degrees", "gradientTransform='rotate(90)'", {0.5, 0.1}, {0.5, 0.9}},
        {"top to bottom", "x1='0' y1='0' x2='0' y2='1'", {0.5, 0.1}, {0.5, 0.9}},
        {"bottom to top", "x1='0' y1='1' x2='0' y2='0'", {0.5, 0.9}, {0.5, 0.1}},
        {"top to bottom, inset", "x1='0.5' y1='0.2' x2='0.5' y2='0.8'", {0.5, 0.1}, {0.5, 0.9}},
        {"top left to bottom right", "x1='0' y1='0' x2='1' y2='1'", {0.1, 0.1}, {0.9, 0.9}},
        {"bottom right to top left", "x1='1' y1='1' x2='0' y2='0'", {0.9, 0.9}, {0.1, 0.1}},
        {"top right to bottom left", "x1='1' y1='0' x2='0' y2='1'", {0.9, 0.1}, {0.1, 0.9}},
        {"bottom left to top right", "x1='0' y1='1' x2='1' y2='0'", {0.1, 0.9}, {0.9, 0.1}},
        {"turned by -90 degrees",
         "x1='0' y1='1' x2='1' y2='1' gradientTransform='rotate(-90 0 1)'",
         {0.5, 0.9},
         {0.5, 0.1}},
        {"turned half round its centre", "gradientTransform='rotate(180 0.5 0.5)'", {0.9, 0.5}, {0.1, 0.5}},
        {"in user space, downwards",
         "gradientUnits='userSpaceOnUse' x1='20' y1='20' x2='20' y2='120'",
         {0.5, 0.1},
         {0.5, 0.9}},
    };
    // The fill box is the rectangle 20..120 on both axes. at() maps a fraction of it to a pixel,
    // so (0.1, 0.5) becomes (30, 70).
    const QRectF box(20, 20, 100, 100);
    const auto at = [&](QPointF part)
    { return QPoint(int(box.left() + part.x() * box.width()), int(box.top() + part.y() * box.height())); };
    // Red first, blue last: which of the two a pixel is nearer to.
    const auto reddish = [](QColor c) { return c.red() > c.blue() + 60; };
    // A pixel counts as red or blue only when that channel beats the other by more than 60, so a
    // midway purple counts as neither.
    const auto bluish = [](QColor c) { return c.blue() > c.red() + 60; };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case's attributes are spliced into the linearGradient tag of a one-rectangle drawing
        // filled with url(#g).
        const std::string svg =
            std::string("<?xml version='1.0'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='140' "
                        "height='140'><defs><linearGradient id='g' ") +
            c.gradient +
            "><stop offset='0' stop-color='rgb(255,0,0)'/><stop offset='1' stop-color='rgb(0,0,255)'/>"
            "</linearGradient></defs><rect x='20' y='20' width='100' height='100' fill='url(#g)'/></svg>\n";
        CTestDir dir;
        CTestDir::WriteAll(dir / "gradient.svg", svg.c_str());
        CFODataModel model;
        {
            CModalRecorder boxes;
            CFOPSvgConvert convert(&model, CString(dir.W("gradient.svg")));
            convert.ImportToModel();
            EXPECT_TRUE(boxes.texts.empty());
            // The drawing holds one rectangle, so exactly one shape must be added.
            ASSERT_EQ(convert.GetAddedShapes().size(), 1u);
        }
        QImage ours(140, 140, QImage::Format_RGB32);
        ours.fill(Qt::white);
        {
            CImageDC dc(ours);
            model.OnDraw(&dc, CRect(0, 0, 140, 140));
        }
        // On failure, the message shows the sampled colour as a hex name.
        EXPECT_TRUE(reddish(ours.pixelColor(at(c.start))))
            << ours.pixelColor(at(c.start)).name().toStdString();
        EXPECT_TRUE(bluish(ours.pixelColor(at(c.end)))) << ours.pixelColor(at(c.end)).name().toStdString();
#ifdef QYR_HAVE_QTSVG
        // The table's expectation is what Qt's renderer draws.
        QImage theirs(140, 140, QImage::Format_RGB32);
        theirs.fill(Qt::white);
        {
            QSvgRenderer renderer(QString::fromStdWString(dir.W("gradient.svg")));
            ASSERT_TRUE(renderer.isValid());
            QPainter p(&theirs);
            renderer.render(&p, QRectF(0, 0, 140, 140));
        }
        // The same points are checked on Qt's rendering, so the table's expectation is also Qt's
        // behaviour.
        EXPECT_TRUE(reddish(theirs.pixelColor(at(c.start))));
        EXPECT_TRUE(bluish(theirs.pixelColor(at(c.end))));
#endif
    }
}
