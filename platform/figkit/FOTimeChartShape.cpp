/*
 * Keeps a timestamped history of values per named line and paints it as a scrolling strip chart.
 * UpdateMultiLineData stamps each value with one CurrentTimeMs reading, finds or makes its line
 * through LineAt, trims the line to MAX_SAMPLES and sets m_tFirst on the first accepted sample.
 * OnDrawFlat takes the plot from GetPlotRect and the axis times from GetTimeSpan, then draws the
 * grid at GetTimeMarks, the frame, each line, and finally both axes' labels when the plot is
 * smaller than the shape. m_lines and m_tFirst are the only state; loading from an archive empties
 * both.
 */
#include "figkit/FOTimeChartShape.h"

#include "figkit/FOArchiveHelper.h"
#include "figkit/FODrawHelper.h"
#include "mfc/Dc.h"
#include "mfc/NumberText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iterator>
#include <vector>

IMPLEMENT_SERIAL(CFOTimeChartShape, CFORectShape, 0)

namespace
{
// Serialize writes this after the base shape's data; the sample history itself is never written.
const int kTimeChartShapeVersion = 1;
const int kGridCells = 10;
// 60,000 ms while SPAN_SECONDS is 60: the time the plot's full width stands for.
const long long kSpanMs = 1000LL * CFOTimeChartShape::SPAN_SECONDS;
// The widest a time label reads.
const wchar_t* const kTimeSample = L"00:00:00";

// Whole seconds only, the milliseconds dropped (1500 ms gives second 1); an empty string when
// localtime_r or strftime fails.
CString ClockText(long long tMs)
{
    const time_t t = time_t(tMs / 1000);
    struct tm local = {};
    char buf[32];
    if (!localtime_r(&t, &local) || std::strftime(buf, sizeof buf, "%H:%M:%S", &local) == 0)
        return CString();
    return CString::FromUtf8(buf);
}

// The weights sum to 1000, so the result stays within 0..255 like each channel.
int Brightness(COLORREF cr)
{
    return (299 * GetRValue(cr) + 587 * GetGValue(cr) + 114 * GetBValue(cr)) / 1000;
}

// Labels in the font colour, unless it would not read on the background.
COLORREF TextColorOn(COLORREF crText, COLORREF crBack)
{
    // Black text on a black background differs by 0, under 96, and the background is below 128, so
    // the labels turn light grey.
    if (std::abs(Brightness(crText) - Brightness(crBack)) >= 96)
        return crText;
    return Brightness(crBack) < 128 ? RGB(230, 230, 230) : RGB(0, 0, 0);
}
} // namespace

CString FOChartValueText(double dValue)
{
    return AfxFormatNumber(dValue);
}

CFOTimeChartShape::CFOTimeChartShape()
{
    SetType(FO_COMP_TIMECHART);
    SetBkColor(RGB(0, 0, 0));
    SetPatternColor(RGB(0, 128, 0));
    SetLineColor(RGB(0, 255, 0));
}

CFOTimeChartShape::CFOTimeChartShape(const CFOTimeChartShape& src) : CFORectShape(src) {}

CFOTimeChartShape::~CFOTimeChartShape() = default;

CFOTimeChartShape& CFOTimeChartShape::operator=(const CFOTimeChartShape& src)
{
    CFORectShape::operator=(src);
    return *this;
}

CFODrawShape* CFOTimeChartShape::Copy() const
{
    return new CFOTimeChartShape(*this);
}

// LineAt matches the name without regard to case, so an existing line is updated rather than
// duplicated. A range that is non-finite or has dMin >= dMax is stored as 0..0, which GetLineRange
// reads as "no range of its own".
void CFOTimeChartShape::AddLine(const CString& strName, COLORREF crColor, double dMin, double dMax)
{
    Line& line = LineAt(int(m_lines.size()), strName.GetString());
    line.crColor = crColor;
    const bool range = std::isfinite(dMin) && std::isfinite(dMax) && dMin < dMax;
    line.dMin = range ? dMin : 0.0;
    line.dMax = range ? dMax : 0.0;
}

