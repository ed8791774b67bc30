#include "model/MyPushChartShape.h"

#include "figkit/FODrawHelper.h"
#include "figkit/FOValueProperties.h"
#include "mfc/Archive.h"
#include "mfc/Dc.h"
#include "model/ChartPointList.h"
#include "model/XVKValueSet.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <numeric>

IMPLEMENT_SERIAL(CMyPushChartShape, CFORectShape, 0)

namespace
{
// The date range a time label can show: about 9,900 years either way.
const long long kMaxSpanSeconds = 3615897LL * 86400LL;

long long MulDivRounded(long long a, long long b, long long c)
{
    const long long p = a * b;
    return p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
}

BYTE Shade(BYTE c, int d)
{
    return c == 0 ? 0 : BYTE(std::clamp(int(c) + d, 0, 255));
}

COLORREF ShadeColor(COLORREF cr, int d)
{
    return RGB(Shade(GetRValue(cr), d), Shade(GetGValue(cr), d), Shade(GetBValue(cr), d));
}
} // namespace

CMyPushChartShape::CMyPushChartShape()
{
    SetType(615);
    SetPeekRange(0, 100);
    SetLabelForMax(L"100");
    SetLabelForMin(L"0");
    SetGridSize(20);
    SetBGColor(0);
    SetGridColor(RGB(0, 150, 0));
    SetRotateProtect(TRUE);
    SetPolyObject(FALSE);
    m_tEmptyAxisMs = CurrentTimeMs();
}

CMyPushChartShape::CMyPushChartShape(const CMyPushChartShape& src) : CFORectShape(src)
{
    CopyMembers(src);
    m_tEmptyAxisMs = CurrentTimeMs();
}

CMyPushChartShape::~CMyPushChartShape() = default;

CMyPushChartShape& CMyPushChartShape::operator=(const CMyPushChartShape& src)
{
    if (this == &src)
        return *this;
    CFORectShape::operator=(src);
    CopyMembers(src);
    return *this;
}

void CMyPushChartShape::CopyMembers(const CMyPushChartShape& src)
{
    m_crBG = src.m_crBG;
    m_crGrid = src.m_crGrid;
    m_strLabelMax = src.m_strLabelMax;
    m_strLabelMin = src.m_strLabelMin;
    m_bShowLabels = src.m_bShowLabels;
    m_bShowGrid = src.m_bShowGrid;
    m_nGridOffset = src.m_nGridOffset;
    m_nCapacity = src.m_nCapacity;
    m_nMaxPeek = src.m_nMaxPeek;
    m_nMinPeek = src.m_nMinPeek;
    m_nGridSize = src.m_nGridSize;
    m_nOffset = src.m_nOffset;
    m_dIncrease = src.m_dIncrease;
    m_nReserved = src.m_nReserved;
    m_nTimerRate = src.m_nTimerRate;
    m_nInterval = src.m_nInterval;
    DeleteLines();
}

CFODrawShape* CMyPushChartShape::Copy() const
{
    return new CMyPushChartShape(*this);
}

void CMyPushChartShape::Create(CRect& rcPos, CString strCaption)
{
    CFORectShape::Create(rcPos, strCaption);
    RemoveAllPorts();
}

void CMyPushChartShape::Serialize(CArchive& ar)
{
    CFORectShape::Serialize(ar);
    if (ar.IsStoring())
    {
        ar << m_bShowLabels << m_bShowGrid << m_nCapacity << m_nMaxPeek << m_nMinPeek << m_nGridSize
           << m_nOffset << m_dIncrease << m_nReserved << m_nTimerRate;
        return;
    }
    DeleteLines();
    ar >> m_bShowLabels >> m_bShowGrid >> m_nCapacity >> m_nMaxPeek >> m_nMinPeek >> m_nGridSize >>
        m_nOffset >> m_dIncrease >> m_nReserved >> m_nTimerRate;
}

void CMyPushChartShape::GeometryUpdated(CFOArea* pArea)
{
    CFORectShape::GeometryUpdated(pArea);
    m_nCapacity = -1;
    // A narrower chart holds fewer columns from now on.
    TrimColumns();
}

BOOL CMyPushChartShape::OnLButtonUp(UINT nFlags, CPoint point)
{
    CStringArray states;
    if (GetStateList(states) < 2)
        return FALSE;
    return CFORectShape::OnLButtonUp(nFlags, point);
}

