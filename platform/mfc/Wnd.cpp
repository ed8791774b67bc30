/*
 * Implements the window object over Qt widgets: a CWnd binds an HWND handle to a QWidget and
 * receives messages through AfxCallWndProc. AfxCallWndProc records the current message for
 * Default() and calls WindowProc, which tries OnWndMsg (commands, notifications, then the message
 * map) and falls back to DefWindowProc. Calls that start in Qt go through AfxForwardEvent, which
 * runs the handler under AfxGuardedCall and reports whether DefWindowProc was reached for that
 * message. AfxQtEntry counts how deeply code runs inside Qt callbacks, and teardown uses that
 * depth to choose deleteLater over immediate deletion. Each window's timers are Qt timers owned by
 * a sink object that turns them back into WM_TIMER messages or TIMERPROC calls.
 */
#include "mfc/Wnd.h"

#include "mfc/Controls.h"
#include "mfc/Exceptions.h"
#include "mfc/FrameWnd.h"
#include "mfc/Menu.h"
#include "mfc/ModalHook.h"
#include "mfc/Notify.h"
#include "mfc/WinApp.h"
#include "mfc/WndPrivate.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace
{
// The number of AfxQtEntry scopes open now. Non-zero means code is running inside a Qt callback,
// so objects that may still be in use further up the stack are handed to deleteLater instead of
// being deleted.
int g_nQtDepth = 0;
// Grows by one for each AfxQtEntry made with bCountsAsMessage. It only goes up, and as an unsigned
// value it wraps on overflow.
unsigned long g_nMessageSerial = 0;

// The messages being handled, innermost last, for Default().
struct CCurrentMsg
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Holds one entry per AfxCallWndProc call on this thread, pushed before WindowProc and popped
// after it. Nested sends stack up, so Default() always sees the innermost handler's message.
thread_local std::vector<CCurrentMsg> t_currentMsgs;

// Receives the Qt timers of one window.
class CTimerSink : public QObject
{
public:
    explicit CTimerSink(CWnd* pWnd) : m_pWnd(pWnd) {}
    // The window object goes; a timer event still queued finds nobody.
    void Release()
    {
        // Cleared first so that a timer event already queued for this sink returns at once in
        // timerEvent instead of reaching a deleted window.
        m_pWnd = nullptr;
        if (AfxQtEntry::Depth() > 0)
            deleteLater(); // its own timer event may be what deletes the window
        else
            delete this;
    }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        if (!m_pWnd)
            return;
        // The entry counts as a message only when this timer was marked to wake idle processing; a
        // timer the window no longer knows counts as waking.
        AfxQtEntry entry(CWndAccess::TimerWakesIdle(m_pWnd, e->timerId()));
        CWndAccess::DeliverTimer(m_pWnd, e->timerId());
    }

private:
    CWnd* m_pWnd;
};
} // namespace

// True when no QCoreApplication exists yet, or when the caller runs on the application object's
// thread. Window creation, destruction and timers refuse to work otherwise.
bool AfxOnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

AfxQtEntry::AfxQtEntry(bool bCountsAsMessage)
{
    ++g_nQtDepth;
    if (bCountsAsMessage)
        ++g_nMessageSerial;
}

AfxQtEntry::~AfxQtEntry()
{
    --g_nQtDepth;
}
int AfxQtEntry::Depth()
{
    return g_nQtDepth;
}
unsigned long AfxQtEntry::MessageSerial()
{
    return g_nMessageSerial;
}

// --- Calling windows -------------------------------------------------------------------------------