// An out-of-range index, including the -1 that CommonRange passes on purpose, yields the shape's
// GetMinValue..GetMaxValue.
void CFOTimeChartShape::GetLineRange(int nLine, double& dMin, double& dMax) const
{
    dMin = GetMinValue();
    dMax = GetMaxValue();
    if (nLine >= 0 && nLine < int(m_lines.size()) &&
        m_lines[size_t(nLine)].dMin < m_lines[size_t(nLine)].dMax)
    {
        dMin = m_lines[size_t(nLine)].dMin;
        dMax = m_lines[size_t(nLine)].dMax;
    }
}

bool CFOTimeChartShape::CommonRange(double& dMin, double& dMax) const
{
    GetLineRange(-1, dMin, dMax);
    for (int i = 0; i < int(m_lines.size()); ++i)
    {
        double lo = 0.0, hi = 0.0;
        GetLineRange(i, lo, hi);
        if (i == 0)
        {
            dMin = lo;
            dMax = hi;
        }
        else if (lo != dMin || hi != dMax)
            return false;
    }
    return std::isfinite(dMin) && std::isfinite(dMax) && dMin < dMax;
}

// With a name, the index is ignored and only a case-insensitive name match is reused. Without a
// name, an existing index is reused. Either way a miss appends exactly one line. The reference
// points into m_lines, so it is valid only until the next append.
CFOTimeChartShape::Line& CFOTimeChartShape::LineAt(int nIndex, const wchar_t* pszName)
{
    if (pszName)
        for (Line& line : m_lines)
            if (line.strName.CompareNoCase(pszName) == 0)
                return line;
    if (!pszName && nIndex < int(m_lines.size()))
        return m_lines[size_t(nIndex)];
    // Lines after the first take colours of their own.
    static const COLORREF kColors[] = {RGB(255, 255, 0), RGB(0, 255, 255),   RGB(255, 0, 255),
                                       RGB(255, 128, 0), RGB(255, 255, 255), RGB(255, 0, 0)};
    Line line;
    line.strName = pszName ? CString(pszName) : CString();
    // The first line takes the shape's line colour. The second line, made when size is 1, takes
    // kColors[0], and later lines cycle through the six colours.
    line.crColor = m_lines.empty() ? GetLineColor() : kColors[(m_lines.size() - 1) % std::size(kColors)];
    m_lines.push_back(line);
    return m_lines.back();
}

// Wall-clock milliseconds since the epoch. It is virtual, so every sample stamp and the empty
// axis's start come from one overridable source.
long long CFOTimeChartShape::CurrentTimeMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void CFOTimeChartShape::UpdateMultiLineData(int nCount, const wchar_t* const* names, const double* values)
{
    // One reading for the whole call, so all values of one tick share a timestamp.
    const long long now = CurrentTimeMs();
    for (int i = 0; values && i < nCount; ++i)
    {
        const double v = values[i];
        if (!std::isfinite(v) || v == FO_NO_VALUE)
            continue;
        // With no names array, values go to line i. A null names[i] is looked up as the empty
        // name.
        std::deque<Sample>& samples = LineAt(i, names ? (names[i] ? names[i] : L"") : nullptr).samples;
        samples.push_back({now, v});
        while (samples.size() > MAX_SAMPLES)
            samples.pop_front();
        // Only an accepted sample starts the axis, so skipped values leave m_tFirst at -1.
        if (m_tFirst < 0)
            m_tFirst = now;
    }
}

CString CFOTimeChartShape::GetLineName(int nLine) const
{
    return nLine >= 0 && nLine < int(m_lines.size()) ? m_lines[size_t(nLine)].strName : CString();
}

int CFOTimeChartShape::GetSampleCount(int nLine) const
{
    return nLine >= 0 && nLine < int(m_lines.size()) ? int(m_lines[size_t(nLine)].samples.size()) : 0;
}

