// A screen of shapes that move by themselves (a flowing pipe with a bend, moving bands, a stirred
// tank), the same moments of their motion in any runtime view caught while it runs, and what the
// view's window shows of them. Both players run it, each in its own program, and their pictures are
// compared.
#pragma once

#include "PlayerTestSupport.h"

#include "figkit/FOCompositeShape.h"
#include "model/MyDeferentShape.h"
#include "model/MyNewPipeShape.h"
#include "model/ShapeAnimation.h"
#include "player/ExtDataModel.h"
#include "player/RunCanvas.h"
#include "symbols/TankShape.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace player_test
{
inline const CSize kLookCanvas(640, 420);
// Where the shapes stand, and the part of the screen that holds them all.
inline const CPoint kLookPipe[] = {{60, 60}, {340, 60}, {340, 240}};
inline const CRect kLookBands(60, 300, 300, 360);
inline const CRect kLookTank(460, 60, 540, 180);
inline const CRect kLookArea(20, 20, 560, 380);

inline bool WriteLookScreen(const QString& path)
{
    CExtDataModel screen;
    screen.SetCanvasSize(kLookCanvas);
    auto place = [&screen](UINT type, CRect rc)
    {
        CFODrawShape* shape = screen.DoCreateShapeByType(type, rc, CString());
        if (shape)
        {
            screen.InsertShape(shape);
            shape->Release();
        }
        return shape;
    };
    auto* pipe = dynamic_cast<CMyNewPipeShape*>(place(697, CRect()));
    if (!pipe || !place(626, kLookBands) || !place(614, kLookTank))
        return false;
    pipe->Create(kLookPipe, int(std::size(kLookPipe)));
    pipe->UpdateComp();
    pipe->SetLineWidth(2);
    pipe->SetPipeLineWidth(8);
    pipe->SetPipeLineColor(RGB(255, 0, 0));
    pipe->PutPropBoolValue(XVK_PROP_ANIMATION, TRUE);
    return screen.SaveDocument(ToCString(path)) != FALSE;
}

template <class T> T* FindOfType(CFODataModel* model)
{
    for (CFODrawShape* shape : *model->GetShapes())
        if (auto* found = dynamic_cast<T*>(shape))
            return found;
    return nullptr;
}

// The tank's stirrer: the part that turns.
inline CFODrawShape* StirrerOf(CTankShape* tank)
{
    for (CFODrawShape* part : tank->GetCompList())
        if (part->GetObjectName() == L"RR")
            return part;
    return nullptr;
}

// What the window shows of the canvas's client rectangle: the picture its paints left on the
// screen, not a fresh paint of the whole.
inline QImage ShownOnScreen(CRunCanvas* canvas, const CRect& rcClient)
{
    QWidget* widget = canvas->GetClientWidget();
    const QPoint at = widget->mapTo(widget->window(), QPoint(rcClient.left, rcClient.top));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), rcClient.Width(), rcClient.Height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A paint of the canvas's client rectangle as the screen stands now, drawn afresh.
inline QImage PaintedAfresh(CRunCanvas* canvas, const CRect& rcClient)
{
    return canvas->GetClientWidget()
        ->grab(QRect(rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The moments of the screen's motion that do not depend on how long it ran: the pipe's flow at frame
// 5, the bands at their second phase with their colours exchanged, the stirrer turned back to where
// it started. The timers run on; each moment is caught as it comes: what waits to be painted is
// painted, and the window's picture of the area is taken at once, with no tick in between. There the
// window shows what a paint of the area afresh draws. The result is the area's picture with each
// shape's part taken at its own moment.
inline QImage CatchLookMoments(CRunCanvas* canvas, CFODataModel* model)
{
    auto* pipe = FindOfType<CMyNewPipeShape>(model);
    auto* bands = FindOfType<CMyDeferentShape>(model);
    auto* tank = FindOfType<CTankShape>(model);
    CFODrawShape* stirrer = tank ? StirrerOf(tank) : nullptr;
    if (!pipe || !bands || !stirrer)
    {
        ADD_FAILURE() << "the screen holds a pipe, bands and a stirred tank";
        return QImage();
    }
    // Running first, as the screen shows them: every timer came and every shape moved at least once.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            return pipe->GetTimerId() != -1 && pipe->GetFlowFrame() != -1 && bands->GetTimerId() != -1 &&
                   tank->GetTimerId() != -1 && std::fmod(stirrer->GetRotateAngle(), 360.0) != 0.0;
        },
        15000))
        << "the screen's motion runs";
    const struct
    {
        const char* name;
        CFODrawShape* shape;
        std::function<bool()> now;
    } moments[] = {
        {"the flow at frame 5", pipe, [&] { return pipe->GetFlowFrame() == 5; }},
        {"the bands at their second phase", bands,
         [&] { return bands->GetPhase() == 10 && bands->GetColorFlag() == 0; }},
        {"the stirrer where it started", tank,
         [&] { return std::lround(stirrer->GetRotateAngle()) % 360 == 0; }},
    };
    const CRect area = canvas->CanvasToClient(kLookArea, FALSE);
    QImage picture;
    for (const auto& moment : moments)
    {
        QImage held, afresh;
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                if (!moment.now())
                    return false;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                held = ShownOnScreen(canvas, area);
                afresh = PaintedAfresh(canvas, area);
                return true;
            },
            20000))
            << moment.name << " comes while the screen runs";
        if (held.isNull())
            continue;
        EXPECT_EQ(held, afresh) << "at " << moment.name << " the window shows what a paint afresh draws";
        if (held != afresh)
        {
            held.save(QStringLiteral(QYR_SHOT_DIR "/look-held.png"));
            afresh.save(QStringLiteral(QYR_SHOT_DIR "/look-afresh.png"));
        }
        if (picture.isNull())
            picture = held;
        // The shape's part of the area, as far as its redraws reach.
        CRect part = canvas->CanvasToClient(moment.shape->GetMaxRect(), FALSE);
        part.InflateRect(2, 2);
        part.OffsetRect(-area.left, -area.top);
        const QRect q = QRect(part.left, part.top, part.Width(), part.Height()).intersected(picture.rect());
        for (int y = q.top(); y <= q.bottom(); ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(held.constScanLine(y)) + q.left(), q.width(),
                        reinterpret_cast<QRgb*>(picture.scanLine(y)) + q.left());
    }
    return picture;
}

