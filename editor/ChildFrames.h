// The editor's MDI child frames. A screen's CChildFrame shows its design view with the shape list
// bar docked at its right side; a script's CCodeChildFrame shows the script view with the method
// list bar docked at its left side and the "Draw" template toolbar at its top. The bars dock on any
// side of their frame or float; "Key Values Bar" in the View menu shows and hides the list bar.
// Both frames always open maximized.
#pragma once

#include "editor/ListBars.h"
#include "figkit/FOPToolBar.h"
#include "figkit/FrameWnds.h"

#define ID_VIEW_KEY_VALUES_BAR 32828
#define IDR_SCRIPT_TOOLBAR 121
#define IDC_LIST_BAR 1212

class CChildFrame : public CFOPMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    CExtListBar& GetShapeListBar() { return m_wndListBar; }
    // How far across a list bar opens at its side.
    static int BarWidth() { return 150; }

    afx_msg void OnViewKeyValuesBar();
    afx_msg void OnUpdateViewKeyValuesBar(CCmdUI* pCmdUI);

protected:
    CExtListBar m_wndListBar;
    DECLARE_MESSAGE_MAP()
};

class CCodeChildFrame : public CFOPMDIChildWnd
{
    DECLARE_DYNCREATE(CCodeChildFrame)
public:
    CCodeChildFrame();
    ~CCodeChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    CMethodListBar& GetMethodListBar() { return m_wndMethodBar; }
    CFOPToolBar& GetToolBar() { return m_wndToolBar; }

    afx_msg void OnViewKeyValuesBar();
    afx_msg void OnUpdateViewKeyValuesBar(CCmdUI* pCmdUI);

protected:
    CMethodListBar m_wndMethodBar;
    CFOPToolBar m_wndToolBar;
    DECLARE_MESSAGE_MAP()
};
