/*
 * Turns SVG gradient definitions into the diagram library's two-colour brushes. ReadGradient reads
 * a linear or radial gradient and its stops into a CFOPSVGFillManager; ResolveFillUrl later finds
 * the fill a style's url names, takes stop colours as pattern and fill colour, and chooses a brush
 * by exact geometry matches, or for other linear gradients by the direction of their transformed
 * vector. Ids that name no stored fill may still give a texture or pattern brush from the
 * settings.
 */
#include "svgimport/SvgFill.h"

#include "figkit/FODrawHelper.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Null fills are dropped; the manager owns the rest, in the order added.
void CFOPSVGFillManager::Add(std::unique_ptr<CFOPSVGFillBase> fill)
{
    if (fill)
        m_fills.push_back(std::move(fill));
}

// A later fill with a repeated id is never found, since the first match is returned.
CFOPSVGFillBase* CFOPSVGFillManager::FindFill(const CString& id) const
{
    for (const auto& f : m_fills)
        if (f->m_strId.CompareNoCase(id) == 0)
            return f.get();
    return nullptr;
}

namespace
{
// The linear brushes: the first colour (pattern) at the brush's start, the second at its end.
constexpr int kBrushBottomToTop = 42;
constexpr int kBrushTopToBottom = 43;
constexpr int kBrushLeftToRight = 44;
constexpr int kBrushRightToLeft = 45;
constexpr int kBrushTopLeftToBottomRight = 47;
constexpr int kBrushTopRightToBottomLeft = 48;

// The fixed forms of a linear gradient; -1 when the gradient is none of them.
int LinearBrushByForm(const CFOPSVGFillBase& f)
{
    // Geometry and angle are compared exactly: the default linear gradient, 0,0 to 1,0 at angle 0,
    // gives left to right, and 1,0 to 0,0 at angle 90 gives bottom to top.
    const float* g = f.m_fGeometry;
    struct Row
    {
        float x1, y1, x2, y2;
        int angle, brush;
    };
    static const Row rows[] = {{0, 0, 1, 0, 0, 44},  {1, 0, 0, 0, 0, 45},    {0, 0, 1, 0, 90, 43},
                               {1, 0, 0, 0, 90, 42}, {0.5f, 0, 0, 0, 0, 49}, {0.5f, 0, 0, 0, 90, 46}};
    for (const Row& r : rows)
        if (g[0] == r.x1 && g[1] == r.y1 && g[2] == r.x2 && g[3] == r.y2 && f.m_nAngle == r.angle)
            return r.brush;
    return -1;
}
} // namespace

int SvgLinearBrushByVector(const CFOPSVGFillBase& f, bool& bSwap)
{
    // Cleared first so the solid case reports no swap.
    bSwap = false;
    double x1 = f.m_fGeometry[0], y1 = f.m_fGeometry[1], x2 = f.m_fGeometry[2], y2 = f.m_fGeometry[3];
    // Both ends go through the gradient's transform, so a rotated vector points where the
    // transform takes it.
    f.m_transform.Map(x1, y1);
    f.m_transform.Map(x2, y2);
    const double dx = x2 - x1, dy = y2 - y1;
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::hypot(dx, dy) < 1e-9)
        return FO_BRUSH_SOLID;
    // The nearest of the eight directions, counted clockwise from "to the right" (y runs down).
    const double degrees = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    // The angle is rounded to the nearest multiple of 45 and folded into 0..7: 0,0 to 0,1 gives
    // 90° and sector 2 (top to bottom); 0,0 to -1,-1 gives -135°, then -3, then 5.
    const int sector = ((int(std::lround(degrees / 45.0)) % 8) + 8) % 8;
    static const std::pair<int, bool> brushes[] = {
        {kBrushLeftToRight, false}, {kBrushTopLeftToBottomRight, false},
        {kBrushTopToBottom, false}, {kBrushTopRightToBottomLeft, false},
        {kBrushRightToLeft, false}, {kBrushTopLeftToBottomRight, true},
        {kBrushBottomToTop, false}, {kBrushTopRightToBottomLeft, true},
    };
    // Sectors 5 and 7 point up to the left or right; they reuse the downward diagonal brushes with
    // the colours swapped.
    bSwap = brushes[sector].second;
    return brushes[sector].first;
}

