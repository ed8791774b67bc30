// The canvas's design-mode picture: zoom, rulers and grid, and the drawing of the canvas with its
// grid, tracking outlines and selection handles.
#include "figkit/FOAction.h"
#include "figkit/FOClipboard.h"
#include "figkit/FOCompositeShape.h"
#include "figkit/FODataModel.h"
#include "figkit/FODrawShape.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPCanvasGeometry.h"
#include "figkit/FOPHandle.h"
#include "figkit/FOPolygonShape.h"
#include "figkit/FOPSimpleLabelShape.h"
#include "figkit/FOPVisualProxy.h"
#include "figkit/FOToolBoxPage.h"
#include "figkit/FOWndControlShape.h"
#include "mfc/Dc.h"
#include "mfc/Gdi.h"
#include "mfc/Menu.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace fopcanvas;

// --- Zoom, rulers, grid ------------------------------------------------------------------------------

void CFOPCanvasCore::SetZoomScale(double dScale)
{
    // The scale is held to 0.1–8.0, so ZoomIn at 8.0 asks for 10.0, is clamped back to 8.0, equals
    // the current scale and returns early without relaying or repainting.
    dScale = std::clamp(dScale, 0.1, 8.0);
    if (dScale == m_dZoomScale)
        return;
    m_dZoomScale = dScale;
    // The change hook, scroll bars, hosted windows and ruler refresh all run after m_dZoomScale is
    // stored, so each of them sees the new scale.
    DoZoomScaleChanging();
    UpdateScrollBarSize();
    PlaceHostedWindows();
    UpdateRulerMap();
    InvalidateCanvas();
}

void CFOPCanvasCore::ZoomIn()
{
    // ZoomIn and ZoomOut undo each other only when no clamp intervenes: 1.0 goes to 1.25 and back
    // to 1.0, but 7.0 goes to 8.75, is clamped to 8.0, and ZoomOut then gives 6.4.
    SetZoomScale(m_dZoomScale * 1.25);
}

void CFOPCanvasCore::ZoomOut()
{
    SetZoomScale(m_dZoomScale / 1.25);
}

void CFOPCanvasCore::ShowRulers(BOOL bShow)
{
    // An unchanged flag returns early; a real change re-places the hosted windows before the
    // canvas is repainted.
    if (m_bShowRulers == bShow)
        return;
    m_bShowRulers = bShow;
    PlaceHostedWindows();
    InvalidateCanvas();
}

void CFOPCanvasCore::UpdateRulerMap()
{
    // Rulers are drawn by OnDraw from the current zoom, so a repaint is all they need; with rulers
    // hidden there is nothing of theirs to refresh.
    if (m_bShowRulers)
        InvalidateCanvas();
}

void CFOPCanvasCore::ShowGrid(BOOL bShow)
{
    m_bShowGrid = bShow;
    InvalidateCanvas();
}

void CFOPCanvasCore::SetGridLineType(int nType)
{
    // DrawGrid draws nothing for FO_GRID_NONE and lines for FO_GRID_LINES; every other value gives
    // dots.
    m_nGridType = nType;
    InvalidateCanvas();
}

void CFOPCanvasCore::SetGridColor(COLORREF cr)
{
    m_crGrid = cr;
    InvalidateCanvas();
}

void CFOPCanvasCore::SetGridSpacing(double dx, double dy)
{
    // A spacing below 1 becomes 1, including zero, negative and NaN values, which fail the
    // comparison. This keeps the divisions in SnapToGrid and the stepping loops in DrawGrid from
    // dividing by zero or failing to advance.
    m_dGridX = dx >= 1.0 ? dx : 1.0;
    m_dGridY = dy >= 1.0 ? dy : 1.0;
    InvalidateCanvas();
}

