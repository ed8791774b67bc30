/*
 * Turns the text of an SVG path's d attribute into polygons of integer points. ParsePathData
 * cleans the text and walks its commands, keeping the current point, the subpath start and the
 * last control point. ReadPathNumber reads each number and advances a position shared with the
 * parser, and ArcToBeziers replaces each elliptical arc with cubic pieces. Each subpath collects
 * in one polygon, which goes into the composite when a new move, a close or the end of the text
 * ends it. Every point passes through Pt and so through Cut, so infinite, NaN or huge values never
 * reach the integer coordinates.
 */
#include "svgimport/SvgPathData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr double kPathDegree = 0.017453292519943295;
constexpr double kLimit = 1.0e7;

// Clamps to ±kLimit and truncates toward zero; non-finite input gives 0. Example: 12.9 gives 12,
// -12.9 gives -12, 3e9 gives 10000000.
int Cut(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::trunc(std::clamp(v, -kLimit, kLimit)));
}

POINT Pt(double x, double y)
{
    return POINT{Cut(x), Cut(y)};
}

// True for any character that may open a number, including a lone sign or point, which
// ReadPathNumber may still reject.
bool StartsNumber(wchar_t c)
{
    return c == L'+' || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9');
}

bool IsCommand(wchar_t c)
{
    switch (c)
    {
    case L'M':
    case L'm':
    case L'L':
    case L'l':
    case L'H':
    case L'h':
    case L'V':
    case L'v':
    case L'C':
    case L'c':
    case L'S':
    case L's':
    case L'Q':
    case L'q':
    case L'T':
    case L't':
    case L'A':
    case L'a':
    case L'Z':
    case L'z':
        return true;
    default:
        return false;
    }
}
} // namespace

