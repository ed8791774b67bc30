// CMyPushChartShape (type 615): a strip chart whose lines keep queues of integer samples that
// callers push; it draws the newest samples that fit its width, scrolls a vertical grid with them
// and labels the axes with values and clock times. Lines belong to the chart and are neither
// stored nor copied.
//
// Painting changes nothing: a paint draws the newest columns that fit its plot, and the columns that
// no longer fit are dropped, and the grid scrolled for them, where samples come in (the updates) and
// when the chart is resized.
//
// One clock: each sample column keeps the time its first sample was pushed, and the time labels of
// a chart that has samples are those times, one under the newest sample and the others on vertical
// grid lines, so a label stands under the sample taken at that time whatever the feeding rate. The
// vertical grid belongs to the time axis: it scrolls by a column whenever the oldest column is
// dropped, so a grid line and its label keep to their sample. A chart whose lines come from a
// point list scales its value axis to the pens' range.
#pragma once

#include "figkit/FORectShape.h"
#include "figkit/FOTimeLabel.h"

#include <deque>
#include <list>
#include <memory>
#include <vector>

class CStringArray;

struct FOP_PUSHLINE
{
    COLORREF crColor = RGB(0, 255, 0);
    UINT nLineId = 0;
    int bShowAsBar = 0;
    int nPenWidth = 1;
    // Oldest at the front.
    std::list<int> samples;
};

class CMyPushChartShape : public CFORectShape
{
    DECLARE_SERIAL(CMyPushChartShape)
public:
    CMyPushChartShape();
    CMyPushChartShape(const CMyPushChartShape& src);
    ~CMyPushChartShape() override;
    // Every stored member but the lines; the target is left with none.
    CMyPushChartShape& operator=(const CMyPushChartShape& src);
    CFODrawShape* Copy() const override;

    void Create(CRect& rcPos, CString strCaption = CString()) override;
    // Base record, then ShowLabels, ShowGrid, Capacity, MaxPeek, MinPeek, GridSize, Offset,
    // IncreaseValue (double), Reserved, TimerRate. Loading deletes the lines first.
    void Serialize(CArchive& ar) override;
    void GeometryUpdated(CFOArea* pArea) override;
    BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
    void DoAddCustProp() override;
    void OnDrawFlat(CDC* pDC) override;
    void OnDraw3d(CDC* pDC) override;

    COLORREF GetGridColor() const { return m_crGrid; }
    void SetGridColor(COLORREF cr) { m_crGrid = cr; }
    COLORREF GetBGColor() const { return m_crBG; }
    void SetBGColor(COLORREF cr) { m_crBG = cr; }
    WORD GetGridSize() const { return WORD(m_nGridSize); }
    // Below 3 becomes 3.
    void SetGridSize(WORD nSize) { m_nGridSize = nSize < 3 ? 3 : nSize; }
    int GetMaxPeek() const { return m_nMaxPeek; }
    void SetMaxPeek(int n) { m_nMaxPeek = n; }
    int GetMinPeek() const { return m_nMinPeek; }
    // Also sets Offset (-min for a negative min, else 0).
    void SetMinPeek(int n);
    void SetPeekRange(int nMin, int nMax);
    CString GetLabelForMax() const { return m_strLabelMax; }
    void SetLabelForMax(const wchar_t* s) { m_strLabelMax = s ? s : L""; }
    CString GetLabelForMin() const { return m_strLabelMin; }
    void SetLabelForMin(const wchar_t* s) { m_strLabelMin = s ? s : L""; }
    WORD GetInterval() const { return m_nInterval; }
    // Also unsets the stored Capacity, so that the chart's width gives it.
    void SetInterval(WORD n);
    int GetTimerRate() const { return m_nTimerRate; }
    void SetTimerRate(const int& n) { m_nTimerRate = n; }
    double GetIncreaseValue() const { return m_dIncrease; }
    void SetIncreaseValue(const double& d) { m_dIncrease = d; }
    void ShowGrid(BOOL b) { m_bShowGrid = b; }
    void ShowLabels(BOOL b) { m_bShowLabels = b; }
    BOOL IsGridShown() const { return m_bShowGrid; }
    BOOL AreLabelsShown() const { return m_bShowLabels; }
    // The stored capacity, else the one the chart's width gives (its label column measured in the
    // default font); -1 for a chart without a box.
    int GetCapacity() const;
    int GetGridOffset() const { return m_nGridOffset; }
    int GetOffset() const { return m_nOffset; }
    int GetReserved() const { return m_nReserved; }

