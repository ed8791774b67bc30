// The one rule by which a read-out writes a value into its box: the whole text in the DC's font;
// else the whole text in a smaller font, no smaller than a legible floor; else a sign that it does
// not fit, which cannot be read as other digits: "###" for a number (as few '#' as the box takes,
// none in a box too narrow for one), and for other text its start with an ellipsis, cut before any
// number it would split ("Level …" for "Level 12345.6 m"). Never a text cut at either end. A number
// whose font is below the floor, where its digits could not be read, gives way to the mark, which
// is drawn no smaller than the floor.
//
// Invariant: what AfxDrawFitText reports is exactly what it painted, and the painted line lies
// inside the box from left to right.
#pragma once

#include "mfc/CString.h"
#include "mfc/Geometry.h"

class CDC;

// The smallest font, in pixels of the em, that a read-out shrinks its text to.
constexpr int AFX_FIT_TEXT_FLOOR = 8;
// For nBaseline: the text stands in the box as its DT_TOP, DT_VCENTER or DT_BOTTOM flag says.
constexpr int AFX_FIT_NO_BASELINE = -2147483647 - 1;

struct AFX_FIT_TEXT
{
    CString strShown;    // what is drawn: the text itself or the sign (may be empty)
    BOOL bWhole = TRUE;  // the whole text
    int nFontPixels = 0; // the em of the font it is drawn in
    CRect rcText;        // the line: its advance from left to right, ascent to descent
};

// Whether a text is a number as AfxFormatNumber writes it (digits, sign, point, exponent, "NaN",
// "Inf") or that mark itself: such a text gets "###" (or its box's share of it) when it does not fit.
BOOL AfxIsNumberText(const CString& text);

// Fits the text into the box with the DC's current font (DT_LEFT, DT_CENTER or DT_RIGHT; DT_TOP,
// DT_VCENTER or DT_BOTTOM, or the baseline at nBaseline) and says what would be drawn.
AFX_FIT_TEXT AfxFitText(CDC* pDC, const CString& text, const CRect& box, UINT nFormat,
                        int nBaseline = AFX_FIT_NO_BASELINE);
// Fits and draws it in the DC's text colour and background mode; the DC's font is as it was after.
AFX_FIT_TEXT AfxDrawFitText(CDC* pDC, const CString& text, const CRect& box, UINT nFormat,
                            int nBaseline = AFX_FIT_NO_BASELINE);
