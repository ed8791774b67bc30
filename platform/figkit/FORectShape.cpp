/*
 * A rectangle shape built on the ports shape base. On creation it replaces the inherited ports
 * with four default ones, writes its own version number after the base's data, and draws an
 * optional fill, an outline and the caption. The 3D look draws the flat look and then adds a bevel
 * inside the line.
 */
#include "figkit/FORectShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FOPVisualProxy.h"
#include "mfc/Dc.h"

IMPLEMENT_SERIAL(CFORectShape, CFODrawPortsShape, 0)

namespace
{
const int kRectShapeVersion = 1;
}

CFORectShape::CFORectShape()
{
    SetType(FO_COMP_RECTANGLE);
}

CFORectShape::CFORectShape(const CFORectShape& src) : CFODrawPortsShape(src) {}

CFORectShape::~CFORectShape() = default;

CFORectShape& CFORectShape::operator=(const CFORectShape& src)
{
    CFODrawPortsShape::operator=(src);
    return *this;
}

CFODrawShape* CFORectShape::Copy() const
{
    return new CFORectShape(*this);
}

void CFORectShape::Create(CRect& rcPos, CString strCaption)
{
    CFODrawPortsShape::Create(rcPos, strCaption);
    // The inherited ports are removed first, so the shape ends up with exactly the four default
    // ports.
    RemoveAllPorts();
    FOGenerateDefaultPorts(this, {CPoint(500, 0), CPoint(1000, 500), CPoint(500, 1000), CPoint(0, 500)});
}

void CFORectShape::Serialize(CArchive& ar)
{
    CFODrawPortsShape::Serialize(ar);
    FOSerializeVersion(ar, kRectShapeVersion);
}

void CFORectShape::OnDrawFlat(CDC* pDC)
{
    CFODrawPortsShape::OnDrawFlat(pDC);
    const CRect rc = GetOwnRect();
    if (!IsTransparent())
        CFODrawHelper::FillRectangle(pDC, CRect(rc.left, rc.top, rc.right + 1, rc.bottom + 1), GetBkColor(),
                                     GetPatternColor(), GetBrushType());
    CPen pen;
    CPen* oldPen = SelectLinePen(pDC, pen);
    // A hollow brush makes Rectangle draw only the outline, leaving the fill just drawn, or the
    // background when the shape is transparent.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    // The old brush and pen go back before the local pen is destroyed, so the DC never holds a
    // deleted pen.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    DrawCaptionText(pDC, rc, GetObjectCaption());
}

void CFORectShape::OnDraw3d(CDC* pDC)
{
    OnDrawFlat(pDC);
    CRect rc = GetOwnRect();
    // The bevel sits inside the outline; a negative width counts as 0. Example: line width 2 on a
    // 100 by 50 rectangle leaves 96 by 46.
    const int inset = GetLineWidth() > 0 ? GetLineWidth() : 0;
    rc.DeflateRect(inset, inset);
    // A rectangle left 2 pixels or less in either direction gets no bevel.
    if (rc.Width() > 2 && rc.Height() > 2)
        pDC->Draw3dRect(&rc, RGB(255, 255, 255), RGB(128, 128, 128));
}
