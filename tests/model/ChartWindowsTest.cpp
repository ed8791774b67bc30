/*
 * Exercises the chart and list shapes on a live canvas, and the real-time trend window on its own.
 * Shapes are created with Insert, which gives them their rectangle before the model takes them, so
 * each window-backed shape can build its child window on the canvas. Data is fed by explicit calls
 * such as Push, DoAnimate, UpdateLineData or a sent WM_TIMER, never by waiting on a clock. Pump
 * then lets queued paints run before the canvas widget is grabbed and sampled pixel by pixel.
 * Later tests cover timer lifetime, window ownership when the canvas goes away, and archive round
 * trips, including truncated archives.
 */
#include "ModelTestSupport.h"

#include "figkit/FOGlobalData.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOValueProperties.h"
#include "mfc/Dc.h"
#include "mfc/SysColor.h"
#include "model/ColorListCtrl.h"
#include "model/FOCpuUsageShape.h"
#include "model/FORealTimeWnd.h"
#include "model/MyListCtrlShape.h"
#include "model/MyPushChartShape.h"
#include "model/MyRealTimeChartShape.h"
#include "model/XVKDataModel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

using namespace model_test;

namespace
{
// Pen list shared by several tests: two pens separated by '@', later addressed by their tags
// #level and #flow in UpdateLineData.
const wchar_t kPens[] = L"Level$FF0000,0,100,u,#level@Flow$0000FF,0,100,u,#flow";

// Converts a Qt pixel to a COLORREF so it compares directly with RGB(...) expectations.
COLORREF Pixel(const QImage& image, int x, int y)
{
    return AfxRefFromColor(image.pixelColor(x, y));
}

// Create runs before InsertShape so the shape already has its rectangle when the model, and
// through it the canvas, receives it.
template <class T> T* Insert(CXVKDataModel& model, T* shape, CRect rc)
{
    shape->Create(rc);
    model.InsertShape(shape);
    return shape;
}

// Several passes, so that paints posted while one pass is handled are also processed before the
// widget is grabbed.
void Pump()
{
    for (int i = 0; i < 5; ++i)
        AfxPumpMessages();
}

void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons)
{
    // The pressed button is always reported as left; `buttons` carries the held-button state,
    // which is NoButton on release.
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

class ChartWindows : public ::testing::Test
{
protected:
    // Every test builds widgets, so the application object has to exist first.
    void SetUp() override { AfxEnsureApplication(); }
};

// Builds a four-shape gallery on an 860 x 560 canvas, renders it twice (after 1 step and after 12
// more), saves each frame as a PNG, and checks background pixels inside each shape.
TEST_F(ChartWindows, GalleryOnARealCanvasRendersToPng)
{
    CXVKDataModel model;
    model.SetPageBkColor(RGB(255, 255, 255));
    CFOPDrawWnd canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 860, 560)));
    canvas.SetCurrentModel(&model);
    // Run mode rather than design mode, so the shapes behave as they do at run time.
    canvas.SetDesignMode(FALSE);

    auto* push = Insert(model, new CMyPushChartShape, CRect(10, 10, 410, 250));
    push->SetBkColor(RGB(0, 0, 0));
    push->SetFontColor(RGB(255, 255, 255));
    push->SetPeekRange(-50, 150);
    // Line indices 0 and 1 match the second argument of the Push calls below.
    push->AddLine(0, RGB(0, 255, 0), 2);
    push->AddLine(1, RGB(255, 128, 0), 1);
    push->ShowAsBar(1, TRUE);
    push->SetInterval(20);
    auto* cpu = Insert(model, new CFOCpuUsageShape, CRect(430, 10, 850, 250));
    cpu->SetBkColor(RGB(0, 0, 64));
    cpu->PutPropBoolValue(XVK_PROP_ANIMATION, FALSE); // steps come from the test, not the clock
    auto* trend = new CMyRealTimeChartShape;
    trend->DoAddCustProp();
    trend->PutPropStringValue(15009, kPens);
    trend->SetMinValue(0);
    trend->SetMaxValue(100);
    trend->SetBkColor(RGB(255, 255, 224));
    // The pens are set as property 15009 before insertion, so the chart window is created with
    // both pens.
    Insert(model, trend, CRect(10, 270, 500, 550));
    auto* list = Insert(model, new CMyListCtrlShape, CRect(520, 270, 850, 550));
    ASSERT_NE(trend->GetChartWnd(), nullptr);
    ASSERT_NE(list->GetListCtrl(), nullptr);
    // The rows take the library's shared small images and font.
    EXPECT_EQ(list->GetListCtrl()->GetImageList(LVSIL_SMALL), &gfxData.m_imageList);
    EXPECT_EQ(list->GetListCtrl()->GetFont(), &gfxData.m_fontRegular);
    canvas.ShowWindow(SW_SHOW);

    // Shot 0 pushes one sample and shot 1 pushes twelve more, giving 13 steps in total.
    const int steps[2] = {1, 12};
    for (int shot = 0; shot < 2; ++shot)
    {
        for (int i = 0; i < steps[shot]; ++i)
        {
            // k runs 0 in shot 0 and 20 to 31 in shot 1, so the second frame uses values the first
            // never used.
            const int k = shot * 20 + i;
            push->Push(-50 + (k * 37) % 200, 0);
            push->Push(k * 9 % 100, 1);
            cpu->DoAnimate();
            // k%4 cycles 0..3, giving 10, 36.67, 63.33 and 90; for example k=0 gives 50 +
            // 40*(-1.5)/1.5 = 10.
            trend->UpdateLineData(L"#level", 50 + 40 * ((k % 4) - 1.5) / 1.5);
            // The flow values run 10 + 3k, so in shot 1 they reach 103 for k=31, just past the
            // trend's maximum of 100.
            trend->UpdateLineData(L"#flow", 10.0 + k * 3);
        }
        push->Update();
        cpu->Update();
        Pump();
        const QImage image = canvas.GetWidget()->grab().toImage();
        ASSERT_FALSE(image.isNull());
        // Each frame is written to the home directory as chart_gallery_0.png and
        // chart_gallery_1.png.
        image.save(QDir::homePath() + QString("/chart_gallery_%1.png").arg(shot));

        // The push chart's black face, the list's black cells with red text, the trend's face.
        EXPECT_EQ(Pixel(image, 400, 20), RGB(0, 0, 0));
        // Near the right edge of the cpu shape (x 430..850), which should show its dark blue
        // background.
        EXPECT_EQ(Pixel(image, 840, 20), RGB(0, 0, 64));
        CRect cell;
        // The cell rectangle is relative to the list window, so the list shape's origin (520, 270)
        // is added to it below.
        ASSERT_TRUE(list->GetListCtrl()->GetCellRect(0, 2, cell, FALSE));
        EXPECT_EQ(Pixel(image, 520 + cell.right - 4, 270 + cell.top + 2), RGB(0, 0, 0));
        EXPECT_EQ(Pixel(image, 20, 280), RGB(255, 255, 224));
    }
    EXPECT_TRUE(list->GetListCtrl()->IsPainted());
    // Kept beside the pictures: a screen with every chart, a seed for the screen file fuzzer.
    EXPECT_TRUE(
        model.SaveDocument(CString::FromUtf8((QDir::homePath() + "/chart_gallery.xdg").toStdString())));
    // Twelve more steps: the trend cursor follows the newest sample while the span fills.
    EXPECT_EQ(trend->GetChartWnd()->GetSliderPos(), 26);
    // 26 equals 13 steps times the two UpdateLineData calls in each. With that few samples the
    // span is still filling, so the cursor has not reached a fixed end.
    EXPECT_TRUE(trend->GetChartWnd()->IsFilling());
    // The model owns the inserted shapes; removing them here happens while the canvas they are
    // shown on still exists.
    model.RemoveAllShapes();
}