// The flow's pixels (its colour) in a picture of the screen whose top left pixel is the canvas
// point origin: those on the pipe, within the flow's half width of its centre line (a pixel and a
// half of antialiasing aside) and not past its two ends, and those anywhere else.
struct FlowPixels
{
    int inside = 0;
    int outside = 0;
};

inline FlowPixels CountFlowPixels(const QImage& shown, CPoint origin)
{
    // The flow is 8 wide in red (the pipe's own colours are black and white).
    constexpr double kHalf = 4 + 1.5;
    constexpr double kEnd = 1.5;
    const int count = int(std::size(kLookPipe));
    FlowPixels pixels;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
        {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() < 160 || c.green() > 100 || c.blue() > 100)
                continue;
            const double px = origin.x + x + 0.5;
            const double py = origin.y + y + 0.5;
            bool on = false;
            for (int i = 0; i + 1 < count && !on; ++i)
            {
                const CPoint a = kLookPipe[i];
                const CPoint b = kLookPipe[i + 1];
                const double dx = b.x - a.x;
                const double dy = b.y - a.y;
                const double len = std::hypot(dx, dy);
                const double along = ((px - a.x) * dx + (py - a.y) * dy) / len;
                const double across = std::abs((px - a.x) * dy - (py - a.y) * dx) / len;
                // At a bend the joint reaches round the corner; only the pipe's own ends are sharp.
                const double before = i == 0 ? kEnd : kHalf;
                const double after = i + 2 == count ? kEnd : kHalf;
                on = across <= kHalf && along >= -before && along <= len + after;
            }
            ++(on ? pixels.inside : pixels.outside);
        }
    return pixels;
}

// While the screen runs, what the window shows of the flow stays on the pipe through every one of
// the flow's 12 frames.
inline void ExpectFlowOnThePipeWhileItRuns(CRunCanvas* canvas, CFODataModel* model)
{
    auto* pipe = FindOfType<CMyNewPipeShape>(model);
    ASSERT_NE(pipe, nullptr);
    const CRect area = canvas->CanvasToClient(kLookArea, FALSE);
    std::set<int> frames;
    int worst = 0;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            const FlowPixels flow = CountFlowPixels(ShownOnScreen(canvas, area), kLookArea.TopLeft());
            worst = std::max(worst, flow.outside);
            if (flow.inside > 0)
                frames.insert(pipe->GetFlowFrame());
            return frames.size() == 12;
        },
        20000))
        << frames.size() << " of the flow's frames seen";
    EXPECT_EQ(worst, 0) << "flow pixels off the pipe";
}

// The share of pixels of two pictures of one size whose colours differ by more than 48 on a channel.
inline double DifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            differ += std::abs(p.red() - q.red()) > 48 || std::abs(p.green() - q.green()) > 48 ||
                      std::abs(p.blue() - q.blue()) > 48;
        }
    return double(differ) / (a.width() * a.height());
}
} // namespace player_test
