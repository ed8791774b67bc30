// Helpers of the viewer tests: the viewer application started in this process on an install root
// of its own (with the demo project), recording what it hands to the shared library.
#pragma once

#include "PlayerTestSupport.h"

#include "mfc/Messages.h"
#include "multiview/ChildFrm.h"
#include "multiview/FileView.h"
#include "multiview/MainFrm.h"
#include "multiview/QYRMViewApp.h"
#include "player/QYRViewView.h"

namespace viewer_test
{
using namespace player_test;

class CRecordingViewerApp : public CQYRMViewApp
{
public:
    int m_nTemplateCalls = 0;
    CMDIFrameWnd* m_pFrameGiven = nullptr;
    tagFRAMEINFO m_info = {};
    BOOL CreateTemplate(CMDIFrameWnd* pFrame, tagFRAMEINFO* pInfo) override
    {
        ++m_nTemplateCalls;
        m_pFrameGiven = pFrame;
        if (pInfo)
            m_info = *pInfo;
        return CQYRMViewApp::CreateTemplate(pFrame, pInfo);
    }
};

using ViewerApp = PlayerAppT<CRecordingViewerApp>;

inline CMainFrame* MainFrame(ViewerApp& viewer)
{
    return dynamic_cast<CMainFrame*>(viewer.app.m_pMainWnd);
}

// Opens a screen of the project from the screen pane, as a double click on its entry does, and
// maximises its child; the child's view, null when no child shows one.
inline CQYRViewView* OpenMaximised(CMainFrame* frame, const wchar_t* screen)
{
    if (frame->GetFileView().SendMessage(0x603, reinterpret_cast<WPARAM>(screen), 0) != 0)
        return nullptr;
    AfxPumpMessages();
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    if (!child)
        return nullptr;
    child->MDIMaximize();
    AfxPumpMessages();
    return dynamic_cast<CQYRViewView*>(child->GetSplitter().GetPane(0, 0));
}
} // namespace viewer_test
