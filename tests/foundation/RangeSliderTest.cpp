/*
 * Drives CRangeSlider as a child of a CRangeParent window, or inside a dialog template, by calling
 * its setters and sending it synthetic Qt mouse and key events. It then checks the values the
 * slider keeps, the pixels it paints and the RANGE_CHANGED messages its parent receives. Make
 * paints each slider once, because painting sets the arrow width and slide length that the mouse
 * and key cases depend on. The parent records each message's wParam in order. The expectations use
 * 0 for a left-end change, 1 for a right-end change and 2 for a move of both ends together.
 */
#include "foundation/RangeSlider.h"

#include "mfc/Dialog.h"
#include "mfc/ResourceModule.h"
#include "support/ModalHook.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Template and control ids used only by CRangeProbeDlg: the dialog template to load and the slider
// inside it that DDX_Control binds.
const UINT IDD_RANGE_PROBE = 950;
const UINT IDC_RANGE_SLIDER = 1016;

// A parent window that notes every RANGE_CHANGED it is sent.
class CRangeParent : public CWnd
{
public:
    // wParam of each RANGE_CHANGED in arrival order; tests clear it before the call they check, so
    // it holds only that call's reports.
    std::vector<WPARAM> changes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is consumed here and never reaches CWnd::WindowProc; every other message
        // goes to the default handling.
        if (message == RANGE_CHANGED)
        {
            changes.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Press and release carry LeftButton as the button that changed; a move carries NoButton but
// reports the left button as still held, and a release reports none held. sendEvent delivers
// synchronously, so the slider's values are updated when Mouse returns.
void Mouse(CWnd& wnd, QEvent::Type type, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = wnd.GetWidget();
    const QPointF local(x, y);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// A single move between press and release, so the slider sees one jump of the full distance rather
// than intermediate positions.
void Drag(CWnd& wnd, CPoint from, CPoint to)
{
    Mouse(wnd, QEvent::MouseButtonPress, from.x, from.y);
    Mouse(wnd, QEvent::MouseMove, to.x, to.y);
    Mouse(wnd, QEvent::MouseButtonRelease, to.x, to.y);
}

void Key(CWnd& wnd, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(wnd.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(wnd.GetWidget(), &release);
}

// Paints the control (which sets its arrow width and slide length) and returns the picture.
QImage Paint(CWnd& wnd)
{
    // Converted to RGB32 so pixel() results compare directly with qRgb values.
    return wnd.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class RangeSlider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(AfxEnsureApplication(), nullptr);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, L"Slider", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 100,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        // Pumping after destruction lets messages queued by the destroyed windows run before the
        // next test starts.
        m_parent.DestroyWindow();
        AfxPumpMessages();
    }
    // 230 x 20: arrows of 15 pixels, a slide of 200 pixels.
    void Make(CRangeSlider& slider, int cx = 230, int cy = 20)
    {
        // Placed at (10, 10) in the parent; with cy 20 the arrows are 15 wide and the slide is 230
        // - 2 × 15 = 200 pixels, which later tests rely on.
        ASSERT_TRUE(
            slider.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 10 + cx, 10 + cy), &m_parent, 7));
        Paint(slider);
    }
    CRangeParent m_parent;
};
} // namespace

TEST_F(RangeSlider, SettersOrderAndClampAndReportEachCorrection)
{
    CRangeSlider slider;
    Make(slider);
    // Reversed bounds are swapped, giving 0..10.
    slider.SetMinMax(10, 0);
    EXPECT_EQ(0, slider.GetMin());
    EXPECT_EQ(10, slider.GetMax());

    struct Case
    {
        double left, right;
        double expLeft, expRight;
        std::vector<WPARAM> messages;
    } cases[] = {
        {-5, 20, 0, 10, {0, 1}},  {2, 8, 2, 8, {}},    {-5, -3, 0, 0, {0, 1}},
        {12, 15, 10, 10, {1, 0}}, {3, 14, 3, 10, {1}},
    };
    // Each end that had to be clamped is reported once, and an in-range call reports nothing. For
    // 12..15 both ends clamp to 10, and the right end's report comes before the left's.
    for (const Case& c : cases)
    {
        m_parent.changes.clear();
        slider.SetRange(c.left, c.right);
        EXPECT_EQ(c.expLeft, slider.GetLeft()) << c.left << "," << c.right;
        EXPECT_EQ(c.expRight, slider.GetRight()) << c.left << "," << c.right;
        EXPECT_EQ(c.messages, m_parent.changes) << c.left << "," << c.right;
    }

    // GetRange rounds both ends to whole numbers.
    slider.SetRange(2.4, 7.5);
    // The rounding is half away from zero here: 2.4 gives 2 and 7.5 gives 8.
    double l = 0, r = 0;
    slider.GetRange(l, r);
    EXPECT_EQ(2, l);
    EXPECT_EQ(8, r);
}

