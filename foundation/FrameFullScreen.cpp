#include "foundation/FrameFullScreen.h"

#include "mfc/Messages.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{
// The styles that full screen takes away and leaving gives back.
constexpr DWORD kDecorations = WS_CAPTION | WS_BORDER | WS_THICKFRAME;
} // namespace

void CFrameFullScreen::Enter(CWnd* pFrame)
{
    QWidget* w = pFrame ? pFrame->GetWidget() : nullptr;
    if (!w || m_bOn)
        return;
    m_bOn = TRUE;
    m_dwStyle = pFrame->GetStyle() & kDecorations;
    m_bMaximized = w->isMaximized();
    m_rcNormal = w->geometry();
    // A maximised window would be kept to the work area: full screen is a placed window.
    if (m_bMaximized)
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    pFrame->ModifyStyle(kDecorations, 0);
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect whole = screen ? screen->geometry()
                               : QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    w->setGeometry(whole);
    w->raise();
    w->activateWindow();
}

void CFrameFullScreen::Leave(CWnd* pFrame)
{
    QWidget* w = pFrame ? pFrame->GetWidget() : nullptr;
    if (!w || !m_bOn)
        return;
    m_bOn = FALSE;
    pFrame->ModifyStyle(0, m_dwStyle);
    if (m_bMaximized)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    w->setGeometry(m_rcNormal);
    w->activateWindow();
}

void CFrameFullScreen::Toggle(CWnd* pFrame)
{
    if (m_bOn)
        Leave(pFrame);
    else
        Enter(pFrame);
}

BOOL CFrameFullScreen::LeaveOnEscape(CWnd* pFrame, const MSG* pMsg)
{
    if (!m_bOn || !pFrame || !pMsg || pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_ESCAPE)
        return FALSE;
    // Escape in a dialog over the frame is the dialog's.
    CWnd* pTarget = CWnd::FromHandlePermanent(pMsg->hwnd);
    if (!pTarget || (pTarget != pFrame && pTarget->GetTopLevelParent() != pFrame))
        return FALSE;
    Leave(pFrame);
    return TRUE;
}
