// Every read-out that writes a value into a box (the dial meter's read-out, a knob's number box, a
// bound label, an instrument's number box and seven-segment display) paints the whole value or a
// sign that it does not fit, never digits cut at either end: read from the paint engine, so it is
// what the shape painted, whatever call it used.
#include "figkit/FOPGaugeShapeBase.h"
#include "figkit/FOPIndicator.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "activex/InstrumentControl.h"
#include "activex/InstrumentRenderers.h"
#include "com/ClassRegistry.h"
#include "com/ComPtr.h"
#include "mfc/Dc.h"
#include "mfc/FitText.h"
#include "mfc/NumberText.h"
#include "mfc/Wnd.h"
#include "model/ExtMeterShape.h"
#include "model/XVKDataModel.h"
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

using test_support::RecordedText;
using test_support::TextRecorder;

// Named, not anonymous: a unity batch shares one anonymous namespace among its test files.
namespace readout_fit
{
// What a read-out was asked to show and the box it shows it in.
struct Shown
{
    CString whole;
    CRect box;
    // The shape's other texts, which may stand near the box (a meter's units).
    std::vector<CString> others;
};

// Paints one read-out of the given width showing the value with the decimals onto the recorder.
using PaintReadout = std::function<Shown(TextRecorder& rec, int nWidth, double dValue, int nDecimals)>;

struct Readout
{
    const char* name;
    PaintReadout paint;
    // Wide enough at 300 pixels for every value with up to three decimals.
    bool roomy;
};

CInstrumentControl* MakeControl(LPCWSTR lpszName, CComPtr<IDispatch>& keep)
{
    AfxRegisterInstrumentControls();
    for (const INSTRUMENT_CONTROL_INFO& info : AfxInstrumentControls())
        if (CString(info.lpszName) == lpszName &&
            SUCCEEDED(CoCreateInstance(info.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                       reinterpret_cast<void**>(&keep))))
            return static_cast<CInstrumentControl*>(keep.p);
    return nullptr;
}

Shown PaintInstrument(LPCWSTR lpszName, TextRecorder& rec, int nWidth, double dValue, int nDecimals)
{
    CComPtr<IDispatch> keep;
    CInstrumentControl* control = MakeControl(lpszName, keep);
    if (!control)
        return {};
    CInstrumentSettings s = control->Settings();
    const INSTRUMENT_COUNT_RANGE& range = InstrumentCountRange(control->Info().renderer);
    s.nCount = std::clamp(nDecimals, range.nMin, range.nMax);
    control->SetSettings(s);
    // As the shape puts it: the control's value property through its dispatch id.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = dValue;
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&v, &put, 1, 1};
    control->Invoke(control->Info().dispValue, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                    nullptr);
    const CRect rc(10, 10, 10 + nWidth, 10 + std::max(20, nWidth / 4));
    QPainter painter(&rec);
    CDC dc(&painter);
    InstrumentDraw(&dc, rc, *control);
    return {InstrumentReading(*control), rc, {}};
}

const Readout kReadouts[] = {
    {"dial meter",
     [](TextRecorder& rec, int nWidth, double dValue, int nDecimals)
     {
         CXVKDataModel model;
         CRect rc(10, 10, 10 + nWidth, 10 + nWidth * 3 / 4);
         auto* meter = dynamic_cast<CExtMeterShape*>(model.DoCreateShapeByType(607, rc, CString()));
         if (!meter)
             return Shown{};
         model.InsertShape(meter);
         meter->Release();
         meter->SetPrecision(1, nDecimals);
         // As the running screen gives it.
         meter->SetCurrentValue(dValue);
         QPainter painter(&rec);
         CDC dc(&painter);
         meter->OnDraw(&dc);
         return Shown{AfxFormatNumber(dValue, nDecimals), meter->GetValueFrame(), {meter->GetUnits()}};
     },
     true},
    {"knob's number box",
     [](TextRecorder& rec, int nWidth, double dValue, int)
     {
         CXVKDataModel model;
         CRect rc(10, 10, 10 + nWidth, 10 + nWidth);
         auto* knob = dynamic_cast<CFOPGaugeShapeBase*>(model.DoCreateShapeByType(617, rc, CString()));
         if (!knob)
             return Shown{};
         model.InsertShape(knob);
         knob->Release();
         knob->SetCurrentValue(dValue);
         auto* number = dynamic_cast<CFOPIndicatorNumber*>(knob->GetNumber());
         if (!number)
             return Shown{};
         QPainter painter(&rec);
         CDC dc(&painter);
         knob->OnDraw(&dc);
         const CRect box = number->GetBoxRect(&dc, knob->GetMeterScale());
         return Shown{number->FormatValue(), box, {}};
     },
     false},
    {"bound label",
     [](TextRecorder& rec, int nWidth, double dValue, int nDecimals)
     {
         CXVKDataModel model;
         model.SetDesignMode(FALSE);
         auto* label = new CFOPSimpleLabelShape;
         label->AddRef();
         CRect rc(10, 10, 10 + nWidth, 10 + std::max(20, nWidth / 10));
         label->Create(rc, CString());
         model.InsertShape(label);
         label->Release();
         label->SetKeyId3(L"#Level");
         label->SetCurrentValue(dValue);
         label->SetCurrentTextValue(AfxFormatNumber(dValue, nDecimals));
         QPainter painter(&rec);
         CDC dc(&painter);
         label->OnDraw(&dc);
         return Shown{label->GetDisplayText(), label->GetOwnRect(), {}};
     },
     true},
    {"instrument number box",
     [](TextRecorder& rec, int nWidth, double dValue, int nDecimals)
     { return PaintInstrument(L"iAnalogDisplay", rec, nWidth, dValue, nDecimals); },
     true},
    {"instrument seven segments",
     [](TextRecorder& rec, int nWidth, double dValue, int nDecimals)
     { return PaintInstrument(L"iSevenSegmentAnalog", rec, nWidth, dValue, nDecimals); },
     false},
};

