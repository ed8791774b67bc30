/*
 * Draws a scrolling time chart from ring buffers, with small text helpers. CRealTimeDraw turns a
 * client rectangle into a plot rectangle and an inner data rectangle, and derives milliseconds per
 * pixel and value units per pixel from the ranges. CRealTime adds a ring of time ticks and, for
 * each pen, a sample buffer indexed by the same ring slots. InitialSetting must run first, since
 * it sizes the ring and every buffer; each step, callers then set line values with SetLineData and
 * call AddTimeTick, which stores the tick in the slot those values went to and scrolls the time
 * range.
 */
#include "model/RealTime.h"

#include "mfc/Dc.h"
#include "mfc/ModalHook.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

// --- CStr ------------------------------------------------------------------------------------------

void CStr::SetNumber(double value)
{
    wchar_t buf[512];
    // Fixed notation with sixteen decimals: 2.5 becomes 2.5000000000000000.
    std::swprintf(buf, 512, L"%16.16f", value);
    m_str = buf;
    if (!m_str.empty() && m_str.back() == L'.')
        m_str.pop_back();
}

namespace
{
// Case-sensitive match of the whole string, where '*' takes any run and '?' any one character. On
// a mismatch after a star, the star takes one more character: for "abXc" against "a*c", 'b' and
// 'X' each fail against 'c' and fall to the star, then 'c' matches, giving true.
bool WildMatch(const wchar_t* s, const wchar_t* p)
{
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*s)
    {
        if (*p == L'*')
        {
            star = p++;
            resume = s;
        }
        else if (*p == L'?' || *p == *s)
        {
            ++p;
            ++s;
        }
        else if (star)
        {
            p = star + 1;
            s = ++resume;
        }
        else
            return false;
    }
    while (*p == L'*')
        ++p;
    return *p == 0;
}

// No zero padding and no wrap at a day: 3725 seconds give "1:2:5".
CString Clock(long long seconds)
{
    CString s;
    s.Format(L"%d:%d:%d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return s;
}

// A y that a pen can draw: huge values stop far outside the picture.
int ClampCoord(double v)
{
    // std::clamp would pass a NaN through, and converting NaN to int is undefined.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -1.0e6, 1.0e6));
}
} // namespace

bool CStr::Match(const wchar_t* pattern) const
{
    return WildMatch(m_str.c_str(), pattern ? pattern : L"");
}

// --- CRealTimeDraw ---------------------------------------------------------------------------------

CRealTimeDraw::CRealTimeDraw()
{
    const COLORREF pens[16] = {RGB(255, 255, 255), RGB(0, 0, 0),     RGB(255, 0, 0),     RGB(0, 255, 0),
                               RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255),   RGB(128, 128, 128),
                               RGB(128, 128, 0),   RGB(128, 0, 128), RGB(0, 128, 128),   RGB(128, 0, 0),
                               RGB(0, 128, 0),     RGB(0, 0, 128),   RGB(192, 192, 192), RGB(255, 255, 0)};
    std::copy(std::begin(pens), std::end(pens), m_aPenColors);
}

bool CRealTimeDraw::SetRange(double xMin, double yMin, double xMax, double yMax)
{
    // The negated test refuses a NaN bound as well; only the value range is checked, so an empty
    // time range is accepted.
    if (!(yMin < yMax))
        return false;
    m_dXMin = xMin;
    m_dYMin = yMin;
    m_dXMax = xMax;
    m_dYMax = yMax;
    return true;
}

void CRealTimeDraw::Layout(const CRect& rc)
{
    const int w = rc.Width(), h = rc.Height();
    m_rcPlot = CRect(rc.left + int(w * m_fLeft), rc.top + int(h * m_fTop), rc.left + int(w * m_fRight),
                     rc.top + int(h * m_fBottom));
    const int pw = m_rcPlot.Width(), ph = m_rcPlot.Height();
    // The data area is inset an eighth of the plot width on the left. On the right it is inset
    // three sixteenths when both legend flags are set, else an eighth (plot width 800 gives 150 or
    // 100). A tenth of the height is taken at the top and a sixth at the bottom.
    const int right = (m_bLegendBox && m_bLegendRows) ? pw / 8 * 3 / 2 : pw / 8;
    m_rcData = CRect(m_rcPlot.left + pw / 8, m_rcPlot.top + ph / 10, m_rcPlot.right - right,
                     m_rcPlot.bottom - ph / 6);
    // A size under one counts as one, so an empty area causes no division by zero.
    m_dMsPerPixel = (m_dXMax - m_dXMin) / std::max(1, m_rcData.Width());
    m_dUnitsPerPixel = (m_dYMax - m_dYMin) / std::max(1, m_rcData.Height());
    m_nFontSize = std::min(m_rcData.Width(), m_rcData.Height());
}

