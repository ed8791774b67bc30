// A text label: its caption drawn in its font, over an optional fill and border.
#pragma once

#include "figkit/FODrawPortsShape.h"

class CFOPSimpleLabelShape : public CFODrawPortsShape
{
    DECLARE_SERIAL(CFOPSimpleLabelShape)
public:
    CFOPSimpleLabelShape();
    CFOPSimpleLabelShape(const CFOPSimpleLabelShape& src);
    ~CFOPSimpleLabelShape() override;
    CFOPSimpleLabelShape& operator=(const CFOPSimpleLabelShape& src);
    CFODrawShape* Copy() const override;

    // The label text is the shape's caption.
    CString GetLabelText() const { return GetObjectCaption(); }
    void SetLabelText(const CString& text) { SetObjectCaption(text); }
    // What the label shows: unbound (no key 3), its text; bound, or without a text, its current
    // text value, else its current value as FormatValue writes it, else (no value yet) its text.
    CString GetDisplayText() const;
    // The text of a value: a whole number below 1e15 in magnitude, or any whole number when bWhole
    // says it came as an integer, with every digit; other numbers in six significant digits. -0
    // reads "0"; not-a-number and the infinities read "NaN", "Inf" and "-Inf".
    static CString FormatValue(double dValue, BOOL bWhole = FALSE);
    // Whether the current value came as an integer (a tag of an integer type): then it shows in
    // full at any size. Kept while the shape runs, not saved.
    void SetWholeValue(BOOL bWhole) { m_bWholeValue = bWhole; }
    BOOL IsWholeValue() const { return m_bWholeValue; }
    // Whether what it shows is a bound value at run time: such a text stays inside the label,
    // however long it is.
    BOOL ShowsValue() const;

    void Serialize(CArchive& ar) override;
    void OnDrawFlat(CDC* pDC) override;
    void OnDraw3d(CDC* pDC) override { OnDrawFlat(pDC); }

private:
    BOOL m_bWholeValue = FALSE;
};
