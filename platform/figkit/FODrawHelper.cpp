/*
 * Turns the shapes' drawing settings into painting: brush types become Qt fills over a path, pen
 * styles map to GDI styles, and stroke bounds, angles, rounding and scaled division are worked out
 * for the shape code. FillPoly, FillRectangle and FillEllipse each build a QPainterPath and hand
 * it to FillPath. FillPath tries the two-colour brushes of FillSpecial first, then solid, hatch
 * and the plain gradients. FillPath paints through the DC's QPainter and draws nothing when there
 * is none. Two free functions split a string by a separator and join one back.
 */
#include "figkit/FODrawHelper.h"

#include "mfc/Dc.h"
#include "mfc/SysColor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. NaN has no nearest integer and gives 0.
// Results past the int range, infinities included, are clamped instead of cast, since casting an
// out-of-range double to int is undefined.
int CFODrawHelper::RoundValue(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

// The open polyline becomes a path, and QPainterPathStroker outlines it with the pen's width, caps
// and joins, so the bound includes mitre spikes and square caps.
CRect CFODrawHelper::GetPolylineStrokeRect(const POINT* points, int nCount, const CPen& pen)
{
    const QPen qpen = pen.ToQPen();
    if (!points || nCount < 2 || qpen.style() == Qt::NoPen)
        return CRect();
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (int i = 1; i < nCount; ++i)
        path.lineTo(points[i].x, points[i].y);
    QPainterPathStroker stroker(qpen);
    // A hairline covers the pixels its points fall in; dashes only leave gaps in the solid stroke.
    stroker.setWidth(std::max(1.0, qpen.widthF()));
    stroker.setDashPattern(Qt::SolidLine);
    // Example: a stroke box from 10.5 to 20.2 in x gives left 10 - 1 = 9 and right 21 + 1 = 22.
    const QRectF box = stroker.createStroke(path).boundingRect();
    // A pixel is drawn when its centre falls inside: a pixel round the box holds every one.
    return CRect(int(std::floor(box.left())) - 1, int(std::floor(box.top())) - 1,
                 int(std::ceil(box.right())) + 1, int(std::ceil(box.bottom())) + 1);
}

// Each table entry is compared with the whole string in order, so only an exact match counts:
// "BMP" or ".bmp" finds nothing and returns 0.
int CFODrawHelper::FindType(const CString& strExt)
{
    static const struct
    {
        const wchar_t* ext;
        int type;
    } types[] = {{L"bmp", 1}, {L"jpg", 2}, {L"jpeg", 2}, {L"gif", 3}, {L"png", 4},
                 {L"ico", 5}, {L"tif", 6}, {L"tiff", 6}, {L"wmf", 7}, {L"emf", 7}};
    for (const auto& t : types)
        if (strExt == t.ext)
            return t.type;
    return 0;
}

// FO_PEN_SOLID and any value outside the table, negative or too large, fall to PS_SOLID; only
// FO_PEN_NONE gives PS_NULL.
int CFODrawHelper::PenStyleToGdi(int nPenStyle)
{
    switch (nPenStyle)
    {
    case FO_PEN_NONE:
        return PS_NULL;
    case FO_PEN_DASH:
        return PS_DASH;
    case FO_PEN_DOT:
        return PS_DOT;
    case FO_PEN_DASHDOT:
        return PS_DASHDOT;
    case FO_PEN_DASHDOTDOT:
        return PS_DASHDOTDOT;
    default:
        return PS_SOLID;
    }
}

namespace
{
// The brushes 34, 42 to 61 and 68: true when nBrushType is one of them.
bool FillSpecial(QPainter* painter, const QPainterPath& path, const QColor& bk, const QColor& pattern,
                 int nBrushType)
{
    // Gradient end points and radii come from the path's bounding box, so every gradient spans the
    // outline's own extent.
    const QRectF box = path.boundingRect();
    if (nBrushType == FO_BRUSH_PATTERN)
    {
        // The background goes down first, so the gaps in the pattern brush show the background
        // colour rather than what lay beneath.
        painter->fillPath(path, bk);
        painter->fillPath(path, QBrush(pattern, Qt::CrossPattern));
        return true;
    }
    if (nBrushType == FO_BRUSH_TEXTURE)
    {
        painter->fillPath(path, bk);
        painter->fillPath(path, QBrush(pattern, Qt::Dense4Pattern));
        return true;
    }
    // Any other type reports false, so that FillPath goes on to its own brush types.
    if (nBrushType < FO_BRUSH_GRADIENT2_FIRST || nBrushType > FO_BRUSH_GRADIENT2_LAST)
        return false;
    const QPointF tl = box.topLeft(), tr = box.topRight(), bl = box.bottomLeft(), br = box.bottomRight();
    const QPointF c = box.center();
    // Each linear gradient runs from the pattern colour at its start to the background colour at
    // its end. A mirrored one repeats reflected beyond its end points, so a gradient starting at
    // the centre gives a band symmetric about the centre line.
    auto linear = [&](QPointF from, QPointF to, bool mirrored)
    {
        QLinearGradient g(from, to);
        g.setColorAt(0, pattern);
        g.setColorAt(1, bk);
        if (mirrored)
            g.setSpread(QGradient::ReflectSpread);
        painter->fillPath(path, g);
    };
    auto radial = [&](QPointF centre, double radius)
    {
        // The radius is kept at least 1, so a box of no size still gives a usable gradient.
        QRadialGradient g(centre, std::max(1.0, radius));
        g.setColorAt(0, pattern);
        g.setColorAt(1, bk);
        painter->fillPath(path, g);
    };
    // diag reaches from a corner to the opposite one, so a gradient centred on a corner spans the
    // whole box. half is half the longer side. Example: a 30 by 40 box gives diag 50 and half 20.
    const double diag = std::hypot(box.width(), box.height());
    const double half = std::max(box.width(), box.height()) / 2;
    switch (nBrushType)
    {
    case 42: // bottom to top
        linear(bl, tl, false);
        break;
    case 43: // top to bottom
        linear(tl, bl, false);
        break;
    case 44: // left to right
        linear(tl, tr, false);
        break;
    case 45: // right to left
        linear(tr, tl, false);
        break;
    case 46: // from the middle, vertically
        linear(QPointF(c.x(), c.y()), QPointF(c.x(), box.bottom()), true);
        break;
    case 47: // corner to corner
        linear(tl, br, false);
        break;
    case 48:
        linear(tr, bl, false);
        break;
    case 49: // from the middle, horizontally
        linear(QPointF(c.x(), c.y()), QPointF(box.right(), c.y()), true);
        break;
    case 50:
    case 58: // from the top-left corner
        radial(tl, diag);
        break;
    case 51: // from the top-right corner
        radial(tr, diag);
        break;
    case 52: // from the bottom-right corner
        radial(br, diag);
        break;
    case 53: // from the bottom-left corner
        radial(bl, diag);
        break;
    case 59:
        radial(bl, diag);
        break;
    case 60:
        radial(br, diag);
        break;
    case 54:
    case 55:
        radial(c, half * 2);
        break;
    default: // 56, 57, 61: from the centre
        radial(c, half);
        break;
    }
    return true;
}
} // namespace

void CFODrawHelper::FillPath(CDC* pDC, const QPainterPath& path, COLORREF crBk, COLORREF crPattern,
                             int nBrushType)
{
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    // Zero and negative brush types fill nothing, as does a DC without a painter.
    if (!painter || nBrushType <= FO_BRUSH_NONE)
        return;
    // The special types must be tried first: 34 and 42 to 68 lie above FO_BRUSH_GRADIENT_FIRST and
    // would otherwise be painted as plain gradients below.
    if (FillSpecial(painter, path, AfxColorFromRef(crBk), AfxColorFromRef(crPattern), nBrushType))
        return;
    if (nBrushType == FO_BRUSH_SOLID)
    {
        painter->fillPath(path, AfxColorFromRef(crBk));
        return;
    }
    if (nBrushType <= FO_BRUSH_HATCH_LAST)
    {
        static const Qt::BrushStyle hatch[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                               Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        painter->fillPath(path, AfxColorFromRef(crBk));
        // Types 2 to 7 index the table from FO_BRUSH_HATCH_FIRST: type 2 gives HorPattern, type 7
        // DiagCrossPattern, over the background filled just before.
        painter->fillPath(path, QBrush(AfxColorFromRef(crPattern), hatch[nBrushType - FO_BRUSH_HATCH_FIRST]));
        return;
    }
    const QRectF box = path.boundingRect();
    const QColor from = AfxColorFromRef(crBk);
    const QColor to = AfxColorFromRef(crPattern);
    // Every remaining type from 8 up picks its gradient by (type - 8) % 4, here from background to
    // pattern colour. Example: 8 gives 0, top to bottom; 13 gives 1, left to right; 30 gives 2,
    // corner to corner; 11 gives 3, radial.
    switch ((nBrushType - FO_BRUSH_GRADIENT_FIRST) % 4)
    {
    case 0:
    {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        painter->fillPath(path, g);
        break;
    }
    case 1:
    {
        QLinearGradient g(box.topLeft(), box.topRight());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        painter->fillPath(path, g);
        break;
    }
    case 2:
    {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        painter->fillPath(path, g);
        break;
    }
    default:
    {
        // Radial from the centre to half the longer side, at least 1.
        QRadialGradient g(box.center(), std::max(1.0, std::max(box.width(), box.height()) / 2));
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        painter->fillPath(path, g);
        break;
    }
    }
}

void CFODrawHelper::FillPoly(CDC* pDC, const POINT* points, int count, COLORREF crBk, COLORREF crPattern,
                             int nBrushType)
{
    // Fewer than three points enclose no area and fill nothing.
    if (!points || count < 3)
        return;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    QPainterPath path;
    // With the odd-even rule a self-crossing outline leaves alternate regions unfilled.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(poly);
    path.closeSubpath();
    FillPath(pDC, path, crBk, crPattern, nBrushType);
}

// Corners may come in either order: both branches put the smaller coordinates first, so a
// rectangle given right to left fills the same area.
void CFODrawHelper::FillRectangle(CDC* pDC, const RECT& rc, COLORREF crBk, COLORREF crPattern, int nBrushType)
{
    if (nBrushType == FO_BRUSH_SOLID && pDC)
    {
        // The DC fills whole pixels directly where it can, with the pixels of the path below.
        CBrush brush(crBk);
        const RECT box = {std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                          std::max(rc.left, rc.right), std::max(rc.top, rc.bottom)};
        pDC->FillRect(&box, &brush);
        return;
    }
    // Other brush types, and a solid one without a DC, go through FillPath, which returns at once
    // when there is no painter.
    QPainterPath path;
    path.addRect(QRectF(std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                        std::abs(rc.right - rc.left), std::abs(rc.bottom - rc.top)));
    FillPath(pDC, path, crBk, crPattern, nBrushType);
}

// Width and height are one less than the rectangle's and never below zero. Example: rc 0,0,10,6
// gives an ellipse box 9 by 5 at 0,0.
void CFODrawHelper::FillEllipse(CDC* pDC, const RECT& rc, COLORREF crBk, COLORREF crPattern, int nBrushType)
{
    QPainterPath path;
    path.addEllipse(QRectF(std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                           std::max(0, std::abs(rc.right - rc.left) - 1),
                           std::max(0, std::abs(rc.bottom - rc.top) - 1)));
    FillPath(pDC, path, crBk, crPattern, nBrushType);
}

// Empty pieces are kept. Example: "a,,b" with "," adds "a", "" and "b" and returns 3, and a
// trailing separator adds an empty last piece. An empty separator adds the whole text as one
// piece. Each search starts just past the previous separator.
int FOStringToStringArray(const CString& text, const CString& separator, CStringArray& array)
{
    if (text.IsEmpty())
        return 0;
    int count = 0;
    if (separator.IsEmpty())
    {
        array.Add(text);
        return 1;
    }
    int start = 0;
    for (;;)
    {
        const int at = text.Find(separator.GetString(), start);
        if (at < 0)
        {
            array.Add(text.Mid(start));
            ++count;
            break;
        }
        array.Add(text.Mid(start, at - start));
        ++count;
        start = at + separator.GetLength();
    }
    return count;
}

CString& FOStringArrayToString(const CStringArray& array, const CString& separator, CString& text)
{
    // The text is emptied first, so a call replaces what it held; an empty array gives an empty
    // text.
    text.Empty();
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
    {
        if (i)
            text += separator;
        text += array.GetAt(i);
    }
    return text;
}

int CFODrawHelper::NormAngle360(int nAngle)
{
    // C++ % keeps the dividend's sign, so a negative remainder is moved up once: -100 gives 35900,
    // and 72000 gives 0.
    nAngle %= 36000;
    return nAngle < 0 ? nAngle + 36000 : nAngle;
}

CPoint CFODrawHelper::CalcTouchPoint(const CRect& rc, int nAngle)
{
    // Solves x²/a² + y²/b² = 1 along (cos t, -sin t): the distance is k = ab / sqrt(b²cos²t +
    // a²sin²t). y is subtracted because screen y grows downward while the angle turns
    // counter-clockwise. Example: rc 0,0,100,50 at 9000 gives a 50, b 25, k 25 and the point (50,
    // 0), the top middle.
    const double a = rc.Width() / 2.0, b = rc.Height() / 2.0;
    const double cx = (rc.left + rc.right) / 2.0, cy = (rc.top + rc.bottom) / 2.0;
    const double t = NormAngle360(nAngle) / 100.0 * std::numbers::pi / 180.0;
    const double dx = std::cos(t), dy = std::sin(t);
    const double den = std::sqrt(b * b * dx * dx + a * a * dy * dy);
    // A rectangle of no size gives den 0, and the result is the centre itself.
    const double k = den > 0.0 ? a * b / den : 0.0;
    return CPoint(RoundValue(cx + k * dx), RoundValue(cy - k * dy));
}

int CFODrawHelper::GetAngle(CPoint ptOffset)
{
    if (ptOffset.x == 0 && ptOffset.y == 0)
        return 0;
    // y is negated so that an offset upward on the screen gives 90 degrees. Example: (0, -10)
    // gives 9000, and (10, 0) gives 0.
    const double deg = std::atan2(-double(ptOffset.y), double(ptOffset.x)) * 180.0 / std::numbers::pi;
    return NormAngle360(RoundValue(deg * 100.0));
}

int CFODrawHelper::MulDivLargeValue(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // The product is taken in 64 bits, so 100000 * 100000 / 10 gives 1000000000 without overflow.
    // Half the divisor is moved toward the quotient's sign before the truncating division, so
    // halves round away from zero: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. The result is
    // clamped to int.
    const long long p = (long long)a * b;
    const long long q = (p >= 0) == (c > 0) ? (p + std::llabs(c) / 2) / c : (p - std::llabs(c) / 2) / c;
    return int(std::clamp<long long>(q, INT_MIN, INT_MAX));
}

// pDC is used without a check. The edge swaps its colours: a raised face has highlight top-left
// and dark shadow bottom-right, and a pushed one has shadow top-left.
void CFODrawHelper::DrawButtonFace(CDC* pDC, const RECT& rc, BOOL bPushed)
{
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    if (bPushed)
        pDC->Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        pDC->Draw3dRect(&rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
}