CPoint CFOPCanvasCore::SnapToGrid(CPoint point) const
{
    // Without a model, or with grid snapping off in the model, the point comes back unchanged.
    if (!m_pModel || !m_pModel->IsSnapOn(FO_SNAP_GRID))
        return point;
    // Each coordinate rounds to the nearest multiple of its own spacing. With a spacing of 10,
    // (23, 47) becomes (20, 50); a half-way 25 rounds away from zero to 30, and -25 rounds to -30.
    return CPoint(int(std::lround(std::round(point.x / m_dGridX) * m_dGridX)),
                  int(std::lround(std::round(point.y / m_dGridY) * m_dGridY)));
}

// --- Drawing -----------------------------------------------------------------------------------------

void CFOPCanvasCore::DrawCanvasContents(CDC* pDC, const CRect& rcClip)
{
    // Without a model there is nothing to layer, so the clipped area is only filled white.
    if (!m_pModel)
    {
        pDC->FillSolidRect(&rcClip, RGB(255, 255, 255));
        return;
    }
    // The layers go background, grid, shapes, then page border, so the grid always lies under the
    // shapes.
    m_pModel->OnDrawBack(pDC, rcClip);
    if (m_pModel->IsDesignMode() && !m_bPrinting && m_bShowGrid && m_nGridType != FO_GRID_NONE)
        DrawGrid(pDC, rcClip);
    m_pModel->OnDrawShape(pDC, rcClip);
    if (m_pModel->IsDesignMode() && !m_bPrinting && m_pModel->IsBorderShow())
    {
        // The null brush makes Rectangle draw only the page outline, so the shapes inside stay
        // visible.
        const CRect page = m_pModel->GetPagePosition();
        CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
        CPen* old = pDC->SelectObject(&pen);
        CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
        pDC->Rectangle(&page);
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(old);
    }
}

void CFOPCanvasCore::OnDraw(CDC* pDC)
{
    if (!pDC)
        return;
    // Only the tracking outlines are drawn between SaveDC and RestoreDC, in the canvas mapping set
    // by PrepareCanvasDC. Snap lines, selection and rulers come after the restore; selection and
    // rulers convert to client coordinates themselves.
    const int saved = pDC->SaveDC();
    PrepareCanvasDC(pDC);
    CRect clip;
    pDC->GetClipBox(&clip);
    // A running screen's partial repaint is drawn piece by piece; the pieces do not overlap, so every
    // pixel is drawn as the whole region would draw it.
    std::vector<CRect> pieces;
    CRect bounds;
    // Pieces are used only outside design mode, and only when GetClipPieces returns true;
    // otherwise the whole clip box is drawn in one pass.
    if (m_pModel && !m_pModel->IsDesignMode() && CFODataModel::GetClipPieces(pDC, clip, pieces, bounds))
    {
        QPainter* painter = pDC->GetPainter();
        for (const CRect& piece : pieces)
        {
            // The painter save and restore around each piece make every IntersectClipRect narrow
            // the clip for that piece alone. Without them the disjoint pieces would intersect one
            // another down to an empty clip.
            painter->save();
            pDC->IntersectClipRect(&piece);
            DrawCanvasContents(pDC, piece);
            painter->restore();
        }
        pDC->IntersectClipRect(&bounds);
    }
    else
        DrawCanvasContents(pDC, clip);
    // Tracking outlines use canvas coordinates such as m_ptDown and m_ptLast, so they must be
    // drawn before RestoreDC drops the canvas mapping.
    if (m_pModel && m_pModel->IsDesignMode())
        DrawTracking(pDC);
    pDC->RestoreDC(saved);
    DrawSnapLines(pDC);
    if (m_pModel && m_pModel->IsDesignMode())
        DrawSelection(pDC);
    if (m_bShowRulers)
        DrawRulers(pDC);
}

