/*
 * Converts a parsed SVG document into shapes of the diagram library, collected in m_result.
 * ConvertDocument reads each svg node's unit and hands the node to ConvertElement, which walks
 * child elements recursively, carries the enclosing group's style down and builds a shape for each
 * drawable element. Gradients under defs go into m_fills as they are met, so fill urls in later
 * styles can resolve against them. FinishShape applies the element's transform and gives the shape
 * to its parent group or to the result list, dropping the reference taken when it was made.
 * Nesting is cut off at kMaxNesting levels.
 */
#include "svgimport/SvgConvert.h"

#include "figkit/FODataModel.h"
#include "figkit/FODrawHelper.h"
#include "figkit/FODrawPortsShape.h"
#include "figkit/FOEllipseShape.h"
#include "figkit/FOGroupShape.h"
#include "figkit/FOImageShape.h"
#include "figkit/FOLineShape.h"
#include "figkit/FOPathShape.h"
#include "figkit/FOPolygonShape.h"
#include "figkit/FORectShape.h"
#include "figkit/FOStaticShape.h"
#include "svgimport/SvgPathData.h"
#include "svgimport/SvgTransform.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Elements nested deeper than this are not converted.
constexpr int kMaxNesting = 256;
// Point lists longer than this are cut.
constexpr size_t kMaxListNumbers = 2000000;

// Takes the string by value, so the caller's copy keeps its spaces.
CString Trimmed(CString s)
{
    s.Trim();
    return s;
}

// The first number of an "x"/"y"/"dx"/"dy" list; 0 when empty or absent.
double FirstOfList(const CXDNamedNode& attrs, const wchar_t* name)
{
    // A limit of 1 stops the reader after the first number, so "5 10 15" gives 5.
    const std::vector<double> v = SvgReadNumberList(attrs.GetNodeText(name, CString()), 1);
    return v.empty() ? 0.0 : v.front();
}

// Reads an integer attribute, absent meaning 0, and passes it through SvgCoord as the other
// coordinates are.
int AttrInt(const CXDNamedNode& attrs, const wchar_t* name)
{
    return SvgCoord(double(attrs.GetNodeInt(name, 0)));
}
} // namespace

// The context holds the one reference taken here and gives it up in its destructor, so
// ConvertElement must AddRef a group it keeps. The group is created over a fixed 100 by 100
// rectangle before any child is added.
SvgGroupContext::SvgGroupContext()
{
    pGroup = new CFOGroupShape;
    pGroup->AddRef();
    CRect rc(0, 0, 100, 100);
    pGroup->Create(rc, CString());
}

SvgGroupContext::~SvgGroupContext()
{
    if (pGroup)
        pGroup->Release();
}

// Copies an SvgStyle onto a shape. A pen style of -1 leaves the shape's own; others are clamped to
// 0..4 and shifted by one, so 2 becomes 3 and an out-of-range 7 becomes 5.
void CFOPSvgConvert::ApplyStyle(CFODrawShape* pShape, const SvgStyle& style)
{
    if (!pShape)
        return;
    // The library numbers pen styles from "no line" (0): a Windows style s is library style s + 1.
    if (style.nPenStyle != -1)
        pShape->SetPenStyle(std::clamp(style.nPenStyle, 0, 4) + 1);
    pShape->SetLineWidth(style.nLineWidth);
    pShape->SetLineColor(style.crLine);
    // A nonzero nNullPen is passed on as given; the value 1 also forces the width to 0, overriding
    // the width just set.
    if (style.nNullPen != 0)
    {
        if (style.nNullPen == 1)
            pShape->SetLineWidth(0);
        pShape->SetNullPen(style.nNullPen);
    }
    // A zero width turns the pen off even when nNullPen is 0.
    if (style.nLineWidth == 0)
        pShape->SetNullPen(TRUE);
    // Either marker gives the same arrow type at that end; the shape's properties are committed
    // and recomputed only when at least one marker was set.
    if (style.nMarkerStart)
        pShape->SetStartArrowType2(3);
    if (style.nMarkerEnd)
        pShape->SetEndArrowType2(3);
    if (style.nMarkerStart || style.nMarkerEnd)
    {
        pShape->DoEndPropChange();
        pShape->UpdateComp();
    }
    pShape->SetBrushType(style.nBrushType);
    pShape->SetBkColor(style.crFill);
    pShape->SetPatternColor(style.crPattern);
    // Shapes that carry ports lose all of them, so imported shapes start with none.
    if (auto* ports = dynamic_cast<CFODrawPortsShape*>(pShape))
        ports->RemoveAllPorts();
    // Without a model the shape keeps the name it has; with one it gets a name unique for its
    // type.
    if (m_pModel)
        pShape->SetObjectName(m_pModel->GetUniqueName(pShape->GetType()));
}

