// CWnd state and placement: showing, painting requests, positions, focus, text and styles.
#include "mfc/Wnd.h"

#include "mfc/Dc.h"
#include "mfc/Gdi.h"
#include "mfc/WndPrivate.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <string>

// Returns whether the widget was visible before the call. Before showing a top-level window, it
// sends WM_GETMINMAXINFO seeded with Qt's current limits and applies only the limits the handler
// changed. m_dwStyle's WS_VISIBLE bit follows every command.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    const BOOL bWasVisible = w->isVisible();
    if (nCmdShow != SW_HIDE && w->isWindow())
    {
        // The window may limit its size; only what it changes is handed to Qt.
        const QSize minSize = w->minimumSize();
        // Qt's unbounded maximum is cut to 32767 for the message, and the same cut value is the
        // baseline that tells whether the handler changed it.
        const POINT maxTrack = {std::min(w->maximumSize().width(), 32767),
                                std::min(w->maximumSize().height(), 32767)};
        MINMAXINFO mmi = {};
        mmi.ptMinTrackSize = {minSize.width(), minSize.height()};
        mmi.ptMaxTrackSize = maxTrack;
        mmi.ptMaxSize = maxTrack;
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        // The handler may have destroyed the window, so the widget is fetched again; if it is
        // gone, nothing is shown.
        if (!(w = GetWidget()))
            return bWasVisible;
        // A negative minimum from the handler becomes 0, and a maximum below 1 becomes 1.
        const QSize newMin(std::max(0, int(mmi.ptMinTrackSize.x)), std::max(0, int(mmi.ptMinTrackSize.y)));
        if (newMin != minSize)
            w->setMinimumSize(newMin);
        // Example: a handler that leaves ptMaxTrackSize at 32767 causes no setMaximumSize, so an
        // unbounded Qt maximum is not narrowed to 32767.
        if (mmi.ptMaxTrackSize.x != maxTrack.x || mmi.ptMaxTrackSize.y != maxTrack.y)
            w->setMaximumSize(std::max(1, int(mmi.ptMaxTrackSize.x)), std::max(1, int(mmi.ptMaxTrackSize.y)));
    }
    switch (nCmdShow)
    {
    case SW_HIDE:
        w->hide();
        m_dwStyle &= ~WS_VISIBLE;
        // Returns before the WS_VISIBLE bit is set below.
        return bWasVisible;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        w->showMinimized();
        break;
    case SW_RESTORE:
        w->showNormal();
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        // The attribute holds only for this show and is cleared at once, so later shows activate
        // normally.
        w->setAttribute(Qt::WA_ShowWithoutActivating, true);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    default:
        w->show();
        break;
    }
    // Every command other than SW_HIDE marks the style visible, minimizing included.
    m_dwStyle |= WS_VISIBLE;
    return bWasVisible;
}

void CWnd::UpdateWindow()
{
    // repaint paints at once, while update queues a paint.
    if (QWidget* w = GetWidget())
        w->repaint();
}

void CWnd::Invalidate(BOOL)
{
    // The erase flag is ignored, and the whole client area is queued for painting.
    InvalidateRect(nullptr, TRUE);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL)
{
    QWidget* w = GetClientWidget();
    if (!w)
        return;
    // RECT edges become a QRect origin and size: {10,20,110,70} becomes QRect(10,20,100,50).
    if (lpRect)
        w->update(
            QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top));
    else
        w->update();
}