void CFOPCanvasCore::DrawGrid(CDC* pDC, const CRect& rcClip)
{
    // The grid covers only the part of the page that lies inside the clip.
    CRect area = m_pModel->GetPagePosition();
    area.IntersectRect(&area, &rcClip);
    if (area.IsRectEmpty())
        return;
    // Too fine a grid at a small zoom would be a grey wash: thin it out.
    double gx = m_dGridX;
    double gy = m_dGridY;
    // The spacing doubles until it is at least 4 after scaling. A spacing of 1 at zoom 0.5 becomes
    // 8, which scales to 4.
    while (gx * m_dZoomScale < 4)
        gx *= 2;
    while (gy * m_dZoomScale < 4)
        gy *= 2;
    // The first line sits on the smallest multiple of the spacing at or beyond the area's edge, so
    // lines keep to the same multiples whatever the clip is; a left edge of 13 with spacing 8
    // starts at 16.
    const double x0 = std::ceil(area.left / gx) * gx;
    const double y0 = std::ceil(area.top / gy) * gy;
    if (m_nGridType == FO_GRID_LINES)
    {
        CPen pen(PS_DOT, 0, m_crGrid);
        CPen* old = pDC->SelectObject(&pen);
        for (double x = x0; x < area.right; x += gx)
        {
            pDC->MoveTo(int(x), area.top);
            pDC->LineTo(int(x), area.bottom);
        }
        for (double y = y0; y < area.bottom; y += gy)
        {
            pDC->MoveTo(area.left, int(y));
            pDC->LineTo(area.right, int(y));
        }
        pDC->SelectObject(old);
        return;
    }
    // With dots, a single pixel is set at each grid crossing inside the area.
    for (double y = y0; y < area.bottom; y += gy)
        for (double x = x0; x < area.right; x += gx)
            pDC->SetPixel(int(x), int(y), m_crGrid);
}

std::vector<CRect> CFOPCanvasCore::GetMoveTrackRects() const
{
    // Outlines are the selected shapes' rects shifted by the drag so far; a press at (10,10) with
    // the pointer now at (25,5) shifts each one by (15,-5).
    std::vector<CRect> rects;
    const CSize d(m_ptLast.x - m_ptDown.x, m_ptLast.y - m_ptDown.y);
    for (CFODrawShape* shape : m_listSelect)
    {
        // Shapes that refuse moving get no outline, matching the fact that they will not move.
        if (IsRefused(shape, FO_REFUSE_MOVE))
            continue;
        const auto* comp = dynamic_cast<const CFOCompositeShape*>(shape);
        // A composite with children is outlined child by child unless gfxData asks for simple
        // tracking. An empty composite falls through and is outlined by its own rect.
        if (comp && comp->GetCompCount() > 0 && !gfxData.m_bSimpleTrackComposite)
        {
            for (CFODrawShape* child : comp->GetCompList())
            {
                CRect rc = child->GetDrawRect();
                rc.OffsetRect(d);
                rects.push_back(rc);
            }
            continue;
        }
        CRect rc = shape->GetDrawRect();
        rc.OffsetRect(d);
        rects.push_back(rc);
    }
    return rects;
}