// Used only when an element has no style attribute. Each property keeps the style's current value
// when its attribute is absent, so values inherited from the enclosing group survive.
void CFOPSvgConvert::ReadPresentationAttributes(const CXDNamedNode& attrs, SvgStyle& style)
{
    CString value;
    if (attrs.Lookup(L"fill", value))
        ParseFill(value, style, &m_fills, m_settings);
    style.fFillOpacity = attrs.GetNodeFloat(L"fill-opacity", style.fFillOpacity);
    if (attrs.Lookup(L"stroke", value))
        ParseStroke(value, style);
    style.fStrokeOpacity = attrs.GetNodeFloat(L"stroke-opacity", style.fStrokeOpacity);
    // Only a width the element gives is scaled; an inherited one is already.
    if (attrs.Lookup(L"stroke-width", value))
        ParseStrokeWidth(SvgReadNumber(value), style, m_settings);
    style.nLineCap = attrs.GetNodeInt(L"stroke-linecap", style.nLineCap);
    style.nLineJoin = attrs.GetNodeInt(L"stroke-LineJoin", style.nLineJoin);
    ParseDashArray(style, attrs.GetNodeText(L"stroke-dasharray", CString()));
    // Only whether a marker is named is recorded, not which marker it is.
    if (attrs.Lookup(L"marker-start", value) && !value.IsEmpty() && value != L"none")
        style.nMarkerStart = 1;
    if (attrs.Lookup(L"marker-end", value) && !value.IsEmpty() && value != L"none")
        style.nMarkerEnd = 1;
}

// Sets m_nUnit from the unit suffix of width, then of height, so height's unit wins when both have
// one. Empty and percentage sizes are skipped; "210mm" gives 2, while a unitless "100" compares
// "00", matches no suffix and leaves the unit as it was.
void CFOPSvgConvert::ReadDocumentUnit(CXDXmlNode& svg)
{
    CXDNamedNode attrs = svg.GetNamedNode();
    for (const wchar_t* name : {L"width", L"height"})
    {
        CString v = Trimmed(attrs.GetNodeText(name, CString()));
        if (v.IsEmpty() || v.Right(1) == L"%")
            continue;
        static const struct
        {
            const wchar_t* suffix;
            int unit;
        } units[] = {{L"pt", 0}, {L"cm", 1}, {L"mm", 2}, {L"in", 3}, {L"px", 4}};
        // Every suffix is two characters, so only the last two are compared.
        const CString tail = v.Right(2);
        for (const auto& u : units)
            if (tail == u.suffix)
                m_nUnit = u.unit;
    }
}

// Each svg node is converted with no parent, so its shapes go straight to m_result; the progress
// bar, when showing, moves 5 for each node.
void CFOPSvgConvert::ConvertDocument(CXDXml& doc)
{
    CXDXmlNode list = doc.GetNodeList(L"svg");
    const int n = list.GetNodeListSize();
    for (int i = 0; i < n; ++i)
    {
        CXDXmlNode svg = list.GetItemNode(i);
        ReadDocumentUnit(svg);
        ConvertElement(svg, nullptr, 0);
        if (m_progress.IsShowing())
            m_progress.UpdateProgress(5);
    }
}

