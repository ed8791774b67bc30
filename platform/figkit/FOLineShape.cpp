/*
 * Draws a polyline in the line colour with optional filled heads at either end. Each head is
 * computed from the end point and its neighbour and grows with the pen width through
 * GetArrowDrawSize; the stroke is shortened by each head's length so a wide pen does not poke out
 * past the tip. Hit testing measures the click's distance to each segment, and the bounding box
 * adds the heads' extent, which is why the arrow setters record the old box before changing.
 */
#include "figkit/FOLineShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(CFOLineShape, CFODrawShape, 0)

namespace
{
const int kLineShapeVersion = 1;

// Projects p onto ab with the parameter clamped to the segment, so a point beyond an end measures
// to that end. Example: a (0,0), b (10,0), p (15,3) gives t 1.5, clamped to 1, distance
// sqrt(25+9), about 5.83. A zero-length segment measures to a.
double SegmentDistance(const CPoint& p, const CPoint& a, const CPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double x = a.x + t * dx - p.x, y = a.y + t * dy - p.y;
    return std::sqrt(x * x + y * y);
}
} // namespace

CFOLineShape::CFOLineShape()
{
    SetType(FO_COMP_LINE);
    SetBrushType(0);
}

CFOLineShape::CFOLineShape(const CFOLineShape& src) : CFODrawShape(src)
{
    m_nStartArrow = src.m_nStartArrow;
    m_nEndArrow = src.m_nEndArrow;
    m_nArrowSize = src.m_nArrowSize;
}

CFOLineShape::~CFOLineShape() = default;

CFOLineShape& CFOLineShape::operator=(const CFOLineShape& src)
{
    CFODrawShape::operator=(src);
    m_nStartArrow = src.m_nStartArrow;
    m_nEndArrow = src.m_nEndArrow;
    m_nArrowSize = src.m_nArrowSize;
    return *this;
}

CFODrawShape* CFOLineShape::Copy() const
{
    return new CFOLineShape(*this);
}

void CFOLineShape::Create(CRect& rcPos, CString strCaption)
{
    // A line with no points yet takes the rectangle's diagonal; one that already has points is
    // left to the base Create.
    if (GetPointCount() == 0)
    {
        const POINT pts[2] = {{rcPos.left, rcPos.top}, {rcPos.right, rcPos.bottom}};
        SetPoints(pts, 2);
        SetObjectCaption(strCaption);
        UpdateComp();
        return;
    }
    CFODrawShape::Create(rcPos, strCaption);
    UpdateComp();
}

void CFOLineShape::Create(const POINT* points, int nCount)
{
    SetPoints(points, nCount);
    UpdateComp();
}

void CFOLineShape::Create(const CArray<CPoint, CPoint>* pPoints)
{
    if (!pPoints)
        return;
    Create(pPoints->GetData(), int(pPoints->GetSize()));
}

void CFOLineShape::Serialize(CArchive& ar)
{
    CFODrawShape::Serialize(ar);
    FOSerializeVersion(ar, kLineShapeVersion);
    if (ar.IsStoring())
    {
        ar << m_nStartArrow << m_nEndArrow << m_nArrowSize;
        return;
    }
    // Size defaults to 8 and goes through SetArrowSize, so a stored value is clamped to 1..200;
    // the arrow kinds are taken as read.
    int size = 8;
    ar >> m_nStartArrow >> m_nEndArrow >> size;
    SetArrowSize(size);
    UpdateComp();
}

void CFOLineShape::SetStartArrow(int nKind)
{
    if (nKind == m_nStartArrow)
        return;
    // Heads widen GetMaxRect, so the box before the change is passed to NotifyChanged to give it
    // the area the old heads covered.
    const CRect old = GetMaxRect();
    m_nStartArrow = nKind;
    NotifyChanged(&old);
}

void CFOLineShape::SetEndArrow(int nKind)
{
    if (nKind == m_nEndArrow)
        return;
    const CRect old = GetMaxRect();
    m_nEndArrow = nKind;
    NotifyChanged(&old);
}

void CFOLineShape::SetArrowSize(int nSize)
{
    // Clamped before the no-change check, so a value that clamps to the current size changes
    // nothing.
    nSize = std::clamp(nSize, 1, 200);
    if (nSize == m_nArrowSize)
        return;
    const CRect old = GetMaxRect();
    m_nArrowSize = nSize;
    NotifyChanged(&old);
}

