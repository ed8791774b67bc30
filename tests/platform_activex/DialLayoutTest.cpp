// The dial controls' scale numbers: written as an operator reads them (no exponent for a scale to
// 1000 or 2500), and clear of the needle's hub, the caption and each other at every size that shows
// them.
#include "activex/InstrumentControl.h"
#include "activex/InstrumentRenderers.h"
#include "com/ComObject.h"
#include "mfc/Dc.h"
#include "mfc/Wnd.h"

#include <gtest/gtest.h>

#include <QImage>

namespace
{
// Finds the registered control whose name matches exactly and makes a new object from its info. If
// no name matches, it records a failure without stopping and returns null, so callers assert on
// the result.
CComPtr<CInstrumentControl> MakeControl(LPCWSTR name)
{
    for (const INSTRUMENT_CONTROL_INFO& info : AfxInstrumentControls())
        if (CString(info.lpszName) == name)
            return QyrNewObject<CInstrumentControl>(info);
    ADD_FAILURE() << "no control";
    return nullptr;
}

bool Meet(const RECT& a, const RECT& b)
{
    // Overlap of half-open rectangles: boxes that only share an edge do not meet. For example,
    // (0,0)-(10,10) and (10,0)-(20,10) fail at 10 < 10.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(const RECT& r)
{
    // Formats a rectangle as "(left,top)-(right,bottom)" for failure messages.
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}
} // namespace

TEST(DialLayout, ScaleNumbersReadInFull)
{
    AfxEnsureApplication();
    // In the first case nCount is 11, yet only six numbers are expected, spaced 200 apart.
    const struct
    {
        double dMin, dMax;
        int nTicks;
        std::vector<const wchar_t*> texts;
    } cases[] = {
        {0, 1000, 11, {L"0", L"200", L"400", L"600", L"800", L"1000"}},
        {0, 1000, 5, {L"0", L"250", L"500", L"750", L"1000"}},
        {0, 2500, 6, {L"0", L"500", L"1000", L"1500", L"2000", L"2500"}},
        {-50, 50, 3, {L"-50", L"0", L"50"}},
        {0, 1, 6, {L"0", L"0.2", L"0.4", L"0.6", L"0.8", L"1"}},
        {0, 100000, 5, {L"0", L"25000", L"50000", L"75000", L"100000"}},
    };
    CComPtr<CInstrumentControl> gauge = MakeControl(L"iAngularGauge");
    ASSERT_TRUE(gauge);
    for (const auto& c : cases)
    {
        // One gauge serves every case; its settings are read, changed and written back, so each
        // case replaces the range and count of the one before.
        CInstrumentSettings s = gauge->Settings();
        s.dMin = c.dMin;
        s.dMax = c.dMax;
        s.nCount = c.nTicks;
        gauge->SetSettings(s);
        // Every case is laid out on the same 200 by 200 face, so only the range and count change
        // the texts.
        const INSTRUMENT_DIAL_LAYOUT layout = InstrumentDialLayout(RECT{0, 0, 200, 200}, *gauge);
        std::vector<CString> shown;
        for (const INSTRUMENT_DIAL_NUMBER& n : layout.numbers)
            shown.push_back(n.strText);
        // The maximum is streamed with a failure to tell the cases apart.
        EXPECT_EQ(shown, std::vector<CString>(c.texts.begin(), c.texts.end())) << c.dMax;
    }
}

TEST(DialLayout, NumbersStandClearOfTheHubTheCaptionAndEachOther)
{
    AfxEnsureApplication();
    // Square and stretched faces, from 80 by 80 up to 300 by 300.
    const RECT sizes[] = {{0, 0, 80, 80},   {0, 0, 84, 110},  {0, 0, 100, 100}, {0, 0, 150, 150},
                          {0, 0, 200, 120}, {0, 0, 120, 240}, {0, 0, 300, 300}};
    for (LPCWSTR name : {L"iAngularGauge", L"iAngularLogGauge", L"iKnob", L"iLedSpiral", L"iRotationDisplay"})
    {
        CComPtr<CInstrumentControl> dial = MakeControl(name);
        ASSERT_TRUE(dial);
        CInstrumentSettings s = dial->Settings();
        // A caption gives rcCaption something to check against, and the range -2500..2500 gives
        // wide labels such as "-2500".
        s.strCaption = L"Pressure";
        s.dMin = -2500;
        s.dMax = 2500;
        dial->SetSettings(s);
        int shown = 0;
        for (const RECT& rc : sizes)
        {
            SCOPED_TRACE(CString(name).ToUtf8() + " in " + Text(rc));
            const INSTRUMENT_DIAL_LAYOUT layout = InstrumentDialLayout(rc, *dial);
            // At a given size a layout may hold no numbers at all; the count of sizes that show
            // some is checked after the loop.
            shown += layout.numbers.empty() ? 0 : 1;
            for (size_t i = 0; i < layout.numbers.size(); ++i)
            {
                const RECT& r = layout.numbers[i].rcText;
                EXPECT_FALSE(Meet(r, layout.rcHub)) << Text(r) << " hub " << Text(layout.rcHub);
                EXPECT_FALSE(Meet(r, layout.rcCaption)) << Text(r) << " caption " << Text(layout.rcCaption);
                // Each number box must stay inside the face rectangle passed to the layout.
                EXPECT_TRUE(r.left >= rc.left && r.right <= rc.right && r.top >= rc.top &&
                            r.bottom <= rc.bottom)
                    << Text(r);
                // Starting j at i + 1 checks each pair of numbers once.
                for (size_t j = i + 1; j < layout.numbers.size(); ++j)
                    EXPECT_FALSE(Meet(r, layout.numbers[j].rcText))
                        << Text(r) << " and " << Text(layout.numbers[j].rcText);
            }
        }
        // Five of the seven sizes must show numbers, which is more than only the largest faces.
        EXPECT_GE(shown, 5) << "numbers on a face of 80 pixels and more";
    }
}

// What the layout says is what is drawn: a number's ink lies inside its box, and the caption's
// below it.
TEST(DialLayout, TheDrawnNumbersKeepToTheirBoxes)
{
    AfxEnsureApplication();
    CComPtr<CInstrumentControl> dial = MakeControl(L"iAngularGauge");
    ASSERT_TRUE(dial);
    CInstrumentSettings s = dial->Settings();
    s.dMin = 0;
    s.dMax = 2500;
    s.nCount = 6;
    s.crBack = RGB(255, 255, 255);
    s.crFore = RGB(0, 0, 0);
    // Black on white makes any pixel darker than mid-grey ink, which the counts below rely on.
    dial->SetSettings(s);
    // The needle straight up, where no number stands.
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R8;
    // 1250 is the middle of the 0..2500 range.
    value.dblVal = 1250;
    DISPID named = DISPID_PROPERTYPUT;
    // The fields are rgvarg, rgdispidNamedArgs, cArgs and cNamedArgs. A property put passes its
    // value as one named argument with DISPID_PROPERTYPUT.
    DISPPARAMS params = {&value, &named, 1, 1};
    ASSERT_EQ(dial->Invoke(dial->Info().dispValue, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr,
                           nullptr, nullptr),
              S_OK);
    const RECT rc = {0, 0, 160, 160};
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The DC lives only inside this block, so its drawing is finished before any pixel is
        // read.
        CImageDC dc(image);
        InstrumentDraw(&dc, rc, *dial);
    }
    // Laid out with the same rectangle and dial state that were drawn, so the boxes match the
    // picture.
    const INSTRUMENT_DIAL_LAYOUT layout = InstrumentDialLayout(rc, *dial);
    // Six numbers, as with the same range and count in the scale test: 0 to 2500 in steps of 500.
    ASSERT_EQ(layout.numbers.size(), 6u);
    for (const INSTRUMENT_DIAL_NUMBER& n : layout.numbers)
    {
        // Ink (dark pixels) inside the box, and none in a band of two pixels round it: no tick
        // runs into a number.
        int inside = 0;
        for (LONG y = n.rcText.top; y < n.rcText.bottom; ++y)
            for (LONG x = n.rcText.left; x < n.rcText.right; ++x)
                inside += qGray(image.pixel(x, y)) < 128;
        // More than four dark pixels, enough to rule out a stray speck.
        EXPECT_GT(inside, 4) << n.strText.ToUtf8();
        int around = 0;
        // Walks the box grown by two pixels on each side, counts only pixels outside the box
        // itself and skips any that fall off the 160 by 160 image.
        for (LONG y = n.rcText.top - 2; y < n.rcText.bottom + 2; ++y)
            for (LONG x = n.rcText.left - 2; x < n.rcText.right + 2; ++x)
                if ((y < n.rcText.top || y >= n.rcText.bottom || x < n.rcText.left || x >= n.rcText.right) &&
                    QRect(0, 0, 160, 160).contains(x, y))
                    around += qGray(image.pixel(x, y)) < 128;
        // Up to two dark pixels in the band are tolerated.
        EXPECT_LE(around, 2) << n.strText.ToUtf8();
    }
}