double CFOTimeChartShape::GetSample(int nLine, int nIndex) const
{
    // GetSampleCount also rejects a bad nLine by returning 0, so this one test guards both
    // indices.
    if (nIndex < 0 || nIndex >= GetSampleCount(nLine))
        return 0.0;
    return m_lines[size_t(nLine)].samples[size_t(nIndex)].v;
}

long long CFOTimeChartShape::GetSampleTime(int nLine, int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSampleCount(nLine))
        return 0;
    return m_lines[size_t(nLine)].samples[size_t(nIndex)].t;
}

// Loading drops the lines and m_tFirst, including lines added with AddLine, so a loaded chart
// starts empty.
void CFOTimeChartShape::Serialize(CArchive& ar)
{
    CFORectShape::Serialize(ar);
    FOSerializeVersion(ar, kTimeChartShapeVersion);
    if (ar.IsLoading())
        ClearSamples();
}

// The bottom always loses one text height plus 6 for the time labels. The left margin exists only
// when the value axis is labelled. Callers read an unchanged rc as "no labels".
CRect CFOTimeChartShape::GetPlotRect(CDC& dc, const CRect& rc) const
{
    const CSize text = dc.GetTextExtent(kTimeSample);
    CRect plot = rc;
    plot.bottom -= text.cy + 6;
    double lo = 0.0, hi = 0.0;
    if (CommonRange(lo, hi))
    {
        // As wide as the widest value the axis may show, the ends' or one between them.
        int widest = 0;
        // All 11 grid values are measured, because a middle value can format wider than either
        // end.
        for (int i = 0; i <= kGridCells; ++i)
            widest =
                std::max(widest, int(dc.GetTextExtent(FOChartValueText(lo + (hi - lo) * i / kGridCells)).cx));
        plot.left += widest + 8;
        plot.top += text.cy / 2 + 1;
    }
    // A chart too small for its labels is all plot.
    if (plot.Width() < 40 || plot.Height() < 20)
        return rc;
    return plot;
}

// Before the first sample the axis starts now. Example: first sample at 10,000 and newest at
// 75,000 gives 15,000..75,000.
void CFOTimeChartShape::GetTimeSpan(long long& tBegin, long long& tEnd) const
{
    long long newest = -1;
    for (const Line& line : m_lines)
        if (!line.samples.empty())
            newest = std::max(newest, line.samples.back().t);
    tBegin = m_tFirst >= 0 ? m_tFirst : CurrentTimeMs();
    tEnd = tBegin + kSpanMs;
    // Once the samples reach the right end, the axis ends at the newest.
    if (newest > tEnd)
    {
        tEnd = newest;
        tBegin = newest - kSpanMs;
    }
}

// The fraction is clamped to -1..2, so far-off times stay within a bounded x range. The span is at
// least 1 to avoid dividing by zero. With plot x 0..600 and axis 0..60,000, t = 30,000 lands at x
// 300.
int CFOTimeChartShape::TimeToX(const CRect& plot, long long tBegin, long long tEnd, long long t)
{
    const double span = double(std::max(1LL, tEnd - tBegin));
    return plot.left +
           CFODrawHelper::RoundValue(std::clamp(double(t - tBegin) / span, -1.0, 2.0) * plot.Width());
}

// Picks the smallest step whose spacing leaves 10 px beyond a label. Example: width 600 gives 10
// px/s; a 50 px label needs 60, and step 5 gives only 50, so the result is 10.
int CFOTimeChartShape::LabelStepSeconds(int nPlotWidth, int nLabelWidth)
{
    static const int kSteps[] = {1, 2, 5, 10, 15, 20, 30, 60};
    const double perSecond = double(std::max(nPlotWidth, 1)) / SPAN_SECONDS;
    for (int step : kSteps)
        if (step * perSecond >= nLabelWidth + 10)
            return step;
    // Even when no listed step fits, one label per span remains.
    return SPAN_SECONDS;
}