int CFOLineShape::GetArrowDrawSize() const
{
    // Three pixels of length for each pixel of width: a triangle's base (half its length) and the
    // long head's (a third) stay wider than the line by at least the head's own size.
    return m_nArrowSize + 3 * (std::max(1, GetLineWidth()) - 1);
}

std::vector<CPoint> CFOLineShape::ArrowHead(const CPoint& tip, const CPoint& from, int nSize, int nKind)
{
    // The standard arrow is half as long again and narrower.
    const double length = nKind == FO_ARROW_STANDARD ? nSize * 1.5 : nSize;
    const double halfWidth = nKind == FO_ARROW_STANDARD ? nSize / 3.0 : nSize / 2.0;
    // Example: tip (100,0), from (0,0), size 8, triangle: direction (1,0), base middle (92,0),
    // corners (92,4) and (92,-4); the standard kind gives base (88,0) and half width 8/3. Any kind
    // other than standard takes the triangle proportions.
    const double dx = tip.x - from.x, dy = tip.y - from.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    // Coincident points give no direction, so no head.
    if (len <= 0)
        return {};
    const double ux = dx / len, uy = dy / len;
    const double bx = tip.x - ux * length, by = tip.y - uy * length;
    const double half = halfWidth;
    return {tip, CPoint(CFODrawHelper::RoundValue(bx - uy * half), CFODrawHelper::RoundValue(by + ux * half)),
            CPoint(CFODrawHelper::RoundValue(bx + uy * half), CFODrawHelper::RoundValue(by - ux * half))};
}

std::vector<CPoint> CFOLineShape::GetArrowHead(BOOL bStart) const
{
    const int n = GetPointCount();
    const int kind = bStart ? m_nStartArrow : m_nEndArrow;
    if (kind == FO_ARROW_NONE || n < 2)
        return {};
    return bStart ? ArrowHead(GetPoint(0), GetPoint(1), GetArrowDrawSize(), kind)
                  : ArrowHead(GetPoint(n - 1), GetPoint(n - 2), GetArrowDrawSize(), kind);
}

namespace
{
// Takes dCut off the front of a polyline; FALSE when nothing is left.
bool CutFront(std::vector<QPointF>& pts, double dCut)
{
    // Example: points (0,0), (3,0), (10,0) cut by 5: the first segment (3) is dropped leaving 2,
    // then the front moves to (5,0). A cut exactly equal to a segment drops that point and goes
    // on.
    while (pts.size() >= 2 && dCut > 0)
    {
        const QPointF d = pts[1] - pts[0];
        const double len = std::hypot(d.x(), d.y());
        if (len > dCut)
        {
            pts[0] += d * (dCut / len);
            return true;
        }
        dCut -= len;
        pts.erase(pts.begin());
    }
    return pts.size() >= 2;
}

// The distance from a head's tip to the middle of its base.
double HeadLength(const std::vector<CPoint>& head)
{
    if (head.size() != 3)
        return 0.0;
    // For a head from ArrowHead this is its length, 8 for an 8-pixel triangle.
    const double x = (head[1].x + head[2].x) / 2.0 - head[0].x, y = (head[1].y + head[2].y) / 2.0 - head[0].y;
    return std::hypot(x, y);
}
} // namespace

std::vector<CPoint> CFOLineShape::GetStrokePoints() const
{
    // Cuts work on floating points and are rounded once at the end, so they do not pile up
    // rounding.
    std::vector<QPointF> pts;
    for (int i = 0; i < GetPointCount(); ++i)
        pts.emplace_back(GetPoint(i).x, GetPoint(i).y);
    if (!CutFront(pts, HeadLength(GetArrowHead(TRUE))))
        return {};
    // Reversing lets the same front cut trim the end by the end head's length.
    std::reverse(pts.begin(), pts.end());
    if (!CutFront(pts, HeadLength(GetArrowHead(FALSE))))
        return {};
    std::reverse(pts.begin(), pts.end());
    std::vector<CPoint> out;
    for (const QPointF& p : pts)
        out.emplace_back(CFODrawHelper::RoundValue(p.x()), CFODrawHelper::RoundValue(p.y()));
    return out;
}

