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
    // text value, else its current value as AfxFormatNumber writes it, else (no value yet) its text.
    CString GetDisplayText() const;
    // A current value that came as an integer (a tag of an integer type): its every digit, which
    // the double lacks past 2^53, shown in its place. Set after the value; a new value drops it.
    // Kept while the shape runs, not saved.
    void SetWholeText(const CString& strDigits) { SetAndNotify(m_strWhole, strDigits); }
    const CString& GetWholeText() const { return m_strWhole; }
    void SetCurrentValue(double dValue) override;
    // Whether what it shows is a bound value at run time: such a text stays inside the label,
    // however long it is.
    BOOL ShowsValue() const;

    void Serialize(CArchive& ar) override;
    void OnDrawFlat(CDC* pDC) override;
    void OnDraw3d(CDC* pDC) override { OnDrawFlat(pDC); }

private:
    CString m_strWhole;
};