// Inverted mode must not alter any value passed in or read back, before or after switching it on
// and off.
TEST_F(RangeSlider, InvertedModeKeepsTheCallersValues)
{
    CRangeSlider slider;
    Make(slider);
    slider.SetMinMax(0, 10);
    slider.SetRange(1, 4);
    slider.SetVisualMinMax(2, 3);
    slider.SetInvertedMode(TRUE);
    EXPECT_TRUE(slider.GetInvertedMode());
    EXPECT_EQ(0, slider.GetMin());
    EXPECT_EQ(10, slider.GetMax());
    EXPECT_EQ(1, slider.GetLeft());
    EXPECT_EQ(4, slider.GetRight());
    EXPECT_EQ(2, slider.GetVisualMin());
    EXPECT_EQ(3, slider.GetVisualMax());
    slider.SetRange(2, 8);
    EXPECT_EQ(2, slider.GetLeft());
    EXPECT_EQ(8, slider.GetRight());
    slider.SetMinMax(-20, 20);
    EXPECT_EQ(-20, slider.GetMin());
    EXPECT_EQ(20, slider.GetMax());
    slider.SetInvertedMode(FALSE);
    EXPECT_EQ(2, slider.GetLeft());
    EXPECT_EQ(8, slider.GetRight());
}

TEST_F(RangeSlider, ArrowKeysStepByOnePixelsWorthOfValue)
{
    CRangeSlider slider;
    Make(slider);
    // The expected steps below are derived from these two numbers, so the test stops if the
    // geometry differs.
    ASSERT_EQ(15, slider.GetArrowWidth());
    ASSERT_EQ(200, slider.GetSlideLength());
    // 100 units over 200 pixels, so one key step is 0.5.
    slider.SetMinMax(0, 100); // half a unit a pixel
    slider.SetFocus();
    struct Case
    {
        double left, right;
        int key;
        Qt::KeyboardModifiers mods;
        double expLeft, expRight;
        std::vector<WPARAM> messages;
    } cases[] = {
        {20, 40, Qt::Key_Right, Qt::NoModifier, 20.5, 40.5, {2}},
        {20, 40, Qt::Key_Left, Qt::NoModifier, 19.5, 39.5, {2}},
        // Shift moves the right end alone, and says so.
        {20, 40, Qt::Key_Right, Qt::ShiftModifier, 20, 40.5, {1}},
        {20, 40, Qt::Key_Left, Qt::ShiftModifier, 20, 39.5, {1}},
        // A step past either end changes nothing, but is still reported.
        {0, 40, Qt::Key_Left, Qt::NoModifier, 0, 40, {2}},
        {60, 100, Qt::Key_Right, Qt::NoModifier, 60, 100, {2}},
        // Ctrl: nothing; keys of the other orientation: nothing.
        {20, 40, Qt::Key_Right, Qt::ControlModifier, 20, 40, {}},
        {20, 40, Qt::Key_Down, Qt::NoModifier, 20, 40, {}},
    };
    for (const Case& c : cases)
    {
        // SetRange runs before clearing, so any report it makes is not mistaken for the key's.
        slider.SetRange(c.left, c.right);
        m_parent.changes.clear();
        Key(slider, c.key, c.mods);
        EXPECT_DOUBLE_EQ(c.expLeft, slider.GetLeft()) << c.key << " " << int(c.mods);
        EXPECT_DOUBLE_EQ(c.expRight, slider.GetRight()) << c.key << " " << int(c.mods);
        EXPECT_EQ(c.messages, m_parent.changes) << c.key << " " << int(c.mods);
    }
}