void CFOPCanvasCore::DrawTracking(CDC* pDC)
{
    // Plain selection and idle states draw no tracking outline, and the pen and brush are not
    // selected either.
    if (m_nAction == FO_TRACK_NONE || m_nAction == FO_TRACK_SELECT)
        return;
    CPen pen(PS_DOT, 0, RGB(0, 0, 255));
    CPen* old = pDC->SelectObject(&pen);
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    switch (m_nAction)
    {
    case FO_TRACK_RUBBERBAND:
    case FO_TRACK_CREATE:
    {
        // The rect runs from the press point to the pointer and is normalized, so dragging up or
        // left still gives a positive size.
        CRect rc(m_ptDown, m_ptLast);
        rc.NormalizeRect();
        pDC->Rectangle(&rc);
        if (m_nAction == FO_TRACK_CREATE)
            DrawTrackSize(pDC, rc);
        break;
    }
    case FO_TRACK_MOVE:
        for (CRect rc : GetMoveTrackRects())
            pDC->Rectangle(&rc);
        break;
    case FO_TRACK_RESIZE:
    {
        // The outline uses the rect as resized, even when a handle has crossed the opposite edge.
        // Only the size text uses the normalized rect, so its width and height are never negative.
        CRect rc = ResizedRect(m_rcTrackStart, m_nHandle, m_ptLast);
        pDC->Rectangle(&rc);
        rc.NormalizeRect();
        DrawTrackSize(pDC, rc);
        break;
    }
    case FO_TRACK_ROTATE:
    {
        // Rotation is shown as a line from the centre of the starting rect to the pointer.
        const CPoint c = CenterOf(m_rcTrackStart);
        pDC->MoveTo(c);
        pDC->LineTo(m_ptLast);
        break;
    }
    case FO_TRACK_POINT:
    case FO_TRACK_POLYDRAW:
    {
        std::vector<CPoint> points = GetPointTrackOutline();
        // In polygon drawing the outline is the points placed so far plus a rubber segment to the
        // pointer.
        if (m_nAction == FO_TRACK_POLYDRAW)
        {
            points = m_drawPoints;
            points.push_back(m_ptLast);
        }
        // Polyline needs two points, so a polygon with no point placed yet draws nothing.
        if (points.size() >= 2)
            pDC->Polyline(points.data(), int(points.size()));
        break;
    }
    case FO_TRACK_ANCHOR:
        if (m_pTrackShape)
        {
            const CRect rc = m_pTrackShape->GetDrawRect();
            // The anchor shows as a horizontal line across the shape's width at the anchor point's
            // height.
            const int y = m_pTrackShape->GetTrackAnchorPoint().y;
            pDC->MoveTo(rc.left, y);
            pDC->LineTo(rc.right, y);
        }
        break;
    default:
        break;
    }
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(old);
}

CString CFOPCanvasCore::GetTrackSizeText(const CRect& rc) const
{
    CFOPVisualProxy* proxy = CFOPVisualProxy::GetInstance();
    // Width and height are cast to UINT; DrawTrackSize only passes normalized rects, so neither is
    // negative. Each number is formatted by the visual proxy and the two are joined with " x ".
    return proxy->GetPixelSizeText(UINT(rc.Width())) + L" x " + proxy->GetPixelSizeText(UINT(rc.Height()));
}

void CFOPCanvasCore::DrawTrackSize(CDC* pDC, const CRect& rc)
{
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 255));
    // The text sits 4 units below the rect's bottom-left corner, with a transparent background so
    // it does not hide the shapes beneath it.
    pDC->TextOut(rc.left, rc.bottom + 4, GetTrackSizeText(rc));
}