CString CRealTimeDraw::NumberText(float x, int nPrecision)
{
    wchar_t buf[512];
    if (nPrecision <= 0)
    {
        std::swprintf(buf, 512, L"%.f", double(x));
        return buf;
    }
    std::swprintf(buf, 512, L"%.*f", std::min(nPrecision, 5), double(x));
    if (std::fabs(x) > 0.99999f)
    {
        const double back = std::wcstod(buf, nullptr);
        std::swprintf(buf, 512, L"%12.12f", back);
        CString s(buf);
        if (s.Right(1) == L".")
            s = s.Left(s.GetLength() - 1);
        return s;
    }
    // Gives a tiny negative value "0" rather than the "-0" that stripping "-0.00000" would leave.
    if (std::fabs(x) < 1e-10f)
        return L"0";
    CString s(buf);
    // Trailing zeros, then a bare point, are cut: 0.5 at precision 3 prints "0.500" and becomes
    // "0.5".
    while (s.GetLength() > 1 && s.Right(1) == L"0")
        s = s.Left(s.GetLength() - 1);
    if (s.Right(1) == L".")
        s = s.Left(s.GetLength() - 1);
    return s;
}

void CRealTimeDraw::DrawAlignedText(CDC* pDC, int x, int y, const CString& text, int nHAlign, int nVAlign,
                                    double dAngle)
{
    // nHAlign 0, 1 or 2 puts the left, centre or right of the text at x, and nVAlign does the same
    // for top, middle or bottom at y. The offsets are turned by dAngle degrees so the anchor holds
    // for rotated text. Unrotated right-aligned text 40 pixels wide starts at x - 40.
    const CSize size = pDC->GetTextExtent(text);
    const double a = dAngle * 3.14159265358979323846 / 180.0;
    const double along = size.cx * (nHAlign == 2 ? 1.0 : nHAlign == 1 ? 0.5 : 0.0);
    const double across = size.cy * (nVAlign == 2 ? 1.0 : nVAlign == 1 ? 0.5 : 0.0);
    const int px = int(std::lround(x - along * std::cos(a) - across * std::sin(a)));
    const int py = int(std::lround(y + along * std::sin(a) - across * std::cos(a)));
    const UINT old = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(px, py, text);
    pDC->SetTextAlign(old);
}

// --- CRealTime -------------------------------------------------------------------------------------

CRealTime::CRealTime() = default;

