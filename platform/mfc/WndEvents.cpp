// Qt events of window widgets as window messages.
#include "mfc/WndPrivate.h"

#include "mfc/FrameWnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

namespace
{
// Modifier bits that stand in for the live keyboard state while an input event is being
// dispatched; they are read only while g_bEventModifiersValid is true.
int g_nEventModifiers = 0;
bool g_bEventModifiersValid = false;

// Prefers the modifiers carried by the event being handled, so handlers see the state at the time
// of the event rather than at the time of the query; with no override and no application object it
// reports no modifiers.
Qt::KeyboardModifiers CurrentModifiers()
{
    if (g_bEventModifiersValid)
        return Qt::KeyboardModifiers(g_nEventModifiers);
    return QGuiApplication::instance() ? QGuiApplication::queryKeyboardModifiers() : Qt::NoModifier;
}

// Installs an event's modifiers for the length of one handler and then restores the previous pair,
// so nested dispatches leave the outer event's modifiers in place.
struct CModifierScope
{
    explicit CModifierScope(Qt::KeyboardModifiers m)
        : m_nOld(g_nEventModifiers), m_bOldValid(g_bEventModifiersValid)
    {
        AfxSetEventModifiers(int(m), true);
    }
    ~CModifierScope() { AfxSetEventModifiers(m_nOld, m_bOldValid); }
    int m_nOld;
    bool m_bOldValid;
};

// Builds the key-state flags of a mouse message. Alt has no flag here, so it is dropped; for
// example, left button held with Ctrl gives MK_LBUTTON | MK_CONTROL.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// Client coordinates of the window for a point of pSource.
QPoint ToClient(HWND hWnd, QWidget* pSource, QPoint p)
{
    // The point is moved only when the window has a separate client widget lying inside pSource;
    // otherwise pSource's own coordinates are already client coordinates.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    QWidget* client = pWnd ? pWnd->GetClientWidget() : nullptr;
    if (client && client != pSource && pSource->isAncestorOf(client))
        return client->mapFrom(pSource, p);
    return p;
}

// The down, up and double-click messages of each button are consecutive, so the column is added to
// the down message. A double-click on the right button gives column 2, so WM_RBUTTONDOWN + 2,
// which is WM_RBUTTONDBLCLK. Other buttons give 0.
UINT MouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    const int col = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    switch (button)
    {
    case Qt::LeftButton:
        return UINT(WM_LBUTTONDOWN + col);
    case Qt::RightButton:
        return UINT(WM_RBUTTONDOWN + col);
    case Qt::MiddleButton:
        return UINT(WM_MBUTTONDOWN + col);
    default:
        return 0;
    }
}

// Packs the repeat count into bits 0 to 15, the low byte of the scan code into bits 16 to 23, Alt
// into bit 29, the previous-state bit into bit 30 and the release bit into bit 31. A first press
// with scan code 0x1E gives 0x001E0001.
LPARAM KeyLParam(const QKeyEvent* e, bool bUp)
{
    DWORD flags = DWORD(e->count() > 0 ? e->count() : 1) & 0xFFFF;
    flags |= (DWORD(e->nativeScanCode()) & 0xFF) << 16;
    if (e->modifiers() & Qt::AltModifier)
        flags |= 1u << 29;
    if (e->isAutoRepeat() || bUp)
        flags |= 1u << 30;
    if (bUp)
        flags |= 1u << 31;
    return LPARAM(flags);
}

// Sends a message for an input event after PreTranslateMessage had its chance. Returns true when
// Qt should handle the event too.
bool ForwardInput(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, QPoint screen,
                  LRESULT* pResult = nullptr)
{
    // The MSG carries the time and the screen position so that PreTranslateMessage handlers can
    // read them as they would from a queued message.
    MSG msg = {hWnd, message, wParam, lParam, GetMessageTime(), {screen.x(), screen.y()}};
    // A message taken by PreTranslateMessage is never sent to the window, and Qt's own handling is
    // skipped as well.
    if (AfxPreTranslateMessage(&msg))
        return false;
    return AfxForwardEvent(hWnd, message, wParam, lParam, pResult);
}

