// CChildFrame: the MDI child that shows one screen: a dynamic splitter (at most two rows and two
// columns of the player's view) fills it.
#pragma once

#include "mfc/FrameWndEx.h"
#include "mfc/SplitterWnd.h"

class CChildFrame : public CMDIChildWndEx
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    CSplitterWndEx& GetSplitter() { return m_wndSplitter; }

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void ActivateFrame(int nCmdShow = -1) override;
    afx_msg void OnWindowSplit();
    // A frame that sticks out of the MDI client area (which shrank) is moved and, when still too
    // large, shrunk back inside, so that its scroll bars stay in reach. A maximized or minimized
    // frame is left alone.
    void KeepInside();

protected:
    // Places the frame at its place but within the MDI client area, at most cx by cy.
    void PlaceInside(int cx, int cy);
    CSplitterWndEx m_wndSplitter;
    DECLARE_MESSAGE_MAP()
};
