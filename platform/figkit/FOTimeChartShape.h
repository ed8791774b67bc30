// A time chart: one line per tag, each the samples it was given, over a grid, each scaled to its own
// range when it has one (dMin < dMax), else between the shape's minimum and maximum. The program
// gives it one sample of every tag per tick; a value set on the shape is no sample. The history
// lives only while the shape runs; it is not saved.
//
// One clock: a sample keeps the time it was given, and the chart draws it where that time stands on
// its time axis. The axis spans SPAN_SECONDS over the plot's width: from the first sample onwards
// until the samples reach its right end, then ending at the newest sample. Its labels and vertical
// grid lines stand at whole multiples of a step of seconds, so a label stands under the sample
// taken at its time and moves with it. The value axis is labelled when every line has one range.
#pragma once

#include "figkit/FORectShape.h"
#include "figkit/FOTimeLabel.h"

#include <deque>
#include <vector>

class CFOTimeChartShape : public CFORectShape
{
    DECLARE_SERIAL(CFOTimeChartShape)
public:
    enum
    {
        // Samples kept.
        MAX_SAMPLES = 500,
    };
    // The time the plot's width spans.
    static constexpr int SPAN_SECONDS = 60;

    CFOTimeChartShape();
    CFOTimeChartShape(const CFOTimeChartShape& src);
    ~CFOTimeChartShape() override;
    CFOTimeChartShape& operator=(const CFOTimeChartShape& src);
    CFODrawShape* Copy() const override;

    // A line for a tag, in a colour and with its value range (none when dMin is not below dMax); an
    // existing line of that name takes them.
    void AddLine(const CString& strName, COLORREF crColor, double dMin = 0.0, double dMax = 0.0);
    // The range a line is drawn in: its own, else the shape's.
    void GetLineRange(int nLine, double& dMin, double& dMax) const;
    // One sample for each of nCount lines, taken now: the line named names[i] (made, in a colour of
    // its own, when there is none; without names, line i). Values that are no number are skipped.
    void UpdateMultiLineData(int nCount, const wchar_t* const* names, const double* values);
    int GetLineCount() const { return int(m_lines.size()); }
    CString GetLineName(int nLine) const;
    // The samples of a line (0 for a line that is not there), oldest first.
    int GetSampleCount(int nLine = 0) const;
    double GetSample(int nLine, int nIndex) const;
    // When a sample was taken, in milliseconds of the C clock.
    long long GetSampleTime(int nLine, int nIndex) const;
    void ClearSamples()
    {
        m_lines.clear();
        m_tFirst = -1;
    }

    // Where a paint at rc on dc draws: the plot inside the axes' labels, and the times the plot's
    // left and right edges stand for.
    CRect GetPlotRect(CDC& dc, const CRect& rc) const;
    void GetTimeSpan(long long& tBegin, long long& tEnd) const;
    // The x of a time on a plot.
    static int TimeToX(const CRect& plot, long long tBegin, long long tEnd, long long t);
    // The seconds between two time labels on a plot of that width whose labels are nLabelWidth wide.
    static int LabelStepSeconds(int nPlotWidth, int nLabelWidth);
    // The time labels a paint at rc draws, left to right.
    std::vector<FOP_TIMELABEL> GetTimeLabels(CDC& dc, const CRect& rc) const;

    void Serialize(CArchive& ar) override;
    void OnDrawFlat(CDC* pDC) override;
    void OnDraw3d(CDC* pDC) override { OnDrawFlat(pDC); }

protected:
    // Now, in milliseconds of the C clock.
    virtual long long CurrentTimeMs() const;

private:
    struct Sample
    {
        long long t = 0;
        double v = 0.0;
    };
    struct Line
    {
        CString strName;
        COLORREF crColor = 0;
        double dMin = 0.0, dMax = 0.0;
        std::deque<Sample> samples;
    };
    Line& LineAt(int nIndex, const wchar_t* pszName);
    // The range all lines are drawn in, when they share one.
    bool CommonRange(double& dMin, double& dMax) const;
    // Every whole multiple of the label step on the time axis of a plot, where it stands.
    std::vector<FOP_TIMELABEL> GetTimeMarks(CDC& dc, const CRect& plot) const;
    void DrawTimeAxis(CDC& dc, const CRect& rc, const CRect& plot, COLORREF crText);
    void DrawValueAxis(CDC& dc, const CRect& plot, COLORREF crText);
    std::vector<Line> m_lines;
    // When the first sample was taken (-1: none yet): the axis begins there.
    long long m_tFirst = -1;
};