void CWnd::ValidateRect(LPCRECT) {}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn*, UINT flags)
{
    QWidget* w = GetClientWidget();
    if (!w)
        return FALSE;
    // Any of these flags queues a paint of the rectangle, and RDW_UPDATENOW then paints at once.
    // The region argument is not used.
    if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_INTERNALPAINT))
        InvalidateRect(lpRectUpdate, TRUE);
    if (flags & RDW_UPDATENOW)
        w->repaint();
    return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    // While updates are disabled, Qt paints neither the widget nor its children.
    if (QWidget* w = GetWidget())
        w->setUpdatesEnabled(bRedraw != FALSE);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{0, 0, 0, 0};
    // The client rectangle always starts at 0,0 and takes the client widget's size, which for a
    // frame may differ from its outer widget. Without a widget, the result is an empty rectangle.
    if (QWidget* w = GetClientWidget())
    {
        lpRect->right = w->width();
        lpRect->bottom = w->height();
    }
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    *lpRect = RECT{0, 0, 0, 0};
    QWidget* w = GetWidget();
    if (!w)
        return;
    // A top-level window reports its frame in screen coordinates, decorations included; a child
    // reports its own area mapped to the screen, with no frame.
    QRect r = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    QWidget* w = GetClientWidget();
    if (!w || !lpPoint)
        return;
    const QPoint p = w->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // A RECT's left/top and right/bottom pairs lie in memory as two POINTs, so each corner
    // converts as a point.
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    QWidget* w = GetClientWidget();
    if (!w || !lpPoint)
        return;
    const QPoint p = w->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    // A frameless top-level window is placed by setGeometry, which sets the client geometry
    // directly. Top-level sizes are kept at least 1, while a child may be sized 0.
    if (w->isWindow() && w->windowFlags().testFlag(Qt::FramelessWindowHint))
    {
        // Nothing lies around a frameless window (and a frame it had before may still be counted).
        w->setGeometry(x, y, std::max(1, nWidth), std::max(1, nHeight));
    }
    else if (w->isWindow())
    {
        // For a top-level window, move places the frame's top-left corner and resize sets the
        // client size.
        w->move(x, y);
        w->resize(std::max(1, nWidth), std::max(1, nHeight));
    }
    else
        w->setGeometry(x, y, std::max(0, nWidth), std::max(0, nHeight));
    if (bRepaint)
        w->update();
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                   bRepaint);
}

// Each part applies unless its SWP_NO... flag is set, and showing or hiding comes last. With both
// SWP_SHOWWINDOW and SWP_HIDEWINDOW, the window ends hidden.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    if (!(nFlags & SWP_NOMOVE))
        w->move(x, y);
    if (!(nFlags & SWP_NOSIZE))
        w->resize(std::max(0, cx), std::max(0, cy));
    if (!(nFlags & SWP_NOZORDER))
    {
        // A top-level window joins or leaves the windows kept above all others.
        if (pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_TOPMOST) && w->isWindow())
            ModifyStyleEx(0, WS_EX_TOPMOST);
        else if (pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_NOTOPMOST) && w->isWindow())
            ModifyStyleEx(WS_EX_TOPMOST, 0);
        // HWND_BOTTOM lowers, and null, HWND_TOP and HWND_TOPMOST raise. A real window puts this
        // one beneath it only when both share a parent.
        if (pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_BOTTOM))
            w->lower();
        else if (!pWndInsertAfter || pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_TOPMOST) ||
                 pWndInsertAfter == reinterpret_cast<const CWnd*>(HWND_TOP))
            w->raise();
        else if (QWidget* after = pWndInsertAfter->GetWidget();
                 after && after->parentWidget() == w->parentWidget())
            w->stackUnder(after);
    }
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    QRect area;
    // The alternate owner takes precedence over the parent.
    CWnd* pOwner = pAlternateOwner ? pAlternateOwner : GetParent();
    if (QWidget* ow = pOwner ? pOwner->GetWidget() : nullptr)
    {
        // A window centres on its owner's place on the screen, also when the owner is a child
        // window (a view), whose own geometry is relative to its parent.
        if (!w->isWindow())
            area = ow->rect();
        else if (ow->isWindow())
            area = ow->frameGeometry();
        else
            area = QRect(ow->mapToGlobal(QPoint(0, 0)), ow->size());
    }
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    else
        return;
    // A top-level window is measured by its frame, so the decorations are centred too.
    QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
    r.moveCenter(area.center());
    w->move(r.topLeft());
    // Over an owner near the screen's edge (or past it) the window still opens on the screen.
    AfxKeepWindowOnScreen(w);
}