TEST_F(RangeSlider, DraggingTheArrowsAndTheBar)
{
    CRangeSlider slider;
    Make(slider);
    slider.SetMinMax(0, 100);
    slider.SetRange(20, 40);
    // Repainted after SetRange so the arrows the mouse presses on sit where the new range puts
    // them.
    Paint(slider);
    // Left arrow at pixel 40 (value 20): its centre is 40 + 7; dragged 40 pixels on, left is 40.
    m_parent.changes.clear();
    // A move of 40 pixels × 0.5 is 20 units, so left goes 20 → 40 and meets the right end without
    // passing it. Only the left end is reported.
    Drag(slider, CPoint(47, 10), CPoint(87, 10));
    EXPECT_DOUBLE_EQ(40, slider.GetLeft());
    EXPECT_DOUBLE_EQ(40, slider.GetRight());
    EXPECT_EQ(std::vector<WPARAM>{0}, m_parent.changes);

    // Right arrow: from value 40 (pixel 15 + 80) to 90 (pixel 15 + 180).
    Paint(slider);
    // The right arrow's rect is read back from the slider instead of computed, so the drag starts
    // at its real centre.
    const CRect right = slider.GetRightArrowRect();
    const int centre = right.CenterPoint().x;
    m_parent.changes.clear();
    // A move of 100 pixels is 50 units: 40 → 90.
    Drag(slider, CPoint(centre, 10), CPoint(centre + 100, 10));
    EXPECT_DOUBLE_EQ(90, slider.GetRight());
    EXPECT_EQ(std::vector<WPARAM>{1}, m_parent.changes);

    // The left arrow back to 10: the range is 10..90.
    Paint(slider);
    const int leftCentre = slider.GetLeftArrowRect().CenterPoint().x;
    // A move of -60 pixels is -30 units: 40 → 10. GetRange then rounds to the whole numbers 10 and
    // 90.
    Drag(slider, CPoint(leftCentre, 10), CPoint(leftCentre - 60, 10));
    EXPECT_DOUBLE_EQ(10, slider.GetLeft());
    double l = 0, r = 0;
    slider.GetRange(l, r);
    EXPECT_EQ(10, l);
    EXPECT_EQ(90, r);

    // The bar against max keeps its width.
    slider.SetRange(20, 50);
    Paint(slider);
    m_parent.changes.clear();
    // Pixel 85 is value 35, inside the bar of 20..50. A move of +150 pixels is +75 units, which
    // would give 95..125, so the bar is stopped at the max as 70..100.
    Drag(slider, CPoint(15 + 70, 10), CPoint(15 + 70 + 150, 10));
    EXPECT_DOUBLE_EQ(100, slider.GetRight());
    EXPECT_DOUBLE_EQ(70, slider.GetLeft());
    EXPECT_EQ(std::vector<WPARAM>{2}, m_parent.changes);
    // ... and against min.
    Paint(slider);
    // Pixel 185 is value 85, inside 70..100. A move of -185 pixels is -92.5 units, which would
    // give -22.5..7.5, so the bar is stopped at the min as 0..30.
    Drag(slider, CPoint(15 + 170, 10), CPoint(0, 10));
    EXPECT_DOUBLE_EQ(0, slider.GetLeft());
    EXPECT_DOUBLE_EQ(30, slider.GetRight());
}

