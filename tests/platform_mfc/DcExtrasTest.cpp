// PolylineTo, the focus rectangle, turned text, text in a box drawn again from its kept layout, the
// memory DC, pens with zero-length dashes and the
// system colours.
#include "mfc/Dc.h"
#include "mfc/SysColor.h"
#include "mfc/Wnd.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace
{
// Converts the QImage pixel back to a COLORREF through AfxRefFromColor, so the checks compare
// against RGB() values and plain numbers such as 0 for black and 0xFFFFFF for white.
COLORREF Pixel(const QImage& image, int x, int y)
{
    return AfxRefFromColor(image.pixelColor(x, y));
}

// Every test draws on this white RGB32 canvas, so any pixel that is not white counts as drawn.
QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The bounding box of the pixels that are not white.
QRect Ink(const QImage& image)
{
    // Starts from a null QRect, which united with a pixel gives just that pixel, so the first
    // non-white pixel seeds the box; an all-white image stays null, and the tests assert against
    // that with isEmpty. Example: ink only at (10,10) and (29,19) gives QRect(10, 10, 20, 10).
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                r = r.united(QRect(x, y, 1, 1));
    return r;
}
} // namespace

class DcExtras : public ::testing::Test
{
protected:
    // Each test needs the application object in place before fonts, painters or windows are used.
    void SetUp() override { AfxEnsureApplication(); }
};

TEST_F(DcExtras, PolylineToStartsAtTheCurrentPositionAndEndsAtTheLastPoint)
{
    QImage image = White(40, 40);
    CImageDC dc(image);
    dc.MoveTo(5, 5);
    // With the current position at (5,5), the two points draw (5,5)-(30,5) and then
    // (30,5)-(30,30); (20,20) lies inside that corner and is never touched, so it stays white.
    const POINT pts[] = {{30, 5}, {30, 30}};
    EXPECT_TRUE(dc.PolylineTo(pts, 2));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(30, 30));
    EXPECT_EQ(Pixel(image, 5, 5), COLORREF(0));
    EXPECT_EQ(Pixel(image, 20, 5), COLORREF(0));
    EXPECT_EQ(Pixel(image, 30, 20), COLORREF(0));
    EXPECT_EQ(Pixel(image, 20, 20), COLORREF(0xFFFFFF));
    // A count of zero must be refused rather than treated as an empty success.
    EXPECT_FALSE(dc.PolylineTo(pts, 0));
}

TEST_F(DcExtras, FocusRectDrawnTwiceLeavesThePictureAsItWas)
{
    QImage image = White(40, 40);
    // The red pixel at the rectangle's corner shows that the second draw restores what was there,
    // not just white.
    image.setPixelColor(10, 10, QColor(200, 30, 30));
    const QImage before = image.copy();
    {
        CImageDC dc(image);
        const CRect rc(10, 10, 30, 20);
        dc.DrawFocusRect(&rc);
    }
    EXPECT_NE(image, before);
    // The marks stay inside CRect(10,10,30,20) with its right and bottom edges excluded: x runs 10
    // to 29 and y runs 10 to 19.
    EXPECT_EQ(Ink(image), QRect(10, 10, 20, 10));
    {
        CImageDC dc(image);
        const CRect rc(10, 10, 30, 20);
        dc.DrawFocusRect(&rc);
    }
    // A second draw of the same rectangle must undo the first exactly, pixel for pixel.
    EXPECT_EQ(image, before);
}

