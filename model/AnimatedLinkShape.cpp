/*
 * Animates two kinds of shape on a timer: a link with a dot that moves along its polyline, and an
 * ellipse whose fill switches between two colours. Each shape owns a CXVKShapeTimer. SetParentWnd
 * passes the window to the timer. OnDrawFlat starts the timer on every paint while
 * XVKIsAnimationOn holds. OnTimer steps the shape only for its own timer id and passes any other
 * id to the base, and the destructor stops the timer. The link's dot lives only in a segment index
 * and a distance into that segment: Step changes them and painting only reads them through
 * CalcDotPoint.
 */
#include "model/AnimatedLinkShape.h"

#include "mfc/Dc.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CAnimatedLinkShape, CFOLinkShape, 0)
IMPLEMENT_SERIAL(CExtEllipseShape, CFOEllipseShape2, 0)

// CAnimatedLinkShape

CAnimatedLinkShape::CAnimatedLinkShape()
{
    SetType(622);
}

// Assignment copies only the base link, so a copy's dot starts at segment 0, distance 0, and the
// copy has its own timer.
CAnimatedLinkShape::CAnimatedLinkShape(const CAnimatedLinkShape& src) : CFOLinkShape()
{
    SetType(622);
    *this = src;
}

CAnimatedLinkShape::~CAnimatedLinkShape()
{
    // Stops the timer that DoStartTimer started for this shape.
    m_timer.Stop(this);
}

CAnimatedLinkShape& CAnimatedLinkShape::operator=(const CAnimatedLinkShape& src)
{
    CFOLinkShape::operator=(src);
    return *this;
}

CFODrawShape* CAnimatedLinkShape::Copy() const
{
    return new CAnimatedLinkShape(*this);
}

void CAnimatedLinkShape::Create(const POINT* points, int nCount, CFOPortShape* pFrom, CFOPortShape* pTo)
{
    CFOLinkShape::Create(points, nCount, pFrom, pTo);
}

void CAnimatedLinkShape::Create(const CArray<CPoint, CPoint>* pPoints, CFOPortShape* pFrom, CFOPortShape* pTo)
{
    CFOLinkShape::Create(pPoints, pFrom, pTo);
}

void CAnimatedLinkShape::RelayoutTrackPoints()
{
    CFOLinkShape::RelayoutTrackPoints();
}

void CAnimatedLinkShape::Step()
{
    // The dot moves here alone, so that a paint (any number of them) shows where it stands.
    const int count = GetPointCount();
    if (count < 2)
    {
        // With zero or one point there is no segment, so the dot resets and only the update runs.
        m_nSegment = 0;
        m_fDistance = 0.0f;
        UpdateControl();
        return;
    }
    // The point count may have dropped since the last step; an index that is negative or past the
    // last segment starts again at the first segment.
    if (m_nSegment >= count - 1 || m_nSegment < 0)
        m_nSegment = 0;
    // Each call moves the dot 3 units. A 10-unit segment holds the dot at 3, 6 and 9, and the
    // fourth call (12 ≥ 10) moves it on.
    m_fDistance += 3.0f;
    // Once the distance passes the segment the dot stands at its end, the next segment's start; a
    // leftover is dropped.
    if (m_fDistance >= SegmentLength(m_nSegment))
    {
        // With 4 points the segments are 0 to 2; after segment 2 the index wraps to 0, so the dot
        // starts again at the first point.
        m_nSegment = m_nSegment + 1 >= count - 1 ? 0 : m_nSegment + 1;
        m_fDistance = 0.0f;
    }
    UpdateControl();
}