// Fills the span with 40 two-line samples, then drags the slider and checks that the cursor clock
// and the value text follow the slider position.
TEST_F(ChartWindows, TrackbarMovesTheTrendCursorByMouse)
{
    CFOPDrawWnd parent;
    ASSERT_TRUE(parent.CreateCanvas(nullptr, CRect(0, 0, 600, 400)));
    CFORealTimeWnd wnd;
    ASSERT_EQ(wnd.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 7, kPens, 0, 100,
                         RGB(255, 255, 255)),
              1);
    CRTSlider& slider = wnd.GetSlider();
    EXPECT_EQ(slider.GetDlgCtrlID(), 12001);
    EXPECT_EQ(slider.GetRangeMax(), 30);
    // The slider stays disabled while the span is still filling.
    EXPECT_FALSE(slider.IsWindowEnabled());
    parent.ShowWindow(SW_SHOW);
    for (int i = 0; i < 40; ++i)
    {
        const double v[2] = {double(i), 100.0 - i};
        wnd.UpdateMultiLine(2, v);
    }
    EXPECT_FALSE(wnd.IsFilling());
    EXPECT_TRUE(slider.IsWindowEnabled());
    // After 40 one-second samples the clock is 40000 ms and the cursor sits at the newest sample
    // (39000 ms), which is slider position 30, the range maximum.
    EXPECT_EQ(wnd.GetSliderPos(), 30);
    EXPECT_EQ(wnd.GetClock(), 40000u);
    EXPECT_EQ(wnd.GetCursorClock(), 39000u);
    EXPECT_EQ(wnd.GetValueTexts()[0], L"39.0000");
    Pump();

    QWidget* w = slider.GetWidget();
    ASSERT_NE(w, nullptr);
    const int y = w->height() / 2;
    // Press near the right end and drag to about a third of the width, which should land well
    // inside 0..20 on the 0..30 range.
    SendMouse(w, QEvent::MouseButtonPress, QPoint(w->width() - 4, y), Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, QPoint(w->width() / 3, y), Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, QPoint(w->width() / 3, y), Qt::NoButton);
    const int pos = slider.GetPos();
    EXPECT_LT(pos, 20);
    EXPECT_GT(pos, 0);
    EXPECT_EQ(wnd.GetSliderPos(), pos);
    // Position 30 maps to 39000, so position p maps to 9000 + 1000p; for example p = 10 gives
    // 19000 ms, whose line-0 sample reads 19.0000.
    EXPECT_EQ(wnd.GetCursorClock(), DWORD(9000 + pos * 1000)); // the shown span is 9 s to 39 s
    CString expected;
    expected.Format(L"%.4f", double(9 + pos));
    EXPECT_EQ(wnd.GetValueTexts()[0], expected);
}

