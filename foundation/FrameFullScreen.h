// CFrameFullScreen: the full-screen display of a program's top-level frame, as a state that can be
// left again. Entering remembers the frame's caption and border styles, its place and size and
// whether it was maximised, then shows it over its whole screen without caption or border; leaving
// puts all of that back. It works with and without a window manager, since it places the window
// itself rather than asking a manager for a full-screen state.
#pragma once

#include "mfc/Wnd.h"

#include <QRect>

class CFrameFullScreen
{
public:
    BOOL IsFullScreen() const { return m_bOn; }
    void Enter(CWnd* pFrame);
    void Leave(CWnd* pFrame);
    void Toggle(CWnd* pFrame);
    // Escape typed anywhere in the frame leaves full screen; TRUE when the key was taken so.
    BOOL LeaveOnEscape(CWnd* pFrame, const MSG* pMsg);

private:
    BOOL m_bOn = FALSE;
    DWORD m_dwStyle = 0;
    BOOL m_bMaximized = FALSE;
    // The client area on the screen before entering.
    QRect m_rcNormal;
};