bool IsSign(const CString& whole, const QString& drawn)
{
    if (AfxIsNumberText(whole))
        return !drawn.isEmpty() && drawn.size() <= 3 && drawn.count(QLatin1Char('#')) == drawn.size();
    const QString w = QString::fromStdWString(whole.str());
    return drawn.endsWith(QChar(0x2026)) && w.startsWith(drawn.chopped(1));
}

std::string Describe(const std::vector<RecordedText>& texts)
{
    std::string s;
    for (const RecordedText& t : texts)
        s += " \"" + t.text.toStdString() + "\" at " + std::to_string(t.line.left()) + ".." +
             std::to_string(t.line.right()) + (t.clipped ? " (clipped)" : "");
    return s;
}
} // namespace readout_fit

using namespace readout_fit;

TEST(ReadoutFit, AReadoutShowsTheWholeValueOrASignNeverCutDigits)
{
    AfxEnsureApplication();
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {1e14,  -1e14,  999999999999999.9, 1e15, 1e13, -0.0, 4.9e-324,
                             1e300, -1e300, std::nan(""),      inf,  -inf};
    // Below this width a box takes not even one '#' at the floor, and may stay empty.
    QFont floorFont;
    floorFont.setPixelSize(AFX_FIT_TEXT_FLOOR);
    const int oneMark = QFontMetrics(floorFont).horizontalAdvance(QLatin1Char('#'));
    for (const Readout& readout : kReadouts)
        for (const int width : {20, 40, 300})
            for (const int decimals : {0, 3, 20})
                for (const double value : values)
                {
                    SCOPED_TRACE(std::string(readout.name) + ", " + std::to_string(width) + " pixels, " +
                                 std::to_string(decimals) + " decimals, value " + std::to_string(value));
                    TextRecorder rec(800, 800);
                    const Shown shown = readout.paint(rec, width, value, decimals);
                    ASSERT_FALSE(shown.whole.IsEmpty());
                    if (shown.box.IsRectEmpty())
                        continue; // a knob too small for its number box draws none
                    // The lines whose middle lies in the read-out's box are the read-out's, one
                    // character long or more.
                    std::vector<RecordedText> inBox;
                    CRect near = shown.box;
                    near.InflateRect(2, 2);
                    for (const RecordedText& t : rec.Texts())
                        if (near.PtInRect(CPoint(int(t.line.center().x()), int(t.line.center().y()))) &&
                            !t.text.isEmpty() &&
                            std::find(shown.others.begin(), shown.others.end(),
                                      CString(t.text.toStdWString())) == shown.others.end())
                            inBox.push_back(t);
                    // Seven segments in cells wide enough to read draw digits and signs as segments,
                    // and only a point as a character of its own.
                    const bool cells = readout.name == std::string("instrument seven segments");
                    const QString whole = QString::fromStdWString(shown.whole.str());
                    const bool segments =
                        cells && !whole.contains(QRegularExpression(QStringLiteral("[^0-9a-fA-F.\\-]"))) &&
                        std::all_of(inBox.begin(), inBox.end(),
                                    [](const RecordedText& t) { return t.text == QStringLiteral("."); });
                    if (segments)
                        continue;
                    ASSERT_LE(inBox.size(), 1u) << Describe(inBox);
                    if (inBox.empty())
                    {
                        // Nothing at all only where not even one '#' fits.
                        EXPECT_LT(shown.box.Width(), oneMark + 2) << Describe(rec.Texts());
                        continue;
                    }
                    const RecordedText& t = inBox.front();
                    const bool isWhole = t.text == whole;
                    EXPECT_TRUE(isWhole || IsSign(shown.whole, t.text)) << Describe(inBox);
                    // All of it painted, inside the box (a pixel of bevel either side).
                    EXPECT_FALSE(t.clipped) << Describe(inBox);
                    EXPECT_GE(t.line.left(), shown.box.left - 1.0) << Describe(inBox);
                    EXPECT_LE(t.line.right(), shown.box.right + 1.0) << Describe(inBox);
                    // Never a font below the floor: what cannot be read there gives way to the sign.
                    EXPECT_GE(t.line.height(), AFX_FIT_TEXT_FLOOR - 1.0) << Describe(inBox);
                    // Where there is room, the whole value, in a smaller font where it must be.
                    if (readout.roomy && width == 300 && decimals <= 3)
                    {
                        EXPECT_TRUE(isWhole) << Describe(inBox);
                    }
                }
}