    BOOL AddLine(UINT nId, COLORREF crColor, UINT nPenWidth);
    // Deletes every line with the id.
    void RemoveLine(UINT nId);
    // The last added line with the id, or null.
    FOP_PUSHLINE* internal_LineFromID(UINT nId) const;
    int GetLineCount() const { return int(m_lines.size()); }
    const FOP_PUSHLINE* GetLineAt(int i) const;
    BOOL SetLineColor(COLORREF cr, UINT nId);
    COLORREF GetLineColor(UINT nId) const;
    void ShowAsBar(UINT nId, BOOL bBar);
    // Clamps to [MinPeek, MaxPeek] and queues (clamped - MinPeek) on the line; FALSE for no line.
    BOOL Push(int nValue, UINT nId);
    // Drops the samples that no longer fit (scrolling the grid), then repaints.
    void Update();

    // Lines from a point-list text: an entry with a definition of five fields adds line i (its
    // position) in its colour, pen width 2; shorter ones are skipped. The widest range of them
    // becomes the peek range when min < max. Null text: one white line 0. FALSE for an empty list.
    bool InitChart(const wchar_t* text);
    // One sample per line from the item set in the item data, else the current value to line 0
    // when a tag is bound (FALSE without one); the chart then scrolls as its Update does (the
    // caller repaints it).
    bool UpdateChartData();
    // Value i (truncated) to the lines whose tag is name i (without regard to case) after
    // InitChart with a text; to line i without names or such a text. Then drops what no longer fits.
    bool UpdateMultiLineData(int nCount, const wchar_t* const* names, double* values);

