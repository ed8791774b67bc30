// Instrument read-outs and pointers given what a variable can hold beyond a plain number, through the
// shape's value (the call the running screen's refresh makes): a read-out shows the value's own
// digits or a mark that holds none, at every size; a pointer stands past its end for an infinity
// and shows no reading for NaN. Read from what the control paints.
#include "InstrumentTestSupport.h"

#include "activex/InstrumentRenderers.h"
#include "mfc/Dc.h"
#include "mfc/FitText.h"
#include "support/PixelDiff.h"
#include "support/TextRecorder.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <string>

using namespace instr_test;
using test_support::RecordedText;
using test_support::TextRecorder;

namespace instr_readout
{
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The texts a control paints into rc.
std::vector<RecordedText> PaintedTexts(const CInstrumentControl& control, const CRect& rc)
{
    TextRecorder rec(600, 400);
    {
        QPainter painter(&rec);
        CDC dc(&painter);
        InstrumentDraw(&dc, rc, control);
        dc.Detach();
    }
    return rec.Texts();
}

QImage PaintedImage(const CInstrumentControl& control, const CRect& rc)
{
    QImage image(rc.right + 10, rc.bottom + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        CDC dc(&painter);
        InstrumentDraw(&dc, rc, control);
        dc.Detach();
    }
    return image;
}

bool HasDigit(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

bool IsMark(const QString& s)
{
    return !s.isEmpty() && s.count(QLatin1Char('#')) == s.size();
}

class InstrumentReadouts : public HostTest
{
protected:
    CFOiControlShape* Make(UINT nType)
    {
        m_shapes.emplace_back(CreateInstrumentShape(nType));
        CFOiControlShape* shape = m_shapes.back().get();
        CRect rc(0, 0, 160, 50);
        shape->Create(rc);
        EXPECT_TRUE(shape->CreateControlWnd(&host, FALSE));
        return shape;
    }

    std::vector<OwnedShape<CFOiControlShape>> m_shapes;
};
} // namespace instr_readout

using namespace instr_readout;

TEST_F(InstrumentReadouts, ReadoutsShowTheValuesOwnDigitsOrAMark)
{
    CFOiControlShape* integer = Make(639); // seven-segment integer display
    CFOiControlShape* output = Make(649);  // integer output
    CFOiControlShape* hex = Make(638);     // seven-segment hexadecimal display
    CFOiControlShape* odometer = Make(666);
    CFOiControlShape* analog = Make(633); // seven-segment display of a double
    // The integer displays and the hexadecimal one keep the whole part, truncated toward zero,
    // where a 32-bit integer holds it.
    const struct
    {
        double v;
        LPCWSTR integer;
        LPCWSTR hex;
        LPCWSTR real; // the odometer and the seven segments of a double
    } cases[] = {
        {2.9, L"2", L"2", L"2.9"},
        {-2.9, L"-2", L"FFFFFFFE", L"-2.9"},
        {2147483647.9, L"2147483647", L"7FFFFFFF", L"2147483647.9"},
        {-2147483648.9, L"-2147483648", L"80000000", L"-2147483648.9"},
        {2147483648.0, L"###", L"###", L"2147483648"},
        {1e13, L"###", L"###", L"10000000000000"},
        {-1e13, L"###", L"###", L"-10000000000000"},
        {999999999999999.9, L"###", L"###", L"999999999999999.9"},
        {1e16, L"###", L"###", L"1e+16"},
        {1e300, L"###", L"###", L"1e+300"},
        {kInf, L"Inf", L"Inf", L"Inf"},
        {-kInf, L"-Inf", L"-Inf", L"-Inf"},
        {kNaN, L"NaN", L"NaN", L"NaN"},
        {-0.0, L"0", L"0", L"0"},
        {4.9e-324, L"0", L"0", nullptr},
        {FO_NO_VALUE, L"0", L"0", L"0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.v);
        for (CFOiControlShape* shape : {integer, output, hex, odometer, analog})
            shape->SetCurrentValue(c.v);
        EXPECT_EQ(InstrumentReading(*ControlOf(*integer)), CString(c.integer));
        EXPECT_EQ(InstrumentReading(*ControlOf(*output)), CString(c.integer));
        EXPECT_EQ(InstrumentReading(*ControlOf(*hex)), CString(c.hex));
        if (c.real)
        {
            EXPECT_EQ(InstrumentReading(*ControlOf(*odometer)), CString(c.real));
            EXPECT_EQ(InstrumentReading(*ControlOf(*analog)), CString(c.real));
        }
        // The shape keeps the value itself, which its integer property cannot give back.
        EXPECT_EQ(std::isnan(integer->GetCurrentValue()), std::isnan(c.v));
        if (!std::isnan(c.v) && c.v != FO_NO_VALUE)
        {
            const double kept = c.v > -2147483649.0 && c.v < 2147483648.0 ? std::trunc(c.v) : c.v;
            EXPECT_EQ(integer->GetCurrentValue(), kept)
                << std::setprecision(17) << integer->GetCurrentValue();
        }
        // Painted large and small: the reading, or the mark (its box's share); any text with
        // digits is the reading itself.
        for (CFOiControlShape* shape : {integer, output, hex, odometer, analog})
        {
            const CInstrumentControl& control = *ControlOf(*shape);
            const QString reading = QString::fromStdWString(InstrumentReading(control).str());
            for (const CRect& rc : {CRect(5, 5, 205, 65), CRect(5, 5, 45, 35), CRect(5, 5, 25, 17)})
            {
                SCOPED_TRACE(QString::fromWCharArray(control.Info().lpszName).toStdString() + " " +
                             std::to_string(rc.Width()));
                for (const RecordedText& t : PaintedTexts(control, rc))
                {
                    if (t.text == QStringLiteral(".") ||
                        t.text == QString::fromStdWString(control.Settings().strCaption.str()))
                        continue;
                    EXPECT_TRUE(t.text == reading || IsMark(t.text)) << t.text.toStdString();
                    EXPECT_TRUE(!HasDigit(t.text) || t.text == reading) << t.text.toStdString();
                    EXPECT_FALSE(t.clipped) << t.text.toStdString();
                    EXPECT_GE(t.line.left(), rc.left - 1.0) << t.text.toStdString();
                    EXPECT_LE(t.line.right(), rc.right + 1.0) << t.text.toStdString();
                    EXPECT_GE(t.line.height(), AFX_FIT_TEXT_FLOOR - 1.0) << t.text.toStdString();
                }
            }
            // A word or a mark is painted as a text: it is never made of digit segments.
            if (!reading.isEmpty() &&
                !reading.contains(QRegularExpression(QStringLiteral("^[-0-9A-Fa-f.]*$"))))
            {
                bool found = false;
                std::string all;
                for (const RecordedText& t : PaintedTexts(control, CRect(5, 5, 205, 65)))
                {
                    found = found || t.text == reading;
                    all += " \"" + t.text.toStdString() + "\"";
                }
                EXPECT_TRUE(found) << reading.toStdString() << ":" << all;
            }
        }
    }
}

TEST_F(InstrumentReadouts, PointersStandPastTheEndsForInfinitiesAndShowNoReadingForNaN)
{
    const UINT types[] = {642, 643, 651, 660, 674, 655, 661, 662, 676, 678, 690, 691};
    for (const UINT type : types)
    {
        CFOiControlShape* shape = Make(type);
        const CInstrumentControl& control = *ControlOf(*shape);
        SCOPED_TRACE(QString::fromWCharArray(control.Info().lpszName).toStdString());
        const double lo = control.Settings().dMin, hi = control.Settings().dMax;
        for (const CRect& rc : {CRect(5, 5, 205, 205), CRect(5, 5, 45, 35), CRect(5, 5, 25, 17)})
        {
            const auto at = [&](double v)
            {
                shape->SetCurrentValue(v);
                return PaintedImage(control, rc);
            };
            EXPECT_EQ(ClearlyDifferingPixels(at(kInf), at(1e16)), 0);
            EXPECT_EQ(ClearlyDifferingPixels(at(1e300), at(1e16)), 0);
            EXPECT_EQ(ClearlyDifferingPixels(at(-kInf), at(-1e16)), 0);
            if (rc.Width() < 200)
                continue;
            EXPECT_GT(ClearlyDifferingPixels(at(kInf), at(-1e16)), 0);
            // NaN after a value: neither that value nor either end.
            at((lo + hi) / 2);
            const QImage none = at(kNaN);
            EXPECT_GT(ClearlyDifferingPixels(none, at((lo + hi) / 2)), 0);
            EXPECT_GT(ClearlyDifferingPixels(none, at(lo)), 0);
            EXPECT_GT(ClearlyDifferingPixels(none, at(hi)), 0);
        }
    }
}