// A single feed-timer message adds one sample per pen, drawn from a seeded generator and scaled to
// that pen's own range.
TEST_F(ChartWindows, FeedTimerDrawsEachLineFromTheGenerator)
{
    CFOPDrawWnd parent;
    ASSERT_TRUE(parent.CreateCanvas(nullptr, CRect(0, 0, 300, 200)));
    CFORealTimeWnd wnd;
    ASSERT_EQ(wnd.Create(WS_CHILD, CRect(0, 0, 300, 200), &parent, 7,
                         L"A$FF0000,0,200,u,#a@B$00FF00,-10,10,u,#b", 0, 100, 0),
              1);
    // Sent directly, so exactly one feed step runs without waiting for a real timer.
    wnd.SendMessage(WM_TIMER, CFORealTimeWnd::FEED_TIMER);
    EXPECT_EQ(wnd.GetClock(), 1000u);
    // The generator seeded with 0.1 gives 0.50907171 and then 0.36592841.
    const CRealTime& engine = wnd.GetEngine();
    // Pen A's range is 0..200, so its sample is 200 times the first draw.
    EXPECT_FLOAT_EQ(float(engine.SampleAt(0, 0)->dValue), 200.0f * 0x1.04a50cp-1f);
    // Pen B's range is -10..10, so its sample is -10 plus 20 times the second draw.
    EXPECT_FLOAT_EQ(float(engine.SampleAt(1, 0)->dValue), -10.0f + 20.0f * 0x1.76b5fp-2f);
    // The 0..200 sample, about 101.81, is shown rescaled to 0..100 as 50.9072.
    EXPECT_EQ(wnd.GetValueTexts()[0], L"50.9072"); // on the display range 0 to 100
}