TEST_F(DcExtras, TextTurnsWithTheFontsEscapement)
{
    // Draws six wide letters with their baseline at (100,100) and returns the ink box; escapement
    // and orientation are in tenths of a degree, so 900 turns the text by 90 degrees.
    auto extent = [](int nEscapement)
    {
        QImage image = White(200, 200);
        CImageDC dc(image);
        CFont font;
        font.CreateFont(20, 0, nEscapement, nEscapement, 400, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, L"Sans Serif");
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_LEFT | TA_BASELINE);
        dc.TextOut(100, 100, L"WWWWWW");
        dc.SelectObject(old);
        return Ink(image);
    };
    const QRect flat = extent(0);
    const QRect up = extent(900);
    ASSERT_FALSE(flat.isEmpty());
    ASSERT_FALSE(up.isEmpty());
    // Flat text is wider than it is tall; turned text must be taller than it is wide.
    EXPECT_GT(flat.width(), flat.height());
    EXPECT_GT(up.height(), up.width());
    // Counter-clockwise: the text runs up from the reference point.
    EXPECT_LE(up.bottom(), 101);
}

// A text that fits its box is drawn from a layout kept between paints; it must land where the
// painter's own layout of the box puts it, every time it is drawn. Texts the kept layout does not
// take (several lines, a mnemonic, a text the box clips) go the painter's way and land there too.
TEST_F(DcExtras, TextInABoxLandsWhereThePaintersLayoutPutsIt)
{
    // Each case pairs a DrawText format with the Qt flags the reference drawing uses, so both lay
    // out the same text in the same box.
    struct Case
    {
        const wchar_t* text;
        RECT box;
        UINT format;
        int qtFlags;
    };
    const Case cases[] = {
        {L"Ramp", {10, 10, 190, 40}, DT_LEFT | DT_TOP | DT_SINGLELINE, Qt::AlignLeft | Qt::AlignTop},
        {L"Ramp", {10, 10, 190, 40}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Qt::AlignCenter},
        {L"97.74", {10, 10, 190, 40}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, Qt::AlignRight | Qt::AlignBottom},
        {L"Setpoint (click)",
         {10, 10, 190, 60},
         DT_CENTER | DT_WORDBREAK,
         Qt::AlignHCenter | Qt::TextWordWrap},
        // One word wider than its box stays one line and spills out on both sides.
        {L"MOTOR",
         {90, 20, 100, 30},
         DT_CENTER | DT_WORDBREAK | DT_NOCLIP,
         Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextDontClip},
        {L"two words", {60, 10, 100, 60}, DT_LEFT | DT_WORDBREAK, Qt::AlignLeft | Qt::TextWordWrap},
        {L"&File", {10, 10, 190, 40}, DT_LEFT | DT_SINGLELINE, Qt::AlignLeft | Qt::TextShowMnemonic},
        {L"clipped by its box", {10, 10, 60, 40}, DT_LEFT | DT_SINGLELINE, Qt::AlignLeft},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        CFont font;
        font.CreatePointFont(100, L"DejaVu Sans");
        // Captures the font the painter actually used after DrawText, so the reference uses
        // exactly that font and does not redo the point-to-pixel conversion.
        QFont used;
        auto drawn = [&]
        {
            QImage image = White(200, 80);
            CImageDC dc(image);
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            RECT box = c.box;
            dc.DrawText(c.text, &box, c.format);
            used = dc.GetPainter()->font();
            dc.SelectObject(old);
            return image;
        };
        const QImage first = drawn();
        // The second draw of the same text, font and box is the one that can come from the layout
        // kept by the first.
        const QImage again = drawn();
        QImage reference = White(200, 80);
        {
            QPainter painter(&reference);
            painter.setFont(used);
            painter.setPen(Qt::black);
            // RECT holds edges, QRect holds a size: {10,10,190,40} becomes QRect(10, 10, 180, 30).
            const QRect box(c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top);
            painter.drawText(box, c.qtFlags, QString::fromWCharArray(c.text));
        }
        const QRect want = Ink(reference);
        ASSERT_FALSE(want.isEmpty());
        for (const QImage* image : {&first, &again})
        {
            const QRect got = Ink(*image);
            // Each edge of the ink box may differ from the painter's own by at most one pixel.
            EXPECT_NEAR(got.left(), want.left(), 1);
            EXPECT_NEAR(got.right(), want.right(), 1);
            EXPECT_NEAR(got.top(), want.top(), 1);
            EXPECT_NEAR(got.bottom(), want.bottom(), 1);
        }
        // Both draws must give identical images, not just boxes within tolerance.
        EXPECT_EQ(first, again);
    }
}