void CFOPCanvasCore::DrawSelection(CDC* pDC)
{
    if (m_listSelect.IsEmpty())
        return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = pDC->SelectObject(&pen);
    CBrush fill(RGB(0, 160, 0));
    CBrush lockFill(RGB(160, 160, 160));
    CBrush rotateFill(RGB(255, 200, 0));
    CBrush segmentFill(RGB(255, 255, 255));
    CBrush black(RGB(0, 0, 0));
    CRect clip;
    pDC->GetClipBox(&clip);
    for (CFODrawShape* shape : m_listSelect)
    {
        // A shape is skipped when its client box, grown by 30 on every side, misses the clip; the
        // margin takes in handles drawn just outside the box.
        CRect box = CanvasToClient(shape->GetDrawRect());
        box.InflateRect(30, 30);
        CRect meet;
        if (!meet.IntersectRect(&box, &clip))
            continue;
        CFOPHandleList list;
        GetShapeHandles(shape, list);
        // These marks come in addition to whatever handles GetShapeHandles returned, which the
        // loop below still draws.
        if (!IsPointShape(shape) && IsProtectedFrom(shape, FO_REFUSE_RESIZE))
        {
            // No box handles to take: grey marks at the corners still show it selected.
            const CRect rc = CanvasToClient(shape->GetDrawRect(), FALSE);
            for (const CPoint& pt :
                 {rc.TopLeft(), CPoint(rc.right, rc.top), rc.BottomRight(), CPoint(rc.left, rc.bottom)})
            {
                // Each mark is 2*kHandleHalf+1 wide and centred on the corner; with kHandleHalf at
                // 3 it is 7 by 7.
                CRect mark(pt.x - kHandleHalf, pt.y - kHandleHalf, pt.x + kHandleHalf + 1,
                           pt.y + kHandleHalf + 1);
                pDC->FillRect(&mark, &lockFill);
                pDC->FrameRect(&mark, &black);
            }
        }
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CFOPHandle& h = list.GetAt(i);
            CPoint pt = CanvasToClient(CPoint(int(h.m_pt.x), int(h.m_pt.y)));
            // A rotate handle gets a stem kRotateGap long above its point and a circle on the end,
            // one unit larger on each side than a square handle.
            if (h.m_nKind == FO_HANDLE_ROTATE)
            {
                pDC->MoveTo(pt);
                pt.y -= kRotateGap;
                pDC->LineTo(pt);
                CBrush* oldBrush = pDC->SelectObject(&rotateFill);
                pDC->Ellipse(pt.x - kHandleHalf - 1, pt.y - kHandleHalf - 1, pt.x + kHandleHalf + 2,
                             pt.y + kHandleHalf + 2);
                pDC->SelectObject(oldBrush);
                continue;
            }
            // Every kind numbered at or above FO_HANDLE_SEGMENT is drawn this way, so segment
            // kinds must stay numbered after all the others.
            if (h.m_nKind >= FO_HANDLE_SEGMENT)
            {
                // The middle of a segment: a small round handle that pulls a bend out of it.
                CBrush* oldBrush = pDC->SelectObject(shape->IsLock() ? &lockFill : &segmentFill);
                pDC->Ellipse(pt.x - kHandleHalf + 1, pt.y - kHandleHalf + 1, pt.x + kHandleHalf,
                             pt.y + kHandleHalf);
                pDC->SelectObject(oldBrush);
                continue;
            }
            CRect rc(pt.x - kHandleHalf, pt.y - kHandleHalf, pt.x + kHandleHalf + 1, pt.y + kHandleHalf + 1);
            // A lock outranks the kind: handles of a locked shape are grey; otherwise anchor
            // handles take the rotate colour and all the rest are green.
            pDC->FillRect(&rc, shape->IsLock() ? &lockFill
                                               : (h.m_nKind == FO_HANDLE_ANCHOR ? &rotateFill : &fill));
            pDC->FrameRect(&rc, &black);
        }
    }
    // The extra handle items are drawn once, after every shape's handles.
    DrawSelectHandleItems(pDC);
    pDC->SelectObject(old);
}

