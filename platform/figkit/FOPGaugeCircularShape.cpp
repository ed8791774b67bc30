/*
 * Builds the round gauge on the shared gauge base. Its factory hooks supply an elliptical scale, a
 * knob indicator and a number read-out, which the base creates on first use. The dial is an
 * ellipse filled in the shape's colours and outlined with its line pen, inside the largest square
 * centred in the shape's box. The base paints this face before the scale, indicator and read-out,
 * so the face lies underneath them.
 */
#include "figkit/FOPGaugeCircularShape.h"

#include "figkit/FODrawHelper.h"
#include "mfc/Dc.h"

#include <algorithm>

IMPLEMENT_SERIAL(CFOPGaugeCircularShape, CFOPGaugeShapeBase, 0)

CFOPGaugeCircularShape::CFOPGaugeCircularShape()
{
    SetType(FO_COMP_GAUGE_CIRCULAR);
}

CFOPGaugeCircularShape::CFOPGaugeCircularShape(const CFOPGaugeCircularShape& src) : CFOPGaugeShapeBase(src) {}

CFOPGaugeCircularShape::~CFOPGaugeCircularShape() = default;

CFOPGaugeCircularShape& CFOPGaugeCircularShape::operator=(const CFOPGaugeCircularShape& src)
{
    CFOPGaugeShapeBase::operator=(src);
    return *this;
}

CFODrawShape* CFOPGaugeCircularShape::Copy() const
{
    return new CFOPGaugeCircularShape(*this);
}

CFOPMeterScale* CFOPGaugeCircularShape::GenMeterScale()
{
    return new CFOPMeterEllipticalScale;
}

CFOPIndicator* CFOPGaugeCircularShape::GenIndicator()
{
    return new CFOPIndicatorKnob;
}

CFOPIndicator* CFOPGaugeCircularShape::GenNumber()
{
    return new CFOPIndicatorNumber;
}

CRect CFOPGaugeCircularShape::GetMeterBounds() const
{
    const CRect rc = GetOwnBox();
    // The side is the shorter box edge, halved with truncation; e.g. a 100 by 60 box gives a 60 by
    // 60 square on the box's centre, and an odd 61 gives 60.
    const int size = std::min(rc.Width(), rc.Height());
    const CPoint c = rc.CenterPoint();
    return CRect(c.x - size / 2, c.y - size / 2, c.x + size / 2, c.y + size / 2);
}

void CFOPGaugeCircularShape::DrawFace(CDC* pDC)
{
    const CRect dial = GetMeterBounds();
    // A dial under 4 pixels wide draws nothing.
    if (dial.Width() < 4)
        return;
    CFODrawHelper::FillEllipse(pDC, dial, GetBkColor(), GetPatternColor(), GetBrushType());
    CPen pen;
    CPen* oldPen = SelectLinePen(pDC, pen);
    // The null brush keeps the outline from painting over the fill just drawn.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(&dial);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}
