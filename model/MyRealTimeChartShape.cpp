/*
 * Puts a CFORealTimeWnd on the shape as its child window and forwards lines and samples to that
 * window's engine. CreateWnd builds the window, in mode 0 from the point-list text of property
 * 15009, and records each entry's tag in m_lineTags so later samples can be routed by name.
 * Samples arrive through UpdateChartData, which hands XVKFeedChart a callback into
 * UpdateMultiLineData; that sets each line's value and then steps the window once. Every call that
 * needs the window finds it through GetChartWnd, and while there is none it does nothing or
 * returns false or 0.
 */
#include "model/MyRealTimeChartShape.h"

#include "figkit/FOValueProperties.h"
#include "model/ChartPointList.h"
#include "model/FORealTimeWnd.h"
#include "model/XVKValueSet.h"

#include <memory>

IMPLEMENT_SERIAL(CMyRealTimeChartShape, CFOWndControlShape, 0)

CMyRealTimeChartShape::CMyRealTimeChartShape()
{
    SetType(632);
}

CMyRealTimeChartShape::CMyRealTimeChartShape(const CMyRealTimeChartShape& src) : CFOWndControlShape(src) {}

CMyRealTimeChartShape::~CMyRealTimeChartShape() = default;

CFODrawShape* CMyRealTimeChartShape::Copy() const
{
    return new CMyRealTimeChartShape(*this);
}

CFORealTimeWnd* CMyRealTimeChartShape::GetChartWnd() const
{
    return dynamic_cast<CFORealTimeWnd*>(GetWnd());
}

int CMyRealTimeChartShape::CreateWnd(CWnd* pParent, int nMode)
{
    const CRect rc = GetDrawRect();
    // Held in a unique_ptr so that a window whose creation fails is destroyed on return; only one
    // that got a handle is released to SetWnd.
    auto wnd = std::make_unique<CFORealTimeWnd>();
    const DWORD style = WS_CHILD | WS_VISIBLE;
    if (nMode == 0)
    {
        CString text;
        GetPropStringValue(text, 15009);
        wnd->Create(style, rc, pParent, GetCtrlID(), text.GetString(), GetMinValue(), GetMaxValue(),
                    GetBkColor());
        // The tags come from the same text the window was built from, so tag i belongs to line i.
        RememberLineTags(text.GetString());
    }
    else
        wnd->Create(style, rc, pParent, GetCtrlID());
    if (!wnd->GetSafeHwnd())
        return 0;
    wnd->SetRangeAndBackground(GetMinValue(), GetMaxValue(), GetBkColor());
    // A disabled window gets no mouse or keyboard input.
    wnd->EnableWindow(FALSE);
    SetWnd(wnd.release());
    return 0;
}

void CMyRealTimeChartShape::DoAddCustProp()
{
    CFODrawShape::DoAddCustProp();
    const CFOValueProperties list(15009, FO_VALUE::MakeString(CString()));
    const CFOValueProperties p28(15028, FO_VALUE::MakeInt(1));
    const CFOValueProperties p29(15029, FO_VALUE::MakeInt(1000));
    AddNewProperty(&list);
    AddNewProperty(&p28);
    AddNewProperty(&p29);
}

void CMyRealTimeChartShape::DoEndPropChange()
{
    if (CFORealTimeWnd* wnd = GetChartWnd())
        wnd->SetRangeAndBackground(GetMinValue(), GetMaxValue(), GetBkColor());
}

bool CMyRealTimeChartShape::AddALine(DWORD crColor, double dMin, double dMax, const wchar_t* name,
                                     const wchar_t* text2, const wchar_t* text3, double dLow, double dHigh,
                                     int nStyle, int nWidth)
{
    CFORealTimeWnd* wnd = GetChartWnd();
    return wnd &&
           wnd->GetEngine().AddLine(crColor, dMin, dMax, name, text2, text3, dLow, dHigh, nStyle, nWidth);
}

void CMyRealTimeChartShape::SetLineData(int nLine, double value)
{
    if (CFORealTimeWnd* wnd = GetChartWnd())
        wnd->GetEngine().SetLineData(nLine, value);
}

void CMyRealTimeChartShape::UpdateLineData(const CString& name, double value)
{
    CString text;
    GetPropStringValue(text, 15009);
    CFORealTimeWnd* wnd = GetChartWnd();
    if (wnd && !text.IsEmpty())
        wnd->UpdateByName(name, value, text.GetString());
}

bool CMyRealTimeChartShape::InitChart(const wchar_t* text)
{
    CFORealTimeWnd* wnd = GetChartWnd();
    if (!wnd || !wnd->InitChart(text))
        return false;
    if (text)
        RememberLineTags(text);
    return true;
}

void CMyRealTimeChartShape::RememberLineTags(const wchar_t* text)
{
    m_lineTags.clear();
    CArray<XVK_CHART_ENTRY> entries;
    XVKGetChartPointList(entries, text ? text : L"");
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
    {
        XVK_CHART_LINE def;
        // An entry without a definition, or with one that does not parse, still gets an empty tag,
        // so every later tag keeps the index of its line.
        const bool line = !entries[i].strDef.IsEmpty() && XVKParseChartLine(entries[i].strDef, def);
        m_lineTags.push_back(line ? def.strTag : CString());
    }
}

int CMyRealTimeChartShape::GetLineCount() const
{
    CFORealTimeWnd* wnd = GetChartWnd();
    return wnd ? wnd->GetEngine().GetLineCount() : 0;
}

bool CMyRealTimeChartShape::UpdateChartData()
{
    // The callback drops UpdateMultiLineData's result; the value returned is XVKFeedChart's.
    return XVKFeedChart(this, [this](int nCount, const wchar_t* const* names, double* values)
                        { UpdateMultiLineData(nCount, names, values); });
}

bool CMyRealTimeChartShape::UpdateMultiLineData(int nCount, const wchar_t* const* names, double* values)
{
    CFORealTimeWnd* wnd = GetChartWnd();
    // No window means nothing to update, yet the call reports success.
    if (!wnd)
        return true;
    if (!names || m_lineTags.empty())
    {
        wnd->UpdateMultiLine(nCount, values);
        return true;
    }
    // A line whose tag the server refused gets no value: the others keep their own.
    for (int i = 0; values && i < nCount; ++i)
        for (size_t line = 0; names[i] && line < m_lineTags.size(); ++line)
            if (!m_lineTags[line].IsEmpty() && m_lineTags[line].CompareNoCase(names[i]) == 0)
                wnd->GetEngine().SetLineData(int(line), values[i]);
    // A single step after all the values are in, not one step per value.
    wnd->Step();
    return true;
}
