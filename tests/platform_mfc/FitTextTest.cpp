// The read-outs' rule for a text in a box, as the paint engine receives it: the whole text, else a
// smaller font down to the floor, else "###" for a number or an ellipsis before any number it would
// split; and what the helper reports is what it painted.
#include "mfc/Dc.h"
#include "mfc/FitText.h"
#include "mfc/Wnd.h"
#include "support/TextRecorder.h"

#include <gtest/gtest.h>

#include <QPainter>

TEST(FitText, AWholeTextASmallerOneOrASignAndTheReportIsWhatWasPainted)
{
    AfxEnsureApplication();
    enum Kind
    {
        Own,     // the whole text in the DC's font
        Smaller, // the whole text, smaller, no smaller than the floor
        Hashes,  // one to three '#'
        Nothing, // not even one '#' fits
        Start,   // the start of the text and an ellipsis (exactly `start` when given)
    };
    const struct
    {
        const wchar_t* text;
        int width;
        UINT format;
        Kind kind;
        const wchar_t* start;
    } cases[] = {
        {L"12.5", 200, DT_CENTER | DT_VCENTER, Own, nullptr},
        {L"-100000000000000.000", 130, DT_RIGHT | DT_VCENTER, Smaller, nullptr},
        {L"100000000000000.00000000000000000000", 36, DT_CENTER, Hashes, nullptr},
        {L"NaN", 14, DT_LEFT, Hashes, nullptr},
        {L"1e+15", 12, DT_RIGHT, Hashes, nullptr},
        {L"-Inf", 2, DT_CENTER, Nothing, nullptr},
        // Words lose their end, never part of a number: "Level 12…" could be read as 12.
        {L"Level 12345.6 m", 50, DT_LEFT, Start, L"Level \u2026"},
        {L"Pump running", 45, DT_LEFT, Start, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString() + " in " + std::to_string(c.width));
        test_support::TextRecorder rec(400, 100);
        AFX_FIT_TEXT fit;
        const CRect box(20, 10, 20 + c.width, 50);
        {
            QPainter painter(&rec);
            CDC dc(&painter);
            CFont font;
            font.CreateFont(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, L"Arial");
            CFont* old = dc.SelectObject(&font);
            fit = AfxDrawFitText(&dc, c.text, box, c.format);
            // The DC's own font is as it was.
            EXPECT_EQ(painter.font().pixelSize(), 20);
            dc.SelectObject(old);
        }
        const QString shown = QString::fromStdWString(fit.strShown.str());
        switch (c.kind)
        {
        case Own:
            EXPECT_EQ(fit.nFontPixels, 20);
            break;
        case Smaller:
            EXPECT_LT(fit.nFontPixels, 20);
            EXPECT_GE(fit.nFontPixels, AFX_FIT_TEXT_FLOOR);
            break;
        case Hashes:
            EXPECT_TRUE(!shown.isEmpty() && shown.size() <= 3 &&
                        shown.count(QLatin1Char('#')) == shown.size())
                << shown.toStdString();
            break;
        case Nothing:
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
            break;
        case Start:
            if (c.start)
            {
                EXPECT_EQ(fit.strShown, CString(c.start));
            }
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)) &&
                        QString::fromWCharArray(c.text).startsWith(shown.chopped(1)))
                << shown.toStdString();
            break;
        }
        const bool whole = c.kind == Own || c.kind == Smaller;
        EXPECT_EQ(fit.bWhole, whole);
        if (whole)
        {
            EXPECT_EQ(fit.strShown, CString(c.text));
        }
        if (fit.strShown.IsEmpty())
        {
            EXPECT_TRUE(rec.Texts().empty());
            continue;
        }
        ASSERT_EQ(rec.Texts().size(), 1u);
        const test_support::RecordedText& drawn = rec.Texts().front();
        EXPECT_EQ(drawn.text, QString::fromStdWString(fit.strShown.str()));
        // Where it said, within a pixel, and inside the box from end to end.
        EXPECT_NEAR(drawn.line.left(), fit.rcText.left, 1.0);
        EXPECT_NEAR(drawn.line.right(), fit.rcText.right, 1.0);
        EXPECT_GE(drawn.line.left(), box.left - 0.5);
        EXPECT_LE(drawn.line.right(), box.right + 0.5);
    }
}

TEST(FitText, NumberTexts)
{
    // The mark, or its box's share of it, stands for a number and gives way as one.
    for (const wchar_t* yes :
         {L"0", L"-12.50", L"1e+15", L"-1.5e-07", L"NaN", L"-Inf", L" 42 ", L".5", L"###", L"#"})
        EXPECT_TRUE(AfxIsNumberText(yes)) << QString::fromWCharArray(yes).toStdString();
    for (const wchar_t* no : {L"", L"-", L"1e", L"12 kg", L"Level 3", L"1.2.3", L"#1", L"# #"})
        EXPECT_FALSE(AfxIsNumberText(no)) << QString::fromWCharArray(no).toStdString();
}

// A number whose font is below the legible floor gives way to the mark, drawn at the floor; a text
// that is not a number keeps the small font it was given.
TEST(FitText, BelowTheFloorANumberGivesWayToTheMark)
{
    AfxEnsureApplication();
    const struct
    {
        LPCWSTR text;
        int width;
        LPCWSTR shown;
    } cases[] = {
        {L"-Inf", 200, L"###"},
        {L"5", 200, L"###"},
        {L"123.456", 200, L"###"},
        {L"Level", 200, L"Level"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString() + " in " + std::to_string(c.width));
        test_support::TextRecorder rec(400, 100);
        QPainter painter(&rec);
        CDC dc(&painter);
        CFont font;
        font.CreateFont(-3, 0, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, L"Arial");
        CFont* old = dc.SelectObject(&font);
        const AFX_FIT_TEXT fit =
            AfxDrawFitText(&dc, c.text, CRect(10, 10, 10 + c.width, 13), DT_CENTER | DT_VCENTER);
        dc.SelectObject(old);
        dc.Detach();
        EXPECT_EQ(fit.strShown, CString(c.shown));
        if (CString(c.shown) == CString(c.text))
        {
            EXPECT_LT(fit.nFontPixels, AFX_FIT_TEXT_FLOOR);
        }
        else
        {
            EXPECT_EQ(fit.nFontPixels, AFX_FIT_TEXT_FLOOR);
        }
        ASSERT_EQ(rec.Texts().size(), 1u);
        EXPECT_EQ(rec.Texts().front().text, QString::fromWCharArray(c.shown));
        EXPECT_LE(rec.Texts().front().line.width(), c.width);
    }
}