bool CRealTime::InitialSetting(double dScale, DWORD dwStart, int nSpan, int nTotal, int nGridDivisor,
                               bool bForward)
{
    // The negated test refuses a NaN scale. Every check comes before any member changes, so a
    // refused call leaves the chart as it was.
    if (!(dScale > 0.0) || !std::isfinite(dScale) || nSpan <= 0 || nTotal <= 0)
        return false;
    // The total is cut to whole spans, and a total of exactly one span gets one more: span 60 with
    // total 150 gives 120, total 60 gives 61. A total shorter than the span becomes 0, and the
    // capacity test below then refuses it.
    nTotal = nTotal / nSpan * nSpan;
    if (nTotal == nSpan)
        ++nTotal;
    // Backward drawing needs 1000 * span above the start. Otherwise the user is asked to switch to
    // forward drawing, and answering no fails the call.
    if (!bForward && !(1000.0 * nSpan > double(dwStart)))
    {
        const int answer =
            AfxShowMessageBox(nullptr,
                              L"<1000 * TimeSpan - StartTime> must be positive value\nin initial "
                              L"backward drawing. Changed to foreward drawing?",
                              L"From InitialSetting() ...", MB_YESNO, 0);
        if (answer != IDYES)
            return false;
        bForward = true;
    }
    // Slots are samples per second times seconds, with 1.5 added before truncation: scale 2 with
    // total 120 gives int(241.5) = 241 slots, and span 60 gives 121 visible.
    const double capacity = nTotal * dScale + 1.5;
    const double visible = nSpan * dScale + 1.5;
    // A ring no one could fill is refused rather than allocated.
    if (capacity > 10000000.0 || visible > capacity)
        return false;
    m_dScale = dScale;
    m_dwStart = dwStart;
    m_nSpan = nSpan;
    m_nTotal = nTotal;
    m_nDivisor = std::max(1, nGridDivisor);
    m_bForward = bForward;
    m_nCapacity = int(capacity);
    m_nPages = nTotal / nSpan;
    m_nVisible = int(visible);
    if (bForward)
        m_dXMin = dwStart, m_dXMax = dwStart + 1000.0 * nSpan;
    else
        m_dXMin = dwStart - 1000.0 * nSpan, m_dXMax = dwStart;
    m_ticks.assign(size_t(m_nCapacity), 0);
    m_nCount = m_nWrap = m_nFirst = m_nLast = 0;
    // Pens added earlier are resized to one slot more than the ring and emptied, like those
    // InsertLine makes.
    for (Pen& p : m_pens)
        p.buffer.assign(size_t(m_nCapacity) + 1, Sample());
    m_points.reserve(size_t(m_nVisible));
    m_bLegendBox = m_bLegendRows = FALSE;
    return true;
}

DWORD CRealTime::GetTick(int index) const
{
    return (index >= 0 && index < m_nCount) ? m_ticks[size_t(index)] : 0;
}

bool CRealTime::AddLine(COLORREF cr, double dMin, double dMax, const wchar_t* name, const wchar_t* t2,
                        const wchar_t* t3, double dLow, double dHigh, int nStyle, int nWidth)
{
    return InsertLine(GetLineCount(), cr, dMin, dMax, name, t2, t3, dLow, dHigh, nStyle, nWidth);
}

bool CRealTime::InsertLine(int nAt, COLORREF cr, double dMin, double dMax, const wchar_t* name,
                           const wchar_t* t2, const wchar_t* t3, double dLow, double dHigh, int nStyle,
                           int nWidth)
{
    if (nAt < 0 || nAt > GetLineCount())
        return false;
    Pen pen;
    pen.crColor = cr;
    pen.nStyle = std::clamp(nStyle, 0, 2);
    pen.nWidth = nWidth;
    pen.buffer.assign(size_t(m_nCapacity) + 1, Sample());
    pen.strName = name;
    pen.strText2 = t2;
    pen.strText3 = t3;
    pen.dDisplayLow = dLow;
    pen.dDisplayHigh = dHigh;
    pen.dMin = dMin;
    pen.dMax = dMax;
    m_pens.insert(m_pens.begin() + nAt, std::move(pen));
    return true;
}

void CRealTime::SetLineData(int nLine, double dValue)
{
    if (nLine < 0 || nLine >= GetLineCount())
        return;
    // The value goes to the slot the next AddTimeTick fills. A step's values must therefore be set
    // before its tick, and a second call before the tick overwrites the first.
    const int slot = IsFull() ? m_nWrap : m_nCount;
    std::vector<Sample>& buffer = m_pens[size_t(nLine)].buffer;
    if (slot >= 0 && slot < int(buffer.size()))
        buffer[size_t(slot)] = Sample{true, dValue};
}