// Equal minimum and maximum (5, 5) are refused. Create then returns 0 and shows exactly one
// message box, and later steps and paints add no second box.
TEST_F(ChartWindows, RefusedRangeShowsOneMessageAndStaysBlank)
{
    CFOPDrawWnd parent;
    ASSERT_TRUE(parent.CreateCanvas(nullptr, CRect(0, 0, 300, 200)));
    // Records modal message texts in place of showing them, so the count can be checked.
    ModalRecorder boxes;
    CFORealTimeWnd wnd;
    EXPECT_EQ(wnd.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 7, kPens, 5, 5, 0), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], L"Setting Range failed");
    EXPECT_TRUE(wnd.IsSetupFailed());
    // A step after the failed setup must not report the failure again.
    wnd.Step();
    parent.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(boxes.texts.size(), 1u);
}

// Checks the list shape's default contents, that its window tracks the shape's position and
// visibility, and that windows are dropped when the shape is detached or its canvas is deleted.
TEST_F(ChartWindows, WindowFollowsItsShapeOnTheCanvas)
{
    CXVKDataModel model;
    CFOPDrawWnd canvas;
    ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 400, 300)));
    canvas.SetCurrentModel(&model);
    auto* shape = Insert(model, new CMyListCtrlShape, CRect(10, 10, 330, 200));
    CColorListCtrl* list = shape->GetListCtrl();
    ASSERT_NE(list, nullptr);
    // Defaults: first two columns 120 and 90 wide, 10 rows, with cell texts "SubLine row-column".
    EXPECT_EQ(list->GetColumnWidth(0), 120);
    EXPECT_EQ(list->GetColumnWidth(1), 90);
    EXPECT_EQ(list->GetItemCount(), 10);
    EXPECT_EQ(list->GetItemText(3, 2), L"SubLine 3-2");
    EXPECT_FALSE(list->IsWindowEnabled());
    EXPECT_EQ(list->GetExtendedStyle(), DWORD(LVS_EX_FULLROWSELECT));
    shape->PositionShape(CRect(50, 60, 250, 160));
    CRect rc;
    list->GetWindowRect(&rc);
    // The window rectangle is in screen coordinates; converted to canvas client coordinates it
    // should equal the shape's new rectangle.
    canvas.ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(50, 60, 250, 160));
    shape->SetVisible(FALSE);
    EXPECT_FALSE(list->IsWindowVisible());
    // Detaching from the parent window takes the shape's window away.
    shape->SetParentWnd(nullptr);
    EXPECT_EQ(shape->GetWnd(), nullptr);
    model.RemoveAllShapes();

    // The canvas may go first: the windows go with it, the shapes stay.
    CXVKDataModel second;
    // Allocated on the heap so it can be deleted while the model and its shapes remain alive.
    auto* other = new CFOPDrawWnd;
    ASSERT_TRUE(other->CreateCanvas(nullptr, CRect(0, 0, 400, 300)));
    other->SetCurrentModel(&second);
    auto* trend = Insert(second, new CMyRealTimeChartShape, CRect(0, 0, 300, 200));
    auto* again = Insert(second, new CMyListCtrlShape, CRect(0, 0, 300, 200));
    ASSERT_NE(trend->GetChartWnd(), nullptr);
    delete other;
    EXPECT_EQ(trend->GetWnd(), nullptr);
    EXPECT_EQ(again->GetWnd(), nullptr);
}