// Reads a sign, digits, a point with digits and an exponent, and moves pos past them and one
// following space. When the mantissa has no digit, pos is put back and 0 returned, so callers see
// a failed read by pos not moving. Example: at "-1.5e2 7" the mantissa is 1.5, the exponent makes
// it 150, and -150 is returned with pos on the 7.
double ReadPathNumber(const std::wstring& s, size_t& pos)
{
    const size_t start = pos;
    double sign = 1;
    if (pos < s.size() && (s[pos] == L'+' || s[pos] == L'-'))
    {
        sign = s[pos] == L'-' ? -1 : 1;
        ++pos;
    }
    double whole = 0;
    bool digits = false;
    while (pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9')
    {
        whole = whole * 10 + (s[pos] - L'0');
        digits = true;
        ++pos;
    }
    // A second point ends the number, so "1.2.3" reads as 1.2 and then .3.
    if (pos < s.size() && s[pos] == L'.')
    {
        ++pos;
        double scale = 0.1;
        while (pos < s.size() && s[pos] >= L'0' && s[pos] <= L'9')
        {
            whole += (s[pos] - L'0') * scale;
            scale *= 0.1;
            digits = true;
            ++pos;
        }
    }
    if (!digits)
    {
        pos = start;
        return 0;
    }
    // An e with no digit after it, as in "2e", is not consumed, and the number ends before it.
    if (pos < s.size() && (s[pos] == L'e' || s[pos] == L'E'))
    {
        size_t p = pos + 1;
        int esign = 1;
        if (p < s.size() && (s[p] == L'+' || s[p] == L'-'))
        {
            esign = s[p] == L'-' ? -1 : 1;
            ++p;
        }
        if (p < s.size() && s[p] >= L'0' && s[p] <= L'9')
        {
            int exp = 0;
            while (p < s.size() && s[p] >= L'0' && s[p] <= L'9')
            {
                // Capping at 1000 keeps the int from overflowing; such a power is infinite or
                // zero, and a non-finite result becomes 0 below.
                exp = std::min(exp * 10 + (s[p] - L'0'), 1000);
                ++p;
            }
            whole *= std::pow(10.0, esign * exp);
            pos = p;
        }
    }
    if (pos < s.size() && s[pos] == L' ')
        ++pos;
    const double v = sign * whole;
    return std::isfinite(v) ? v : 0;
}

// Appends cubic curves that approximate the SVG elliptical arc from (x0, y0) to (x, y), then moves
// x0 and y0 to the end point. A zero or non-finite radius, or an end point equal to the start,
// gives a straight line instead.
void ArcToBeziers(FOPSimplePolygon& polygon, double& x0, double& y0, double rotation, double x, double y,
                  double rx, double ry, bool bLargeArc, bool bSweep)
{
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry) || (x0 == x && y0 == y))
    {
        polygon.LineTo(Pt(x, y));
        x0 = x;
        y0 = y;
        return;
    }
    const double phi = rotation * kPathDegree;
    const double cp = std::cos(phi), sp = std::sin(phi);
    const double hx = (x0 - x) / 2, hy = (y0 - y) / 2;
    const double x1 = cp * hx + sp * hy, y1 = -sp * hx + cp * hy;
    // lambda above 1 means the radii cannot span the two points, so both grow by sqrt(lambda)
    // until the points lie on the ellipse. Example: a rotated half-distance of (2, 0) with rx = ry
    // = 1 gives lambda 4, and both radii become 2.
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1)
    {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    // Into the unit circle.
    auto toUnit = [&](double px, double py, double& ux, double& uy)
    {
        ux = (cp * px + sp * py) / rx;
        uy = (-sp * px + cp * py) / ry;
    };
    double ax, ay, bx, by;
    toUnit(x0, y0, ax, ay);
    toUnit(x, y, bx, by);
    const double dx = bx - ax, dy = by - ay;
    const double dsq = dx * dx + dy * dy;
    // On the unit circle the centre lies on the chord's perpendicular bisector, f times the chord
    // length from its midpoint. Example: (-1, 0) to (1, 0) gives dsq 4 and f 0, so the centre is
    // the midpoint; max stops rounding from going below zero.
    double f = dsq > 0 ? std::sqrt(std::max(0.0, 1 / dsq - 0.25)) : 0;
    // Of the two possible centres, this picks the one that gives the requested large-arc and sweep
    // pair.
    if (bSweep == bLargeArc)
        f = -f;
    const double ccx = (ax + bx) / 2 - f * dy, ccy = (ay + by) / 2 + f * dx;
    const double t0 = std::atan2(ay - ccy, ax - ccx);
    const double t1 = std::atan2(by - ccy, bx - ccx);
    double delta = t1 - t0;
    // Adding or removing a full turn makes delta positive for sweep and negative otherwise.
    if (bSweep && delta < 0)
        delta += 6.283185307179586;
    else if (!bSweep && delta > 0)
        delta -= 6.283185307179586;
    // The arc is split into n equal pieces, at least one, so that no piece spans more than the
    // fixed step.
    const int n = std::max(1, int(std::ceil(std::fabs(delta) / 1.5717963267948964)));
    // Undoes toUnit by scaling with the radii and rotating back; neither map translates, so none
    // is needed.
    auto back = [&](double ux, double uy)
    {
        const double px = ux * rx, py = uy * ry;
        return Pt(cp * px - sp * py, sp * px + cp * py);
    };
    for (int i = 0; i < n; ++i)
    {
        const double ta = t0 + i * delta / n, tb = t0 + (i + 1) * delta / n;
        const double half = (tb - ta) / 2;
        // t equals 4/3 times the tangent of a quarter of the piece's angle, the control-arm length
        // of a cubic that matches a unit-circle arc; the controls lie along the tangents at both
        // ends.
        const double t = 8.0 / 3.0 * std::sin(half / 2) * std::sin(half / 2) / std::sin(half);
        const POINT c1 = back(std::cos(ta) - t * std::sin(ta) + ccx, std::sin(ta) + t * std::cos(ta) + ccy);
        const POINT c2 = back(std::cos(tb) + t * std::sin(tb) + ccx, std::sin(tb) - t * std::cos(tb) + ccy);
        // The last segment ends exactly at the end point.
        const POINT e = i + 1 == n ? Pt(x, y) : back(std::cos(tb) + ccx, std::sin(tb) + ccy);
        polygon.BezierTo(c1, c2, e);
    }
    x0 = x;
    y0 = y;
}