bool HandleMouse(HWND hWnd, QWidget* pSource, QMouseEvent* e, const std::function<bool()>& base)
{
    AfxQtEntry entry;
    CModifierScope mods(e->modifiers());
    const QPoint client = ToClient(hWnd, pSource, e->position().toPoint());
    const LPARAM lp = MAKELPARAM(client.x(), client.y());
    const QPoint screen = e->globalPosition().toPoint();
    // Recorded before any message is sent, so cursor queries made by the handlers see this event's
    // position.
    AfxNoteCursorPos(screen);
    if (e->type() == QEvent::MouseMove)
    {
        LRESULT set = 0;
        AfxCursorScope cursor(pSource);
        // WM_SETCURSOR goes out before WM_MOUSEMOVE so that a handler can choose the cursor for
        // the widget while the cursor scope is active.
        AfxForwardEvent(hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hWnd),
                        MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &set);
        // A handler may have destroyed the window; in that case nothing more is sent and the event
        // counts as handled.
        if (!::IsWindow(hWnd))
            return true;
        if (ForwardInput(hWnd, WM_MOUSEMOVE, MouseKeyFlags(e->buttons(), e->modifiers()), lp, screen))
            return base();
        return true;
    }
    const UINT message = MouseMessage(e->type(), e->button());
    // Buttons that have no window message fall through to the widget's own handling.
    if (!message)
        return base();
    if (ForwardInput(hWnd, message, MouseKeyFlags(e->buttons(), e->modifiers()), lp, screen))
        return base();
    e->accept();
    return true;
}

bool HandleKey(HWND hWnd, QKeyEvent* e, const std::function<bool()>& base)
{
    AfxQtEntry entry;
    CModifierScope mods(e->modifiers());
    const bool bUp = e->type() == QEvent::KeyRelease;
    // F10 is treated as a system key even without Alt, so it yields WM_SYSKEYDOWN and WM_SYSKEYUP.
    const bool bSys = (e->modifiers() & Qt::AltModifier) || e->key() == Qt::Key_F10;
    const UINT vk = AfxVirtualKeyFromQt(e->key());
    const UINT message = bUp ? (bSys ? WM_SYSKEYUP : WM_KEYUP) : (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    const QPoint screen = QCursor::pos();
    const LPARAM lp = KeyLParam(e, bUp);
    // A key PreTranslateMessage takes is gone, characters and all; otherwise the key message and
    // then its characters are sent, whoever handles them.
    if (vk)
    {
        MSG msg = {hWnd, message, vk, lp, GetMessageTime(), {screen.x(), screen.y()}};
        if (AfxPreTranslateMessage(&msg))
        {
            e->accept();
            return true;
        }
    }
    // A key with no virtual-key code sends no key message, yet its text is still delivered and Qt
    // still handles it.
    const bool bDefault = vk ? AfxForwardEvent(hWnd, message, vk, lp) : true;
    if (!bUp)
    {
        const QString text = e->text();
        // Iterating over code points rather than UTF-16 units means a character outside the BMP
        // arrives as one WM_CHAR, not two surrogate halves.
        for (char32_t ch : text.toUcs4())
        {
            // Stops sending characters once a handler has destroyed the window.
            if (!::IsWindow(hWnd))
                break;
            AfxForwardEvent(hWnd, bSys ? WM_SYSCHAR : WM_CHAR, WPARAM(ch), KeyLParam(e, false));
        }
    }
    if (bDefault)
        return base();
    e->accept();
    return true;
}
} // namespace

void AfxSetEventModifiers(int nModifiers, bool bValid)
{
    g_nEventModifiers = nModifiers;
    g_bEventModifiersValid = bValid;
}

UINT AfxVirtualKeyFromQt(int key)
{
    // Letters and digits have virtual-key codes equal to their uppercase ASCII codes, and F1 to
    // F24 are consecutive. For example, Qt::Key_F5 gives VK_F1 + 4, which is VK_F5. Keys that are
    // not listed map to 0, which callers read as having no key message.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return UINT(VK_F1 + (key - Qt::Key_F1));
    switch (key)
    {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    default:
        return 0;
    }
}