void CRealTime::AddTimeTick(DWORD dwTick)
{
    if (m_nCapacity <= 0)
        return;
    // Slots fill in order until the ring is full. After that, m_nWrap is the oldest slot, which is
    // overwritten and advanced modulo the capacity.
    if (!IsFull())
        m_ticks[size_t(m_nCount++)] = dwTick;
    else
    {
        m_ticks[size_t(m_nWrap)] = dwTick;
        m_nWrap = (m_nWrap + 1) % m_nCapacity;
    }
    // Only a tick past the right edge scrolls. Forward drawing keeps the width and puts the tick
    // at the edge, so 0..60000 with tick 60500 becomes 500..60500. Backward drawing moves the
    // first and last slots on by one and takes the range from their ticks, never narrower than
    // before.
    if (double(dwTick) > m_dXMax)
    {
        const double width = m_dXMax - m_dXMin;
        if (m_bForward)
        {
            m_dXMax = dwTick;
            m_dXMin = dwTick - width;
        }
        else
        {
            m_nFirst = (m_nFirst + 1) % m_nCapacity;
            m_nLast = (m_nLast + 1) % m_nCapacity;
            m_dXMin = GetTick(m_nFirst);
            m_dXMax = std::max(double(GetTick(m_nLast)), m_dXMin + width);
        }
    }
}

int CRealTime::FirstShownIndex(int& nShown) const
{
    nShown = std::min(m_nCount, m_nVisible);
    if (!IsFull())
        return m_nCount - nShown;
    // Once the ring is full the newest slot sits just before m_nWrap, and the double modulo keeps
    // the start non-negative: capacity 241, wrap 10 and 121 shown give (10 - 121) % 241 = -111,
    // plus 241 = 130, so slots 130..240 then 0..9.
    return ((m_nWrap - nShown) % m_nCapacity + m_nCapacity) % m_nCapacity;
}

int CRealTime::RingIndexAt(int nPos) const
{
    int shown = 0;
    const int first = FirstShownIndex(shown);
    if (shown == 0)
        return -1;
    // A position past either end is pulled to that end; -1 above means nothing is shown.
    nPos = std::clamp(nPos, 0, shown - 1);
    return (first + nPos) % std::max(1, m_nCapacity);
}

const CRealTime::Sample* CRealTime::SampleAt(int nLine, int nRingIndex) const
{
    const Pen* pen = GetLine(nLine);
    if (!pen || nRingIndex < 0 || nRingIndex >= int(pen->buffer.size()))
        return nullptr;
    return &pen->buffer[size_t(nRingIndex)];
}

int CRealTime::CursorX() const
{
    int x = m_rcData.left;
    // The cursor is a fraction of the visible slots across the data width: width 600, 121 visible
    // and position 60 give left + 300. The result is kept a pixel inside the frame, and the max
    // keeps the bounds ordered when the data area is under two pixels wide.
    if (m_nVisible > 1)
        x += int(double(m_rcData.Width()) * m_nCursorPos / (m_nVisible - 1));
    return std::clamp(x, m_rcData.left + 1, std::max(m_rcData.left + 1, m_rcData.right - 1));
}

void CRealTime::Draw(CDC* pDC, const CRect& rc, const CString& xTitle, const CString& yTitle)
{
    if (!pDC)
        return;
    Layout(rc);
    DrawContent(pDC, xTitle, yTitle);
}

void CRealTime::DrawContent(CDC* pDC, const CString& xTitle, const CString& yTitle)
{
    pDC->FillSolidRect(&m_rcPlot, m_crBack);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    LOGFONT lf = {};
    lf.lfHeight = -std::max(10, m_nFontSize / 20);
    lf.lfWeight = 700;
    // At most 31 characters go into the zero-filled face name, so its last character stays the
    // terminator.
    std::wcsncpy(lf.lfFaceName, m_strFace.GetString(), 31);
    CFont title;
    title.CreateFontIndirect(&lf);
    CFont* oldFont = pDC->SelectObject(&title);
    pDC->SetTextColor(m_crTitle);
    const int bottomMargin = m_rcPlot.bottom - m_rcData.bottom;
    DrawAlignedText(pDC, (m_rcData.left + m_rcData.right) / 2, m_rcData.bottom + bottomMargin * 2 / 5, xTitle,
                    1, 0, 0.0);
    // Tenths of a degree: 900 turns the y title to read bottom to top.
    lf.lfEscapement = lf.lfOrientation = 900;
    CFont rotated;
    rotated.CreateFontIndirect(&lf);
    pDC->SelectObject(&rotated);
    DrawAlignedText(pDC, m_rcPlot.left + 2, (m_rcData.top + m_rcData.bottom) / 2, yTitle, 1, 0, 90.0);
    LOGFONT small = {};
    small.lfHeight = -std::max(9, m_nFontSize / 25);
    small.lfWeight = 500;
    std::wcsncpy(small.lfFaceName, m_strFace.GetString(), 31);
    CFont labels;
    labels.CreateFontIndirect(&small);
    pDC->SelectObject(&labels);
    CPen frame(PS_SOLID, 1, m_crFrame);
    CPen* oldPen = pDC->SelectObject(&frame);
    // The null brush leaves the frame an outline over the filled plot. The steps below draw with
    // the label font and the frame pen unless they select their own.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&m_rcData);
    DrawTimeAxis(pDC);
    DrawValueAxes(pDC);
    DrawGrid(pDC);
    DrawLines(pDC);
    DrawCursor(pDC);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldFont);
    pDC->SetBkMode(oldMode);
}

