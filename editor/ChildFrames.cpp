/*
 * Carries out the two frames the header declares. Each one replaces the window style it is created
 * with and ignores the show command it is activated with. Each builds its bars in OnCreate, after
 * the frame window exists, and docks them only once both the bar and the frame accept docking. For
 * both frames, the View command and its menu check go through the same two helpers, which read the
 * bar's own visibility each time instead of keeping a flag.
 */
#include "editor/ChildFrames.h"

#include "mfc/CmdUI.h"

namespace
{
// Each frame gets this whole style, so any style the base class or the caller set up is dropped.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
const wchar_t* const kBarCaption = L"Toolbox Window";
// A list bar's share of its side when another bar docks there too.
constexpr float kBarProportion = 0.2f;

// "Key Values Bar" shows the frame's list bar when it is hidden, also when its own close box hid it
// while it floated, and hides it otherwise; the menu item is checked while the bar shows.
void ToggleListBar(CFOPMDIChildWnd* pFrame, CControlBar& bar)
{
    // Only the bar's visibility decides, so the toggle stays right however the bar was hidden.
    // FALSE applies the change at once instead of delaying it.
    pFrame->ShowControlBar(&bar, !bar.IsWindowVisible(), FALSE);
}

void CheckListBar(CCmdUI* pCmdUI, const CControlBar& bar)
{
    // A bar whose window was never created shows as unchecked instead of being asked for its
    // visibility.
    pCmdUI->SetCheck(bar.GetSafeHwnd() && bar.IsWindowVisible());
}
} // namespace

// --- CChildFrame -----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CChildFrame, CFOPMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CFOPMDIChildWnd)
ON_COMMAND(ID_VIEW_KEY_VALUES_BAR, &CChildFrame::OnViewKeyValuesBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_KEY_VALUES_BAR, &CChildFrame::OnUpdateViewKeyValuesBar)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFOPMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style = kChildStyle;
    return TRUE;
}

void CChildFrame::ActivateFrame(int)
{
    // Every activation, the first one included, shows the frame maximized whatever nCmdShow asks
    // for.
    CFOPMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFOPMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // If the bar cannot be created, the method returns -1, and that stops the frame's creation.
    if (!m_wndListBar.CreateBar(this, kBarCaption, kBarStyle, IDC_LIST_BAR))
        return -1;
    m_wndListBar.EnableDocking(CBRS_ALIGN_ANY);
    // Both calls come before docking, because DockControlBarEx needs the bar and the frame each to
    // accept docking.
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_wndListBar, AFX_IDW_DOCKBAR_RIGHT, kBarProportion, BarWidth());
    return 0;
}

void CChildFrame::OnViewKeyValuesBar()
{
    ToggleListBar(this, m_wndListBar);
}

void CChildFrame::OnUpdateViewKeyValuesBar(CCmdUI* pCmdUI)
{
    CheckListBar(pCmdUI, m_wndListBar);
}

// --- CCodeChildFrame -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CCodeChildFrame, CFOPMDIChildWnd)

// The method list bar, once closed by its own close box, comes back by the same menu item.
BEGIN_MESSAGE_MAP(CCodeChildFrame, CFOPMDIChildWnd)
ON_COMMAND(ID_VIEW_KEY_VALUES_BAR, &CCodeChildFrame::OnViewKeyValuesBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_KEY_VALUES_BAR, &CCodeChildFrame::OnUpdateViewKeyValuesBar)
END_MESSAGE_MAP()

CCodeChildFrame::CCodeChildFrame() = default;
CCodeChildFrame::~CCodeChildFrame() = default;

BOOL CCodeChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFOPMDIChildWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style = kChildStyle;
    return TRUE;
}

void CCodeChildFrame::ActivateFrame(int)
{
    CFOPMDIChildWnd::ActivateFrame(SW_SHOWMAXIMIZED);
}

int CCodeChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFOPMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndMethodBar.CreateBar(this, kBarCaption, kBarStyle, IDC_LIST_BAR))
        return -1;
    // A toolbar that cannot be created or loaded fails the whole frame, just as the method bar
    // does.
    if (!m_wndToolBar.CreateEx(this, 0xC0, WS_CHILD | WS_VISIBLE | 0x2814, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_SCRIPT_TOOLBAR))
        return -1;
    // This text is the caption the toolbar shows when it floats.
    m_wndToolBar.SetWindowText(L"Draw");
    m_wndMethodBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    // Using CChildFrame's width makes both kinds of list bar open equally wide; here the bar goes
    // on the left.
    DockControlBarEx(&m_wndMethodBar, AFX_IDW_DOCKBAR_LEFT, kBarProportion, CChildFrame::BarWidth());
    DockControlBar(&m_wndToolBar, AFX_IDW_DOCKBAR_TOP);
    return 0;
}

void CCodeChildFrame::OnViewKeyValuesBar()
{
    ToggleListBar(this, m_wndMethodBar);
}

void CCodeChildFrame::OnUpdateViewKeyValuesBar(CCmdUI* pCmdUI)
{
    CheckListBar(pCmdUI, m_wndMethodBar);
}