// Linear gradients take their fixed form or else bottom to top, a default ResolveFillUrl then
// replaces by the vector's direction. Radial ones are matched exactly on cx, cy, r and angle, with
// fx and fy not consulted; the default radial 0.5, 0.5, 0.5 at angle 0 gives 56, and any unmatched
// one gives 61.
int SvgGradientBrushType(const CFOPSVGFillBase& f)
{
    const float* g = f.m_fGeometry;
    const int a = f.m_nAngle;
    if (f.m_nKind == 1)
    {
        const int brush = LinearBrushByForm(f);
        return brush >= 0 ? brush : kBrushBottomToTop;
    }
    const float cx = g[0], cy = g[1], r = g[2];
    if (cx == 0 && cy == 0 && r == 1)
    {
        if (a == 0 || a == 45)
            return 58;
        if (a == 90)
            return 51;
        if (a == 270)
            return 53;
        if (a == 180)
            return 52;
    }
    if (cx == 0 && cy == 1 && r == 1 && a == 0)
        return 59;
    if (cx == 1 && cy == 1 && r == 1 && a == 0)
        return 60;
    if (cx == 0.5f && cy == 0.5f && r == 1 && a == 0)
        return 54;
    if (cx == 0.5f && cy == 0.5f && r == 0.5f && (a == 0 || a == 90 || a == 180 || a == 270))
        return 56;
    return 61;
}

namespace
{
// The first number after the first "(" is the angle, whatever the transform function: "rotate(30)"
// gives 30. It is truncated and clamped to ±1000000, and is 0 without a "(".
int ReadAngle(const CString& transform)
{
    if (transform.IsEmpty())
        return 0;
    const int open = transform.Find(L'(');
    if (open < 0)
        return 0;
    const double v = SvgReadNumber(transform.Mid(open + 1));
    return int(std::clamp(std::trunc(v), -1.0e6, 1.0e6));
}

// A stop's colour: "stop-color", else the "stop-color" of its style text, by the full colour reader.
COLORREF ReadStopColour(const CXDNamedNode& attrs)
{
    // Starts white; a stop-color in the style text, lowered, replaces the attribute, and the last
    // such entry wins.
    COLORREF c = 0xFFFFFF;
    CString value = attrs.GetNodeText(L"stop-color", CString());
    const CString style = attrs.GetNodeText(L"style", CString());
    for (const auto& [name, text] : SplitStyleText(style))
        if (name == L"stop-color")
        {
            value = text;
            value.MakeLower();
        }
    ParseColour(value, c);
    return c;
}
} // namespace

void ReadGradient(CXDXmlNode& element, const CString& name, CFOPSVGFillManager& fills)
{
    // The kind comes from the element name. Linear geometry defaults to 0,0 to 1,0; radial to
    // centre 0.5,0.5, radius 0.5 and focus 0,0; every value is clamped to ±10000000.
    const bool linear = name.CompareNoCase(L"linearGradient") == 0;
    std::unique_ptr<CFOPSVGFillBase> fill;
    if (linear)
        fill = std::make_unique<CFOPSVGFillLinear>();
    else
        fill = std::make_unique<CFOPSVGFillRadial>();
    CXDNamedNode attrs = element.GetNamedNode();
    fill->m_strId = attrs.GetNodeText(L"id", CString());
    auto num = [&attrs](const wchar_t* attr, float def)
    {
        const double v = attrs.GetNodeDouble(attr, def);
        return float(std::clamp(v, -1.0e7, 1.0e7));
    };
    if (linear)
    {
        fill->m_fGeometry[0] = num(L"x1", 0);
        fill->m_fGeometry[1] = num(L"y1", 0);
        fill->m_fGeometry[2] = num(L"x2", 1);
        fill->m_fGeometry[3] = num(L"y2", 0);
        fill->m_strUnits = attrs.GetNodeText(L"gradientUnits", L"objectBoundingBox");
    }
    else
    {
        fill->m_fGeometry[0] = num(L"cx", 0.5f);
        fill->m_fGeometry[1] = num(L"cy", 0.5f);
        fill->m_fGeometry[2] = num(L"r", 0.5f);
        fill->m_fGeometry[3] = num(L"fx", 0);
        fill->m_fGeometry[4] = num(L"fy", 0);
        fill->m_strUnits = attrs.GetNodeText(L"gradientUnits", L"objectBoundingBox");
    }
    const CString transform = attrs.GetNodeText(L"gradientTransform", CString());
    // Both the angle and the full matrix are kept: brush matching uses the angle, the vector
    // direction uses the matrix.
    fill->m_nAngle = ReadAngle(transform);
    SvgTransform parsed;
    fill->m_transform = ParseTransformList(parsed, transform);
    CXDXmlNode stops = element.GetNodeList(L"stop");
    const int n = stops.GetNodeListSize();
    for (int i = 0; i < n; ++i)
    {
        CXDXmlNode stop = stops.GetItemNode(i);
        CXDNamedNode sa = stop.GetNamedNode();
        stcSVGStopElement s;
        // Offset is 1 when absent and clamped to ±1000000; opacity is not read and keeps its
        // default.
        s.fOffset = float(std::clamp(sa.GetNodeDouble(L"offset", 1.0), -1.0e6, 1.0e6));
        s.crColour = ReadStopColour(sa);
        fill->m_aStops.push_back(s);
    }
    fills.Add(std::move(fill));
}