void CFOPSvgConvert::ReadDefinitions(CXDXmlNode& defs, int depth)
{
    // Only gradients and nested svg elements are taken from defs; other definitions are ignored.
    CXDXmlNode children = defs.GetChildNodes();
    const int n = children.GetNodeListSize();
    for (int i = 0; i < n; ++i)
    {
        CXDXmlNode child = children.GetItemNode(i);
        // Text and other non-element nodes are skipped.
        if (child.GetXmlNode().GetType() != CXmlNode::XML_ELEMENT)
            continue;
        const CString name = Trimmed(child.GetXmlNode().GetLocalName());
        // A nested svg inside defs is drawn like ordinary content, one level deeper.
        if (name.CompareNoCase(L"linearGradient") == 0 || name.CompareNoCase(L"radialGradient") == 0)
            ReadGradient(child, name, m_fills);
        else if (name.CompareNoCase(L"svg") == 0)
            ConvertElement(child, nullptr, depth + 1);
    }
}

// A null shape is ignored, which covers an image that could not be made. Composite shapes take the
// transform as a group transform; any other shape gets the parsed matrix applied directly.
void CFOPSvgConvert::FinishShape(CFODrawShape* pShape, const CString& transform, SvgGroupContext* pParent)
{
    if (!pShape)
        return;
    if (!transform.IsEmpty())
    {
        if (auto* group = dynamic_cast<CFOCompositeShape*>(pShape))
            ApplyGroupTransform(group, transform);
        else
        {
            SvgTransform t;
            ApplyShapeTransform(pShape, ParseTransformList(t, transform));
        }
    }
    // Inside a group the shape is added and also pointed back at the group, so both sides of the
    // link are set.
    if (pParent)
    {
        pParent->pGroup->AddShape(pShape);
        pShape->SetParentComp(pParent->pGroup);
    }
    else
        m_result.AddTail(pShape);
    // The group or the result list holds it now.
    pShape->Release();
}

// Builds a text shape for a text or tspan element. Only the first x and y count; dx and dy shift a
// text element but are ignored on a span. The size is the leading integer of font-size ("12px" and
// "12.5" both give 12, absent gives 0), clamped to ±100000.
CFODrawShape* CFOPSvgConvert::MakeText(CXDXmlNode& node, const CXDNamedNode& attrs, const SvgStyle& style,
                                       bool bSpan)
{
    auto* shape = new CFOStaticShape;
    shape->AddRef();
    int x = SvgCoord(FirstOfList(attrs, L"x"));
    int y = SvgCoord(FirstOfList(attrs, L"y"));
    if (!bSpan)
    {
        x = SvgCoord(double(x) + FirstOfList(attrs, L"dx"));
        y = SvgCoord(double(y) + FirstOfList(attrs, L"dy"));
    }
    const CString face = attrs.GetNodeText(L"font-family", CString());
    int s = int(std::clamp(std::wcstol(attrs.GetNodeText(L"font-size", CString()).GetString(), nullptr, 10),
                           -100000L, 100000L));
    // Sizes 0 to 9 become 9 and -1 to -6 become -6, so an absent size ends as 9.
    if (s >= 0 && s <= 9)
        s = 9;
    else if (s >= -6 && s <= -1)
        s = -6;
    const CString weightText = attrs.GetNodeText(L"font-weight", CString());
    int weight = 0;
    // Keywords map to fixed weights; any other text is read as a number and clamped to 0..1000, so
    // "normal" or an absent weight gives 0.
    if (weightText == L"bold")
        weight = 700;
    else if (weightText == L"lighter")
        weight = 100;
    else if (weightText == L"bolder")
        weight = 900;
    else
        weight = std::clamp(int(std::wcstol(weightText.GetString(), nullptr, 10)), 0, 1000);
    const CString decoration = attrs.GetNodeText(L"text-decoration", CString());
    // Only the exact values count, and line-through wins over underline.
    const BOOL strike = decoration == L"line-through";
    const BOOL underline = !strike && decoration == L"underline";
    const BOOL italic = attrs.GetNodeText(L"font-style", CString()) == L"italic";
    // Text colour comes from stroke, not fill; with no usable stroke it stays 0.
    COLORREF fontColour = 0;
    CString strokeText;
    if (attrs.Lookup(L"stroke", strokeText) && !Trimmed(strokeText).IsEmpty())
        ParseColour(strokeText, fontColour);
    // The first box height is half the size for text and five quarters of it for a span: with s =
    // 12, text gets 6 and a span 15. The frame starts s/4 left of x and three quarters of the box
    // above y, and is 50 wide.
    const int box = bSpan ? 5 * s / 4 : s / 2;
    CRect rc(x - s / 4, y - (3 * box) / 4, x - s / 4 + 50, y - (3 * box) / 4 + box);
    rc.NormalizeRect();
    shape->Create(rc, CString());
    shape->SetObjectCaption(node.GetOwnText().Trim());
    shape->SetFaceName(face);
    shape->SetStrikeout(strike);
    shape->SetUnderline(underline);
    // Brush 0 is set here and again after ApplyStyle, which copies the style's brush type onto the
    // shape.
    shape->SetBrushType(0);
    shape->SetItalic(italic);
    int p;
    if (s > 0)
    {
        // Millimetre drawings (unit 2) take 0.8 of the size, a positive text scale other than 1
        // divides it, and 6 or less rises to 8: s = 20 in millimetres with scale 2 gives 16, then
        // 8. A negative size gives 9.
        p = m_nUnit == 2 ? int(0.8 * s) : s;
        if (m_settings.dTextScale != 1.0 && m_settings.dTextScale > 0)
            p = int(p / m_settings.dTextScale);
        if (p <= 6)
            p = 8;
    }
    else
        p = 9;
    // Capped at 1000 points.
    shape->SetPointSize(std::min(p, 1000));
    shape->SetWeight(weight);
    shape->SetFontColor(fontColour);
    // The frame is then fitted to the text measured within a 100000 by 100000 area from its
    // top-left: at least as wide as the text, and two units taller than it.
    shape->AdjustTextBoxSize(0);
    const CRect snap = shape->GetSnapRect();
    const CSize size =
        shape->GetTextSize(nullptr, CRect(snap.left, snap.top, snap.left + 100000, snap.top + 100000));
    ApplyStyle(shape, style);
    shape->SetBrushType(0);
    shape->PositionShape(
        CRect(snap.left, snap.top, std::max(snap.right, snap.left + size.cx), snap.top + size.cy + 2));
    return shape;
}

