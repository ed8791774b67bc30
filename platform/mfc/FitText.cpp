#include "mfc/FitText.h"

#include "mfc/Dc.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace
{
QString ToQ(const CString& s)
{
    return QString::fromWCharArray(s.GetString(), s.GetLength());
}

CString FromQ(const QString& s)
{
    return CString(s.toStdWString());
}

QFont BaseFont(CDC* pDC)
{
    if (QPainter* painter = pDC->GetPainter())
        return painter->font();
    CFont* font = pDC->GetCurrentFont();
    return font ? font->ToQFont() : QFont();
}

QFont AtPixels(QFont font, int nPixels)
{
    font.setPixelSize(std::max(1, nPixels));
    return font;
}

int Advance(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// A character of a number that a cut must not fall beside.
bool InNumber(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',');
}
} // namespace

BOOL AfxIsNumberText(const CString& text)
{
    CString trimmed = text;
    const std::wstring s = trimmed.Trim().str();
    if (s == L"NaN" || s == L"Inf" || s == L"-Inf")
        return TRUE;
    // The mark of a number that does not fit stands for one and gives way as one.
    if (!s.empty() && s.find_first_not_of(L'#') == std::wstring::npos)
        return TRUE;
    size_t i = 0;
    if (i < s.size() && (s[i] == L'-' || s[i] == L'+'))
        ++i;
    bool digits = false, point = false;
    for (; i < s.size() && ((s[i] >= L'0' && s[i] <= L'9') || (s[i] == L'.' && !point)); ++i)
    {
        digits = digits || s[i] != L'.';
        point = point || s[i] == L'.';
    }
    if (!digits)
        return FALSE;
    if (i < s.size() && (s[i] == L'e' || s[i] == L'E'))
    {
        ++i;
        if (i < s.size() && (s[i] == L'-' || s[i] == L'+'))
            ++i;
        const size_t first = i;
        while (i < s.size() && s[i] >= L'0' && s[i] <= L'9')
            ++i;
        if (i == first)
            return FALSE;
    }
    return i == s.size();
}

AFX_FIT_TEXT AfxFitText(CDC* pDC, const CString& text, const CRect& box, UINT nFormat, int nBaseline)
{
    AFX_FIT_TEXT fit;
    if (!pDC)
        return fit;
    const QFont base = BaseFont(pDC);
    const int own = base.pixelSize() > 0 ? base.pixelSize() : QFontInfo(base).pixelSize();
    const int width = std::max(0, box.Width());
    const QString whole = ToQ(text);
    // The largest em from `from` (the DC's own, or the floor for the mark) down to the floor (or
    // to `from`, when that is smaller) at which a line fits; 0 when none does.
    const auto largestFit = [&](const QString& line, int from)
    {
        const int floor = std::min(from, AFX_FIT_TEXT_FLOOR);
        const int w = Advance(AtPixels(base, from), line);
        if (w <= width)
            return from;
        // Width grows with the em about in step: start near the answer and walk down.
        int px = std::min(from - 1, from * width / std::max(1, w) + 1);
        for (; px >= floor; --px)
            if (Advance(AtPixels(base, px), line) <= width)
                return px;
        return 0;
    };
    QString shown = whole;
    // A number in a font below the floor cannot be read as its digits: it gives way to the mark.
    const bool number = AfxIsNumberText(text);
    int px = number && own < AFX_FIT_TEXT_FLOOR ? 0 : largestFit(whole, own);
    if (px == 0)
    {
        fit.bWhole = FALSE;
        if (number)
        {
            // The mark no smaller than the floor, as many '#' as the box takes.
            shown = QStringLiteral("###");
            while (!shown.isEmpty() && (px = largestFit(shown, std::max(own, AFX_FIT_TEXT_FLOOR))) == 0)
                shown.chop(1);
        }
        else
        {
            // As much of the start as the smallest font shows, cut before a number it would split.
            px = std::min(own, AFX_FIT_TEXT_FLOOR);
            const QString elided = QFontMetrics(AtPixels(base, px)).elidedText(whole, Qt::ElideRight, width);
            qsizetype n = elided.endsWith(QChar(0x2026)) ? elided.size() - 1 : 0;
            if (n > 0 && n < whole.size() && InNumber(whole[n]) && InNumber(whole[n - 1]))
                while (n > 0 && (InNumber(whole[n - 1]) || whole[n - 1] == QLatin1Char('-') ||
                                 whole[n - 1] == QLatin1Char('+')))
                    --n;
            shown = elided.isEmpty() ? QString() : whole.left(n) + QChar(0x2026);
            if (Advance(AtPixels(base, px), shown) > width)
                shown.clear();
        }
    }
    fit.strShown = FromQ(shown);
    if (shown.isEmpty())
        return fit;
    const QFont font = AtPixels(base, px);
    const QFontMetrics fm(font);
    const int advance = fm.horizontalAdvance(shown);
    int left = box.left;
    if (nFormat & DT_CENTER)
        left = box.left + (width - advance) / 2;
    else if (nFormat & DT_RIGHT)
        left = box.right - advance;
    int baseline = nBaseline;
    if (nBaseline == AFX_FIT_NO_BASELINE)
    {
        if (nFormat & DT_VCENTER)
            baseline = box.top + (box.Height() - fm.ascent() - fm.descent()) / 2 + fm.ascent();
        else if (nFormat & DT_BOTTOM)
            baseline = box.bottom - fm.descent();
        else
            baseline = box.top + fm.ascent();
    }
    fit.nFontPixels = px;
    fit.rcText = CRect(left, baseline - fm.ascent(), left + advance, baseline + fm.descent());
    return fit;
}

AFX_FIT_TEXT AfxDrawFitText(CDC* pDC, const CString& text, const CRect& box, UINT nFormat, int nBaseline)
{
    const AFX_FIT_TEXT fit = AfxFitText(pDC, text, box, nFormat, nBaseline);
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    if (!painter || fit.strShown.IsEmpty())
        return fit;
    const QFont saved = painter->font();
    painter->setFont(AtPixels(saved, fit.nFontPixels));
    const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_BASELINE);
    pDC->TextOut(fit.rcText.left, fit.rcText.top + QFontMetrics(painter->font()).ascent(), fit.strShown);
    pDC->SetTextAlign(oldAlign);
    painter->setFont(saved);
    return fit;
}
