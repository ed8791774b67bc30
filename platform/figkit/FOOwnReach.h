// Where a shape's own-coordinate drawing lands on the canvas. A turned shape draws in its own
// coordinates through the DC's world transform, so what it paints inside an own rectangle lands
// inside that rectangle's turned corners: their box is what a redraw of the shape must cover.
#pragma once

#include "figkit/FODrawShape.h"

#include <algorithm>

// The canvas box of an own-coordinate rectangle of the shape, turned with it; one pixel wider on
// every side for the rounding of the turn.
inline CRect FOOwnRectOnCanvas(const CFODrawShape& shape, const CRect& rcOwn)
{
    CRect own = rcOwn;
    own.NormalizeRect();
    if (!shape.GetMatrixData())
        return own;
    const CPoint corners[4] = {
        shape.OwnToCanvas(CPoint(own.left, own.top)), shape.OwnToCanvas(CPoint(own.right, own.top)),
        shape.OwnToCanvas(CPoint(own.right, own.bottom)), shape.OwnToCanvas(CPoint(own.left, own.bottom))};
    CRect box(corners[0], corners[0]);
    for (const CPoint& pt : corners)
    {
        box.left = std::min(box.left, pt.x);
        box.top = std::min(box.top, pt.y);
        box.right = std::max(box.right, pt.x);
        box.bottom = std::max(box.bottom, pt.y);
    }
    box.InflateRect(1, 1);
    return box;
}