    virtual void DoPaint(CDC* pDC);
    virtual void internal_DrawGrid(CDC& dc, CRect& rc);
    virtual void internal_DrawLines(CDC& dc, CRect& rc);
    virtual void internal_DrawBar(CDC& dc, CRect& rc, FOP_PUSHLINE& line);
    virtual void internal_DrawMinMax(CDC& dc, CRect& rc);
    // The clock time a time label shows: now minus the columns' time span, "%H:%M:%S"; a span out
    // of the date range gives "Invalid DateTime".
    virtual CString DoGenXAxisText(const int& nColumns, const int& nIndex, const double& dSpan,
                                   const CString& strText);
    // The same for a given time now (seconds of the C clock).
    CString GenXAxisTextAt(long long tNow, int nColumns, int nIndex) const;
    // The time a sample column was pushed (milliseconds of the C clock), oldest first; as many as
    // the longest line has samples.
    const std::deque<long long>& GetColumnTimes() const { return m_columnTimes; }
    // The labels of the sample columns on a plot whose first column stands at x0 and that ends
    // before xRight: one under the newest sample shown, then one on every vertical grid line of a
    // set nGap pixels or more apart that keeps to its column as the chart scrolls, none closer to
    // the newest than nTextWidth plus a gap, none whose centre lies before xLeft. Empty while there
    // are no samples.
    std::vector<FOP_TIMELABEL> GetSampleTimeLabels(int x0, int xRight, int xLeft, int nGap,
                                                   int nTextWidth = 0) const;
    // Columns dropped from the head since the lines were made.
    long long GetDroppedColumns() const { return m_nDropped; }
    // Drops the columns that no longer fit the capacity (short lines padded with their newest
    // sample first) and scrolls the grid by them. Nothing without a capacity (a chart without a box).
    void TrimColumns();
    // Whether the value axis spans the pens' range (InitChart with pens) rather than IncreaseValue.
    BOOL IsFittedToRange() const { return m_bFitRange; }
    // Where the plot of a paint at rc begins, right of the value labels.
    int GetPlotLeft(CDC& dc, const CRect& rc) const
    {
        return rc.left + (m_bShowLabels ? LabelColumnWidth(dc) + 6 : 0);
    }
    // The value units per grid cell the next paint of a chart at rc uses.
    double GetPaintIncrease(CDC& dc, const CRect& rc) const;

protected:
    // What the drawing uses of values that could hang or divide it.
    int SafeGridSize() const { return m_nGridSize < 3 ? 3 : m_nGridSize > 10000 ? 10000 : m_nGridSize; }
    int SafeInterval() const { return m_nInterval < 1 ? 1 : m_nInterval; }
    double SafeIncrease() const;
    void DeleteLines()
    {
        m_lines.clear();
        m_columnTimes.clear();
        m_nDropped = 0;
        m_bFitRange = FALSE;
    }
    // The value axis spans MinPeek to MaxPeek from now on (until the lines are deleted).
    void FitValueAxisToRange() { m_bFitRange = TRUE; }
    // Now, in milliseconds of the C clock.
    virtual long long CurrentTimeMs() const;

private:
    void CopyMembers(const CMyPushChartShape& src);
    // The height a sample column shows at, and the number of sample columns a paint at rc shows.
    int LabelBottomMargin(CDC& dc) const;
    int LabelColumnWidth(CDC& dc) const;
    int CapacityForWidth(int nWidth) const;
    // The capacity of a plot nWidth pixels wide: the stored one when set.
    int PlotCapacity(int nWidth) const { return m_nCapacity >= 1 ? m_nCapacity : CapacityForWidth(nWidth); }
    // Columns: as many as the longest line has samples.
    size_t ColumnCount() const;
    // The newest columns a plot of that capacity shows; those before them wait for the next update
    // to drop them.
    size_t ShownColumns(int nCapacity) const;
    // The grid offset moved the width of nColumns columns to the left (right for a negative count).
    int ShiftedGridOffset(long long nColumns) const;
    // Where a plot of that capacity draws the grid: moved on by the columns it leaves out.
    int PlotGridOffset(int nCapacity) const;
    // The value units per grid cell of a plot whose grid spans those rows (the bottom excluded).
    double PlotIncrease(int nTop, int nBottom) const;

    COLORREF m_crBG = 0;
    COLORREF m_crGrid = RGB(0, 150, 0);
    CString m_strLabelMax = L"100";
    CString m_strLabelMin = L"0";
    int m_bShowLabels = 1;
    int m_bShowGrid = 1;
    int m_nGridOffset = 0;
    int m_nCapacity = -1;
    int m_nMaxPeek = 100;
    int m_nMinPeek = 0;
    int m_nGridSize = 20;
    int m_nOffset = 0;
    double m_dIncrease = 50.0;
    int m_nReserved = 1;
    int m_nTimerRate = 2;
    WORD m_nInterval = 80;
    std::vector<std::unique_ptr<FOP_PUSHLINE>> m_lines;
    std::deque<long long> m_columnTimes;
    long long m_nDropped = 0;
    BOOL m_bFitRange = FALSE;
    // The clock the time labels of a chart without samples show (ms): read when the chart is made
    // and at each update of the whole chart (Update, the player's chart tick), never by a paint, so
    // a partial repaint draws the same times as the rest of the chart.
    long long m_tEmptyAxisMs = 0;
    // The tag of each line that InitChart made from a text, by line id (run time only).
    std::vector<CString> m_lineTags;
};