void CFOPCanvasCore::DrawRulers(CDC* pDC)
{
    CRect client;
    m_pCanvasWnd->GetClientRect(&client);
    const COLORREF back = RGB(236, 236, 236);
    // The rulers are two FO_RULER_SIZE bands along the top and left of the client area, drawn in
    // client coordinates.
    pDC->FillSolidRect(CRect(0, 0, client.right, FO_RULER_SIZE), back);
    pDC->FillSolidRect(CRect(0, 0, FO_RULER_SIZE, client.bottom), back);
    CPen pen(PS_SOLID, 1, RGB(96, 96, 96));
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(0, FO_RULER_SIZE - 1);
    pDC->LineTo(client.right, FO_RULER_SIZE - 1);
    pDC->MoveTo(FO_RULER_SIZE - 1, 0);
    pDC->LineTo(FO_RULER_SIZE - 1, client.bottom);
    // A tick per ruler unit, a longer one every five, a number every ten (thinned out when small).
    double unit = m_nRulerUnit;
    // Ticks are thinned the same way as the grid: the unit doubles until it is at least 4 after
    // scaling.
    while (unit * m_dZoomScale < 4)
        unit *= 2;
    // The canvas span shown runs from the rulers' inner corner to the client's bottom-right.
    const CPoint first = ClientToCanvas(CPoint(FO_RULER_SIZE, FO_RULER_SIZE));
    const CPoint last = ClientToCanvas(client.BottomRight());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(64, 64, 64));
    CFont font;
    font.CreatePointFont(60, L"Sans");
    CFont* oldFont = pDC->SelectObject(&font);
    // n counts units from canvas zero, so long ticks always fall on multiples of ten units
    // whatever the scroll position. A negative n also gives a zero remainder at multiples of 5 and
    // 10. With a unit of 10 there is a label every 100 and a medium tick at the 50s.
    for (long n = long(std::floor(first.x / unit)); n * unit <= last.x; ++n)
    {
        const int x = CanvasToClient(CPoint(int(n * unit), 0)).x;
        // Ticks that would land under the other band or the corner are skipped.
        if (x < FO_RULER_SIZE)
            continue;
        const int len = n % 10 == 0 ? 10 : (n % 5 == 0 ? 6 : 3);
        pDC->MoveTo(x, FO_RULER_SIZE - 1 - len);
        pDC->LineTo(x, FO_RULER_SIZE - 1);
        if (n % 10 == 0)
        {
            CString text;
            text.Format(L"%ld", long(n * unit));
            pDC->TextOut(x + 2, 1, text);
        }
    }
    for (long n = long(std::floor(first.y / unit)); n * unit <= last.y; ++n)
    {
        const int y = CanvasToClient(CPoint(0, int(n * unit))).y;
        if (y < FO_RULER_SIZE)
            continue;
        const int len = n % 10 == 0 ? 10 : (n % 5 == 0 ? 6 : 3);
        pDC->MoveTo(FO_RULER_SIZE - 1 - len, y);
        pDC->LineTo(FO_RULER_SIZE - 1, y);
        if (n % 10 == 0)
        {
            CString text;
            text.Format(L"%ld", long(n * unit));
            pDC->TextOut(1, y + 1, text);
        }
    }
    pDC->SelectObject(oldFont);
    // The corner square is painted last, over the place where the two border lines cross.
    pDC->FillSolidRect(CRect(0, 0, FO_RULER_SIZE, FO_RULER_SIZE), back);
    pDC->SelectObject(old);
}

CRect CFOPCanvasCore::GetSelectHandleItemRect(int i) const
{
    CFODrawShape* first = m_listSelect.GetHead();
    // Items are placed from the selection's head shape, so an index out of range or a null head
    // gives an empty rect.
    if (!first || i < 0 || i >= int(m_addiItems.size()))
        return CRect();
    const CRect box = CanvasToClient(first->GetDrawRect());
    // Items stack in a column 8 units to the right of the head's box, with a 3-unit gap between
    // them; with a kAddiSize of 16, item 2 starts 38 below the box top.
    const int top = box.top + i * (kAddiSize + 3);
    return CRect(box.right + 8, top, box.right + 8 + kAddiSize, top + kAddiSize);
}

void CFOPCanvasCore::InvalidateSelection()
{
    // The item column lies outside the shapes' boxes, so invalidating the shapes alone would leave
    // stale items on screen; the items are invalidated only when the window has a handle.
    for (CFODrawShape* shape : m_listSelect)
        InvalidateShape(shape);
    if (m_pCanvasWnd->GetSafeHwnd())
        for (int i = 0; i < int(m_addiItems.size()); ++i)
        {
            CRect rc = GetSelectHandleItemRect(i);
            m_pCanvasWnd->InvalidateRect(&rc, FALSE);
        }
}