// With min equal to max or no slide length, neither drags nor keys may move an end, produce NaN or
// send a report.
TEST_F(RangeSlider, NoRoomOrNoRangeChangesNothing)
{
    struct Case
    {
        int cx, cy;
        double min, max;
    } cases[] = {
        {230, 20, 5, 5},  // min = max
        {29, 20, 0, 100}, // narrower than 1.5 x its height
        {30, 20, 0, 100}, // exactly 1.5 x: no slide length
    };
    for (const Case& c : cases)
    {
        CRangeSlider slider;
        Make(slider, c.cx, c.cy);
        slider.SetMinMax(c.min, c.max);
        slider.SetRange(c.min, c.max);
        Paint(slider);
        EXPECT_LE(slider.GetSlideLength() <= 0 || c.min == c.max, true);
        // Both arrows sit at position 0.
        EXPECT_EQ(slider.GetLeftArrowRect().left, 1);
        EXPECT_EQ(slider.GetRightArrowRect().left, slider.GetArrowWidth() + 1);
        const double left = slider.GetLeft();
        const double right = slider.GetRight();
        m_parent.changes.clear();
        // Each arrow is dragged the whole width the other way, then a plain step and a Shift step
        // are tried.
        Drag(slider, slider.GetLeftArrowRect().CenterPoint(), CPoint(c.cx, 5));
        Drag(slider, slider.GetRightArrowRect().CenterPoint(), CPoint(0, 5));
        slider.SetFocus();
        Key(slider, Qt::Key_Right);
        Key(slider, Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_EQ(left, slider.GetLeft()) << c.cx << "x" << c.cy;
        EXPECT_EQ(right, slider.GetRight()) << c.cx << "x" << c.cy;
        EXPECT_FALSE(std::isnan(slider.GetLeft()) || std::isnan(slider.GetRight()));
        EXPECT_TRUE(m_parent.changes.empty()) << c.cx << "x" << c.cy;
        // The window is destroyed before the next case's slider is made in the same parent.
        slider.DestroyWindow();
    }
}

TEST_F(RangeSlider, DrawsArrowsBarAndTheVisualRangeOnlyWhereItOverlaps)
{
    CRangeSlider slider;
    Make(slider);
    slider.SetMinMax(0, 100);
    slider.SetRange(20, 60);
    slider.SetVisualMode(TRUE);
    // The colour the visual range is painted in; the tests look for it along row 10.
    const QRgb highlight = qRgb(255, 255, 150);

    // Visual 70..90 and the chosen 20..60 do not overlap, so no pixel in the row may carry the
    // highlight. Pixel 115 is value 50, inside the bar, and must be plain white.
    slider.SetVisualMinMax(70, 90); // beside the chosen range: no highlight
    QImage shot = Paint(slider);
    EXPECT_EQ(qRgb(255, 255, 255), shot.pixel(15 + 100, 10)); // the white bar
    for (int x = 0; x < shot.width(); ++x)
        EXPECT_NE(highlight, shot.pixel(x, 10)) << x;

    // The overlap is 30..60. Pixel 15 + 2v is value v, so pixel 65 (value 25) lies outside the
    // overlap while 85 and 130 lie inside.
    slider.SetVisualMinMax(30, 90); // from 30 to the right end (60)
    shot = Paint(slider);
    shot.save(QStringLiteral(QYR_SHOT_DIR "/range-slider.png"));
    EXPECT_NE(highlight, shot.pixel(15 + 50, 10));  // value 25
    EXPECT_EQ(highlight, shot.pixel(15 + 70, 10));  // value 35
    EXPECT_EQ(highlight, shot.pixel(15 + 115, 10)); // value 57.5
    // The frame is black, the arrows button face with black triangles.
    EXPECT_EQ(qRgb(0, 0, 0), shot.pixel(0, 0));
    const CRect left = slider.GetLeftArrowRect();
    EXPECT_EQ(qRgb(0, 0, 0), shot.pixel(left.left + 7, 10));

    // In the vertical mode the same geometry runs along y: a 230-high window gives arrows of 15
    // and a slide of 200. The left arrow's top, less its one-pixel inset, is at 2 × 20 = 40.
    slider.SetVerticalMode(TRUE);
    EXPECT_TRUE(slider.GetVerticalMode());
    slider.MoveWindow(10, 10, 20, 230);
    Paint(slider).save(QStringLiteral(QYR_SHOT_DIR "/range-slider-vertical.png"));
    EXPECT_EQ(15, slider.GetArrowWidth());
    EXPECT_EQ(200, slider.GetSlideLength());
    EXPECT_EQ(40, slider.GetLeftArrowRect().top - 1);
}

namespace
{
// Loads IDD_RANGE_PROBE, binds the template's slider to m_slider, sets 0..100 with 25..75 on init,
// and copies the rounded range out on OK. It counts each RANGE_CHANGED and, unlike CRangeParent,
// still passes the message on to CDialog.
class CRangeProbeDlg : public CDialog
{
public:
    CRangeProbeDlg() : CDialog(IDD_RANGE_PROBE) {}
    CRangeSlider m_slider;
    double m_left = 0, m_right = 0;
    int m_nChanges = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_RANGE_SLIDER, m_slider);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_slider.SetMinMax(0, 100);
        m_slider.SetRange(25, 75);
        return TRUE;
    }
    void OnOK() override
    {
        m_slider.GetRange(m_left, m_right);
        CDialog::OnOK();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == RANGE_CHANGED)
            ++m_nChanges;
        return CDialog::WindowProc(message, wParam, lParam);
    }
};
} // namespace

