/*
 * Draws a shape's caption as one line, optionally over a filled polygon, turned about the box
 * centre by m_nInitRotate in tenths of a degree, and widens the box to fit the caption. Measuring
 * and drawing both use the font MakeFont builds from the shape's font properties. The rotation is
 * saved after the base shape's data, behind a version mark.
 */
#include "figkit/FOStaticShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOMatrix.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

IMPLEMENT_SERIAL(CFOStaticShape, CFODrawPortsShape, 0)

namespace
{
const int kStaticShapeVersion = 1;
}

CFOStaticShape::CFOStaticShape()
{
    // With no brush and a null pen, a new shape shows only its caption.
    SetType(FO_COMP_STATIC);
    SetBrushType(FO_BRUSH_NONE);
    SetNullPen(TRUE);
}

CFOStaticShape::CFOStaticShape(const CFOStaticShape& src) : CFODrawPortsShape(src)
{
    m_nInitRotate = src.m_nInitRotate;
}

CFOStaticShape::~CFOStaticShape() = default;

CFOStaticShape& CFOStaticShape::operator=(const CFOStaticShape& src)
{
    CFODrawPortsShape::operator=(src);
    m_nInitRotate = src.m_nInitRotate;
    return *this;
}

CFODrawShape* CFOStaticShape::Copy() const
{
    return new CFOStaticShape(*this);
}

void CFOStaticShape::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    // The version mark sits between the base data and the rotation, so reading has to follow the
    // same order as writing.
    FOSerializeVersion(ar, kStaticShapeVersion);
    if (ar.IsStoring())
        ar << m_nInitRotate;
    else
        ar >> m_nInitRotate;
}

void CFOStaticShape::MakeFont(CFont& font) const
{
    CFont base;
    // The size is clamped to 1 to 500 points before being turned into tenths (0 becomes 10
    // tenths); an empty face name is passed as null rather than as an empty string.
    base.CreatePointFont(std::clamp(GetPointSize(), 1, 500) * 10,
                         GetFaceName().IsEmpty() ? nullptr : GetFaceName().GetString());
    LOGFONT lf;
    base.GetLogFont(&lf);
    // A weight of zero or below becomes 400.
    lf.lfWeight = GetWeight() > 0 ? GetWeight() : 400;
    lf.lfItalic = GetItalic() ? 1 : 0;
    lf.lfUnderline = GetUnderline() ? 1 : 0;
    lf.lfStrikeOut = GetStrikeout() ? 1 : 0;
    font.CreateFontIndirect(&lf);
}

CSize CFOStaticShape::GetTextSize(CDC* pDC, const CRect& rc) const
{
    // Without a painter-backed DC, a 1×1 image DC is used, so the text can be measured with no
    // window to draw in.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CImageDC scratchDC(scratch);
    CDC* dc = pDC && pDC->GetPainter() ? pDC : &scratchDC;
    CFont font;
    MakeFont(font);
    CFont* old = dc->SelectObject(&font);
    CRect calc = rc;
    // An empty caption is measured as one space, so the size keeps the height of a line.
    const CString text = GetObjectCaption().IsEmpty() ? CString(L" ") : GetObjectCaption();
    dc->DrawText(text, &calc, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    dc->SelectObject(old);
    return CSize(calc.Width(), calc.Height());
}

void CFOStaticShape::AdjustTextBoxSize(int)
{
    const CRect rc = GetSnapRect();
    // In a 100000-wide box, word breaking hardly ever splits a line; the box only grows, and its
    // height stays as it was.
    const CSize size = GetTextSize(nullptr, CRect(rc.left, rc.top, rc.left + 100000, rc.top + 100000));
    if (size.cx > rc.Width())
        PositionShape(CRect(rc.left, rc.top, rc.left + size.cx, rc.bottom));
}

int CFOStaticShape::GetDefaultTextAlignment(int) const
{
    return 0;
}

void CFOStaticShape::OnDrawFlat(CDC* pDC)
{
    CFODrawPortsShape::OnDrawFlat(pDC);
    const CRect rc = GetOwnRect();
    const int n = GetPointCount();
    // A fill needs a brush and at least three points.
    if (GetBrushType() != FO_BRUSH_NONE && n >= 3)
        FillPoly(pDC, GetPoints(), n, GetBkColor(), GetPatternColor(), GetBrushType());
    const CString& text = GetObjectCaption();
    if (text.IsEmpty() || !pDC)
        return;
    QPainter* painter = pDC->GetPainter();
    const int saved = pDC->SaveDC();
    // 3600 tenths make a full turn, so 0, 3600 and 7200 draw unturned; translating to the centre
    // and back turns the text about it.
    if (painter && m_nInitRotate % 3600 != 0)
    {
        const QPointF c(rc.CenterPoint().x, rc.CenterPoint().y);
        painter->translate(c);
        painter->rotate(m_nInitRotate / 10.0);
        painter->translate(-c);
    }
    CFont font;
    MakeFont(font);
    CFont* old = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetFontColor());
    CRect box = rc;
    const UINT align = GetTextAlignFlags();
    // DT_NOCLIP lets a caption longer than the box draw past it.
    pDC->DrawText(text, &box, align | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    // Where the line reached, turned with it, so that the reach covers a text longer than the box.
    const CSize size = pDC->GetTextExtent(text);
    // The reach follows the alignment flags: in a box from 100 to 200 with a 40-wide text,
    // centring gives left = 150 - 20 = 130.
    int left = rc.left, top = rc.top;
    if (align & DT_CENTER)
        left = rc.CenterPoint().x - size.cx / 2;
    else if (align & DT_RIGHT)
        left = rc.right - size.cx;
    if (align & DT_VCENTER)
        top = rc.CenterPoint().y - size.cy / 2;
    else if (align & DT_BOTTOM)
        top = rc.bottom - size.cy;
    CRect drawn(left, top, left + size.cx + 1, top + size.cy);
    // Unlike the painter turn above, this check does not ask for a painter.
    if (m_nInitRotate % 3600 != 0)
    {
        const CFOMatrix turn =
            CFOMatrix::Rotation(m_nInitRotate / 10.0, rc.CenterPoint().x, rc.CenterPoint().y);
        const CPoint corners[] = {drawn.TopLeft(), CPoint(drawn.right, drawn.top), drawn.BottomRight(),
                                  CPoint(drawn.left, drawn.bottom)};
        CRect turned;
        // Each turned corner is padded into a 2×2 rect and added to the union, the first one
        // starting it, so the result bounds the turned text.
        for (const CPoint& corner : corners)
        {
            const CPoint pt = turn.ChangeValue(corner);
            const CRect one(pt.x - 1, pt.y - 1, pt.x + 1, pt.y + 1);
            if (turned.IsRectEmpty())
                turned = one;
            else
                turned.UnionRect(&turned, &one);
        }
        drawn = turned;
    }
    NoteTextExtent(rc, drawn, text);
    pDC->SelectObject(old);
    pDC->RestoreDC(saved);
}