LRESULT AfxCallWndProc(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window gets 0 and leaves t_currentMsgs untouched.
    if (!pWnd)
        return 0;
    t_currentMsgs.push_back({pWnd->m_hWnd, message, wParam, lParam});
    // The pop runs in a destructor, so the entry leaves the stack even when WindowProc throws and
    // an outer AfxGuardedCall catches the exception.
    struct Pop
    {
        ~Pop() { t_currentMsgs.pop_back(); }
    } pop;
    return pWnd->WindowProc(message, wParam, lParam);
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    // With a thread object, its PreTranslateMessage decides. Without one, the walk runs from the
    // message's window up to the top.
    if (CWinThread* pThread = AfxGetThread())
        return pThread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

namespace
{
struct CForwardFrame
{
    HWND hWnd;
    UINT message;
    bool bDefault;
};
// One frame for each AfxForwardEvent in progress, recording whether DefWindowProc was reached for
// that frame's window and message.
thread_local std::vector<CForwardFrame> t_forward;
} // namespace

// Runs f and swallows any exception, printing it to stderr. A CException is reported and then
// freed with Delete, so a handler that throws never unwinds into Qt.
void AfxGuardedCall(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (CException* e)
    {
        std::fprintf(stderr, "platform/mfc: unhandled exception in a message handler: %s\n",
                     e->ReportError().ToUtf8().c_str());
        e->Delete();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "platform/mfc: unhandled exception in a message handler: %s\n", e.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "platform/mfc: unhandled exception in a message handler\n");
    }
}

// Returns false without calling anything when the handle has no permanent window object. Otherwise
// the handler's result goes to pResult, and the return value says whether the message fell to
// DefWindowProc. For example, a window whose OnPaint only calls Default() returns true.
bool AfxForwardEvent(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return false;
    t_forward.push_back({hWnd, message, false});
    LRESULT result = 0;
    AfxGuardedCall([&] { result = AfxCallWndProc(pWnd, message, wParam, lParam); });
    const bool bDefault = t_forward.back().bDefault;
    t_forward.pop_back();
    if (pResult)
        *pResult = result;
    return bDefault;
}

LRESULT AfxSendFromQt(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    AfxGuardedCall([&] { result = ::SendMessageW(hWnd, message, wParam, lParam); });
    return result;
}

void AfxMarkDefault(HWND hWnd, UINT message)
{
    // Only the innermost forward frame is marked, and only when it is for this window and message.
    // A DefWindowProc for another message sent from inside the handler leaves the flag alone.
    if (!t_forward.empty() && t_forward.back().hWnd == hWnd && t_forward.back().message == message)
        t_forward.back().bDefault = true;
}

// --- CWnd: handles ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_PAINT()
ON_WM_SHOWWINDOW()
ON_WM_SYSCOMMAND()
ON_WM_SETCURSOR()
ON_WM_HELPINFO()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETMINMAXINFO()
ON_WM_CONTEXTMENU()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEHWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Destroys the window as a tree top, so the owned widget goes too. The timer sink is released
    // afterwards, once DestroyWindowImpl has killed its timers.
    if (m_hWnd)
        DestroyWindowImpl(true, false);
    if (m_pTimerSink)
        static_cast<CTimerSink*>(m_pTimerSink)->Release();
}

QWidget* CWnd::GetWidget() const
{
    return AfxWidgetFromHandle(m_hWnd);
}
QWidget* CWnd::GetClientWidget() const
{
    QWidget* w = GetWidget();
    // Child windows go into a scroll-bar host's inner client when there is one, otherwise into the
    // window's own widget.
    if (QWidget* client = w ? AfxScrollBarHostClient(w) : nullptr)
        return client;
    return w;
}

// --- CWnd: creation and destruction ---------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is always added, and nID travels in the HMENU slot as Win32 does for child windows.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    AfxRectExtent(rect.left, rect.right), AfxRectExtent(rect.top, rect.bottom),
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, reinterpret_cast<HMENU>(UINT_PTR(nID)),
                    pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    AfxRectExtent(rect.left, rect.right), AfxRectExtent(rect.top, rect.bottom),
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, reinterpret_cast<HMENU>(UINT_PTR(nID)),
                    lpParam);
}

namespace
{
AFX_CREATE_HOOK g_pfnCreateHook = nullptr;
}