void CMyPushChartShape::DoAddCustProp()
{
    CFORectShape::DoAddCustProp();
    const CFOValueProperties list(15009, FO_VALUE::MakeString(CString()));
    const CFOValueProperties p28(15028, FO_VALUE::MakeInt(1));
    const CFOValueProperties p29(15029, FO_VALUE::MakeInt(1000));
    AddNewProperty(&list);
    AddNewProperty(&p28);
    AddNewProperty(&p29);
}

void CMyPushChartShape::OnDrawFlat(CDC* pDC)
{
    CFORectShape::OnDrawFlat(pDC);
    DoPaint(pDC);
}

void CMyPushChartShape::OnDraw3d(CDC* pDC)
{
    CFORectShape::OnDraw3d(pDC);
    DoPaint(pDC);
}

void CMyPushChartShape::SetMinPeek(int n)
{
    m_nMinPeek = n;
    // The lowest int has no positive twin: its offset stops at the highest.
    m_nOffset = n < 0 ? int(std::min(-static_cast<long long>(n), static_cast<long long>(INT_MAX))) : 0;
}

void CMyPushChartShape::SetPeekRange(int nMin, int nMax)
{
    SetMinPeek(nMin);
    SetMaxPeek(nMax);
}

void CMyPushChartShape::SetInterval(WORD n)
{
    m_nInterval = n;
    m_nCapacity = -1;
}

double CMyPushChartShape::SafeIncrease() const
{
    return (std::isfinite(m_dIncrease) && m_dIncrease > 0.0) ? m_dIncrease : 1.0;
}

// --- Lines ---------------------------------------------------------------------------------------

BOOL CMyPushChartShape::AddLine(UINT nId, COLORREF crColor, UINT nPenWidth)
{
    auto line = std::make_unique<FOP_PUSHLINE>();
    line->nLineId = nId;
    line->crColor = crColor;
    line->nPenWidth = int(nPenWidth);
    m_lines.push_back(std::move(line));
    return TRUE;
}

void CMyPushChartShape::RemoveLine(UINT nId)
{
    for (size_t i = m_lines.size(); i-- > 0;)
        if (m_lines[i]->nLineId == nId)
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(i));
}

FOP_PUSHLINE* CMyPushChartShape::internal_LineFromID(UINT nId) const
{
    for (size_t i = m_lines.size(); i-- > 0;)
        if (m_lines[i]->nLineId == nId)
            return m_lines[i].get();
    return nullptr;
}

const FOP_PUSHLINE* CMyPushChartShape::GetLineAt(int i) const
{
    return (i >= 0 && i < GetLineCount()) ? m_lines[size_t(i)].get() : nullptr;
}

BOOL CMyPushChartShape::SetLineColor(COLORREF cr, UINT nId)
{
    FOP_PUSHLINE* line = internal_LineFromID(nId);
    if (!line)
        return FALSE;
    line->crColor = cr;
    return TRUE;
}

COLORREF CMyPushChartShape::GetLineColor(UINT nId) const
{
    const FOP_PUSHLINE* line = internal_LineFromID(nId);
    return line ? line->crColor : 0;
}

void CMyPushChartShape::ShowAsBar(UINT nId, BOOL bBar)
{
    if (FOP_PUSHLINE* line = internal_LineFromID(nId))
        line->bShowAsBar = bBar;
}

BOOL CMyPushChartShape::Push(int nValue, UINT nId)
{
    FOP_PUSHLINE* line = internal_LineFromID(nId);
    if (!line)
        return FALSE;
    // Offset only records a negative minimum; the sample counts from the minimum once.
    const int clamped = std::max(m_nMinPeek, std::min(m_nMaxPeek, nValue));
    line->samples.push_back(int(static_cast<long long>(clamped) - m_nMinPeek));
    // A new column: the time it was taken.
    if (line->samples.size() > m_columnTimes.size())
        m_columnTimes.push_back(CurrentTimeMs());
    return TRUE;
}

void CMyPushChartShape::Update()
{
    m_tEmptyAxisMs = CurrentTimeMs();
    TrimColumns();
    UpdateControl();
}

int CMyPushChartShape::GetCapacity() const
{
    if (m_nCapacity >= 1)
        return m_nCapacity;
    CRect rc = GetOwnRect();
    rc.NormalizeRect();
    if (rc.Width() <= 0 || rc.Height() <= 0)
        return -1;
    int left = rc.left;
    if (m_bShowLabels)
    {
        // Fonts are measured only once the application has its fonts.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return -1;
        // A DC of its own, without a painter, measures the labels in the font a paint starts with.
        CDC dc;
        left = GetPlotLeft(dc, rc);
    }
    return CapacityForWidth(rc.right - left);
}