// Exercises CColorListCtrl directly: argument checks in SetColumns and InsertRow, cell colour
// indices, cell geometry, the colour index table and the DrawMode decision table.
TEST_F(ChartWindows, ColorListRowsColumnsAndModes)
{
    CFOPDrawWnd parent;
    ASSERT_TRUE(parent.CreateCanvas(nullptr, CRect(0, 0, 400, 300)));
    // Constructed for three columns; column and text arrays must match that count.
    CColorListCtrl list(3);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 320, 200),
                            &parent, 5));
    CStringArray names;
    names.Add(L"a");
    names.Add(L"b");
    CByteArray widths;
    widths.Add(40);
    widths.Add(30);
    widths.Add(29);
    // Null names give 1, 2 names against 3 widths give 2, 3 names against 2 widths give 3, and
    // widths summing to 99 give 4.
    EXPECT_EQ(list.SetColumns(nullptr, &widths), 1);
    EXPECT_EQ(list.SetColumns(&names, &widths), 2);
    names.Add(L"c");
    CByteArray two;
    two.Add(50);
    two.Add(50);
    EXPECT_EQ(list.SetColumns(&names, &two), 3);
    EXPECT_EQ(list.SetColumns(&names, &widths), 4);
    // None of the refused calls created any column.
    EXPECT_EQ(list.GetColumnCount(), 0);
    widths[2] = 30;
    // With widths summing to 100 the call succeeds and returns 0.
    EXPECT_EQ(list.SetColumns(&names, &widths), 0);
    EXPECT_EQ(list.GetColumnWidth(2), 90);

    CStringArray texts;
    texts.Add(L"x");
    texts.Add(L"y");
    // Two texts for three columns are refused with -1.
    EXPECT_EQ(list.InsertRow(&texts, 0), -1);
    texts.Add(L"z");
    EXPECT_EQ(list.InsertRow(&texts, 0), 0);
    EXPECT_EQ(list.InsertRow(&texts, -1), 1); // appended
    // Column 3 is out of range for a three-column list, so the call fails; column 2 is the last
    // valid one.
    EXPECT_FALSE(list.SetCellBackColor(7, 0, 3));
    EXPECT_TRUE(list.SetCellBackColor(7, 0, 2));
    EXPECT_EQ(list.GetRowParam(0)->m_aBack[2], 7);
    // Cells without an explicit colour keep text colour index 1.
    EXPECT_EQ(list.GetRowParam(0)->m_aText[0], 1);
    // Row 9 does not exist; only rows 0 and 1 were inserted.
    EXPECT_FALSE(list.SetCellTextColor(1, 9, 0));
    CRect cell;
    ASSERT_TRUE(list.GetCellRect(1, 1, cell, TRUE));
    CRect row;
    ASSERT_TRUE(list.GetRowRect(1, row, FALSE));
    // Passing TRUE gives a cell one pixel inside the row's top and bottom; column 1 spans x 121 to
    // 209.
    EXPECT_EQ(cell, CRect(121, row.top + 1, 209, row.bottom - 1));
    list.DeleteAllRows();
    EXPECT_EQ(list.GetItemCount(), 0);

    const int system[] = {COLOR_WINDOW,        COLOR_WINDOWTEXT,      COLOR_ACTIVECAPTION,
                          COLOR_HIGHLIGHTTEXT, COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CColorListCtrl::ColorFromIndex(i), COLORREF(GetSysColor(system[i]))) << i;
    // Indices 0 to 5 map to system colours. Index 6 is black, 24 a fixed grey, and indices outside
    // the table, such as 25 or -1, fall back to green.
    EXPECT_EQ(CColorListCtrl::ColorFromIndex(6), RGB(0, 0, 0));
    EXPECT_EQ(CColorListCtrl::ColorFromIndex(24), RGB(160, 160, 164));
    EXPECT_EQ(CColorListCtrl::ColorFromIndex(25), RGB(0, 128, 0));
    EXPECT_EQ(CColorListCtrl::ColorFromIndex(-1), RGB(0, 128, 0));
    struct Mode
    {
        BOOL disabled, grayed, listFocus, rowFocus, highlighted;
        int mode;
    };
    // Each entry lists disabled, grayed, list focus, row focus and highlighted, then the expected
    // mode 1..4.
    const Mode modes[] = {
        {1, 0, 1, 1, 0, 1}, {1, 0, 1, 0, 1, 2}, {1, 0, 1, 0, 0, 3}, {1, 0, 0, 1, 1, 4},
        {0, 1, 1, 1, 0, 3}, {0, 1, 1, 0, 1, 2}, {0, 1, 0, 0, 1, 4}, {0, 0, 1, 1, 1, 1},
        {0, 0, 1, 0, 1, 2}, {0, 0, 1, 0, 0, 3}, {0, 0, 0, 1, 1, 4}, {0, 0, 0, 1, 0, 3},
    };
    for (const Mode& m : modes)
        EXPECT_EQ(CColorListCtrl::DrawMode(m.disabled, m.grayed, m.listFocus, m.rowFocus, m.highlighted),
                  m.mode);
}

