/*
 * Draws a label's caption over an optional fill and border, with an optional bullet mark before
 * it, and decides which text to show: the typed text, or a bound value at run time. OnDrawFlat
 * paints fill, border and bullet, then hands GetDisplayText and ShowsValue to DrawCaptionText.
 * m_strWhole holds exact digits for an integer value; SetCurrentValue clears it whenever the value
 * changes, so SetWholeText must be called after the value it belongs to.
 */
#include "figkit/FOPSimpleLabelShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawHelper.h"
#include "mfc/Dc.h"
#include "mfc/NumberText.h"

IMPLEMENT_SERIAL(CFOPSimpleLabelShape, CFODrawPortsShape, 0)

namespace
{
const int kSimpleLabelShapeVersion = 1;
}

// A new label has no fill and no pen, so only its text shows until those are set.
CFOPSimpleLabelShape::CFOPSimpleLabelShape()
{
    SetType(FO_COMP_SIMPLELABEL);
    SetBrushType(FO_BRUSH_NONE);
    SetPenStyle(FO_PEN_NONE);
}

CFOPSimpleLabelShape::CFOPSimpleLabelShape(const CFOPSimpleLabelShape& src)
    : CFODrawPortsShape(src), m_strWhole(src.m_strWhole)
{
}

CFOPSimpleLabelShape::~CFOPSimpleLabelShape() = default;

CFOPSimpleLabelShape& CFOPSimpleLabelShape::operator=(const CFOPSimpleLabelShape& src)
{
    CFODrawPortsShape::operator=(src);
    m_strWhole = src.m_strWhole;
    return *this;
}

CFODrawShape* CFOPSimpleLabelShape::Copy() const
{
    return new CFOPSimpleLabelShape(*this);
}

void CFOPSimpleLabelShape::Serialize(CArchive& ar)
{
    // Only the base data and the version mark are written; m_strWhole is not, so a loaded label
    // starts without digits.
    CFODrawPortsShape::Serialize(ar);
    FOSerializeVersion(ar, kSimpleLabelShapeVersion);
}

void CFOPSimpleLabelShape::OnDrawFlat(CDC* pDC)
{
    CFODrawPortsShape::OnDrawFlat(pDC);
    const CRect rc = GetOwnRect();
    // Fill and border both extend one pixel right and down, so they cover the same area.
    if (!IsTransparent())
        CFODrawHelper::FillRectangle(pDC, CRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1), GetBkColor(),
                                     GetPatternColor(), GetBrushType());
    if (!IsNullPen() && GetPenStyle() != FO_PEN_NONE)
    {
        CPen pen;
        CPen* oldPen = SelectLinePen(pDC, pen);
        // A null brush makes Rectangle draw only the outline, leaving the fill above intact.
        CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
    }
    // A text bullet goes before the text, in its own colour: a dot, or a square for the others.
    DWORD bullet = 0;
    // The bullet needs the property, a non-zero type and a rect wider than 16 px; otherwise the
    // text gets the whole rect.
    if (GetPropDWordValue(bullet, FO_PROP_BULLET_TYPE) && bullet != 0 && rc.Width() > 16)
    {
        COLORREF cr = GetFontColor();
        GetPropColorValue(cr, FO_PROP_BULLET_COLOR);
        const int y = rc.CenterPoint().y;
        // A 6x6 mark 3 px in, centred on the rect's middle: for top 10 and bottom 30 the centre is
        // 20 and the mark spans y 17 to 23.
        const CRect mark(rc.left + 3, y - 3, rc.left + 9, y + 3);
        if (bullet == 1)
        {
            CBrush brush(cr);
            CPen pen(PS_SOLID, 1, cr);
            CGdiObject* oldBrush = pDC->SelectObject(&brush);
            CPen* oldPen = pDC->SelectObject(&pen);
            pDC->Ellipse(&mark);
            pDC->SelectObject(oldPen);
            pDC->SelectObject(oldBrush);
        }
        else
            pDC->FillSolidRect(&mark, cr);
        // The text starts 12 px in, clear of the mark that ends at left+9.
        DrawCaptionText(pDC, CRect(rc.left + 12, rc.top, rc.right, rc.bottom), GetDisplayText(),
                        ShowsValue());
        return;
    }
    DrawCaptionText(pDC, rc, GetDisplayText(), ShowsValue());
}

BOOL CFOPSimpleLabelShape::ShowsValue() const
{
    // Unbound labels never show a value; a bound one does only under an owner model that is out of
    // design mode.
    if (GetKeyId3().IsEmpty())
        return FALSE;
    const CFODataModel* model = GetOwner() ? GetOwner()->GetOwnerModel() : nullptr;
    return model && !model->IsDesignMode();
}

CString CFOPSimpleLabelShape::GetDisplayText() const
{
    // The text an engineer typed names the label until a bound value comes: a label bound to a
    // tag or a variable is there to show that value.
    const BOOL bound = !GetKeyId3().IsEmpty();
    // Bound label "Temp": with value 12.5 and no digits it shows AfxFormatNumber(12.5); with
    // FO_NO_VALUE it shows "Temp".
    if (!GetLabelText().IsEmpty() && !bound)
        return GetLabelText();
    if (!GetCurrentTextValue().IsEmpty())
        return GetCurrentTextValue();
    const double value = GetCurrentValue();
    if (value == FO_NO_VALUE)
        return GetLabelText();
    return m_strWhole.IsEmpty() ? AfxFormatNumber(value) : m_strWhole;
}

void CFOPSimpleLabelShape::SetCurrentValue(double dValue)
{
    // The digits belong to the value they came with.
    if (dValue != GetCurrentValue())
        SetWholeText(CString());
    CFODrawPortsShape::SetCurrentValue(dValue);
}