BOOL ResolveFillUrl(const CString& text, SvgStyle& style, CFOPSVGFillManager* pFills,
                    const SvgImportSettings& settings)
{
    // FALSE only when the text holds no "url" or there is no manager; every other path returns
    // TRUE, even when the style is left unchanged.
    if (text.Find(L"url") < 0 || !pFills)
        return FALSE;
    const int open = text.Find(L'(');
    const int close = open >= 0 ? text.Find(L')', open) : -1;
    if (open < 0 || close < 0)
        return TRUE; // a malformed url is ignored
    // The id lies between the brackets with spaces, quotes and one leading "#" removed:
    // "url('#g1')" gives "g1".
    CString id = text.Mid(open + 1, close - open - 1);
    id.Trim();
    id.Trim(L"'\"");
    if (!id.IsEmpty() && id[0] == L'#')
        id = id.Mid(1);
    if (const CFOPSVGFillBase* fill = pFills->FindFill(id))
    {
        // Only the first two stops are used; a missing stop gives colour 0.
        style.crPattern = fill->m_aStops.empty() ? 0 : fill->m_aStops[0].crColour;
        style.crFill = fill->m_aStops.size() < 2 ? 0 : fill->m_aStops[1].crColour;
        style.nBrushType = SvgGradientBrushType(*fill);
        // A vector none of the fixed forms names runs the way it points, not always upwards.
        if (fill->m_nKind == 1 && LinearBrushByForm(*fill) < 0)
        {
            bool bSwap = false;
            style.nBrushType = SvgLinearBrushByVector(*fill, bSwap);
            // A vector of no length fills solid with the last stop's colour.
            if (style.nBrushType == FO_BRUSH_SOLID)
                style.crFill = fill->m_aStops.empty() ? 0 : fill->m_aStops.back().crColour;
            else if (bSwap)
                std::swap(style.crFill, style.crPattern);
        }
        return TRUE;
    }
    // A texture id not stored as a fill gets the settings' texture brush with fixed colours.
    if (text.Find(L"url(#CDTexture") >= 0)
    {
        style.nBrushType = settings.nTextureBrush;
        style.crFill = 0xFF00FF;
        style.crPattern = 0xAFAFAF;
        return TRUE;
    }
    if (text.Find(L"url(#CDPattern") >= 0)
    {
        // The colours are spelt into the id: ..._rgb_R_G_B__rgb_R_G_B_)
        const int at = text.Find(L"rgb_");
        if (at < 0)
            return TRUE;
        // For "rgb_255_0_0__rgb_0_0_255_)" the replacements give "255#0#0#0#0#255#", read as fill
        // 255,0,0 and pattern 0,0,255. Each value is rounded and kept to its low 8 bits; fewer
        // than six values leave the style as it was.
        CString spec = text.Mid(at);
        spec.Replace(L"rgb_", L"");
        spec.Replace(L"__", L"#");
        spec.Replace(L"_", L"#");
        spec.Replace(L")", L"");
        std::vector<int> v;
        int start = 0;
        // Letting start reach the length lets the last part be read; empty parts between adjacent
        // "#" are skipped and at most six values are kept.
        while (start <= spec.GetLength() && v.size() < 6)
        {
            int hash = spec.Find(L'#', start);
            if (hash < 0)
                hash = spec.GetLength();
            const CString part = spec.Mid(start, hash - start);
            if (!part.IsEmpty())
                v.push_back(CFODrawHelper::RoundValue(SvgReadNumber(part)) & 0xFF);
            start = hash + 1;
        }
        if (v.size() == 6)
        {
            style.crFill = RGB(v[0], v[1], v[2]);
            style.crPattern = RGB(v[3], v[4], v[5]);
            style.nBrushType = settings.nPatternBrush;
        }
        return TRUE;
    }
    return TRUE;
}
