// The demo's first frame: drawn with the items' and variables' values already applied, the whole
// main screen with its navigation inside the window.
#include "RunningDemo.h"

#include "figkit/FOPCanvasCore.h"
#include "mfc/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <cfloat>
#include <cstdlib>
#include <functional>

using namespace player_test;

namespace
{
CItem* ItemOf(CFODrawShape* shape)
{
    return dynamic_cast<CItem*>(static_cast<CObject*>(shape->GetItemData()));
}

// The bound shapes of the model that still hold no value: an item's shape at its start value with
// no text, or a variable's shape at its start value.
int ShapesWithoutValue(CExtDataModel* model)
{
    int count = 0;
    for (CFODrawShape* shape : *model->GetShapes())
    {
        const CString& key3 = shape->GetKeyId3();
        const bool variable = !key3.IsEmpty() && (key3[0] == L'#' || key3[0] == L'$');
        if ((ItemOf(shape) || variable) && shape->GetCurrentValue() == DBL_MIN &&
            shape->GetCurrentTextValue().IsEmpty())
            ++count;
    }
    return count;
}

// Calls check once, at the first paint the widget that find names receives.
class CFirstPaint : public QObject
{
public:
    explicit CFirstPaint(std::function<QWidget*()> find, std::function<void()> check)
        : m_find(std::move(find)), m_check(std::move(check))
    {
        qApp->installEventFilter(this);
    }
    ~CFirstPaint() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen && event->type() == QEvent::Paint && watched == m_find())
        {
            seen = true;
            m_check();
        }
        return false;
    }

private:
    std::function<QWidget*()> m_find;
    std::function<void()> m_check;
};

// Pixels of the image within rc near the colour (each channel within 40).
int PixelsNear(const QImage& image, const QRect& rc, QColor colour)
{
    int n = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
        {
            if (!image.rect().contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}
} // namespace

TEST(PlayerFirstFrame, DemoShowsItsItemsStatesAndItsWholeMainScreenFromTheFirstPaint)
{
    AfxEnsureApplication();
    // What the canvas holds when its first paint arrives.
    int withoutValue = -1;
    double valveAtPaint = DBL_MIN;
    CQYRViewView* shown = nullptr;
    CFirstPaint firstPaint(
        [&]() -> QWidget*
        {
            auto* frame = dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
            auto* view = frame ? dynamic_cast<CQYRViewView*>(frame->GetActiveView()) : nullptr;
            return view && view->GetCanvas() ? view->GetCanvas()->GetWidget() : nullptr;
        },
        [&]
        {
            auto* frame = dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd);
            shown = dynamic_cast<CQYRViewView*>(frame->GetActiveView());
            withoutValue = ShapesWithoutValue(shown->GetCurrentModel());
            for (CFODrawShape* shape : *shown->GetCurrentModel()->GetShapes())
                if (shape->GetKeyId3() == L"Plant.Area1.Tank1.Valve")
                    valveAtPaint = shape->GetCurrentValue();
        });

    RunningDemo demo;
    ASSERT_NE(demo.view, nullptr);
    CFODrawShape* valve = demo.ByKey3(L"Plant.Area1.Tank1.Valve");
    ASSERT_NE(valve, nullptr);
    CItem* item = ItemOf(valve);
    ASSERT_NE(item, nullptr);

    // The frame as it is first drawn: start-up is over and nothing has been pumped yet.
    CRunCanvas* canvas = demo.view->GetCanvas();
    QImage first = canvas->GetWidget()->grab().toImage();
    first.save(QStringLiteral(QYR_SHOT_DIR "/first-frame.png"));
    // The maker's mark, red or green among its colours, wanders and may stand over the switch: then
    // it is taken off and the frame drawn again, still before anything has been pumped.
    const CRect valveAt = canvas->CanvasToClient(valve->GetSnapRect());
    for (CFODrawShape* shape : *demo.Model()->GetShapes())
    {
        CRect over;
        if (shape->GetType() == XFO_DEMO_SHAPE_TYPE &&
            over.IntersectRect(canvas->CanvasToClient(shape->GetSnapRect()), valveAt))
        {
            TakeOffMakersMark(demo.Model());
            first = canvas->GetWidget()->grab().toImage();
            break;
        }
    }
    EXPECT_EQ(ShapesWithoutValue(demo.Model()), 0);
    const double valveFirst = valve->GetCurrentValue();
    // The state the valve is in: it changes only when the operator switches it.
    VARTYPE vt = VT_EMPTY;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            item->GetDoubleValue(vt);
            return vt == VT_BOOL;
        }));
    const bool on = item->GetDoubleValue(vt) != 0.0;
    EXPECT_EQ(valveFirst != 0.0, on);
    EXPECT_NE(valveFirst, DBL_MIN);
    // The switch's bar is red while on, green while off; its designed look is on.
    const QRect rc(valveAt.left, valveAt.top, valveAt.Width(), valveAt.Height());
    const int red = PixelsNear(first, rc, QColor(255, 0, 0));
    const int green = PixelsNear(first, rc, QColor(0, 255, 0));
    EXPECT_GT(on ? red : green, 20) << "red " << red << ", green " << green;
    EXPECT_EQ(on ? green : red, 0) << "red " << red << ", green " << green;

    // The first paint itself finds every bound shape with its value.
    ASSERT_TRUE(PumpUntil([&] { return firstPaint.seen; }));
    EXPECT_EQ(shown, demo.view);
    EXPECT_EQ(withoutValue, 0);
    EXPECT_EQ(valveAtPaint != 0.0, on);
    EXPECT_NE(valveAtPaint, DBL_MIN);

    // The window fits a 1280 x 800 display and shows the whole main screen: no scroll bars, and
    // the navigation buttons inside the view.
    auto* frame = dynamic_cast<CMainFrame*>(demo.player.app.m_pMainWnd);
    CRect outer;
    frame->GetWindowRect(&outer);
    EXPECT_LE(outer.Width(), 1280);
    EXPECT_LE(outer.Height(), 800);
    for (const QScrollBar* bar :
         demo.view->GetWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(bar->isVisible()) << (bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical");
    CRect client;
    demo.view->GetClientRect(&client);
    const QPoint viewAt = demo.view->GetClientWidget()->mapToGlobal(QPoint(0, 0));
    const QRect viewRect(viewAt, QSize(client.Width(), client.Height()));
    int navigation = 0;
    for (CFODrawShape* shape : *demo.Model()->GetShapes())
    {
        if (shape->GetEventType() != 5)
            continue;
        ++navigation;
        const CRect button = canvas->CanvasToClient(shape->GetSnapRect());
        const QPoint topLeft = canvas->GetWidget()->mapToGlobal(QPoint(button.left, button.top));
        const QRect onScreen(topLeft, QSize(button.Width(), button.Height()));
        EXPECT_TRUE(viewRect.contains(onScreen)) << shape->GetEventString().ToUtf8();
    }
    EXPECT_EQ(navigation, 2);
}