void CRealTime::DrawTimeAxis(CDC* pDC)
{
    const int bm = m_rcPlot.bottom - m_rcData.bottom;
    const int step = std::max(1, m_nSpan / m_nDivisor);
    pDC->SetTextColor(m_crAxisLabel);
    bool first = true;
    for (int i = 0; i < m_nVisible; ++i)
    {
        // Visible position i lies 1000/scale ms after the range start, rounded to a whole ms. With
        // scale 2, span 60 and divisor 6, positions fall every 500 ms, and majors (long marks with
        // labels) fall at whole seconds divisible by 10.
        const double t = std::floor(i * 1000.0 / m_dScale + m_dXMin + 0.5);
        const int x = m_rcData.left + int((t - m_dXMin) / m_dMsPerPixel);
        const long long ms = (long long)t;
        const bool major = ms % 1000 == 0 && (ms / 1000) % step == 0;
        pDC->MoveTo(x, m_rcData.bottom);
        pDC->LineTo(x, m_rcData.bottom + (major ? bm / 7 : bm / 14));
        if (!major)
            continue;
        const bool last = i + step * m_dScale >= m_nVisible;
        // The first label is left-aligned. Once a full visible set is ticked, the last one (no
        // further major would fit) is right-aligned, so the edge labels stay inside the area; the
        // others are centred.
        const int align = first ? 0 : (last && m_nCount >= m_nVisible) ? 2 : 1;
        DrawAlignedText(pDC, x, m_rcData.bottom + bm / 5, Clock(ms / 1000), align, 0, 0.0);
        first = false;
    }
    CString left, right;
    left.Format(L"%s (%s)", L"Cursor time", Clock((long long)m_dCursorTime).GetString());
    right.Format(L"%s (%s)", L"Total lapse time", Clock((long long)m_dLapseTime).GetString());
    pDC->SetTextColor(m_crFrame);
    DrawAlignedText(pDC, m_rcData.left, m_rcPlot.bottom - 2, left, 0, 2, 0.0);
    DrawAlignedText(pDC, m_rcData.right, m_rcPlot.bottom - 2, right, 2, 2, 0.0);
}

void CRealTime::DrawValueAxes(CDC* pDC)
{
    const int margin = m_rcData.left - m_rcPlot.left;
    const int ticks = std::max(1, m_nYTicks);
    // Labels go on every tenth tick, or every tick when there are fewer than 20: 20 ticks over
    // 0..100 label 100, 90 and so on down to 0.
    const int every = std::max(1, ticks / 10);
    pDC->SetTextColor(m_crAxisLabel);
    // With both legend flags set, the right side gets no marks or labels.
    const bool right = !(m_bLegendBox && m_bLegendRows);
    for (int k = 0; k <= ticks; ++k)
    {
        const int y = m_rcData.top + int(double(m_rcData.Height()) * k / ticks);
        const bool major = k % every == 0;
        const int len = major ? margin / 10 : margin / 20;
        pDC->MoveTo(m_rcData.left, y);
        pDC->LineTo(m_rcData.left - len, y);
        if (right)
        {
            pDC->MoveTo(m_rcData.right, y);
            pDC->LineTo(m_rcData.right + len, y);
        }
        if (!major)
            continue;
        const CString label = NumberText(float(m_dYMax - k * (m_dYMax - m_dYMin) / ticks), m_nYPrecision);
        // A value wider than its margin is left out rather than drawn past the chart's edge.
        const int width = pDC->GetTextExtent(label).cx;
        if (m_rcData.left - margin / 6 - width >= m_rcPlot.left)
            DrawAlignedText(pDC, m_rcData.left - margin / 6, y, label, 2, 1, 0.0);
        if (right && m_rcData.right + margin / 6 + width <= m_rcPlot.right)
            DrawAlignedText(pDC, m_rcData.right + margin / 6, y, label, 0, 1, 0.0);
    }
}