void CFOTimeChartShape::OnDrawFlat(CDC* pDC)
{
    const CRect rc = GetOwnRect();
    if (rc.Width() < 2 || rc.Height() < 2)
        return;
    // One past the rect on both axes, so the right and bottom edges are filled too.
    pDC->FillSolidRect(rc.left, rc.top, rc.Width() + 1, rc.Height() + 1, GetBkColor());
    const CRect plot = GetPlotRect(*pDC, rc);
    const bool labels = plot != rc;
    long long tBegin = 0, tEnd = 0;
    GetTimeSpan(tBegin, tEnd);

    CPen grid(PS_SOLID, 1, GetPatternColor());
    CPen* oldPen = pDC->SelectObject(&grid);
    // Only the inner nine lines are drawn; the frame supplies the top and bottom edges.
    for (int i = 1; i < kGridCells; ++i)
    {
        const int y = plot.bottom - plot.Height() * i / kGridCells;
        pDC->MoveTo(plot.left, y);
        pDC->LineTo(plot.right, y);
    }
    // The vertical grid stands at the label times and moves with them.
    for (const FOP_TIMELABEL& mark : GetTimeMarks(*pDC, plot))
    {
        pDC->MoveTo(mark.x, plot.top);
        pDC->LineTo(mark.x, plot.bottom);
    }
    // The frame goes under the lines, so a line at the end of its range shows.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(plot.left, plot.top, plot.right + 1, plot.bottom + 1);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);

    for (int nLine = 0; nLine < int(m_lines.size()); ++nLine)
    {
        const Line& line = m_lines[size_t(nLine)];
        double lo = 0.0, hi = 0.0;
        GetLineRange(nLine, lo, hi);
        const double range = hi - lo;
        // A line whose range is empty or not finite is skipped entirely.
        if (range == 0.0 || !std::isfinite(range))
            continue;
        // Out-of-range values are pinned to the plot's top or bottom edge.
        auto y = [&](double v) {
            return CFODrawHelper::RoundValue(plot.bottom -
                                             std::clamp((v - lo) / range, 0.0, 1.0) * plot.Height());
        };
        std::vector<CPoint> pts;
        const std::deque<Sample>& samples = line.samples;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            const Sample& s = samples[i];
            // Older samples are dropped, except the one just before tBegin, which is interpolated.
            // Example: (0 ms, 0) and (2000 ms, 10) with tBegin 1000 give f 0.5 and value 5 at the
            // left edge. next.t > tBegin > s.t keeps the divisor positive.
            if (s.t < tBegin)
            {
                // The line enters at the left edge where it crossed the axis's beginning.
                if (i + 1 < samples.size() && samples[i + 1].t > tBegin)
                {
                    const Sample& next = samples[i + 1];
                    const double f = double(tBegin - s.t) / double(next.t - s.t);
                    pts.emplace_back(plot.left, y(s.v + f * (next.v - s.v)));
                }
                continue;
            }
            pts.emplace_back(TimeToX(plot, tBegin, tEnd, s.t), y(s.v));
        }
        if (pts.empty())
            continue;
        // The pen is 1 to 20 pixels wide, whatever the line width is set to.
        CPen pen(PS_SOLID, std::max(1, std::min(GetLineWidth(), 20)), line.crColor);
        oldPen = pDC->SelectObject(&pen);
        if (pts.size() > 1)
            pDC->Polyline(pts.data(), int(pts.size()));
        // A line leaves out its end point: the newest sample gets its own.
        pDC->MoveTo(pts.back());
        // A one-pixel step, so a lone sample still shows as a dot.
        pDC->LineTo(pts.back().x + 1, pts.back().y);
        pDC->SelectObject(oldPen);
    }
    if (!labels)
        return;
    const COLORREF crText = TextColorOn(GetFontColor(), GetBkColor());
    DrawTimeAxis(*pDC, rc, plot, crText);
    DrawValueAxis(*pDC, plot, crText);
}