AFX_CREATE_HOOK AfxSetCreateWindowHook(AFX_CREATE_HOOK pfnHook)
{
    // Returns the hook being replaced so a caller can put it back; null removes the hook.
    const AFX_CREATE_HOOK previous = g_pfnCreateHook;
    g_pfnCreateHook = pfnHook;
    return previous;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // Fails for an object that already has a window, off the UI thread, or when no application can
    // be made.
    if (m_hWnd || !AfxOnUiThread() || !AfxEnsureApplication())
        return FALSE;
    // The initializers follow CREATESTRUCT's field order, which runs against the argument list:
    // nHeight fills cy, and y comes before x.
    CREATESTRUCT cs = {lpParam, nullptr, nIDorHMenu,    hWndParent,     nHeight,       nWidth,
                       y,       x,       LONG(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    // PreCreateWindow and then the hook may change cs or veto creation. Everything below reads cs,
    // not the arguments.
    if (!PreCreateWindow(cs) || (g_pfnCreateHook && !g_pfnCreateHook(this, cs)))
        return FALSE;
    CWnd* pParent = FromHandlePermanent(cs.hwndParent);
    // A child needs a parent with a window object. A child's widget goes into the parent's client
    // widget; a pop-up's goes into the parent widget itself.
    if ((cs.style & WS_CHILD) && !pParent)
        return FALSE;
    QWidget* pParentWidget = nullptr;
    if (pParent)
        pParentWidget = (cs.style & WS_CHILD) ? pParent->GetClientWidget() : pParent->GetWidget();
    QWidget* w = CreateWidget(cs, pParentWidget);
    if (!w)
        return FALSE;

    const HWND h = AfxNewWindowHandle();
    m_hWnd = h;
    m_dwStyle = DWORD(cs.style);
    m_dwExStyle = cs.dwExStyle;
    // For a child the HMENU slot carries the control ID; a top-level window gets ID 0.
    m_nIDCtrl = (cs.style & WS_CHILD) ? UINT(reinterpret_cast<UINT_PTR>(cs.hMenu)) : 0;
    m_bOwnsWidget = true;
    AfxBindWindow(h, this, w);
    // A widget that Qt deletes (with a parent that is not a window) takes its window along.
    QObject::connect(w, &QObject::destroyed,
                     [h]
                     {
                         // The lambda captures the handle, not this, and looks the window up
                         // again. It therefore does nothing when the window was unbound before its
                         // widget went, and otherwise destroys the window as a tree top whose
                         // widget is already dying.
                         if (CWnd* p = CWnd::FromHandlePermanent(h))
                             CWndAccess::Destroy(p, true, true);
                     });
    if (AfxIsControlClass(cs.lpszClass))
        AfxConnectControl(h, w);

    // Children take the rectangle as given, with CW_USEDEFAULT as 0 and negative sizes as 0. A
    // top-level window with a default position or width opens at 800 by 600; otherwise its sizes
    // are at least 1.
    if (cs.style & WS_CHILD)
    {
        w->setGeometry(cs.x == CW_USEDEFAULT ? 0 : cs.x, cs.y == CW_USEDEFAULT ? 0 : cs.y, std::max(0, cs.cx),
                       std::max(0, cs.cy));
    }
    else if (cs.x == CW_USEDEFAULT || cs.cx == CW_USEDEFAULT)
    {
        w->resize(800, 600);
    }
    else
    {
        w->move(cs.x, cs.y);
        w->resize(std::max(1, cs.cx), std::max(1, cs.cy));
    }
    if (cs.lpszName && !AfxIsControlClass(cs.lpszClass))
        AfxSetWidgetText(w, cs.lpszName);
    if (cs.style & WS_DISABLED)
        w->setEnabled(false);
    OnWidgetCreated(cs);

    // A WM_CREATE result of -1 fails creation. The window gets WM_DESTROY, loses its timers and
    // handle, and has its widget deleted (later, when inside a Qt callback). Each m_hWnd == h
    // check covers a handler that destroyed the window itself.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        // The creator keeps the object and deletes it: no PostNcDestroy here.
        if (m_hWnd == h)
        {
            SendMessage(WM_DESTROY);
            if (m_hWnd == h)
            {
                KillAllTimers();
                AfxUnbindWindow(h);
                m_hWnd = nullptr;
                if (AfxQtEntry::Depth() > 0)
                {
                    w->hide();
                    w->deleteLater();
                }
                else
                    delete w;
            }
        }
        return FALSE;
    }
    // A WM_CREATE handler that destroyed the window also makes creation fail.
    if (m_hWnd != h)
        return FALSE;
    // The first WM_SIZE carries the client widget's size, so OnSize sees the client area before
    // the window is shown.
    if (QWidget* client = GetClientWidget())
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client->width(), client->height()));
    if (m_hWnd == h && (cs.style & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return m_hWnd == h;
}

BOOL CWnd::DestroyWindow()
{
    return DestroyWindowImpl(true, false);
}

void CWnd::KillAllTimers()
{
    if (m_pTimerSink)
    {
        for (const auto& [id, slot] : m_timers)
            m_pTimerSink->killTimer(slot.nQtTimer);
    }
    // The map is cleared even without a sink, so no timer entry outlives a destroy.
    m_timers.clear();
}

// bTopOfTree marks the window whose widget this call deletes; children get false because their
// widgets go with their parent's. bWidgetDying means Qt is already deleting the widget: nothing is
// deleted here, and WM_DESTROY goes straight to the window procedure under AfxGuardedCall.
BOOL CWnd::DestroyWindowImpl(bool bTopOfTree, bool bWidgetDying)
{
    const HWND h = m_hWnd;
    if (!h || !AfxOnUiThread())
        return FALSE;
    if (!bWidgetDying)
    {
        SendMessage(WM_DESTROY);
        if (m_hWnd != h)
            return TRUE; // destroyed while handling WM_DESTROY
    }
    else
    {
        AfxGuardedCall([&] { AfxCallWndProc(this, WM_DESTROY, 0, 0); });
        if (m_hWnd != h)
            return TRUE;
    }
    KillAllTimers();

    // Children and owned windows go with their parent.
    std::vector<HWND> children;
    // Handles of every bound window whose widget lies below this one are gathered. Each is looked
    // up again before use, since destroying an earlier child may already have removed it.
    if (QWidget* w = GetWidget())
    {
        for (HWND c : AfxAllWindows())
        {
            if (c == h)
                continue;
            QWidget* cw = AfxWidgetFromHandle(c);
            if (cw && w->isAncestorOf(cw))
                children.push_back(c);
        }
    }
    // Deepest first is not needed: destroying a parent takes its own children along.
    for (HWND c : children)
    {
        if (CWnd* pChild = FromHandlePermanent(c))
            pChild->DestroyWindowImpl(false, bWidgetDying);
        else if (::IsWindow(c))
            AfxUnbindWindow(c);
    }
    // A child's WM_DESTROY handler may already have destroyed this window.
    if (m_hWnd != h)
        return TRUE;

    // A QPointer, so a widget deleted during the steps above reads as null instead of being
    // deleted twice.
    QPointer<QWidget> widget = GetWidget();
    AfxUnbindWindow(h);
    m_hWnd = nullptr;
    if (bTopOfTree && !bWidgetDying && m_bOwnsWidget && widget)
    {
        if (AfxQtEntry::Depth() > 0)
        {
            widget->hide();
            widget->deleteLater();
        }
        else
            delete widget.data();
    }
    m_bOwnsWidget = false;

    // Destroying the main window clears it from the thread and posts a quit with code 0, which
    // ends Run.
    if (CWinThread* pThread = AfxGetThread(); pThread && pThread->m_pMainWnd == this)
    {
        pThread->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    // Nothing after this line touches the object.
    PostNcDestroy(); // may delete this
    return TRUE;
}

// --- CWnd: message path ----------------------------------------------------------------------------

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Offers the message to each window from pMsg->hwnd up through its parents, stopping after
    // hWndStop (null walks to the top). The first TRUE ends the walk, and a null pMsg returns
    // FALSE.
    for (HWND h = pMsg ? pMsg->hwnd : nullptr; h; h = ::GetParent(h))
    {
        if (CWnd* pWnd = FromHandlePermanent(h))
        {
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        }
        if (h == hWndStop)
            break;
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // WM_COMMAND and WM_NOTIFY go through the command-target chain before the message map. An
    // unhandled WM_COMMAND returns FALSE at once, while a WM_NOTIFY no command handler takes still
    // gets a message-map lookup.
    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY && lParam)
    {
        LRESULT lNotify = 0;
        auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify = {&lNotify, pHdr};
        // The notification code travels wrapped by AFX_NOTIFY_CODE, and the handler's result comes
        // back through lNotify.
        if (OnCmdMsg(UINT(pHdr->idFrom), int(AFX_NOTIFY_CODE(pHdr->code)), &notify, nullptr))
        {
            if (pResult)
                *pResult = lNotify;
            return TRUE;
        }
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(message);
    if (!pEntry)
        return FALSE;
    return DispatchMessageEntry(pEntry, message, wParam, lParam, pResult);
}

namespace
{
// Finds out whether a command is enabled.
class CTestCmdUI : public CCmdUI
{
public:
    // Starts enabled, so a command whose update handler never calls Enable counts as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCWSTR) override {}
};
} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    // lParam 0 marks a menu or accelerator command: its update handler is asked first, and a
    // disabled command is swallowed as handled. A control's notification keeps the code from the
    // high word; for example, MAKEWPARAM(1001, BN_CLICKED) routes ID 1001 with BN_CLICKED.
    if (lParam == 0)
    {
        if (nID == 0)
            return FALSE;
        // A disabled command does nothing, whether from a menu or an accelerator.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, int(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND h = m_hWnd;
    if (!h)
        return 0;
    // Marked before anything else, so a message the control procedure takes still counts as
    // reaching default processing.
    AfxMarkDefault(h, message);
    LRESULT result = 0;
    // Control windows get their own default handling first; only what it leaves reaches the
    // switch.
    if (AfxControlWindowProc(h, GetWidget(), message, wParam, lParam, &result))
        return result;
    switch (message)
    {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off, so SC_CLOSE with extra bits set
        // still closes.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_HELP:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // Child windows pass these on to their parent.
        if ((m_dwStyle & WS_CHILD) && ::GetParent(h))
            return ::SendMessageW(::GetParent(h), message, wParam, lParam);
        return 0;
    case WM_SETCURSOR:
        // A child asks its parent, which may set the cursor for it; a top-level window answers
        // FALSE.
        if ((m_dwStyle & WS_CHILD) && ::GetParent(h))
            return ::SendMessageW(::GetParent(h), message, wParam, lParam);
        return FALSE;
    default:
        return 0;
    }
}

LRESULT CWnd::Default()
{
    // Repeats the innermost message in t_currentMsgs with its original parameters, and returns 0
    // outside any AfxCallWndProc. Called on another window, it runs that window's DefWindowProc
    // with the same message.
    if (t_currentMsgs.empty())
        return 0;
    const CCurrentMsg cur = t_currentMsgs.back();
    return DefWindowProc(cur.message, cur.wParam, cur.lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    (void)bOnlyPerm;
    // Handles are taken first and each is looked up again, so a child destroyed by an earlier
    // child's handler is skipped. Messages go straight to the window procedure; with bDeep, each
    // child then passes the message on to its own children.
    std::vector<CWnd*> children;
    GetChildWindows(children);
    std::vector<HWND> handles;
    for (CWnd* c : children)
        handles.push_back(c->m_hWnd);
    for (HWND h : handles)
    {
        CWnd* pChild = FromHandlePermanent(h);
        if (!pChild)
            continue;
        AfxCallWndProc(pChild, message, wParam, lParam);
        if (bDeep)
        {
            if (CWnd* again = FromHandlePermanent(h))
                again->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
        }
    }
}

// --- CWnd: relations -------------------------------------------------------------------------------

void CWnd::GetChildWindows(std::vector<CWnd*>& children) const
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    std::vector<QWidget*> stack;
    // Walk the widget tree in creation order; a widget carrying a window ends its branch.
    std::function<void(QWidget*)> walk = [&](QWidget* parent)
    {
        for (QObject* o : parent->children())
        {
            auto* cw = qobject_cast<QWidget*>(o);
            if (!cw || cw->isWindow())
                continue;
            if (HWND h = AfxHandleFromWidget(cw))
            {
                if (CWnd* c = FromHandlePermanent(h))
                    children.push_back(c);
            }
            else
                walk(cw);
        }
    };
    // Widgets without a handle are looked through, so a control inside a container widget still
    // counts as this window's child. Separate top-level widgets are skipped.
    walk(w);
}

CWnd* CWnd::GetParent() const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    // The nearest bound window at or above the parent widget; for a pop-up this may be a top-level
    // window.
    return FromHandlePermanent(AfxWindowAtOrAbove(w->parentWidget()));
}

CWnd* CWnd::GetOwner() const
{
    // Owner and parent are the same here.
    return GetParent();
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!m_hWnd)
        return nullptr;
    if (nCmd == GW_CHILD)
    {
        std::vector<CWnd*> children;
        GetChildWindows(children);
        return children.empty() ? nullptr : children.front();
    }
    if (nCmd == GW_OWNER)
    {
        QWidget* w = GetWidget();
        return (w && w->isWindow()) ? GetParent() : nullptr;
    }
    // A child's siblings are its parent's nearest child windows; a top-level window's siblings are
    // all bound top-level windows, in AfxAllWindows order. A window not found among them gets null
    // for next and previous.
    std::vector<CWnd*> siblings;
    QWidget* w = GetWidget();
    CWnd* pParent = (w && !w->isWindow()) ? GetParent() : nullptr;
    if (pParent)
        pParent->GetChildWindows(siblings);
    else
    {
        for (HWND h : AfxAllWindows())
        {
            QWidget* sw = AfxWidgetFromHandle(h);
            if (sw && sw->isWindow())
            {
                if (CWnd* s = FromHandlePermanent(h))
                    siblings.push_back(s);
            }
        }
    }
    auto it = std::find(siblings.begin(), siblings.end(), this);
    switch (nCmd)
    {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

CWnd* CWnd::GetTopLevelParent() const
{
    // Climbs parents until it reaches a top-level widget or a window without a parent, and returns
    // this when it is top-level itself.
    const CWnd* pWnd = this;
    for (;;)
    {
        QWidget* w = pWnd->GetWidget();
        if (!w || w->isWindow())
            break;
        CWnd* pParent = pWnd->GetParent();
        if (!pParent)
            break;
        pWnd = pParent;
    }
    return const_cast<CWnd*>(pWnd);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so a frame is never its own parent frame.
    for (CWnd* p = GetParent(); p; p = p->GetParent())
    {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // Includes this window when it is a frame, then climbs frame by frame to the outermost one.
    CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                                                           : GetParentFrame();
    while (pFrame)
    {
        CFrameWnd* pUp = pFrame->GetParentFrame();
        if (!pUp)
            break;
        pFrame = pUp;
    }
    return pFrame;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    QWidget* w = GetWidget();
    QWidget* c = pWnd ? pWnd->GetWidget() : nullptr;
    // Any depth below counts, but a window is not its own child.
    return w && c && c != w && w->isAncestorOf(c);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    // Searches only the nearest child windows, not the children of child windows, and returns the
    // first match in creation order.
    std::vector<CWnd*> children;
    GetChildWindows(children);
    for (CWnd* c : children)
    {
        if (c->m_nIDCtrl == UINT(nID))
            return c;
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    return int(m_nIDCtrl);
}

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = int(m_nIDCtrl);
    m_nIDCtrl = UINT(nID);
    return old;
}

void CWnd::SetDlgItemText(int nID, LPCWSTR lpszString)
{
    if (CWnd* p = GetDlgItem(nID))
        p->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* p = GetDlgItem(nID))
        p->GetWindowText(rString);
    // The text length, also 0 when no such control exists.
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    if (bSigned)
        s.Format(L"%d", int(nValue));
    else
        s.Format(L"%u", nValue);
    SetDlgItemText(nID, s);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    // Accepts only a whole decimal number after trimming: within int range when bSigned, else 0 to
    // UINT_MAX. " 42 " gives 42 with *lpTrans TRUE; "4x" and "" give 0 with FALSE. With bSigned,
    // "-1" gives UINT(-1), 4294967295.
    if (lpTrans)
        *lpTrans = FALSE;
    CString s;
    GetDlgItemText(nID, s);
    s.Trim();
    if (s.IsEmpty())
        return 0;
    wchar_t* end = nullptr;
    // errno is cleared so that ERANGE can only come from this conversion.
    errno = 0;
    const long long v = std::wcstoll(s, &end, 10);
    if (!end || *end != L'\0' || errno == ERANGE)
        return 0;
    if (bSigned ? (v < INT_MIN || v > INT_MAX) : (v < 0 || v > UINT_MAX))
        return 0;
    if (lpTrans)
        *lpTrans = TRUE;
    return UINT(v);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    CWnd* p = GetDlgItem(nIDButton);
    return p ? UINT(p->SendMessage(BM_GETCHECK)) : 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* p = GetDlgItem(nID);
    return p ? p->SendMessage(message, wParam, lParam) : 0;
}

// --- CWnd: timers ----------------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // Timers need a window and the UI thread. The sink is made with the first timer and lives
    // until the object goes.
    if (!m_hWnd || !AfxOnUiThread())
        return 0;
    if (!m_pTimerSink)
        m_pTimerSink = new CTimerSink(this);
    // The interval is held between 10 ms and INT_MAX: 0 or 5 become 10, and 250 stays 250.
    const int ms = int(std::clamp<UINT>(nElapse, 10u, UINT(INT_MAX)));
    // Setting an existing ID replaces its timer rather than adding a second one.
    auto it = m_timers.find(nIDEvent);
    if (it != m_timers.end())
    {
        m_pTimerSink->killTimer(it->second.nQtTimer);
        m_timers.erase(it);
    }
    const int q = m_pTimerSink->startTimer(ms);
    // Qt returns 0 when it cannot start a timer; the ID is then not recorded and 0 is returned.
    if (q == 0)
        return 0;
    m_timers[nIDEvent] = CTimerSlot{q, lpfnTimer};
    return nIDEvent;
}

BOOL CWnd::SetTimerWakesIdle(UINT_PTR nIDEvent, BOOL bWakes)
{
    // Works only on a timer already set. A later SetTimer with the same ID replaces the slot and
    // drops this setting.
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    it->second.bWakesIdle = bWakes != FALSE;
    return TRUE;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    if (m_pTimerSink)
        m_pTimerSink->killTimer(it->second.nQtTimer);
    m_timers.erase(it);
    return TRUE;
}

bool CWndAccess::TimerWakesIdle(const CWnd* pWnd, int nQtTimer)
{
    for (const auto& [timerId, slot] : pWnd->m_timers)
        if (slot.nQtTimer == nQtTimer)
            return slot.bWakesIdle;
    // A Qt timer not in the map counts as waking idle.
    return true;
}

bool CWndAccess::DeliverTimer(CWnd* pWnd, int nQtTimer)
{
    // Finds the window's ID for a Qt timer by a linear search. A TIMERPROC is called directly,
    // skipping pre-translation and the window procedure. Otherwise a WM_TIMER MSG goes to
    // AfxPreTranslateMessage and then, if the window still exists, to its window procedure.
    // Returns false when the timer is unknown or the window has no handle.
    UINT_PTR id = 0;
    TIMERPROC lpfn = nullptr;
    bool found = false;
    for (const auto& [timerId, slot] : pWnd->m_timers)
    {
        if (slot.nQtTimer == nQtTimer)
        {
            id = timerId;
            lpfn = slot.lpfn;
            found = true;
            break;
        }
    }
    if (!found || !pWnd->m_hWnd)
        return false;
    const HWND h = pWnd->m_hWnd;
    AfxGuardedCall(
        [&]
        {
            if (lpfn)
            {
                lpfn(h, WM_TIMER, id, GetMessageTime());
                return;
            }
            MSG msg = {h, WM_TIMER, WPARAM(id), 0, GetMessageTime(), {0, 0}};
            if (AfxPreTranslateMessage(&msg))
                return;
            if (CWnd* w = CWnd::FromHandlePermanent(h))
                AfxCallWndProc(w, WM_TIMER, WPARAM(id), 0);
        });
    return true;
}

BOOL CWndAccess::Destroy(CWnd* pWnd, bool bTopOfTree, bool bWidgetDying)
{
    return pWnd->DestroyWindowImpl(bTopOfTree, bWidgetDying);
}

// --- CWnd: menus, help and message boxes -----------------------------------------------------------

CMenu* CWnd::GetMenu() const
{
    return nullptr;
}
BOOL CWnd::SetMenu(CMenu*)
{
    return FALSE;
}
void CWnd::DrawMenuBar() {}

namespace
{
UINT HtmlHelpCommand(UINT nCmd)
{
    // Maps WinHelp commands to their HTML help forms; any other value passes through unchanged.
    switch (nCmd)
    {
    case HELP_CONTEXT:
        return HH_HELP_CONTEXT;
    case HELP_FINDER:
        return HH_HELP_FINDER;
    case HELP_INDEX:
        return HH_DISPLAY_TOC;
    case HELP_QUIT:
        return HH_CLOSE_ALL;
    case HELP_HELPONHELP:
        return HH_DISPLAY_TOPIC;
    default:
        return nCmd;
    }
}

CString AppHelpPath()
{
    CWinApp* pApp = AfxGetApp();
    // An empty path when there is no application or no help path.
    return (pApp && pApp->m_pszHelpFilePath) ? CString(pApp->m_pszHelpFilePath) : CString();
}
} // namespace

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    AfxShowHelp(this, AppHelpPath(), HtmlHelpCommand(nCmd), dwData);
}
void CWnd::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    AfxShowHelp(this, AppHelpPath(), nCmd, dwData);
}
// The application's help is HTML help: WinHelp commands are turned into their HtmlHelp forms (the
// help finder becomes HtmlHelp(0, 0), which every frame passes to the help file).
void CWnd::WinHelpInternal(DWORD_PTR dwData, UINT nCmd)
{
    HtmlHelp(dwData, HtmlHelpCommand(nCmd));
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
{
    CWinApp* pApp = AfxGetApp();
    // A null caption becomes the application's name, or an empty string when there is none.
    if (!lpszCaption)
        lpszCaption = (pApp && pApp->m_pszAppName) ? pApp->m_pszAppName : L"";
    return AfxShowMessageBox(this, lpszText, lpszCaption, nType, 0);
}

// --- CWnd: handlers --------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Whatever default processing answers becomes the WM_CREATE result; -1 would fail creation.
    return int(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
BOOL CWnd::OnQueryEndSession()
{
    // Always agrees to end the session, without calling Default().
    return TRUE;
}
void CWnd::OnEndSession(BOOL)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return BOOL(Default());
}

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    // F1 anywhere asks the frame for help on the current context.
    CWnd* pTarget = GetTopLevelParent();
    // The top frame, if any, takes the top-level window's place. ID_HELP is sent with lParam 0, as
    // a menu command, so its update handler can disable it.
    if (CFrameWnd* pFrame = GetTopLevelFrame())
        pTarget = pFrame;
    if (pTarget && pTarget->m_hWnd)
    {
        pTarget->SendMessage(WM_COMMAND, ID_HELP, 0);
        return TRUE;
    }
    return FALSE;
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return BOOL(Default());
}
void CWnd::OnMouseHWheel(UINT, short, CPoint)
{
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnHelp()
{
    // The focus window and its parents may know a closer context; the frame knows its own.
    CWnd* pFocus = GetFocus();
    // The walk starts at the focus only when the focus lies in this window. It then climbs to this
    // window and stops there, so windows above it are not asked.
    HWND start = (pFocus && (pFocus == this || IsChild(pFocus))) ? pFocus->m_hWnd : m_hWnd;
    for (HWND h = start; h; h = ::GetParent(h))
    {
        // A non-zero answer to WM_COMMANDHELP ends the search; if no window answers, the
        // application's help finder is shown.
        if (::SendMessageW(h, WM_COMMANDHELP, 0, 0))
            return;
        if (h == m_hWnd)
            break;
    }
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelpInternal(0, HELP_FINDER);
}

void CWnd::OnHelpIndex()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelpInternal(0, HELP_INDEX);
}

void CWnd::OnHelpFinder()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelpInternal(0, HELP_FINDER);
}

void CWnd::OnHelpUsing()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelpInternal(0, HELP_HELPONHELP);
}