size_t CMyPushChartShape::ColumnCount() const
{
    size_t n = 0;
    for (const auto& line : m_lines)
        n = std::max(n, line->samples.size());
    return n;
}

size_t CMyPushChartShape::ShownColumns(int nCapacity) const
{
    return std::min(ColumnCount(), static_cast<size_t>(std::max(nCapacity - 1, 0)));
}

int CMyPushChartShape::ShiftedGridOffset(long long nColumns) const
{
    const long long gs = SafeGridSize();
    const long long offset = (m_nGridOffset - (nColumns % gs) * SafeInterval()) % gs;
    // The first line stays at or left of the plot's left edge.
    return int(offset > 0 ? offset - gs : offset);
}

int CMyPushChartShape::PlotGridOffset(int nCapacity) const
{
    return ShiftedGridOffset(static_cast<long long>(ColumnCount() - ShownColumns(nCapacity)));
}

void CMyPushChartShape::TrimColumns()
{
    const size_t n = ColumnCount();
    if (n == 0)
    {
        m_columnTimes.clear();
        return;
    }
    const int capacity = GetCapacity();
    if (capacity < 1)
        return;
    const size_t kept = ShownColumns(capacity);
    for (const auto& ptr : m_lines)
    {
        std::list<int>& samples = ptr->samples;
        // A line without samples stands at the minimum, a short one at its newest sample.
        if (samples.empty())
            samples.push_back(0);
        while (samples.size() < n)
            samples.push_back(samples.back());
        while (samples.size() > kept)
            samples.pop_front();
    }
    // The columns' times go with the samples, and the grid with the columns.
    while (m_columnTimes.size() > kept)
        m_columnTimes.pop_front();
    const long long dropped = static_cast<long long>(n - kept);
    m_nGridOffset = ShiftedGridOffset(dropped);
    m_nDropped += dropped;
}

// --- Point list ----------------------------------------------------------------------------------

bool CMyPushChartShape::InitChart(const wchar_t* text)
{
    m_lineTags.clear();
    if (!text)
    {
        RemoveLine(0);
        AddLine(0, RGB(255, 255, 255), 2);
        m_nTimerRate = 10;
        SetInterval(4);
        return true;
    }
    CArray<XVK_CHART_ENTRY> entries;
    XVKGetChartPointList(entries, text);
    if (entries.GetSize() == 0)
        return false;
    double dMin = 0.0, dMax = 0.0;
    m_lineTags.assign(size_t(entries.GetSize()), CString());
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        XVK_CHART_LINE def;
        if (entries[i].strDef.IsEmpty() || !XVKParseChartLine(entries[i].strDef, def))
            continue;
        AddLine(UINT(i), def.crColor, 2);
        m_lineTags[size_t(i)] = def.strTag;
        dMin = std::min(dMin, def.dMin);
        dMax = std::max(dMax, def.dMax);
    }
    if (dMin < dMax)
    {
        // Out-of-range numbers stop at the ends of int.
        SetMinPeek(int(std::clamp(dMin, -2147483648.0, 2147483647.0)));
        SetMaxPeek(int(std::clamp(dMax, -2147483648.0, 2147483647.0)));
    }
    if (GetLineCount() > 0)
    {
        // The value axis shows the pens' range, and its label column is as wide as its ends.
        FitValueAxisToRange();
        SetLabelForMax(FOChartValueText(m_nMaxPeek));
        SetLabelForMin(FOChartValueText(m_nMinPeek));
    }
    m_nTimerRate = 10;
    SetInterval(4);
    return true;
}

bool CMyPushChartShape::UpdateChartData()
{
    const bool fed = XVKFeedChart(this, [this](int nCount, const wchar_t* const* names, double* values)
                                  { UpdateMultiLineData(nCount, names, values); });
    // The whole chart is repainted after this: a chart without samples labels its axis with now.
    m_tEmptyAxisMs = CurrentTimeMs();
    TrimColumns();
    return fed;
}

