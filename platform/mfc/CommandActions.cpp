/*
 * Keeps, per frame window handle, one QAction per command ID, created on demand; triggering an
 * action posts WM_COMMAND with that ID to the frame. The table also stores a per-frame flag for
 * whether action icons show in menus, and new actions take that flag as they are created. Entries
 * of frames whose handle is no longer a window are erased when FindFrameActions meets them.
 */
#include "mfc/CommandActions.h"

#include "mfc/Messages.h"
#include "mfc/Wnd.h"
#include "mfc/WndPrivate.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

#include <map>
#include <set>

namespace
{
struct CFrameActions
{
    // QPointer turns an action that Qt has deleted with its owner widget into null instead of a
    // dangling pointer.
    std::map<UINT, QPointer<QAction>> actions;
    bool bImagesInMenus = true;
};

// Keyed by the frame's handle; entries of frames that are gone are dropped when they are met.
std::map<HWND, CFrameActions>& FrameTable()
{
    static std::map<HWND, CFrameActions> table;
    return table;
}

CFrameActions* FindFrameActions(HWND hWndFrame)
{
    auto it = FrameTable().find(hWndFrame);
    if (it == FrameTable().end())
        return nullptr;
    // A stale handle's whole entry is erased here, since a new window could later reuse the
    // handle.
    if (!::IsWindow(hWndFrame))
    {
        FrameTable().erase(it);
        return nullptr;
    }
    return &it->second;
}
} // namespace

QAction* AfxFindCommandAction(HWND hWndFrame, UINT nID)
{
    CFrameActions* f = FindFrameActions(hWndFrame);
    if (!f)
        return nullptr;
    auto it = f->actions.find(nID);
    return it == f->actions.end() ? nullptr : it->second.data();
}

QAction* AfxEnsureCommandAction(HWND hWndFrame, UINT nID)
{
    // ID 0 never gets an action.
    if (nID == 0)
        return nullptr;
    if (QAction* found = AfxFindCommandAction(hWndFrame, nID))
        return found;
    CWnd* pFrame = CWnd::FromHandlePermanent(hWndFrame);
    QWidget* owner = pFrame ? pFrame->GetWidget() : nullptr;
    if (!owner)
        return nullptr;
    // operator[] creates the entry on first use, with menu images on by default.
    CFrameActions& f = FrameTable()[hWndFrame];
    // The frame's widget owns the action, so Qt deletes it along with the widget.
    auto* action = new QAction(owner);
    action->setData(QVariant(uint(nID)));
    action->setIconVisibleInMenu(f.bImagesInMenus);
    QObject::connect(action, &QAction::triggered, action,
                     [hWndFrame, nID]
                     {
                         AfxQtEntry entry;
                         // Only the handle is captured, so the frame is checked again at trigger
                         // time; posting queues the command rather than running it inside the
                         // trigger.
                         if (::IsWindow(hWndFrame))
                             ::PostMessageW(hWndFrame, WM_COMMAND, MAKEWPARAM(nID, 0), 0);
                     });
    f.actions[nID] = action;
    return action;
}

void AfxShowCommandImagesInMenus(HWND hWndFrame, BOOL bShow)
{
    if (!::IsWindow(hWndFrame))
        return;
    // The entry is made even when no action exists yet, so actions created later read the flag
    // when they are built.
    CFrameActions& f = FrameTable()[hWndFrame];
    f.bImagesInMenus = bShow != FALSE;
    for (auto& [id, action] : f.actions)
        if (action)
            action->setIconVisibleInMenu(f.bImagesInMenus);
}

BOOL AfxCommandImagesInMenus(HWND hWndFrame)
{
    CFrameActions* f = FindFrameActions(hWndFrame);
    // A frame with no entry reports images as shown, matching the default.
    return !f || f->bImagesInMenus;
}
