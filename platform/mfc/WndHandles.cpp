/*
 * Maps every window handle to its CWnd object, its widget and the thread that bound it, and keeps
 * a reverse map from widget address to handle for event dispatch. AfxNewWindowHandle issues
 * handles, AfxBindWindow fills both maps, AfxRebindWindow swaps only the object, and
 * AfxUnbindWindow removes the entry. Every lookup takes the one table mutex. Reverse entries are
 * cleaned lazily: AfxHandleFromWidget drops one whose handle is gone or whose widget pointer no
 * longer matches. A widget that dies while still bound either destroys its window object or just
 * unbinds its handle.
 */
#include "mfc/WndPrivate.h"

#include <QPointer>

#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>

// The handle table: every window's handle, its object and its widget.

namespace
{
struct CWndEntry
{
    CWnd* pWnd;
    QPointer<QWidget> widget;
    uintptr_t nSerial;
    std::thread::id thread; // the one that made the window and handles its messages
};

struct CWndTable
{
    std::mutex mutex;
    std::unordered_map<HWND, CWndEntry> entries;
    // Widget to handle, asked on every event a window gets. An entry whose widget has gone (its
    // QPointer in entries is null) is stale: a new widget may have the same address.
    std::unordered_map<const QWidget*, HWND> byWidget;
    // Handles count up from 0x1000, so none is null, and sorting them by value gives the order in
    // which they were issued.
    uintptr_t nNext = 0x1000;
};

CWndTable& Table()
{
    static CWndTable* table = new CWndTable; // lives as long as the process: windows may outlive statics
    return *table;
}
} // namespace

HWND AfxNewWindowHandle()
{
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The increment happens under the lock, so two threads never receive the same handle.
    return reinterpret_cast<HWND>(t.nNext++);
}

void AfxBindWindow(HWND hWnd, CWnd* pWnd, QWidget* pWidget)
{
    CWndTable& t = Table();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        // Binding a handle again overwrites its entry, and a former widget's reverse entry stays
        // until a lookup finds it stale.
        t.entries[hWnd] =
            CWndEntry{pWnd, pWidget, reinterpret_cast<uintptr_t>(hWnd), std::this_thread::get_id()};
        if (pWidget)
            t.byWidget[pWidget] = hWnd;
    }
}

void AfxUnbindWindow(HWND hWnd)
{
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(hWnd);
    if (it == t.entries.end())
        return;
    // When the QPointer is already null, the widget's address is lost here, and its reverse entry
    // is left for AfxHandleFromWidget to drop.
    if (const QWidget* widget = it->second.widget.data())
    {
        auto w = t.byWidget.find(widget);
        // The reverse entry is erased only if it still names this handle, since the same widget
        // may have been bound to a newer handle.
        if (w != t.byWidget.end() && w->second == hWnd)
            t.byWidget.erase(w);
    }
    t.entries.erase(it);
}

CWnd* AfxRebindWindow(HWND hWnd, CWnd* pWnd)
{
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(hWnd);
    if (it == t.entries.end())
        return nullptr;
    CWnd* old = it->second.pWnd;
    it->second.pWnd = pWnd;
    return old;
}

QWidget* AfxWidgetFromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(hWnd);
    return it == t.entries.end() ? nullptr : it->second.widget.data();
}

HWND AfxHandleFromWidget(const QWidget* pWidget)
{
    if (!pWidget)
        return nullptr;
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto w = t.byWidget.find(pWidget);
    if (w == t.byWidget.end())
        return nullptr;
    auto it = t.entries.find(w->second);
    // Example: a widget bound to 0x1000 is deleted and a new, unbound widget gets its address.
    // byWidget still says 0x1000, but that entry's QPointer is null, so the pair is erased and
    // null is returned.
    if (it == t.entries.end() || it->second.widget.data() != pWidget)
    {
        t.byWidget.erase(w);
        return nullptr;
    }
    return w->second;
}

HWND AfxWindowAtOrAbove(const QWidget* pWidget)
{
    // Starts with pWidget itself, and each step locks the table separately.
    for (const QWidget* w = pWidget; w; w = w->parentWidget())
    {
        if (HWND h = AfxHandleFromWidget(w))
            return h;
    }
    return nullptr;
}

std::vector<HWND> AfxAllWindows()
{
    CWndTable& t = Table();
    std::vector<HWND> all;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        all.reserve(t.entries.size());
        for (const auto& [h, e] : t.entries)
            all.push_back(h);
    }
    std::sort(all.begin(), all.end(),
              [](HWND a, HWND b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); });
    return all;
}

void AfxWidgetDying(QWidget* pWidget)
{
    const HWND hWnd = AfxHandleFromWidget(pWidget);
    if (!hWnd)
        return;
    // A window with an object goes through the full destroy, flagged as top of its tree and with
    // its widget dying; a handle without an object is just unbound.
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
        CWndAccess::Destroy(pWnd, true, true);
    else
        AfxUnbindWindow(hWnd);
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    return FromHandlePermanent(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(hWnd);
    return it == t.entries.end() ? nullptr : it->second.pWnd;
}

bool AfxOnWindowThread(HWND hWnd)
{
    // A null or unknown handle counts as being on the window's thread.
    if (!hWnd)
        return true;
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.entries.find(hWnd);
    return it == t.entries.end() || it->second.thread == std::this_thread::get_id();
}

// Any thread may ask: the table has its own lock.
BOOL IsWindow(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    CWndTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.entries.count(hWnd) != 0;
}