// Builds an image shape, or returns null for a data: reference, which the caller skips. The link
// comes from the first of the three attribute names present.
CFODrawShape* CFOPSvgConvert::MakeImage(const CXDNamedNode& attrs)
{
    CString ref;
    for (const wchar_t* name : {L"xlinkhref", L"xlink:href", L"href"})
        if (attrs.Lookup(name, ref))
            break;
    ref.Trim();
    CString lower = ref;
    lower.MakeLower();
    if (lower.Left(5) == L"data:")
        return nullptr;
    // Relative to the drawing's folder; a leading "/" or "./" is dropped, "\" is taken as "/".
    ref.Replace(L'\\', L'/');
    if (ref.Left(2) == L"./")
        ref = ref.Mid(2);
    else if (ref.Left(1) == L"/")
        ref = ref.Mid(1);
    CString file;
    if (!ref.IsEmpty())
    {
        // The reference is joined to the folder of m_strPath, so "./img\Logo.PNG" becomes that
        // folder followed by img/Logo.PNG; an empty reference leaves file empty.
        const QString folder = QFileInfo(QString::fromStdWString(m_strPath.str())).absolutePath();
        file = CString(QDir(folder).filePath(QString::fromStdWString(ref.str())).toStdWString());
    }
    // The extension is the last four characters, or the last three when those four hold a dot,
    // lowered and with dots trimmed: "Logo.PNG" gives "png" and "a.jpeg" gives "jpeg".
    CString ext = file.Right(4);
    if (ext.Find(L'.') >= 0)
        ext = file.Right(3);
    ext.MakeLower();
    ext.Trim(L".");
    const int x = AttrInt(attrs, L"x"), y = AttrInt(attrs, L"y");
    const int w = AttrInt(attrs, L"width"), h = AttrInt(attrs, L"height");
    // The far corner is summed in double before SvgCoord, as for rect elements.
    CRect rc(x, y, SvgCoord(double(x) + w), SvgCoord(double(y) + h));
    auto* shape = new CFOImageShape;
    shape->AddRef();
    CRect create = rc;
    create.NormalizeRect();
    shape->Create(create, CString());
    shape->LoadImageW(file, CFODrawHelper::FindType(ext), 0xFFFFFF);
    shape->PositionShape(create);
    return shape;
}