void AfxKeepWindowOnScreen(QWidget* w)
{
    if (!w || !w->isWindow())
        return;
    QRect r = w->frameGeometry();
    // The screen under the window's centre comes first, then the screen that overlaps it most,
    // then the primary screen.
    QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen)
    {
        // The screen that holds most of the window, else the primary one.
        int best = 0;
        for (QScreen* s : QGuiApplication::screens())
        {
            const QRect common = s->geometry().intersected(r);
            const int area = common.width() * common.height();
            if (area > best)
            {
                best = area;
                screen = s;
            }
        }
        if (!screen)
            screen = QGuiApplication::primaryScreen();
    }
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    QPoint at = r.topLeft();
    // Example: available x 0..1919 and a window 400 wide at x=1700 give min(1700,1520)=1520. A
    // window wider than the screen gets a negative limit, so max puts its left edge at
    // avail.left().
    at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - r.width())));
    at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - r.height())));
    // move places the frame's top-left corner, which matches the frameGeometry used above.
    if (at != r.topLeft())
        w->move(at);
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = GetWidget();
    return w && w->isVisible();
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* w = GetWidget();
    return w && w->isEnabled();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // The font pointer is stored even without a widget, and a null font leaves the widget's font
    // unchanged.
    m_pFont = pFont;
    QWidget* w = GetWidget();
    if (!w || !pFont)
        return;
    w->setFont(pFont->ToQFont());
    if (bRedraw)
        w->update();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    const BOOL bWasDisabled = !w->isEnabled();
    w->setEnabled(bEnable != FALSE);
    if (bEnable)
        m_dwStyle &= ~WS_DISABLED;
    else
        m_dwStyle |= WS_DISABLED;
    // Nonzero when the window was disabled before the call.
    return bWasDisabled;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // Slot 1 holds the big icon and slot 0 the small one.
    HICON& slot = m_hIcons[bBigIcon ? 1 : 0];
    HICON old = slot;
    slot = hIcon;
    if (QWidget* w = GetWidget())
    {
        // Both sizes go into one icon; the same handle twice counts once.
        QIcon icon;
        // The big icon is added first, and a small icon equal to it is skipped. Handles without an
        // image add nothing, so the result may be an empty icon.
        for (HICON h : {m_hIcons[1], m_hIcons[0] == m_hIcons[1] ? nullptr : m_hIcons[0]})
            if (const QImage* image = AfxGetBitmapImage(h))
                icon.addPixmap(QPixmap::fromImage(*image));
        w->setWindowIcon(icon);
    }
    return old;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return m_hIcons[bBigIcon ? 1 : 0];
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = GetWidget();
    return w && w->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* w = GetWidget();
    return w && w->isMaximized();
}

void CWnd::BringWindowToTop()
{
    if (QWidget* w = GetWidget())
    {
        w->raise();
        if (w->isWindow())
            w->activateWindow();
    }
}

BOOL CWnd::SetForegroundWindow()
{
    BringWindowToTop();
    // The result only tells whether the window has a widget, not whether it came to the front.
    return GetWidget() != nullptr;
}

CWnd* CWnd::SetActiveWindow()
{
    // The previous active window is read before activation changes it.
    CWnd* pOld = GetActiveWindow();
    if (QWidget* w = GetWidget())
        w->activateWindow();
    return pOld;
}

CWnd* CWnd::GetActiveWindow()
{
    // Qt's active window is mapped to the nearest window at or above it; without an application or
    // a handle, the result is null.
    return QApplication::instance() ? FromHandlePermanent(AfxWindowAtOrAbove(QApplication::activeWindow()))
                                    : nullptr;
}

CWnd* CWnd::SetFocus()
{
    CWnd* pOld = GetFocus();
    if (QWidget* w = GetWidget())
        w->setFocus(Qt::OtherFocusReason);
    return pOld;
}

CWnd* CWnd::GetFocus()
{
    return QApplication::instance() ? FromHandlePermanent(AfxWindowAtOrAbove(QApplication::focusWidget()))
                                    : nullptr;
}

void CWnd::SetWindowText(LPCWSTR lpszString)
{
    // The text goes through WM_SETTEXT, so the window's handlers see and may handle it.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString));
}