// The cpu shape keeps a canvas timer only when it is drawn in run mode, its animation property is
// not off, and it is at least 22 x 22. Design mode, detaching and removal each end the timer.
TEST_F(ChartWindows, CpuTimerRunsOnlyWhenPaintedAtRunTimeWithAnimationOn)
{
    struct Case
    {
        const char* name;
        BOOL design;
        // -1 leaves the custom property set unadded, so the shape falls back to its default, which
        // lets the timer run.
        int animation; // -1: no property 1924
        CRect rc;
        bool running;
    };
    const Case cases[] = {
        {"run, switch absent", FALSE, -1, CRect(0, 0, 200, 120), true},
        {"run, switch on", FALSE, 1, CRect(0, 0, 200, 120), true},
        {"run, switch off", FALSE, 0, CRect(0, 0, 200, 120), false},
        {"design mode", TRUE, 1, CRect(0, 0, 200, 120), false},
        {"21 x 21 is too small", FALSE, 1, CRect(0, 0, 21, 21), false},
        {"22 x 22 runs", FALSE, 1, CRect(0, 0, 22, 22), true},
    };
    for (const Case& c : cases)
    {
        CXVKDataModel model;
        CFOPDrawWnd canvas;
        ASSERT_TRUE(canvas.CreateCanvas(nullptr, CRect(0, 0, 300, 200)));
        canvas.SetCurrentModel(&model);
        canvas.SetDesignMode(c.design);
        auto* cpu = new CFOCpuUsageShape;
        if (c.animation >= 0)
        {
            cpu->DoAddCustProp();
            cpu->PutPropBoolValue(XVK_PROP_ANIMATION, c.animation);
        }
        Insert(model, cpu, c.rc);
        // Drawing into an offscreen image is what starts or refuses the timer, so no visible
        // window is needed.
        QImage image(300, 200, QImage::Format_RGB32);
        {
            CImageDC dc(image);
            canvas.OnDraw(&dc);
        }
        EXPECT_EQ(cpu->GetTimerId() != -1, c.running) << c.name;
        EXPECT_EQ(canvas.GetShapeTimerCount(), c.running ? 1 : 0) << c.name;
        if (!c.running)
            continue;
        const int id = cpu->GetTimerId();
        // Runs one timer tick by hand, as the canvas would.
        CFOPDrawWnd::DispatchShapeTimer(id);
        // One column pushed: kept, or dropped at once by a chart too small to show it.
        EXPECT_EQ(cpu->GetLineAt(0)->samples.size() + size_t(cpu->GetDroppedColumns()), 1u) << c.name;
        // Redrawing in design mode must stop the running timer.
        canvas.SetDesignMode(TRUE);
        {
            CImageDC dc(image);
            canvas.OnDraw(&dc);
        }
        EXPECT_EQ(cpu->GetTimerId(), -1) << c.name;
        canvas.SetDesignMode(FALSE);
        {
            CImageDC dc(image);
            canvas.OnDraw(&dc);
        }
        ASSERT_NE(cpu->GetTimerId(), -1);
        // Taking the shape off its canvas must drop its timer immediately, without a redraw.
        cpu->SetParentWnd(nullptr); // off its canvas
        EXPECT_EQ(cpu->GetTimerId(), -1) << c.name;
        cpu->SetParentWnd(&canvas);
        {
            CImageDC dc(image);
            canvas.OnDraw(&dc);
        }
        const int again = cpu->GetTimerId();
        ASSERT_NE(again, -1);
        // Removing the shapes destroys them; the id kept from before must no longer be registered.
        model.RemoveAllShapes(); // destruction
        EXPECT_FALSE(CFOPDrawWnd::IsShapeTimerRunning(again)) << c.name;
    }
}