// Converts every element child of node. Each starts from the parent group's style, or the default
// one at top level, and applies either its style attribute or its presentation attributes, never
// both. Shapes built here go to pParent's group, or to m_result when there is none.
void CFOPSvgConvert::ConvertElement(CXDXmlNode node, SvgGroupContext* pParent, int depth)
{
    if (depth >= kMaxNesting)
        return;
    CXDXmlNode children = node.GetChildNodes();
    const int n = children.GetNodeListSize();
    for (int i = 0; i < n; ++i)
    {
        CXDXmlNode child = children.GetItemNode(i);
        if (child.GetXmlNode().GetType() != CXmlNode::XML_ELEMENT)
            continue;
        CXDNamedNode attrs = child.GetNamedNode();
        SvgStyle style;
        if (pParent)
            style = pParent->style;
        const CString styleText = attrs.GetNodeText(L"style", CString());
        if (!styleText.IsEmpty())
            ParseStyleText(style, styleText, &m_fills, m_settings);
        else
            ReadPresentationAttributes(attrs, style);
        const CString transform = Trimmed(attrs.GetNodeText(L"transform", CString()));
        const CString name = Trimmed(child.GetXmlNode().GetLocalName());
        CFODrawShape* shape = nullptr;
        bool fromGroup = false;
        // A group is converted into its own context first. Two or more children keep the group,
        // with an extra reference since the context releases its own on leaving scope; a single
        // child is lifted out and stands alone; an empty group yields nothing.
        if (name.CompareNoCase(L"g") == 0)
        {
            fromGroup = true;
            SvgGroupContext context;
            context.style = style;
            ConvertElement(child, &context, depth + 1);
            CFOGroupShape* group = context.pGroup;
            const int count = group->GetCompCount();
            if (count >= 2)
            {
                group->UpdateComp();
                group->AddRef();
                shape = group;
            }
            else if (count == 1)
            {
                // The only child is taken out of the group and cleared of its parent before it is
                // used in the group's place.
                CFOShapePtr<CFODrawShape> only = group->GetCompList().GetHead();
                group->RemoveShape(only);
                only->SetParentComp(nullptr);
                shape = only.Detach();
            }
        }
        else if (name.CompareNoCase(L"svg") == 0 || name.CompareNoCase(L"a") == 0)
        {
            // Nested svg and a elements pass no parent: their children go to m_result and start
            // from the default style, whatever encloses them.
            ConvertElement(child, nullptr, depth + 1);
            continue;
        }
        else if (name.CompareNoCase(L"defs") == 0)
        {
            // The same depth is passed on; ReadDefinitions adds one for any svg it converts.
            ReadDefinitions(child, depth);
            continue;
        }
        else if (name.CompareNoCase(L"ellipse") == 0 || name.CompareNoCase(L"circle") == 0)
        {
            // A circle uses r for both radii. The normalised box runs from cx - rx to cx + rx, so
            // cx = 10 and r = 4 give 6 to 14.
            const int cx = AttrInt(attrs, L"cx"), cy = AttrInt(attrs, L"cy");
            int rx, ry;
            if (name.CompareNoCase(L"circle") == 0)
                rx = ry = AttrInt(attrs, L"r");
            else
            {
                rx = AttrInt(attrs, L"rx");
                ry = AttrInt(attrs, L"ry");
            }
            CRect rc(cx - rx, cy - ry, cx + rx, cy + ry);
            rc.NormalizeRect();
            shape = new CFOEllipseShape;
            shape->AddRef();
            shape->Create(rc, CString());
        }
        else if (name.CompareNoCase(L"text") == 0)
        {
            // With text import off, a text element is dropped together with its spans.
            if (!m_settings.nTextImport)
                continue;
            // One text shape for the element's own text and one for each "tspan".
            if (!child.GetOwnText().Trim().IsEmpty())
                FinishShape(MakeText(child, attrs, style, false), transform, pParent);
            // Only direct tspan children count. A span starts from the text element's style, takes
            // only its own style attribute, not presentation attributes, and shares the text
            // element's transform.
            CXDXmlNode spans = child.GetChildNodes();
            const int m = spans.GetNodeListSize();
            for (int k = 0; k < m; ++k)
            {
                CXDXmlNode span = spans.GetItemNode(k);
                if (span.GetXmlNode().GetType() != CXmlNode::XML_ELEMENT ||
                    Trimmed(span.GetXmlNode().GetLocalName()) != L"tspan")
                    continue;
                CXDNamedNode spanAttrs = span.GetNamedNode();
                SvgStyle spanStyle = style;
                const CString spanStyleText = spanAttrs.GetNodeText(L"style", CString());
                if (!spanStyleText.IsEmpty())
                    ParseStyleText(spanStyle, spanStyleText, &m_fills, m_settings);
                FinishShape(MakeText(span, spanAttrs, spanStyle, true), transform, pParent);
            }
            // MakeText has already styled each shape and FinishShape placed it, so the common
            // steps below are skipped.
            continue;
        }
        else if (name.CompareNoCase(L"rect") == 0)
        {
            const int x = AttrInt(attrs, L"x"), y = AttrInt(attrs, L"y");
            CRect rc(x, y, SvgCoord(double(x) + AttrInt(attrs, L"width")),
                     SvgCoord(double(y) + AttrInt(attrs, L"height")));
            rc.NormalizeRect();
            shape = new CFORectShape;
            shape->AddRef();
            shape->Create(rc, CString());
        }
        else if (name.CompareNoCase(L"line") == 0)
        {
            const POINT pts[2] = {{AttrInt(attrs, L"x1"), AttrInt(attrs, L"y1")},
                                  {AttrInt(attrs, L"x2"), AttrInt(attrs, L"y2")}};
            auto* line = new CFOLineShape;
            line->AddRef();
            line->Create(pts, 2);
            shape = line;
        }
        else if (name.CompareNoCase(L"polygon") == 0 || name.CompareNoCase(L"polyline") == 0)
        {
            // Numbers are taken in pairs, at most kMaxListNumbers of them; an odd count leaves the
            // last point's y at 0, so 1, 2, 3 give (1,2) and (3,0). A list with no numbers makes
            // no shape.
            const std::vector<double> v =
                SvgReadNumberList(attrs.GetNodeText(L"points", CString()), kMaxListNumbers);
            std::vector<CPoint> pts;
            pts.reserve(v.size() / 2 + 1);
            for (size_t k = 0; k < v.size(); k += 2)
                pts.push_back(CPoint(SvgCoord(v[k]), SvgCoord(k + 1 < v.size() ? v[k + 1] : 0.0)));
            if (pts.empty())
                continue;
            if (name.CompareNoCase(L"polygon") == 0)
            {
                auto* poly = new CFOPolygonShape;
                poly->AddRef();
                poly->Create(pts.data(), int(pts.size()));
                shape = poly;
            }
            else
            {
                auto* line = new CFOLineShape;
                line->AddRef();
                line->Create(pts.data(), int(pts.size()));
                shape = line;
            }
        }
        else if (name.CompareNoCase(L"path") == 0)
        {
            // Line breaks and tabs are removed before parsing; data that is blank after that makes
            // no shape.
            CString d = attrs.GetNodeText(L"d", CString());
            d.Remove(L'\r');
            d.Remove(L'\n');
            d.Remove(L'\t');
            if (Trimmed(d).IsEmpty())
                continue;
            FOPSimpleCompositePolygon polygon(16, 16);
            bool closed = false;
            ParsePathData(d, polygon, closed);
            if (polygon.Count() < 1)
                continue;
            auto* path = new CFOPathShape;
            path->AddRef();
            // The path is closed only when its data closed it and IsAllSame holds for the polygon;
            // otherwise it is open.
            path->Create(polygon, polygon.IsAllSame() && closed ? CFOPathShape::FO_PATH_CLOSED
                                                                : CFOPathShape::FO_PATH_OPEN);
            shape = path;
        }
        else if (name.CompareNoCase(L"image") == 0)
        {
            shape = MakeImage(attrs);
            if (!shape)
                continue;
        }
        else
            continue;
        if (!shape)
            continue;
        // Groups and lifted children are not styled again; their shapes took their styles when
        // they were built.
        if (!fromGroup)
            ApplyStyle(shape, style);
        FinishShape(shape, transform, pParent);
    }
}