// Appends each subpath of text to composite and sets bClosed when any Z is met; bClosed is only
// set here, never cleared.
void ParsePathData(const CString& text, FOPSimpleCompositePolygon& composite, bool& bClosed)
{
    std::wstring s = text.str();
    if (s.size() > size_t(kSvgMaxPathText))
        s.resize(size_t(kSvgMaxPathText));
    // Separators become single spaces.
    for (wchar_t& c : s)
        if (c == L',' || c == L'\n' || c == L'\r' || c == L'\t')
            c = L' ';
    // Runs of spaces collapse to one and leading spaces go, so every space left in t is single and
    // stands between tokens.
    std::wstring t;
    t.reserve(s.size());
    for (wchar_t c : s)
        if (!(c == L' ' && (t.empty() || t.back() == L' ')))
            t += c;
    while (!t.empty() && t.back() == L' ')
        t.pop_back();
    if (t.empty())
        return;
    // (cx, cy) is the current point, (sx, sy) the subpath start that Z returns to, and (lx, ly)
    // the last control point that S and T reflect.
    double cx = 0, cy = 0, sx = 0, sy = 0, lx = 0, ly = 0;
    wchar_t prev = 0;
    // The first character is taken as the command whatever it is; anything but a command letter
    // makes the numbers after it be skipped.
    wchar_t cmd = t[0];
    size_t pos = 1;
    int points = 0;
    FOPSimplePolygon poly(16, 16);
    // Inserts the current subpath and starts an empty one; with always false, a subpath needs two
    // points to be kept.
    auto flush = [&](bool always)
    {
        if (always ? poly.GetCount() > 0 : poly.GetCount() >= 2)
            composite.Insert(poly, 65535);
        poly = FOPSimplePolygon(16, 16);
    };
    // The point count is a budget rather than exact: one per point, three per curve and twelve per
    // arc, however many points an arc really adds.
    while (pos <= t.size() && points < kSvgMaxPathPoints)
    {
        if (pos < t.size() && t[pos] == L' ')
        {
            ++pos;
            continue;
        }
        const bool rel = cmd >= L'a' && cmd <= L'z';
        // Relative coordinates add the current point as it stood when the command began, so all
        // points of one relative curve share that origin.
        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
        auto num = [&]() { return ReadPathNumber(t, pos); };
        // A flag is one character of its own: "01" is two flags.
        auto flag = [&]()
        {
            if (pos < t.size() && (t[pos] == L'0' || t[pos] == L'1'))
            {
                const bool set = t[pos] == L'1';
                ++pos;
                if (pos < t.size() && t[pos] == L' ')
                    ++pos;
                return set;
            }
            // A flag not written as a lone 0 or 1 is read as a number and is set only when it
            // equals 1.
            return num() == 1.0;
        };
        // before lets the repeat test below see whether this round consumed any text.
        const size_t before = pos;
        // A command letter with no number after it (a bare letter at the end, or before the next
        // letter) draws nothing, rather than a segment to (0, 0).
        if (IsCommand(cmd) && cmd != L'Z' && cmd != L'z' && (pos >= t.size() || !StartsNumber(t[pos])))
        {
            prev = cmd;
            if (pos >= t.size())
                break;
            cmd = t[pos];
            ++pos;
            continue;
        }
        switch (cmd)
        {
        case L'M':
        case L'm':
        {
            // A move ends the open subpath, which is kept even when it holds only its move point.
            if (poly.GetCount() > 0)
                flush(true);
            const double x = num() + ox, y = num() + oy;
            cx = sx = x;
            cy = sy = y;
            poly.MoveFirstTo(Pt(x, y));
            ++points;
            break;
        }
        case L'L':
        case L'l':
        {
            const double x = num() + ox, y = num() + oy;
            cx = x;
            cy = y;
            poly.LineTo(Pt(x, y));
            ++points;
            break;
        }
        case L'H':
        case L'h':
            cx = num() + ox;
            poly.LineTo(Pt(cx, cy));
            ++points;
            break;
        case L'V':
        case L'v':
            cy = num() + oy;
            poly.LineTo(Pt(cx, cy));
            ++points;
            break;
        case L'C':
        case L'c':
        case L'S':
        case L's':
        {
            double x1, y1;
            if (cmd == L'C' || cmd == L'c')
            {
                x1 = num() + ox;
                y1 = num() + oy;
            }
            else if (prev == L'C' || prev == L'c' || prev == L'S' || prev == L's')
            {
                x1 = 2 * cx - lx;
                y1 = 2 * cy - ly;
            }
            else
            {
                x1 = cx;
                y1 = cy;
            }
            const double x2 = num() + ox, y2 = num() + oy, x = num() + ox, y = num() + oy;
            poly.BezierTo(Pt(x1, y1), Pt(x2, y2), Pt(x, y));
            lx = x2;
            ly = y2;
            cx = x;
            cy = y;
            points += 3;
            break;
        }
        case L'Q':
        case L'q':
        case L'T':
        case L't':
        {
            double qx, qy;
            if (cmd == L'Q' || cmd == L'q')
            {
                qx = num() + ox;
                qy = num() + oy;
            }
            else if (prev == L'Q' || prev == L'q' || prev == L'T' || prev == L't')
            {
                qx = 2 * cx - lx;
                qy = 2 * cy - ly;
            }
            else
            {
                qx = cx;
                qy = cy;
            }
            const double x = num() + ox, y = num() + oy;
            // The quadratic becomes a cubic whose controls lie two thirds of the way from each end
            // toward q. Example: start (0, 0), q (3, 3), end (6, 0) gives (2, 2) and (4, 2).
            poly.BezierTo(Pt((cx + 2 * qx) / 3, (cy + 2 * qy) / 3), Pt((x + 2 * qx) / 3, (y + 2 * qy) / 3),
                          Pt(x, y));
            lx = qx;
            ly = qy;
            cx = x;
            cy = y;
            points += 3;
            break;
        }
        case L'A':
        case L'a':
        {
            // Radii and rotation are never made relative; only the end point is.
            const double rx = num(), ry = num(), rot = num();
            const bool large = flag();
            const bool sweep = flag();
            const double x = num() + ox, y = num() + oy;
            // After a close the polygon is empty, so the arc's start point is placed first.
            if (poly.GetCount() == 0)
                poly.MoveFirstTo(Pt(cx, cy));
            ArcToBeziers(poly, cx, cy, rot, x, y, rx, ry, large, sweep);
            points += 12;
            break;
        }
        case L'Z':
        case L'z':
            // The current point returns to the subpath start, so a relative command after Z counts
            // from there.
            cx = sx;
            cy = sy;
            if (poly.GetCount() > 0)
            {
                poly.Close();
                flush(true);
            }
            bClosed = true;
            break;
        default:
            break;
        }
        prev = cmd;
        // Any command but a curve makes the reflected control point the current point, so an S or
        // T after it starts with the current point as its first control.
        if (cmd != L'C' && cmd != L'c' && cmd != L'S' && cmd != L's' && cmd != L'Q' && cmd != L'q' &&
            cmd != L'T' && cmd != L't')
        {
            lx = cx;
            ly = cy;
        }
        if (pos >= t.size())
            break;
        const wchar_t next = t[pos];
        const bool takesNumbers = IsCommand(cmd) && cmd != L'Z' && cmd != L'z';
        // Numbers after a command that consumed some mean an implicit repeat of it; pos != before
        // keeps a command that read nothing, as at a lone sign, from looping forever.
        if (StartsNumber(next) && takesNumbers && pos != before)
        {
            // The command repeats; a move repeats as a line.
            if (cmd == L'M')
                cmd = L'L';
            else if (cmd == L'm')
                cmd = L'l';
            continue;
        }
        if (StartsNumber(next))
        {
            // Numbers with no command to take them are passed over.
            const size_t at = pos;
            // When not even one number can be read, as at a lone "+", one character is skipped so
            // that pos always moves; cmd = 0 keeps numbers skipped until the next letter.
            ReadPathNumber(t, pos);
            if (pos == at)
                ++pos;
            cmd = 0;
            continue;
        }
        // Any other character becomes the command; a letter that is no path command draws nothing,
        // and its numbers are skipped.
        cmd = next;
        ++pos;
    }
    // An unclosed subpath at the end needs two points, so a trailing lone move adds nothing.
    if (poly.GetCount() >= 2)
        composite.Insert(poly, 65535);
}