// Each shape is stored, loaded and stored again to check for identical bytes. For the push chart
// only fields that are stored survive. Cutting the archive short must make loading fail.
TEST_F(ChartWindows, ShapesRoundTripByClassNameAndTruncationFailsTheLoad)
{
    auto* push = new CMyPushChartShape;
    CRect rc(5, 6, 300, 200);
    push->Create(rc);
    push->ShowLabels(FALSE);
    push->SetPeekRange(-20, 80);
    push->SetGridSize(7);
    push->SetIncreaseValue(12.5);
    push->SetTimerRate(9);
    // The interval, max label and lines are not saved, so after loading they show their defaults
    // (80, "100", no lines).
    push->SetInterval(33);             // not stored
    push->SetLabelForMax(L"999");      // not stored
    push->AddLine(0, RGB(1, 2, 3), 1); // not stored
    auto* cpu = new CFOCpuUsageShape;
    cpu->Create(rc);
    auto* trend = new CMyRealTimeChartShape;
    trend->Create(rc);
    trend->DoAddCustProp();
    trend->PutPropStringValue(15009, kPens);
    auto* list = new CMyListCtrlShape;
    list->Create(rc);
    for (CFODrawShape* shape : std::initializer_list<CFODrawShape*>{push, cpu, trend, list})
    {
        // Holds a reference while the shape passes through the archive; it is released at the end
        // of the loop body.
        shape->AddRef();
        // Stored through a CObject pointer, so the runtime class goes into the archive and the
        // loader creates the matching type.
        const std::vector<BYTE> first = StoreBytes([&](CArchive& ar) { ar << static_cast<CObject*>(shape); });
        CObject* loaded = nullptr;
        LoadBytes(first, [&](CArchive& ar) { ar >> loaded; });
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetRuntimeClass(), shape->GetRuntimeClass());
        const std::vector<BYTE> second = StoreBytes([&](CArchive& ar) { ar << loaded; });
        EXPECT_EQ(first, second) << shape->GetRuntimeClass()->m_lpszClassName;
        auto* back = static_cast<CFODrawShape*>(loaded);
        // The loaded object also gets a reference, which is dropped once its fields have been
        // checked.
        back->AddRef();
        // Only the push chart itself is checked; the cpu shape is ruled out explicitly.
        if (auto* chart = dynamic_cast<CMyPushChartShape*>(back);
            chart && !dynamic_cast<CFOCpuUsageShape*>(back))
        {
            EXPECT_EQ(chart->GetMinPeek(), -20);
            // The offset is the negated minimum peek: -20 gives 20.
            EXPECT_EQ(chart->GetOffset(), 20);
            EXPECT_EQ(chart->GetGridSize(), 7);
            EXPECT_EQ(chart->GetIncreaseValue(), 12.5);
            EXPECT_EQ(chart->GetTimerRate(), 9);
            EXPECT_FALSE(chart->AreLabelsShown());
            EXPECT_EQ(chart->GetInterval(), 80);
            EXPECT_EQ(chart->GetLabelForMax(), L"100");
            EXPECT_EQ(chart->GetLineCount(), 0);
        }
        back->Release();
        // Cuts the archive one byte short, five bytes short and at half its length.
        for (size_t cut : {first.size() - 1, first.size() - 5, first.size() / 2})
        {
            const std::vector<BYTE> part(first.begin(), first.begin() + std::ptrdiff_t(cut));
            CObject* partial = nullptr;
            EXPECT_NE(ArchiveCause([&] { LoadBytes(part, [&](CArchive& ar) { ar >> partial; }); }), -2)
                << shape->GetRuntimeClass()->m_lpszClassName << " cut at " << cut;
        }
        shape->Release();
    }
}