BOOL CFOLineShape::GetFieldValue(FO_VALUE& value, int nPropId) const
{
    switch (nPropId)
    {
    case FO_PROP_START_ARROW:
        value = FO_VALUE::MakeInt(m_nStartArrow);
        return TRUE;
    case FO_PROP_END_ARROW:
        value = FO_VALUE::MakeInt(m_nEndArrow);
        return TRUE;
    case FO_PROP_ARROW_SIZE:
        value = FO_VALUE::MakeInt(m_nArrowSize);
        return TRUE;
    default:
        return CFODrawShape::GetFieldValue(value, nPropId);
    }
}

BOOL CFOLineShape::PutFieldValue(int nPropId, const FO_VALUE& value)
{
    // Values arrive as doubles and are rounded; each case returns TRUE even when the setter
    // changes nothing, and the size is clamped by SetArrowSize.
    const auto number = [&value] { return CFODrawHelper::RoundValue(value.GetAsDouble()); };
    switch (nPropId)
    {
    case FO_PROP_START_ARROW:
        SetStartArrow(number());
        return TRUE;
    case FO_PROP_END_ARROW:
        SetEndArrow(number());
        return TRUE;
    case FO_PROP_ARROW_SIZE:
        SetArrowSize(number());
        return TRUE;
    default:
        return CFODrawShape::PutFieldValue(nPropId, value);
    }
}

BOOL CFOLineShape::PtInShape(CPoint point) const
{
    const CPoint own = CanvasToOwn(point);
    // Example: a 4-pixel stroke accepts clicks within 5 pixels of a segment; fewer than two points
    // never hit.
    const double tolerance = GetStrokeWidth() / 2.0 + 3.0;
    for (int i = 0; i + 1 < GetPointCount(); ++i)
        if (SegmentDistance(own, GetPoint(i), GetPoint(i + 1)) <= tolerance)
            return TRUE;
    return FALSE;
}

CRect CFOLineShape::GetMaxRect() const
{
    CRect rc = CFODrawShape::GetMaxRect();
    for (const BOOL start : {TRUE, FALSE})
    {
        const std::vector<CPoint> head = GetArrowHead(start);
        if (head.size() != 3)
            continue;
        // The head's own-coordinate box, grown from its tip over all three points, then mapped to
        // the canvas and merged into the base box.
        CRect own(head[0], head[0]);
        for (const CPoint& pt : head)
        {
            own.left = std::min(own.left, pt.x);
            own.top = std::min(own.top, pt.y);
            own.right = std::max(own.right, pt.x);
            own.bottom = std::max(own.bottom, pt.y);
        }
        // The fill's edge pixels.
        own.InflateRect(1, 1);
        const CRect drawn = GetOwnBoundOnCanvas(own);
        rc.UnionRect(&rc, &drawn);
    }
    return rc;
}

void CFOLineShape::GetPathSimplePolygon(FOPSimpleCompositePolygon& polygon) const
{
    FOPSimplePolygon p;
    // Only the line's points, converted to canvas coordinates; the heads are not part of the path.
    for (int i = 0; i < GetPointCount(); ++i)
        p.Add(OwnToCanvas(GetPoint(i)));
    polygon.Append(p);
}

void CFOLineShape::OnDrawFlat(CDC* pDC)
{
    if (!pDC || GetPointCount() < 2)
        return;
    // The stroke is empty when the heads leave no line between them; the heads are still drawn,
    // filled over the stroke's ends.
    const std::vector<CPoint> stroke = GetStrokePoints();
    if (!stroke.empty())
    {
        CPen pen;
        CPen* oldPen = SelectLinePen(pDC, pen);
        pDC->Polyline(stroke.data(), int(stroke.size()));
        pDC->SelectObject(oldPen);
    }
    for (const BOOL start : {TRUE, FALSE})
    {
        const std::vector<CPoint> head = GetArrowHead(start);
        if (head.size() == 3)
            CFODrawHelper::FillPoly(pDC, head.data(), 3, GetLineColor(), GetLineColor(), FO_BRUSH_SOLID);
    }
}

void CFOLineShape::OnDrawTrackCustom(CDC* pDC)
{
    // While tracking, only the track polyline is drawn, without heads.
    if (pDC && GetTrackPointCount() >= 2)
        pDC->Polyline(GetTrackPoints(), GetTrackPointCount());
}