bool CMyPushChartShape::UpdateMultiLineData(int nCount, const wchar_t* const* names, double* values)
{
    for (int i = 0; values && i < nCount; ++i)
    {
        const double v = values[i];
        // Truncated toward zero; what int cannot hold stops at its ends.
        const int n = std::isnan(v) ? 0 : int(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
        if (!names || !names[i] || m_lineTags.empty())
        {
            Push(n, UINT(i));
            continue;
        }
        // A line whose tag the server refused has no value: the others keep their own.
        for (size_t id = 0; id < m_lineTags.size(); ++id)
            if (!m_lineTags[id].IsEmpty() && m_lineTags[id].CompareNoCase(names[i]) == 0)
                Push(n, UINT(id));
    }
    TrimColumns();
    return true;
}

// --- Drawing -------------------------------------------------------------------------------------

void CMyPushChartShape::DoPaint(CDC* pDC)
{
    if (!pDC)
        return;
    // Own coordinates: a turned chart draws in its own box, which the DC turns.
    CRect rc = GetOwnRect();
    rc.NormalizeRect();
    // A chart too small for its labels leaves what does not fit out rather than spill past its box.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&rc);
    pDC->FillSolidRect(&rc, GetBkColor());
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    if (m_bShowLabels)
        internal_DrawMinMax(*pDC, rc);
    if (m_bShowGrid)
        internal_DrawGrid(*pDC, rc);
    internal_DrawLines(*pDC, rc);
    pDC->SetBkMode(oldMode);
    pDC->RestoreDC(saved);
}

long long CMyPushChartShape::CurrentTimeMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int CMyPushChartShape::LabelBottomMargin(CDC& dc) const
{
    return dc.GetTextExtent(m_strLabelMax).cy + 6;
}

int CMyPushChartShape::LabelColumnWidth(CDC& dc) const
{
    return std::max(dc.GetTextExtent(m_strLabelMax).cx, dc.GetTextExtent(m_strLabelMin).cx) + 6;
}

int CMyPushChartShape::CapacityForWidth(int nWidth) const
{
    return std::max(1, int(std::ceil(double(nWidth - SafeGridSize()) / SafeInterval())) + 1);
}

double CMyPushChartShape::GetPaintIncrease(CDC& dc, const CRect& rc) const
{
    return PlotIncrease(rc.top, rc.bottom - (m_bShowLabels ? LabelBottomMargin(dc) : 0));
}

double CMyPushChartShape::PlotIncrease(int nTop, int nBottom) const
{
    const int gs = SafeGridSize();
    const double range = double(m_nMaxPeek) - double(m_nMinPeek);
    const int usable = nBottom - 1 - (nTop + gs);
    if (!m_bFitRange || range <= 0.0 || usable < gs)
        return SafeIncrease();
    // The smallest step of 1, 2, 2.5 or 5 times a power of ten that fits the range into the grid, so
    // that the labels, two cells apart, read round numbers.
    const double needed = range * gs / usable;
    double power = std::pow(10.0, std::floor(std::log10(needed)));
    for (;;)
    {
        for (double f : {1.0, 2.0, 2.5, 5.0})
            if (f * power >= needed * (1.0 - 1e-12))
                return f * power;
        power *= 10.0;
    }
}

std::vector<FOP_TIMELABEL> CMyPushChartShape::GetSampleTimeLabels(int x0, int xRight, int xLeft, int nGap,
                                                                  int nTextWidth) const
{
    std::vector<FOP_TIMELABEL> labels;
    const int interval = SafeInterval();
    const int capacity = PlotCapacity(xRight - x0);
    const long long shown = static_cast<long long>(std::min(ShownColumns(capacity), m_columnTimes.size()));
    const int gridOffset = PlotGridOffset(capacity);
    if (shown <= 0)
        return labels;
    const size_t first = m_columnTimes.size() - size_t(shown);
    auto at = [&](long long i) { return static_cast<long long>(x0) + i * interval; };
    const long long newest = at(shown - 1);
    const bool newestShown = newest >= xLeft && newest < xRight;
    if (newestShown)
        labels.push_back({int(newest), m_columnTimes.back()});
    // Grid lines stand at x0 + GridOffset + k x GridSize, so a column i is on one when
    // i x Interval - GridOffset is a multiple of GridSize. Those columns recur every q columns
    // (counted from the first column ever pushed, they stay the same columns as the chart scrolls);
    // every r-th of them, at least nGap pixels apart, carries a label.
    const long long gs = SafeGridSize();
    const long long q = gs / std::gcd(gs, static_cast<long long>(interval));
    const long long columnsPerGap =
        std::max(1LL, (static_cast<long long>(std::max(nGap, 1)) + interval - 1) / interval);
    const long long r = (columnsPerGap + q - 1) / q;
    const bool onGridAtAll = (gridOffset % std::gcd(gs, static_cast<long long>(interval))) == 0;
    const long long clear = static_cast<long long>(std::max(nTextWidth, 0)) + 8;
    for (long long i = shown - 1; i >= 0; --i)
    {
        const long long absolute = m_nDropped + static_cast<long long>(first) + i;
        if (onGridAtAll)
        {
            if ((((i * interval - gridOffset) % gs) + gs) % gs != 0 || (absolute / q) % r != 0)
                continue;
        }
        else if (absolute % (r * q) != 0)
            continue;
        const long long x = at(i);
        if (x < xLeft || x >= xRight || (newestShown && newest - x < clear) || x == newest)
            continue;
        labels.push_back({int(x), m_columnTimes[first + size_t(i)]});
    }
    return labels;
}

void CMyPushChartShape::internal_DrawGrid(CDC& dc, CRect& r)
{
    const int gs = SafeGridSize();
    CPen pen(PS_SOLID, 1, m_crGrid);
    CBrush brush(GetPatternColor());
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(r.left, r.top + gs, r.right - gs, r.bottom);
    for (int y = r.bottom - 1; y >= r.top + gs; y -= gs)
    {
        dc.MoveTo(r.left, y);
        dc.LineTo(r.right - gs, y);
    }
    for (int x = r.left + PlotGridOffset(PlotCapacity(r.Width())); x < r.right - gs; x += gs)
    {
        if (x < r.left)
            continue;
        dc.MoveTo(x, r.top + gs);
        dc.LineTo(x, r.bottom);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

void CMyPushChartShape::internal_DrawLines(CDC& dc, CRect& r)
{
    const int gs = SafeGridSize();
    const int interval = SafeInterval();
    // The newest columns that fit; the next update drops the others.
    const size_t n = ColumnCount();
    const size_t shown = ShownColumns(PlotCapacity(r.Width()));
    if (shown == 0)
        return;
    const double inc = PlotIncrease(r.top, r.bottom);
    // Heights far outside the picture stop there.
    auto height = [&](int v)
    { return CFODrawHelper::RoundValue(std::clamp(double(v) / inc * gs, -1.0e6, 1.0e6)); };
    std::vector<int> values(shown);
    for (const auto& ptr : m_lines)
    {
        FOP_PUSHLINE& line = *ptr;
        // A short line goes on at its newest sample (one without samples at the minimum), as the
        // next update pads it.
        size_t column = 0;
        for (int v : line.samples)
        {
            if (column + shown >= n)
                values[column + shown - n] = v;
            ++column;
        }
        for (column = std::max(column, n - shown); column < n; ++column)
            values[column + shown - n] = line.samples.empty() ? 0 : line.samples.back();
        // A line in the plot area's own colour (a chart bound in the editor takes the shape's line
        // colour, black by default, over its black grid) would show nothing: it draws in the opposite.
        const COLORREF plot = m_bShowGrid ? GetPatternColor() : GetBkColor();
        CPen pen(PS_SOLID, line.nPenWidth, line.crColor == plot ? line.crColor ^ 0xFFFFFF : line.crColor);
        CPen* oldPen = dc.SelectObject(&pen);
        if (!line.bShowAsBar)
        {
            std::vector<CPoint> pts;
            pts.reserve(values.size());
            int i = 0;
            for (int v : values)
                pts.emplace_back(r.left + i++ * interval, r.bottom - height(v));
            if (pts.size() == 1)
            {
                dc.MoveTo(pts[0]);
                dc.LineTo(pts[0]);
            }
            else
                dc.Polyline(pts.data(), int(pts.size()));
        }
        else
        {
            dc.MoveTo(r.left, r.bottom);
            int i = 0;
            for (int v : values)
            {
                const int x = r.left + i++ * interval + 1;
                CRect bar(x, r.bottom - height(v), x + interval - 1, r.bottom);
                internal_DrawBar(dc, bar, line);
            }
        }
        dc.SelectObject(oldPen);
    }
}

void CMyPushChartShape::internal_DrawBar(CDC& dc, CRect& rc, FOP_PUSHLINE& line)
{
    CRect box = rc;
    box.NormalizeRect();
    dc.FillSolidRect(&box, line.crColor);
    dc.Draw3dRect(&box, ShadeColor(line.crColor, 40), ShadeColor(line.crColor, -40));
}

void CMyPushChartShape::internal_DrawMinMax(CDC& dc, CRect& r)
{
    const int gs = SafeGridSize();
    const int interval = SafeInterval();
    const COLORREF oldText = dc.SetTextColor(GetFontColor());
    const CSize maxSize = dc.GetTextExtent(m_strLabelMax);
    const int labelWidth = LabelColumnWidth(dc);
    const int bottomMargin = LabelBottomMargin(dc);
    CPen pen(PS_SOLID, 1, m_crGrid);
    CPen* oldPen = dc.SelectObject(&pen);
    const double inc = PlotIncrease(r.top, r.bottom - bottomMargin);
    int n = 0;
    // A sample counts from the minimum: so do the labels, every second grid line up to the top of
    // the grid (a fitted axis's round step may leave room above its range: that is labelled too).
    for (int y = r.bottom - bottomMargin - 1; y >= r.top && y - gs / 3 >= r.top; y -= 2 * gs, ++n)
    {
        const double value = m_nMinPeek + 2.0 * n * inc;
        const CString label = FOChartValueText(std::clamp(value, -1e15, 1e15));
        dc.TextOut(r.left + labelWidth / 2 - maxSize.cx / 2, y - gs / 3, label);
        dc.MoveTo(r.left + labelWidth + 6, y);
        dc.LineTo(r.left + labelWidth, y);
    }
    const int x0 = r.left + labelWidth + 6;
    const CSize timeSize = dc.GetTextExtent(L"00:00:00");
    const int labelY = r.bottom - bottomMargin + timeSize.cy / 3;
    // With samples, each label is the time of the sample above it.
    const std::vector<FOP_TIMELABEL> sampled =
        GetSampleTimeLabels(x0, r.right, r.left + timeSize.cx / 2, 200, timeSize.cx);
    for (const FOP_TIMELABEL& label : sampled)
    {
        const CString text = GenXAxisTextAt(label.tMs / 1000, 1, 0);
        const int width = dc.GetTextExtent(text).cx;
        // Centred under its sample, but not past the chart's right edge (the newest sample stands
        // near it), like the labels of a chart without samples below.
        dc.TextOut(std::min(label.x - width / 2, r.right - width), labelY, text);
    }
    const int columns = x0 < r.right ? (r.right - x0 + interval - 1) / interval : 0;
    const long long now = m_tEmptyAxisMs / 1000;
    bool anyLabel = false;
    int lastLabel = 0;
    int k = 0;
    for (int x = x0 + interval; sampled.empty() && x < r.right; x += interval, ++k)
    {
        if (!anyLabel || x - lastLabel >= 200)
        {
            const CString text = GenXAxisTextAt(now, columns, k);
            const CSize size = dc.GetTextExtent(text);
            dc.TextOut(std::min(x - size.cx / 2, r.right - size.cx), labelY, text);
            lastLabel = x;
            anyLabel = true;
        }
    }
    // The ticks stand on the vertical grid lines and scroll with them.
    bool anyTick = false;
    int lastTick = 0;
    for (int x = x0 + PlotGridOffset(PlotCapacity(r.right - x0)); x < r.right - gs; x += gs)
    {
        if (x < x0 || (anyTick && x - lastTick < 20))
            continue;
        dc.MoveTo(x, r.bottom - bottomMargin);
        dc.LineTo(x, r.bottom - bottomMargin + 4);
        lastTick = x;
        anyTick = true;
    }
    dc.MoveTo(x0, r.top + gs);
    dc.LineTo(x0, r.bottom - bottomMargin);
    dc.SelectObject(oldPen);
    dc.SetTextColor(oldText);
    r.left += labelWidth + 6;
    r.bottom -= bottomMargin;
}

CString CMyPushChartShape::DoGenXAxisText(const int& nColumns, const int& nIndex, const double&,
                                          const CString&)
{
    return GenXAxisTextAt(static_cast<long long>(std::time(nullptr)), nColumns, nIndex);
}

CString CMyPushChartShape::GenXAxisTextAt(long long tNow, int nColumns, int nIndex) const
{
    const long long steps = static_cast<long long>(nColumns) - nIndex - 1;
    const long long span = m_nInterval >= 40 ? steps * m_nTimerRate : MulDivRounded(steps, m_nTimerRate, 100);
    if (span > kMaxSpanSeconds || span < -kMaxSpanSeconds)
        return L"Invalid DateTime";
    const time_t t = time_t(tNow - span);
    struct tm local = {};
    if (!localtime_r(&t, &local))
        return L"Invalid DateTime";
    char buf[32];
    if (std::strftime(buf, sizeof buf, "%H:%M:%S", &local) == 0)
        return L"Invalid DateTime";
    return CString::FromUtf8(buf);
}