float CAnimatedLinkShape::SegmentLength(int nSegment) const
{
    const CPoint p0 = GetPoint(nSegment);
    const CPoint p1 = GetPoint(nSegment + 1);
    // The length is computed in doubles, so large coordinate differences do not overflow int when
    // squared; for example, (0,0) to (3,4) gives 5.
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

CPoint CAnimatedLinkShape::CalcDotPoint() const
{
    const int count = GetPointCount();
    // A link of fewer than two points has no segment: the dot stays on its one point.
    if (count < 2)
        return count == 1 ? GetPoint(0) : CPoint(0, 0);
    // A link that lost points since the last step starts its dot again.
    const int segment = m_nSegment >= count - 1 || m_nSegment < 0 ? 0 : m_nSegment;
    // If the index was reset above, the stored distance belongs to another segment and is ignored.
    const float distance = segment == m_nSegment ? m_fDistance : 0.0f;
    const CPoint p0 = GetPoint(segment);
    const CPoint p1 = GetPoint(segment + 1);
    const float len = SegmentLength(segment);
    if (len <= distance)
        return p1;
    // Segments shorter than one unit, including zero-length ones, put the dot at the end point
    // instead of dividing by the length.
    if (len < 1.0f)
        return p1;
    // Linear interpolation, truncated toward zero: on (0,0)-(10,0) at distance 3, f is 0.3 and the
    // dot is at (3,0).
    const float f = distance / len;
    return CPoint(int(float(p0.x) + float(p1.x - p0.x) * f), int(float(p0.y) + float(p1.y - p0.y) * f));
}

CRect CAnimatedLinkShape::GetMaxRect() const
{
    CRect rc = CFOLinkShape::GetMaxRect();
    if (GetPointCount() == 0)
        return rc;
    // The dot is centred on the line anywhere from its first point to its last.
    CRect own(GetPoint(0), GetPoint(0));
    for (int i = 0; i < GetPointCount(); ++i)
    {
        const CPoint pt = GetPoint(i);
        own.left = std::min(own.left, pt.x);
        own.top = std::min(own.top, pt.y);
        own.right = std::max(own.right, pt.x);
        own.bottom = std::max(own.bottom, pt.y);
    }
    // The dot covers from 3 units before its point to 4 after it, so growing the box by kDotRadius
    // + 1 (5) holds it wherever it stands.
    own.InflateRect(kDotRadius + 1, kDotRadius + 1);
    const CRect dot = GetOwnBoundOnCanvas(own);
    rc.UnionRect(&rc, &dot);
    return rc;
}

void CAnimatedLinkShape::DrawDot(CDC* pDC)
{
    const CPoint dot = CalcDotPoint();
    // Ellipse excludes the right and bottom edges, so the box x-3..x+4 gives 7 pixels centred on
    // the dot point.
    const int x = int(double(dot.x) - 3.0), y = int(double(dot.y) - 3.0);
    CBrush brush(0x000000FF);
    CBrush* old = pDC->SelectObject(&brush);
    // A null pen leaves the dot with no outline, only the brush fill.
    CPen pen(PS_NULL, 0, COLORREF(0));
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Ellipse(x, y, x + 7, y + 7);
    // The old pen and brush are put back before the local GDI objects are destroyed at the end of
    // scope.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(old);
}

void CAnimatedLinkShape::OnDrawFlat(CDC* pDC)
{
    CFOLinkShape::OnDrawFlat(pDC);
    if (XVKIsAnimationOn(this))
        DoStartTimer();
    // The dot is drawn after the link so it lies on top of the line.
    DrawDot(pDC);
}

void CAnimatedLinkShape::DoAddCustProp()
{
    CFOLinkShape::DoAddCustProp();
    XVKAddAnimationProp(this, FALSE);
}

void CAnimatedLinkShape::SetParentWnd(CWnd* pWnd)
{
    m_timer.OnParentWnd(this, pWnd);
    CFOLinkShape::SetParentWnd(pWnd);
}

void CAnimatedLinkShape::OnTimer(int nTimerId)
{
    // Only this shape's own timer id moves the dot; every other id goes to the base.
    if (m_timer.IsMine(nTimerId))
        Step();
    else
        CFOLinkShape::OnTimer(nTimerId);
}

BOOL CAnimatedLinkShape::DoAnimate()
{
    Step();
    return TRUE;
}

void CAnimatedLinkShape::DoStartTimer()
{
    m_timer.Start(this, TIMER_PERIOD, TRUE);
}

// CExtEllipseShape

CExtEllipseShape::CExtEllipseShape()
{
    // The copy constructor repeats these defaults before it assigns, so both constructors start
    // from the same state.
    SetType(605);
    SetLineWidth(2);
    SetBkColor(BLINK_ON);
}

CExtEllipseShape::CExtEllipseShape(const CExtEllipseShape& src) : CFOEllipseShape2()
{
    // The copy gets the base ellipse from the assignment; its blink flag starts at 1 and its timer
    // is its own.
    SetType(605);
    SetLineWidth(2);
    SetBkColor(BLINK_ON);
    *this = src;
}

CExtEllipseShape::~CExtEllipseShape()
{
    m_timer.Stop(this);
}

CExtEllipseShape& CExtEllipseShape::operator=(const CExtEllipseShape& src)
{
    CFOEllipseShape2::operator=(src);
    return *this;
}

CFODrawShape* CExtEllipseShape::Copy() const
{
    return new CExtEllipseShape(*this);
}

void CExtEllipseShape::Blink()
{
    // Toggles between 1 and 0. Flag 1 takes BLINK_ON and 0 takes BLINK_OFF.
    m_nBlink = m_nBlink ? 0 : 1;
    SetBkColor(m_nBlink ? BLINK_ON : BLINK_OFF);
}

void CExtEllipseShape::OnDrawFlat(CDC* pDC)
{
    if (XVKIsAnimationOn(this))
        DoStartTimer();
    CFOEllipseShape2::OnDrawFlat(pDC);
}

void CExtEllipseShape::DoAddCustProp()
{
    CFOEllipseShape2::DoAddCustProp();
    XVKAddAnimationProp(this, FALSE);
}

void CExtEllipseShape::SetParentWnd(CWnd* pWnd)
{
    m_timer.OnParentWnd(this, pWnd);
    CFOEllipseShape2::SetParentWnd(pWnd);
}

void CExtEllipseShape::OnTimer(int nTimerId)
{
    if (!m_timer.IsMine(nTimerId))
    {
        CFOEllipseShape2::OnTimer(nTimerId);
        return;
    }
    // On its own tick the ellipse toggles and calls UpdateControl. DoAnimate toggles without that
    // call.
    Blink();
    UpdateControl();
}

BOOL CExtEllipseShape::DoAnimate()
{
    Blink();
    return TRUE;
}

void CExtEllipseShape::DoStartTimer()
{
    m_timer.Start(this, TIMER_PERIOD, TRUE);
}
