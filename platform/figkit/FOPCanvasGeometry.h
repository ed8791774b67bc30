// The design canvas's handle sizes and the rectangle arithmetic its editing and its drawing share
// (FOPCanvasEdit.cpp, FOPCanvasDraw.cpp).
#pragma once

#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPHandle.h"

namespace fopcanvas
{
constexpr int kHandleHalf = 3;
constexpr int kRotateGap = 20;
constexpr int kAddiSize = FO_ADDI_SIZE;

inline CPoint CenterOf(const CRect& rc)
{
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The rectangle with the edges a resize handle moves taken to pt.
inline CRect ResizedRect(const CRect& rc, int nHandle, CPoint pt)
{
    CRect out = rc;
    switch (nHandle)
    {
    case FO_HANDLE_TOPLEFT:
        out.left = pt.x;
        out.top = pt.y;
        break;
    case FO_HANDLE_TOP:
        out.top = pt.y;
        break;
    case FO_HANDLE_TOPRIGHT:
        out.right = pt.x;
        out.top = pt.y;
        break;
    case FO_HANDLE_RIGHT:
        out.right = pt.x;
        break;
    case FO_HANDLE_BOTTOMRIGHT:
        out.right = pt.x;
        out.bottom = pt.y;
        break;
    case FO_HANDLE_BOTTOM:
        out.bottom = pt.y;
        break;
    case FO_HANDLE_BOTTOMLEFT:
        out.left = pt.x;
        out.bottom = pt.y;
        break;
    case FO_HANDLE_LEFT:
        out.left = pt.x;
        break;
    default:
        break;
    }
    out.NormalizeRect();
    return out;
}
} // namespace fopcanvas