// Applies the same message choice as HandleKey but only asks PreTranslateMessage. Unmapped keys
// return false at once, before any entry or modifier scope is set up.
bool AfxPreTranslateKey(HWND hWnd, QKeyEvent* e)
{
    const UINT vk = AfxVirtualKeyFromQt(e->key());
    if (!vk)
        return false;
    AfxQtEntry entry;
    CModifierScope mods(e->modifiers());
    const bool bUp = e->type() == QEvent::KeyRelease;
    const bool bSys = (e->modifiers() & Qt::AltModifier) || e->key() == Qt::Key_F10;
    const UINT message = bUp ? (bSys ? WM_SYSKEYUP : WM_KEYUP) : (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN);
    const QPoint screen = QCursor::pos();
    MSG msg = {hWnd, message, vk, KeyLParam(e, bUp), GetMessageTime(), {screen.x(), screen.y()}};
    return AfxPreTranslateMessage(&msg) != FALSE;
}

bool AfxHandleWidgetEvent(HWND hWnd, QWidget* pSource, QEvent* e, const std::function<bool()>& base,
                          bool bClient)
{
    switch (e->type())
    {
    case QEvent::Close:
        // The client area leaves closing to Qt. For the window widget, ignoring the event keeps Qt
        // from closing it, and the window's SC_CLOSE handling decides instead.
        if (bClient)
            return base();
        {
            AfxQtEntry entry;
            e->ignore();
            AfxForwardEvent(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return true;
    case QEvent::Resize:
    {
        // Qt's handling runs first, so the sizes read below are already current.
        const bool r = base();
        if (bClient)
            return r;
        AfxQtEntry entry(false);
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        QWidget* client = pWnd ? pWnd->GetClientWidget() : nullptr;
        // WM_SIZE reports the client widget's size when one exists, not the outer size that
        // includes bars.
        const QSize size = client ? client->size() : pSource->size();
        const WPARAM kind = pSource->isMaximized()   ? SIZE_MAXIMIZED
                            : pSource->isMinimized() ? SIZE_MINIMIZED
                                                     : SIZE_RESTORED;
        AfxForwardEvent(hWnd, WM_SIZE, kind, MAKELPARAM(size.width(), size.height()));
        return r;
    }
    case QEvent::Move:
    {
        const bool r = base();
        if (bClient)
            return r;
        AfxQtEntry entry(false);
        // Top-level widgets report the screen position of their origin, and child widgets report
        // their position within the parent.
        const QPoint p = pSource->isWindow() ? pSource->mapToGlobal(QPoint(0, 0)) : pSource->pos();
        AfxForwardEvent(hWnd, WM_MOVE, 0, MAKELPARAM(p.x(), p.y()));
        return r;
    }
    case QEvent::Show:
    case QEvent::Hide:
    {
        const bool r = base();
        // Spontaneous show and hide events come from the window system, for example on minimize,
        // and produce no WM_SHOWWINDOW.
        if (bClient || e->spontaneous())
            return r;
        AfxQtEntry entry(false);
        AfxForwardEvent(hWnd, WM_SHOWWINDOW, e->type() == QEvent::Show ? TRUE : FALSE, 0);
        return r;
    }
    case QEvent::Paint:
    {
        AfxQtEntry entry(false);
        // The region stays findable through AfxPaintScope::Find only while this WM_PAINT is being
        // handled.
        AfxPaintScope scope(pSource, static_cast<QPaintEvent*>(e)->region());
        if (AfxForwardEvent(hWnd, WM_PAINT, 0, 0))
            return base();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return HandleMouse(hWnd, pSource, static_cast<QMouseEvent*>(e), base);
    case QEvent::Wheel:
    {
        AfxQtEntry entry;
        auto* we = static_cast<QWheelEvent*>(e);
        CModifierScope mods(we->modifiers());
        const QPoint screen = we->globalPosition().toPoint();
        const LPARAM lp = MAKELPARAM(screen.x(), screen.y());
        const WORD keys = WORD(MouseKeyFlags(we->buttons(), we->modifiers()));
        const QPoint angle = we->angleDelta();
        // Qt counts a turn to the left as positive; the horizontal wheel message, to the right.
        bool vDefault = true, hDefault = true;
        // Vertical delta is sent whenever it is nonzero, and also when both deltas are zero, so
        // every wheel event produces at least one message. A notch of 120 forward goes into the
        // high word as 120.
        if (angle.y() != 0 || angle.x() == 0)
            vDefault =
                ForwardInput(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(keys, WORD(short(angle.y()))), lp, screen);
        // A positive Qt delta of 120 is negated to -120, which becomes 0xFF88 in the high word.
        if (angle.x() != 0 && ::IsWindow(hWnd))
            hDefault =
                ForwardInput(hWnd, WM_MOUSEHWHEEL, MAKEWPARAM(keys, WORD(short(-angle.x()))), lp, screen);
        // The widget's own handling only when no handler took either turn.
        return vDefault && hDefault ? base() : true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return HandleKey(hWnd, static_cast<QKeyEvent*>(e), base);
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    {
        const bool r = base();
        if (bClient)
            return r;
        AfxQtEntry entry(false);
        AfxForwardEvent(hWnd, e->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
        return r;
    }
    case QEvent::ContextMenu:
    {
        AfxQtEntry entry;
        auto* ce = static_cast<QContextMenuEvent*>(e);
        // A keyboard-triggered menu reports (-1, -1), which becomes 0xFFFF in each half of lParam,
        // in place of a screen point.
        const QPoint screen = ce->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : ce->globalPos();
        if (AfxForwardEvent(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd),
                            MAKELPARAM(screen.x(), screen.y())))
            base();
        // A child's default has already passed the request up to its parent window; the toolkit
        // must not pass it up a second time.
        ce->accept();
        return true;
    }
    default:
        return base();
    }
}

namespace
{
// Innermost paint scope on this thread. The scopes form a stack linked through m_pOuter.
thread_local AfxPaintScope* t_pPaintScope = nullptr;
}

// The scope stores a pointer to region, not a copy, so the region must outlive the scope. Scopes
// must be destroyed in reverse order of construction, as automatic objects are.
AfxPaintScope::AfxPaintScope(const QWidget* pWidget, const QRegion& region)
    : m_pWidget(pWidget), m_pRegion(&region), m_pOuter(t_pPaintScope)
{
    t_pPaintScope = this;
}

AfxPaintScope::~AfxPaintScope()
{
    t_pPaintScope = m_pOuter;
}

// Searches from the innermost scope outward, so a widget painted inside its own nested paint gets
// the latest region. The function returns null when the widget is not being painted.
const QRegion* AfxPaintScope::Find(const QWidget* pWidget)
{
    for (const AfxPaintScope* scope = t_pPaintScope; scope; scope = scope->m_pOuter)
        if (scope->m_pWidget == pWidget)
            return scope->m_pRegion;
    return nullptr;
}

bool CWndClientArea::event(QEvent* e)
{
    // Events are routed to the nearest window at or above the parent. If there is none, the widget
    // behaves as a plain QWidget.
    const HWND hWnd = AfxWindowAtOrAbove(parentWidget());
    if (!hWnd)
        return QWidget::event(e);
    const bool r = AfxHandleWidgetEvent(
        hWnd, this, e, [&] { return QWidget::event(e); }, true);
    // The client area also changes size when bars come and go: the view follows it.
    if (e->type() == QEvent::Resize)
    {
        // Only frame windows lay out again. The message handling above has already run by this
        // point.
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)))
        {
            AfxQtEntry entry(false);
            pFrame->RecalcLayout();
        }
    }
    return r;
}

SHORT GetAsyncKeyState(int vKey)
{
    const Qt::KeyboardModifiers m = CurrentModifiers();
    bool down = false;
    switch (vKey)
    {
    case VK_SHIFT:
        down = m & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        down = m & Qt::ControlModifier;
        break;
    case VK_MENU:
        down = m & Qt::AltModifier;
        break;
    case VK_LBUTTON:
        down = QGuiApplication::instance() && (QGuiApplication::mouseButtons() & Qt::LeftButton);
        break;
    case VK_RBUTTON:
        down = QGuiApplication::instance() && (QGuiApplication::mouseButtons() & Qt::RightButton);
        break;
    case VK_MBUTTON:
        down = QGuiApplication::instance() && (QGuiApplication::mouseButtons() & Qt::MiddleButton);
        break;
    default:
        break;
    }
    // Only the high "currently down" bit is ever set. Keys and buttons that are not listed always
    // read as up.
    return down ? SHORT(0x8000) : SHORT(0);
}

DWORD GetMessageTime()
{
    // Starts on first use; the initialisation of the function-local static happens once even
    // across threads. Times are therefore milliseconds since the first call and wrap at 2^32 ms,
    // about 49.7 days.
    static QElapsedTimer* timer = []
    {
        auto* t = new QElapsedTimer;
        t->start();
        return t;
    }();
    return DWORD(timer->elapsed());
}
