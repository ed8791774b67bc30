#include "multiview/ChildFrm.h"

#include "multiview/Resource.h"
#include "mfc/Messages.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWndEx)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWndEx)
ON_COMMAND(ID_WINDOW_SPLIT, &CChildFrame::OnWindowSplit)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext,
                                WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
                                AFX_IDW_PANE_FIRST);
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return CMDIChildWndEx::PreCreateWindow(cs);
}

void CChildFrame::RecalcLayout(BOOL bNotify)
{
    CMDIChildWndEx::RecalcLayout(bNotify);
    if (m_wndSplitter.GetSafeHwnd())
        m_wndSplitter.RecalcLayout();
}

void CChildFrame::OnWindowSplit()
{
    if (m_wndSplitter.GetSafeHwnd())
        m_wndSplitter.DoKeyboardSplit();
}

void CChildFrame::ActivateFrame(int nCmdShow)
{
    // In the frame's tabs every child opens filling its tab. The tabs do that for a child that opens
    // after a maximised one; the first opens while the main frame is still hidden, with none before.
    if (nCmdShow == -1 && !IsWindowVisible())
        if (auto* frame = dynamic_cast<CMDIFrameWndEx*>(GetMDIFrame()); frame && frame->AreMDITabs())
            nCmdShow = SW_SHOWMAXIMIZED;
    CMDIChildWndEx::ActivateFrame(nCmdShow);
}

void CChildFrame::KeepInside()
{
    CWnd* client = GetParent();
    if (!client || IsZoomed() || IsIconic())
        return;
    CRect outer, area;
    GetWindowRect(&outer);
    client->ScreenToClient(&outer);
    client->GetClientRect(&area);
    if (outer.left >= 0 && outer.top >= 0 && outer.right <= area.right && outer.bottom <= area.bottom)
        return;
    PlaceInside(outer.Width(), outer.Height());
}

void CChildFrame::PlaceInside(int cx, int cy)
{
    CWnd* client = GetParent();
    if (!client)
        return;
    CRect place, area;
    GetWindowRect(&place);
    client->ScreenToClient(&place);
    client->GetClientRect(&area);
    cx = std::min(cx, int(area.Width()));
    cy = std::min(cy, int(area.Height()));
    if (cx <= 0 || cy <= 0)
        return;
    // Moved back to the left or up when it would stick out.
    const int x = std::max(0, std::min(int(place.left), area.Width() - cx));
    const int y = std::max(0, std::min(int(place.top), area.Height() - cy));
    MoveWindow(x, y, cx, cy, TRUE);
}