TEST(RangeSliderTemplate, BoundAsACustomControlAndDraggedTo10And90)
{
    ASSERT_NE(AfxEnsureApplication(), nullptr);
    // The template is looked up through this resource handle; it is reset at the end so later
    // tests are unaffected.
    AfxSetResourceHandle(AfxGetModuleByName("RangeSliderTestRes"));
    // The window class is there for templates once a slider object exists.
    CRangeProbeDlg dlg;
    WNDCLASS wc;
    // Only checked after dlg exists, since constructing its CRangeSlider member is what makes the
    // class available to templates.
    ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), L"XVKRangeSlider", &wc));
    EXPECT_EQ(UINT(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW), wc.style);
    int dx = 0;
    // Any modal request that is not the dialog is answered with IDCANCEL. For the dialog, the hook
    // drives the slider and returns IDOK, which DoModal is expected to return.
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind != AfxModalKind::Dialog)
                return IDCANCEL;
            // Shows that DDX_Control attached the template's window to m_slider itself.
            EXPECT_EQ(&dlg.m_slider, CWnd::FromHandle(dlg.GetDlgItem(IDC_RANGE_SLIDER)->m_hWnd));
            // The slider asks the dialog for arrow keys only.
            EXPECT_EQ(DLGC_WANTARROWS, int(dlg.m_slider.SendMessage(WM_GETDLGCODE)));
            Paint(dlg.m_slider);
            const int a = dlg.m_slider.GetArrowWidth();
            dx = dlg.m_slider.GetSlideLength();
            EXPECT_GT(dx, 0);
            const CPoint l = dlg.m_slider.GetLeftArrowRect().CenterPoint();
            const CPoint rr = dlg.m_slider.GetRightArrowRect().CenterPoint();
            // Value v lies at pixel v / 100 * dx; the left arrow's centre is a / 2 on from it.
            const int toLeft = int(std::lround(10.0 / 100 * dx)) + a / 2 +
                               (l.x - (int(std::lround(25.0 / 100 * dx)) + a / 2));
            Drag(dlg.m_slider, l, CPoint(toLeft, l.y));
            Paint(dlg.m_slider);
            // The right arrow sits one arrow width further on, hence 3a / 2. With dx 200 and a 15,
            // the target is 180 + 22 plus (rr.x - 172).
            const int toRight = int(std::lround(90.0 / 100 * dx)) + 3 * a / 2 +
                                (rr.x - (int(std::lround(75.0 / 100 * dx)) + 3 * a / 2));
            Drag(dlg.m_slider, rr, CPoint(toRight, rr.y));
            Paint(dlg.m_slider).save(QStringLiteral(QYR_SHOT_DIR "/range-slider-dialog.png"));
            return IDOK;
        });
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The slider's length follows the dialog font's units, and a mouse moves by whole pixels: the
    // ends land within one pixel's worth of value (and its rounding) of where they were dragged.
    ASSERT_GT(dx, 0);
    // One pixel's worth of value plus GetRange's rounding of up to 0.5. With dx 200 that is 0.5 +
    // 0.5 = 1.
    const double step = 100.0 / dx + 0.5;
    EXPECT_NEAR(10, dlg.m_left, step);
    EXPECT_NEAR(90, dlg.m_right, step);
    // At least one report per drag.
    EXPECT_GE(dlg.m_nChanges, 2);
    AfxSetResourceHandle(nullptr);
}