int CWnd::GetWindowText(LPWSTR lpszStringBuf, int nMaxCount) const
{
    return int(
        ::SendMessageW(m_hWnd, WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length is asked first and the buffer gets one more character for the terminator. The
    // reply is clamped to 0..len, so a handler returning more, or a negative count, cannot resize
    // past the text.
    const int len = GetWindowTextLength();
    std::wstring buf(size_t(len) + 1, L'\0');
    const int got = GetWindowText(buf.data(), len + 1);
    buf.resize(size_t(std::clamp(got, 0, len)));
    rString = CString(std::move(buf));
}

int CWnd::GetWindowTextLength() const
{
    return int(::SendMessageW(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

DWORD CWnd::GetStyle() const
{
    // The visible and disabled bits are read live from the widget, and the other bits come from
    // m_dwStyle.
    DWORD style = m_dwStyle;
    if (QWidget* w = GetWidget())
    {
        style = w->isVisible() ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE);
        style = w->isEnabled() ? (style & ~WS_DISABLED) : (style | WS_DISABLED);
    }
    return style;
}

DWORD CWnd::GetExStyle() const
{
    return m_dwExStyle;
}

namespace
{
// The style bits a top-level window shows as its window manager's decorations.
constexpr DWORD kFrameStyleBits = WS_CAPTION | WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD kFrameExStyleBits = WS_EX_TOPMOST | WS_EX_CONTEXTHELP;

// A top-level window's decorations from its styles: no caption is a frameless window.
void ApplyFrameFlags(QWidget* w, DWORD style, DWORD exStyle)
{
    if (!w || !w->isWindow())
        return;
    // Only Qt's window-type bits are kept, and every hint is rebuilt from the styles below.
    Qt::WindowFlags flags = w->windowFlags() & Qt::WindowType_Mask;
    if (!(style & WS_CAPTION))
        flags |= Qt::FramelessWindowHint;
    else
    {
        // CustomizeWindowHint turns off Qt's default decorations, so only the buttons whose styles
        // are set appear.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
        if (exStyle & WS_EX_CONTEXTHELP)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    if (exStyle & WS_EX_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    // Unchanged flags return early, since setting them recreates the native window.
    if (flags == w->windowFlags())
        return;
    // New flags make a new native window: keep the client area where it was.
    const bool visible = w->isVisible();
    const QRect geometry = w->geometry();
    w->setWindowFlags(flags);
    // setWindowFlags hides the widget, so its geometry is set again and it is shown again if it
    // was visible.
    w->setGeometry(geometry);
    if (visible)
        w->show();
}
} // namespace

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    // The old style comes from GetStyle, so its visible and disabled bits are live. The result is
    // FALSE when nothing changes.
    const DWORD old = GetStyle();
    const DWORD style = (old & ~dwRemove) | dwAdd;
    if (style == old)
        return FALSE;
    // Stored first; EnableWindow and ShowWindow then set the same bits again, in step with the
    // widget.
    m_dwStyle = style;
    if ((old ^ style) & WS_DISABLED)
        EnableWindow(!(style & WS_DISABLED));
    if ((old ^ style) & WS_VISIBLE)
        ShowWindow((style & WS_VISIBLE) ? SW_SHOW : SW_HIDE);
    // Example: ModifyStyle(WS_CAPTION, 0) on a top-level window makes it frameless. Child windows
    // never get frame flags.
    if (((old ^ style) & kFrameStyleBits) && !(style & WS_CHILD))
        ApplyFrameFlags(GetWidget(), style, m_dwExStyle);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    // The stored extended style is the baseline. A change to the topmost or context-help bit
    // re-applies the frame flags together with the current m_dwStyle.
    const DWORD old = m_dwExStyle;
    const DWORD style = (m_dwExStyle & ~dwRemove) | dwAdd;
    if (style == m_dwExStyle)
        return FALSE;
    m_dwExStyle = style;
    if (((old ^ style) & kFrameExStyleBits) && !(m_dwStyle & WS_CHILD))
        ApplyFrameFlags(GetWidget(), m_dwStyle, style);
    return TRUE;
}