TEST_F(DcExtras, MemoryDcDrawsIntoItsBitmapAndBlitsOut)
{
    CDC screen;
    CDC mem;
    // A default CDC stands in as the screen that the memory DC and bitmap are made compatible
    // with.
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    EXPECT_TRUE(mem.IsMemoryDC());
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
    CBitmap* old = mem.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    mem.FillSolidRect(0, 0, 20, 10, RGB(0, 0, 255));
    // The red 3x3 square covers source x 5 to 7 and y 2 to 4; blitted to (10,10), source (6,3)
    // lands at target (16,13).
    mem.FillSolidRect(5, 2, 3, 3, RGB(255, 0, 0));
    QImage target = White(40, 40);
    {
        CImageDC dc(target);
        EXPECT_TRUE(dc.BitBlt(10, 10, 20, 10, &mem, 0, 0, SRCCOPY));
    }
    EXPECT_EQ(Pixel(target, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(target, 16, 13), RGB(255, 0, 0));
    // (5,5) lies outside the 20x10 area copied to (10,10), so it stays white.
    EXPECT_EQ(Pixel(target, 5, 5), RGB(255, 255, 255));
    // Putting the old bitmap back hands back the one that was selected.
    EXPECT_EQ(mem.SelectObject(old), &bitmap);
    EXPECT_TRUE(mem.DeleteDC());
    // A second DeleteDC on the same DC must report failure.
    EXPECT_FALSE(mem.DeleteDC());
    // The bitmap keeps what was drawn after the DC let go of it.
    EXPECT_EQ(AfxRefFromColor(bitmap.GetImage()->pixelColor(6, 3)), RGB(255, 0, 0));
    CBitmap empty;
    CDC other;
    // A bitmap that was never created cannot be selected, and the DC reports that with nullptr.
    EXPECT_EQ(other.SelectObject(&empty), nullptr);
}

TEST_F(DcExtras, UserStylePensWithZeroLengthDashes)
{
    struct Case
    {
        std::vector<DWORD> pattern;
        bool gaps;
    } cases[] = {
        {{0, 8, 32, 0}, true}, // dash 0, gap, long dash, no gap
        {{0, 0, 0, 0}, false}, // nothing but zeros draws solid
        {{16, 8, 24, 0}, true},
    };
    for (const Case& c : cases)
    {
        QImage image = White(200, 20);
        {
            CImageDC dc(image);
            LOGBRUSH lb = {BS_SOLID, 0, 0};
            // A 4-pixel geometric pen with flat caps, so the dashes end exactly where the pattern
            // says.
            CPen pen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, &lb, 4, c.pattern.data());
            CPen* old = dc.SelectObject(&pen);
            dc.MoveTo(0, 10);
            dc.LineTo(200, 10);
            dc.SelectObject(old);
        }
        int white = 0;
        for (int x = 0; x < 200; ++x)
            white += Pixel(image, x, 10) == 0xFFFFFF;
        // An all-zero pattern must give an unbroken line; the others must leave at least one gap.
        EXPECT_EQ(white > 0, c.gaps) << c.pattern[0] << " " << c.pattern[1];
        // Fewer than 120 white pixels means more than 80 of the 200 are inked, so zero-length
        // dashes do not turn the line into nothing but gaps.
        EXPECT_LT(white, 120);
    }
}

TEST_F(DcExtras, SystemColoursAreTheClassicScheme)
{
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), 0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), 0xFFFFFFu);
    EXPECT_NE(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
    // Indices outside the table, below or above, give 0.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(1000), 0u);
}