// Returns no labels when GetPlotRect fell back to rc. Each label is centred on its mark and kept
// only when its full width lies within the shape.
std::vector<FOP_TIMELABEL> CFOTimeChartShape::GetTimeLabels(CDC& dc, const CRect& rc) const
{
    std::vector<FOP_TIMELABEL> labels;
    const CRect plot = GetPlotRect(dc, rc);
    if (plot == rc)
        return labels;
    for (const FOP_TIMELABEL& mark : GetTimeMarks(dc, plot))
    {
        const int width = dc.GetTextExtent(ClockText(mark.tMs)).cx;
        // A label that would leave the shape waits until it has scrolled in.
        if (mark.x - width / 2 >= rc.left && mark.x - width / 2 + width <= rc.right + 1)
            labels.push_back(mark);
    }
    return labels;
}

// Rounds tBegin up to a multiple of the step. Example: tBegin 15,300 with a 10,000 ms step starts
// the marks at 20,000 and stops at tEnd.
std::vector<FOP_TIMELABEL> CFOTimeChartShape::GetTimeMarks(CDC& dc, const CRect& plot) const
{
    std::vector<FOP_TIMELABEL> marks;
    long long tBegin = 0, tEnd = 0;
    GetTimeSpan(tBegin, tEnd);
    const long long stepMs = 1000LL * LabelStepSeconds(plot.Width(), dc.GetTextExtent(kTimeSample).cx);
    for (long long t = (tBegin + stepMs - 1) / stepMs * stepMs; t <= tEnd; t += stepMs)
        marks.push_back({TimeToX(plot, tBegin, tEnd, t), t});
    return marks;
}

void CFOTimeChartShape::DrawTimeAxis(CDC& dc, const CRect& rc, const CRect& plot, COLORREF crText)
{
    // Ticks run 4 px below the plot, and the text starts 5 px down, inside the text height plus 6
    // that GetPlotRect reserved.
    CPen pen(PS_SOLID, 1, GetPatternColor());
    CPen* oldPen = dc.SelectObject(&pen);
    for (const FOP_TIMELABEL& mark : GetTimeMarks(dc, plot))
    {
        dc.MoveTo(mark.x, plot.bottom);
        dc.LineTo(mark.x, plot.bottom + 4);
    }
    dc.SelectObject(oldPen);
    const COLORREF oldText = dc.SetTextColor(crText);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (const FOP_TIMELABEL& label : GetTimeLabels(dc, rc))
    {
        const CString text = ClockText(label.tMs);
        dc.TextOut(label.x - dc.GetTextExtent(text).cx / 2, plot.bottom + 5, text);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}

void CFOTimeChartShape::DrawValueAxis(CDC& dc, const CRect& plot, COLORREF crText)
{
    double lo = 0.0, hi = 0.0;
    if (!CommonRange(lo, hi))
        return;
    const int textHeight = dc.GetTextExtent(kTimeSample).cy;
    // Every other grid line carries its value, or fewer where they would crowd.
    int every = 2;
    // Spacing goes from 2 to 5 to 10 cells. Example: with text 16 high, a 100 px plot keeps 2 (20
    // px apart), while a 60 px plot moves to 5 (30 px apart). The loop stops at 10 even if that is
    // still crowded.
    while (every < kGridCells && plot.Height() * every / kGridCells < textHeight)
        every = every == 2 ? 5 : kGridCells;
    const COLORREF oldText = dc.SetTextColor(crText);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // Every step in use (2, 5 or 10) divides 10, so both ends are always labelled.
    for (int i = 0; i <= kGridCells; i += every)
    {
        const int y = plot.bottom - plot.Height() * i / kGridCells;
        const CString text = FOChartValueText(lo + (hi - lo) * i / kGridCells);
        const CSize size = dc.GetTextExtent(text);
        // Right-aligned 4 px left of the plot and centred on its grid line.
        dc.TextOut(plot.left - 4 - size.cx, y - size.cy / 2, text);
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}