void CRealTime::DrawGrid(CDC* pDC)
{
    CPen dotted(PS_DOT, 1, m_crGrid);
    CPen* old = pDC->SelectObject(&dotted);
    const int step = std::max(1, m_nSpan / m_nDivisor);
    for (int i = 0; i < m_nVisible; ++i)
    {
        const long long ms = (long long)std::floor(i * 1000.0 / m_dScale + m_dXMin + 0.5);
        if (ms % 1000 != 0 || (ms / 1000) % step != 0)
            continue;
        const int x = m_rcData.left + int((double(ms) - m_dXMin) / m_dMsPerPixel);
        // Lines that fall on the frame's edges are left to the frame.
        if (x <= m_rcData.left || x >= m_rcData.right)
            continue;
        pDC->MoveTo(x, m_rcData.top + 1);
        pDC->LineTo(x, m_rcData.bottom - 1);
    }
    const int rows = std::max(1, m_nYGrids);
    for (int k = 1; k < rows; ++k)
    {
        const int y = m_rcData.top + m_rcData.Height() * k / rows;
        pDC->MoveTo(m_rcData.left + 1, y);
        pDC->LineTo(m_rcData.right - 1, y);
    }
    pDC->SelectObject(old);
}

void CRealTime::DrawLines(CDC* pDC)
{
    // A line needs two ticks, and the modulo below needs a capacity.
    if (m_nCount < 2 || m_nCapacity <= 0)
        return;
    int shown = 0;
    const int first = FirstShownIndex(shown);
    static const int kStyles[3] = {PS_SOLID, PS_DASH, PS_DOT};
    const int saved = pDC->SaveDC();
    // Clipping to the data area, undone by RestoreDC, keeps far-off clamped points from drawing
    // outside it.
    pDC->IntersectClipRect(&m_rcData);
    for (const Pen& pen : m_pens)
    {
        // A pen of negative width only holds the place of a skipped entry.
        if (pen.nWidth < 0)
            continue;
        m_points.clear();
        for (int k = 0; k < shown; ++k)
        {
            const int idx = (first + k) % m_nCapacity;
            const Sample& s = pen.buffer[size_t(idx)];
            // An unset sample is skipped, so its gap becomes a straight segment between its
            // neighbours.
            if (!s.bSet)
                continue;
            // x comes from the sample's own tick, so uneven ticks show as uneven spacing; points
            // outside the time range are dropped.
            const int x =
                m_rcData.left + ClampCoord((double(m_ticks[size_t(idx)]) - m_dXMin) / m_dMsPerPixel);
            if (x < m_rcData.left || x > m_rcData.right)
                continue;
            const int y = ClampCoord(m_rcData.bottom - (s.dValue - m_dYMin) / m_dUnitsPerPixel);
            m_points.emplace_back(x, y);
        }
        if (m_points.size() < 2)
            continue;
        CPen p(kStyles[std::clamp(pen.nStyle, 0, 2)], pen.nWidth, pen.crColor);
        CPen* old = pDC->SelectObject(&p);
        pDC->Polyline(m_points.data(), int(m_points.size()));
        pDC->SelectObject(old);
    }
    pDC->RestoreDC(saved);
}

void CRealTime::DrawCursor(CDC* pDC)
{
    CPen pen(PS_SOLID, m_nCursorWidth, m_crCursor);
    CPen* old = pDC->SelectObject(&pen);
    const int x = CursorX();
    pDC->MoveTo(x, m_rcData.top);
    pDC->LineTo(x, m_rcData.bottom);
    pDC->SelectObject(old);
}
