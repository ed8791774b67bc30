/*
 * Emulates the Win32 menu API on top of Qt. Each menu is a record in one process-wide table, keyed
 * by an HMENU value handed out from a counter, and holds a vector of items with MF_ flags, text,
 * id and submenu handle. The Win32 functions edit these records and bump a per-menu version.
 * AfxFillMenuBar and AfxFillPopupMenu turn a record into QActions, and each submenu is refilled on
 * aboutToShow after WM_INITMENUPOPUP goes to the owner; a chosen command returns to the owner as a
 * posted WM_COMMAND. CMenu wraps a handle, and the wrapper from FromHandle is owned by the table
 * record.
 */
#include "mfc/Menu.h"
#include "mfc/ControlsPrivate.h"

#include "mfc/CommandActions.h"
#include "mfc/CommandIcons.h"
#include "mfc/ModalHook.h"
#include "mfc/ResourceModule.h"
#include "mfc/Wnd.h"
#include "mfc/WndPrivate.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
struct CMenuItemData
{
    // Stays 0 for popup items, because MakeItem stores their argument in hSubMenu instead.
    UINT nID = 0;
    UINT nFlags = 0; // MF_ state and type bits
    CString strText;
    // Set only for MF_POPUP items. It is a key of the menu table, and DeleteMenu, DestroyMenu and
    // ModifyMenuW destroy that record along with its parent item.
    HMENU hSubMenu = nullptr;
    // For MF_OWNERDRAW items this is the lpNewItem pointer value itself; ModifyMenuW keeps it when
    // the new flags lack MF_OWNERDRAW.
    ULONG_PTR dwItemData = 0;
};

struct CMenuData
{
    // Set by CreatePopupMenu, and also by MakeItem when a menu is attached as another item's
    // submenu.
    bool bPopup = false;
    // Bumped by Touch after edits to the items; AfxMenuVersion returns it so a caller can tell
    // whether the menu changed since it was last filled.
    unsigned nVersion = 0;
    std::vector<CMenuItemData> items;
    // Created on demand by CMenu::FromHandle and deleted with the record; DestroyTree clears its
    // handle first.
    std::unique_ptr<CMenu> pWrapper; // FromHandle's object
};

struct CMenuTable
{
    std::recursive_mutex mutex;
    std::unordered_map<HMENU, std::unique_ptr<CMenuData>> menus;
    // Only increments, so a destroyed menu's handle is not issued again to a later menu.
    uintptr_t nNext = 0x3000;
};

CMenuTable& Menus()
{
    // Never deleted, so the table stays valid for calls made during static destruction.
    static CMenuTable* table = new CMenuTable;
    return *table;
}

// Menus are used on the UI thread; the lock only keeps the table whole.
CMenuData* Find(HMENU hMenu)
{
    // Null is never a table key, so the lookup is skipped.
    if (!hMenu)
        return nullptr;
    CMenuTable& t = Menus();
    // The lock covers only the lookup; the returned record pointer is used after it is released.
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.menus.find(hMenu);
    return it == t.menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool bPopup)
{
    CMenuTable& t = Menus();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    // The first call returns 0x3000, the next 0x3001, and so on.
    auto h = reinterpret_cast<HMENU>(t.nNext++);
    auto data = std::make_unique<CMenuData>();
    data->bPopup = bPopup;
    t.menus.emplace(h, std::move(data));
    return h;
}

// MakeItem keeps only these bits and the type bits below; lookup bits such as MF_BYPOSITION are
// dropped. GetMenuItemInfoW reports only these.
const UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
const UINT kTypeBits = MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP | MFT_RADIOCHECK |
                       MF_OWNERDRAW | MF_BITMAP;

// The menu and position of an item: by position in this menu, or by command id anywhere in the
// menu and its submenus.
bool Locate(HMENU hMenu, UINT uItem, UINT uFlags, HMENU& hFound, size_t& nPos, int depth = 0)
{
    // The depth limit stops the search after 32 submenu levels, including when a submenu refers
    // back to an ancestor.
    CMenuData* m = Find(hMenu);
    if (!m || depth > 32)
        return false;
    // By position, only this menu is searched; submenus are never entered.
    if (uFlags & MF_BYPOSITION)
    {
        if (uItem >= m->items.size())
            return false;
        hFound = hMenu;
        nPos = uItem;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i)
    {
        const CMenuItemData& item = m->items[i];
        // By command, popups and separators never match. The search is depth-first: item 0, then
        // item 0's submenu, then item 1, so the first match in that order wins.
        if (!(item.nFlags & MF_POPUP) && !(item.nFlags & MF_SEPARATOR) && item.nID == uItem)
        {
            hFound = hMenu;
            nPos = i;
            return true;
        }
        if ((item.nFlags & MF_POPUP) && Locate(item.hSubMenu, uItem, uFlags, hFound, nPos, depth + 1))
            return true;
    }
    return false;
}

// Every edit that changes a menu's items calls this, so that AfxMenuVersion reflects it.
void Touch(CMenuData* m)
{
    if (m)
        ++m->nVersion;
}

void DestroyTree(HMENU hMenu, int depth = 0)
{
    // The record is moved out and erased before its submenus are visited, so a submenu that refers
    // back to this menu is no longer found on the second visit.
    std::unique_ptr<CMenuData> data;
    {
        CMenuTable& t = Menus();
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        auto it = t.menus.find(hMenu);
        if (it == t.menus.end())
            return;
        data = std::move(it->second);
        t.menus.erase(it);
    }
    // Clearing the wrapper's handle means its destructor, which runs when data is released, does
    // not call DestroyMenu on this handle again.
    if (data->pWrapper)
        data->pWrapper->m_hMenu = nullptr;
    if (depth < 32)
    {
        for (const CMenuItemData& item : data->items)
        {
            if (item.nFlags & MF_POPUP)
                DestroyTree(item.hSubMenu, depth + 1);
        }
    }
}

// Builds an item from Win32 arguments. For MF_POPUP, uIDNewItem is the submenu handle; for
// MF_OWNERDRAW, the string pointer becomes the item data and no text is kept. Separators and
// bitmaps get no text.
CMenuItemData MakeItem(UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    CMenuItemData item;
    item.nFlags = uFlags & (kStateBits | kTypeBits);
    if (uFlags & MF_POPUP)
    {
        item.hSubMenu = reinterpret_cast<HMENU>(uIDNewItem);
        if (CMenuData* sub = Find(item.hSubMenu))
            sub->bPopup = true;
    }
    else
        item.nID = UINT(uIDNewItem);
    if (uFlags & MF_OWNERDRAW)
        item.dwItemData = reinterpret_cast<ULONG_PTR>(lpNewItem);
    else if (!(uFlags & (MF_SEPARATOR | MF_BITMAP)) && lpNewItem)
        item.strText = lpNewItem;
    return item;
}

// Each submenu is built and filled before it is appended, because AppendMenuW rejects an MF_POPUP
// handle that is not in the table. Below depth 32 a submenu is left empty.
void AddTemplateItems(HMENU hMenu, const std::vector<AFX_MENU_ITEM>& items, int depth)
{
    for (const AFX_MENU_ITEM& t : items)
    {
        UINT flags = 0;
        if (t.bChecked)
            flags |= MF_CHECKED;
        if (t.bGrayed)
            flags |= MF_GRAYED;
        if (t.bInactive)
            flags |= MF_DISABLED;
        if (t.bMenuBreak)
            flags |= MF_MENUBREAK;
        if (t.bMenuBarBreak)
            flags |= MF_MENUBARBREAK;
        if (t.bHelp)
            flags |= MF_HELP;
        // Separators ignore the state flags collected above.
        if (t.bSeparator)
            ::AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        else if (t.bPopup)
        {
            HMENU sub = ::CreatePopupMenu();
            if (depth < 32)
                AddTemplateItems(sub, t.items, depth + 1);
            ::AppendMenuW(hMenu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), t.strText);
        }
        else
            ::AppendMenuW(hMenu, flags, t.nID, t.strText);
    }
}

// The message is posted rather than sent, so the command runs after the Qt callback has returned.
// A missing owner or an id of 0 drops it.
void PostCommand(HWND hWndOwner, UINT nID)
{
    if (hWndOwner && nID)
        ::PostMessageW(hWndOwner, WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}

// Lets the owner update a popup's items before it shows.
void InitPopup(HMENU hMenu, HWND hWndOwner, UINT nIndex)
{
    if (hWndOwner)
        ::SendMessageW(hWndOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(nIndex, 0));
}

const char kMenuHandleProperty[] = "qyr.hmenu";

// Tags the QMenu with its handle so that ClearOwnedMenus can recognise it. Its contents are
// rebuilt on every show, after the owner has had WM_INITMENUPOPUP with nIndex, the item's position
// in the parent.
QMenu* AddSubMenu(QWidget* parent, const CString& text, HMENU hSub, HWND hWndOwner, UINT nIndex)
{
    auto* sub = new QMenu(ControlPriv::ToQt(text), parent);
    // The handle is stored as an integer property.
    sub->setProperty(kMenuHandleProperty, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(hSub)));
    QObject::connect(sub, &QMenu::aboutToShow, sub,
                     [sub, hSub, hWndOwner, nIndex]
                     {
                         AfxQtEntry entry;
                         InitPopup(hSub, hWndOwner, nIndex);
                         AfxFillPopupMenu(sub, hSub, hWndOwner);
                     });
    return sub;
}

void AddItems(QWidget* target, HMENU hMenu, HWND hWndOwner)
{
    CMenuData* m = Find(hMenu);
    if (!m)
        return;
    auto* menu = qobject_cast<QMenu*>(target);
    auto* bar = qobject_cast<QMenuBar*>(target);
    // Iterates a copy, so a change to the menu made by any call in the loop cannot invalidate the
    // iteration.
    const std::vector<CMenuItemData> items = m->items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const CMenuItemData& item = items[i];
        if (item.nFlags & MF_SEPARATOR)
        {
            if (menu)
                menu->addSeparator();
            else if (bar)
                bar->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (item.nFlags & MF_POPUP)
        {
            // Popup items take the index i as the WM_INITMENUPOPUP position of their submenu.
            QMenu* sub = AddSubMenu(target, item.strText, item.hSubMenu, hWndOwner, UINT(i));
            action = menu ? menu->addMenu(sub) : bar->addMenu(sub);
        }
        else if (QAction* shared = AfxFindCommandAction(hWndOwner, item.nID))
        {
            // The command's action that the frame's bars show too.
            action = shared;
            action->setText(ControlPriv::ToQt(item.strText));
            // A shared action that was already checkable stays so; its checked state is always
            // overwritten from this item.
            action->setCheckable(action->isCheckable() || (item.nFlags & MF_CHECKED));
            action->setChecked(item.nFlags & MF_CHECKED);
            target->addAction(action);
        }
        else
        {
            action = new QAction(ControlPriv::ToQt(item.strText), target);
            const UINT nID = item.nID;
            // The handler captures the id and owner by value, so it does not depend on the menu
            // record still existing.
            QObject::connect(action, &QAction::triggered, action,
                             [hWndOwner, nID]
                             {
                                 AfxQtEntry entry;
                                 PostCommand(hWndOwner, nID);
                             });
            if (item.nFlags & MF_CHECKED)
            {
                action->setCheckable(true);
                action->setChecked(true);
            }
            // A command with a standard icon shows the desktop's, as it would on a toolbar.
            const QIcon icon = AfxThemeCommandIcon(nID);
            if (!icon.isNull())
            {
                action->setIcon(icon);
                action->setIconVisibleInMenu(AfxCommandImagesInMenus(hWndOwner) != FALSE);
            }
            target->addAction(action);
        }
        // The id travels in the action's data, where TrackPopupMenu reads the choice back; popup
        // items carry 0.
        action->setData(QVariant(uint(item.nID)));
        // Either MF_GRAYED or MF_DISABLED disables the action.
        action->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
    }
}

void ClearOwnedMenus(QWidget* target)
{
    // Submenus made for the previous contents go with them. A copy of the list: deleting a child
    // takes it out of the widget's own.
    const QObjectList children = target->children();
    for (QObject* o : children)
    {
        // Only submenus tagged by AddSubMenu are deleted, and a visible one is left alone.
        if (auto* sub = qobject_cast<QMenu*>(o);
            sub && sub->property(kMenuHandleProperty).isValid() && !sub->isVisible())
            delete sub;
    }
}
} // namespace

// --- Win32 functions -------------------------------------------------------------------------------

HMENU CreateMenu()
{
    return NewMenu(false);
}
HMENU CreatePopupMenu()
{
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU hMenu)
{
    // An unknown handle fails. Otherwise the whole submenu tree is destroyed along with the menu.
    if (!Find(hMenu))
        return FALSE;
    DestroyTree(hMenu);
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return Find(hMenu) ? TRUE : FALSE;
}

HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName)
{
    const AFX_MENU_TEMPLATE* t =
        hInstance ? AfxFindMenuTemplate(hInstance, lpMenuName) : AfxFindMenuTemplate(lpMenuName);
    if (!t)
        return nullptr;
    // Built through this file's own Win32 functions, so the template's submenus get ordinary table
    // handles.
    HMENU h = ::CreateMenu();
    AddTemplateItems(h, t->items, 0);
    return h;
}

int GetMenuItemCount(HMENU hMenu)
{
    CMenuData* m = Find(hMenu);
    // -1 marks an unknown handle.
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    CMenuData* m = Find(hMenu);
    if (!m || nPos < 0 || size_t(nPos) >= m->items.size())
        return UINT(-1);
    const CMenuItemData& item = m->items[size_t(nPos)];
    // Following Win32, a popup reports -1 and a separator reports 0.
    if (item.nFlags & MF_POPUP)
        return UINT(-1);
    return (item.nFlags & MF_SEPARATOR) ? 0 : item.nID;
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    CMenuData* m = Find(hMenu);
    if (!m || nPos < 0 || size_t(nPos) >= m->items.size())
        return nullptr;
    const CMenuItemData& item = m->items[size_t(nPos)];
    return (item.nFlags & MF_POPUP) ? item.hSubMenu : nullptr;
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags)
{
    HMENU h = nullptr;
    size_t pos = 0;
    if (!Locate(hMenu, uIDItem, flags, h, pos))
        return 0;
    const CString& text = Find(h)->items[pos].strText;
    // A null buffer or a size of 0 or less returns the full length without copying;
    // CMenu::GetMenuString uses this to size its buffer.
    if (!lpString || cchMax <= 0)
        return text.GetLength();
    // The result is truncated to leave room for the terminator: for the text "Open" with cchMax 3,
    // two characters are copied and 2 is returned.
    const int n = std::min(text.GetLength(), cchMax - 1);
    std::wmemcpy(lpString, text.GetString(), size_t(n));
    lpString[n] = L'\0';
    return n;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    HMENU h = nullptr;
    size_t pos = 0;
    if (!Locate(hMenu, uId, uFlags, h, pos))
        return UINT(-1);
    const CMenuItemData& item = Find(h)->items[pos];
    UINT state = item.nFlags;
    if (item.nFlags & MF_POPUP)
    {
        const int count = ::GetMenuItemCount(item.hSubMenu);
        // A popup reports its submenu's item count above the low byte of its flags: 5 items and
        // MF_POPUP (0x10) give 0x510.
        state = (UINT(std::max(count, 0)) << 8) | (state & 0xFF);
    }
    return state;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    CMenuData* m = Find(hMenu);
    // A popup item needs a submenu that already exists in the table.
    if (!m || ((uFlags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(uIDNewItem))))
        return FALSE;
    m->items.push_back(MakeItem(uFlags, uIDNewItem, lpNewItem));
    Touch(m);
    return TRUE;
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    CMenuData* m = Find(hMenu);
    if (!m || ((uFlags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(uIDNewItem))))
        return FALSE;
    HMENU h = hMenu;
    size_t pos = m->items.size();
    // A uPosition of -1 appends. By command, the item found may sit in a submenu, and the new item
    // is inserted before it there.
    if (uPosition != UINT(-1) && !Locate(hMenu, uPosition, uFlags, h, pos))
    {
        // An unknown command id fails, while an out-of-range position appends.
        if (!(uFlags & MF_BYPOSITION))
            return FALSE;
        h = hMenu;
        pos = m->items.size(); // past the end appends, as Win32 does
    }
    CMenuData* target = Find(h);
    target->items.insert(target->items.begin() + std::ptrdiff_t(pos),
                         MakeItem(uFlags, uIDNewItem, lpNewItem));
    Touch(target);
    return TRUE;
}

BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    HMENU h = nullptr;
    size_t pos = 0;
    if (!Locate(hMnu, uPosition, uFlags, h, pos))
        return FALSE;
    if ((uFlags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(uIDNewItem)))
        return FALSE;
    CMenuData* m = Find(h);
    CMenuItemData& item = m->items[pos];
    const HMENU oldSub = (item.nFlags & MF_POPUP) ? item.hSubMenu : nullptr;
    const ULONG_PTR oldData = item.dwItemData;
    // MakeItem replaces every field, including the id and the submenu.
    item = MakeItem(uFlags, uIDNewItem, lpNewItem);
    if (!(uFlags & MF_OWNERDRAW)) // a new text leaves the item's data alone
        item.dwItemData = oldData;
    // A popup replaced by something else takes its submenu along, as Win32 does.
    if (oldSub && item.hSubMenu != oldSub)
        DestroyTree(oldSub);
    Touch(m);
    return TRUE;
}

BOOL GetMenuItemInfoW(HMENU hMenu, UINT item, BOOL fByPosition, MENUITEMINFOW* lpmii)
{
    HMENU h = nullptr;
    size_t pos = 0;
    if (!lpmii || !Locate(hMenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, h, pos))
        return FALSE;
    const CMenuItemData& it = Find(h)->items[pos];
    // Only the fields named in fMask are written; text and type are never reported.
    if (lpmii->fMask & MIIM_STATE)
        lpmii->fState = it.nFlags & kStateBits;
    if (lpmii->fMask & MIIM_ID)
        lpmii->wID = it.nID;
    if (lpmii->fMask & MIIM_SUBMENU)
        lpmii->hSubMenu = (it.nFlags & MF_POPUP) ? it.hSubMenu : nullptr;
    if (lpmii->fMask & MIIM_DATA)
        lpmii->dwItemData = it.dwItemData;
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU hMenu, UINT item, BOOL fByPosition, const MENUITEMINFOW* lpmii)
{
    HMENU h = nullptr;
    size_t pos = 0;
    if (!lpmii || !Locate(hMenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, h, pos))
        return FALSE;
    CMenuData* m = Find(h);
    CMenuItemData& it = m->items[pos];
    if (lpmii->fMask & MIIM_STATE)
        it.nFlags = (it.nFlags & ~kStateBits) | (lpmii->fState & kStateBits);
    // A popup's id is never changed; its nID stays 0.
    if ((lpmii->fMask & MIIM_ID) && !(it.nFlags & MF_POPUP))
        it.nID = lpmii->wID;
    if (lpmii->fMask & MIIM_DATA)
        it.dwItemData = lpmii->dwItemData;
    Touch(m);
    return TRUE;
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    HMENU h = nullptr;
    size_t pos = 0;
    if (!Locate(hMenu, uPosition, uFlags, h, pos))
        return FALSE;
    CMenuData* m = Find(h);
    // Unlike DeleteMenu, this leaves the submenu's record alive, so the caller still owns that
    // handle.
    m->items.erase(m->items.begin() + std::ptrdiff_t(pos));
    Touch(m);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    HMENU h = nullptr;
    size_t pos = 0;
    if (!Locate(hMenu, uPosition, uFlags, h, pos))
        return FALSE;
    CMenuData* m = Find(h);
    // Copied before the erase, because a reference into the vector would no longer be valid
    // afterwards.
    const CMenuItemData item = m->items[pos];
    m->items.erase(m->items.begin() + std::ptrdiff_t(pos));
    Touch(m);
    if (item.nFlags & MF_POPUP)
        DestroyTree(item.hSubMenu);
    return TRUE;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    HMENU h = nullptr;
    size_t pos = 0;
    // uEnable carries both the lookup mode (MF_BYPOSITION) and the new state; only the grayed and
    // disabled bits are applied.
    if (!Locate(hMenu, uIDEnableItem, uEnable, h, pos))
        return UINT(-1);
    CMenuData* m = Find(h);
    CMenuItemData& item = m->items[pos];
    // The previous grayed and disabled bits are returned, and the version changes only when they
    // actually differ.
    const UINT old = item.nFlags & (MF_GRAYED | MF_DISABLED);
    const UINT now = uEnable & (MF_GRAYED | MF_DISABLED);
    if (old != now)
    {
        item.nFlags = (item.nFlags & ~UINT(MF_GRAYED | MF_DISABLED)) | now;
        Touch(m);
    }
    return old;
}

UINT CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    HMENU h = nullptr;
    size_t pos = 0;
    // As with EnableMenuItem, uCheck also selects lookup by position or by command.
    if (!Locate(hMenu, uIDCheckItem, uCheck, h, pos))
        return UINT(-1);
    CMenuData* m = Find(h);
    CMenuItemData& item = m->items[pos];
    const UINT old = item.nFlags & MF_CHECKED;
    const UINT now = uCheck & MF_CHECKED;
    if (old != now)
    {
        item.nFlags = (item.nFlags & ~UINT(MF_CHECKED)) | now;
        Touch(m);
    }
    return old;
}

BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags)
{
    BOOL found = FALSE;
    if (flags & MF_BYPOSITION)
    {
        CMenuData* m = Find(hmenu);
        if (!m)
            return FALSE;
        // By position, only this menu's items in [first, last] are touched, clamped to its size.
        // The version is bumped even when no item changed.
        for (UINT i = first; i <= last && i < m->items.size(); ++i)
        {
            CMenuItemData& item = m->items[i];
            item.nFlags &= ~UINT(MF_CHECKED);
            if (i == check)
            {
                item.nFlags |= MF_CHECKED | MFT_RADIOCHECK;
                found = TRUE;
            }
        }
        Touch(m);
        return found;
    }
    // The 64-bit counter lets a range ending at UINT_MAX terminate; a UINT counter would wrap to 0
    // and loop forever.
    for (uint64_t n = first; n <= last; ++n)
    {
        const UINT id = UINT(n);
        HMENU h = nullptr;
        size_t pos = 0;
        // An id in the range that is not found is skipped. Each id found is unchecked wherever it
        // sits in the tree, and only check is set, as a radio item.
        if (!Locate(hmenu, id, MF_BYCOMMAND, h, pos))
            continue;
        CMenuData* m = Find(h);
        CMenuItemData& item = m->items[pos];
        item.nFlags &= ~UINT(MF_CHECKED);
        if (id == check)
        {
            item.nFlags |= MF_CHECKED | MFT_RADIOCHECK;
            found = TRUE;
        }
        Touch(m);
    }
    return found;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    if (!Find(hMenu))
        return FALSE;
    // The owner may change or destroy the menu while handling WM_INITMENUPOPUP, so the handle is
    // checked again.
    InitPopup(hMenu, hWnd, 0);
    if (!Find(hMenu))
        return FALSE;
    AfxModalRequest request;
    request.kind = AfxModalKind::PopupMenu;
    request.pParent = CWnd::FromHandle(hWnd);
    request.hMenu = hMenu;
    int chosen = 0;
    // A modal hook may supply the choice. Otherwise the menu is shown by QMenu::exec with no
    // owner, so its items post nothing themselves, and the chosen id is read from the action's
    // data.
    if (!AfxCallModalHook(request, chosen))
    {
        if (!AfxEnsureApplication())
            return FALSE;
        QMenu menu;
        AfxFillPopupMenu(&menu, hMenu, nullptr);
        QAction* action = menu.exec(QPoint(x, y));
        // Dismissing the menu, or choosing an action with no id, gives 0.
        chosen = action ? int(action->data().toUInt()) : 0;
    }
    // With TPM_RETURNCMD the id is returned and nothing is posted; 0 then means no choice was
    // made.
    if (uFlags & TPM_RETURNCMD)
        return chosen;
    if (chosen <= 0)
        return FALSE;
    PostCommand(hWnd, UINT(chosen));
    return TRUE;
}

HMENU GetMenu(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    CMenu* pMenu = pWnd ? pWnd->GetMenu() : nullptr;
    return pMenu ? pMenu->m_hMenu : nullptr;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd || (hMenu && !Find(hMenu)))
        return FALSE;
    // The wrapper comes from FromHandle and is owned by the table, so the window does not own it.
    return pWnd->SetMenu(hMenu ? CMenu::FromHandle(hMenu) : nullptr);
}

BOOL DrawMenuBar(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (!pWnd)
        return FALSE;
    pWnd->DrawMenuBar();
    return TRUE;
}

unsigned AfxMenuVersion(HMENU hMenu)
{
    CMenuData* m = Find(hMenu);
    // An unknown handle reports version 0.
    return m ? m->nVersion : 0;
}

void AfxFillMenuBar(QMenuBar* pBar, HMENU hMenu, HWND hWndOwner)
{
    if (!pBar)
        return;
    // clear() removes the actions but leaves the submenus made for them as children of the bar,
    // which ClearOwnedMenus then deletes.
    pBar->clear();
    ClearOwnedMenus(pBar);
    AddItems(pBar, hMenu, hWndOwner);
}

void AfxFillPopupMenu(QMenu* pMenu, HMENU hMenu, HWND hWndOwner)
{
    if (!pMenu)
        return;
    pMenu->clear();
    ClearOwnedMenus(pMenu);
    AddItems(pMenu, hMenu, hWndOwner);
}

// --- CMenu -----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu()
{
    // A menu still attached is destroyed together with its submenus; Detach first keeps it alive.
    if (m_hMenu)
        DestroyMenu();
}

// Each handle returns the same object on every call. The table owns it, so callers must not delete
// it, and it is freed when the menu is destroyed.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    CMenuData* m = Find(hMenu);
    if (!m)
        return nullptr;
    if (!m->pWrapper)
    {
        m->pWrapper = std::make_unique<CMenu>();
        m->pWrapper->m_hMenu = hMenu;
    }
    return m->pWrapper.get();
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName)
{
    return Attach(::LoadMenuW(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // Fails if this object already holds a menu or if the handle is not in the table.
    if (!hMenu || m_hMenu || !Find(hMenu))
        return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // When this is FromHandle's object, destroying the menu deletes it: nothing touches it after.
    const HMENU h = Detach();
    return ::DestroyMenu(h);
}

UINT CMenu::GetMenuItemCount() const
{
    const int n = ::GetMenuItemCount(m_hMenu);
    // -1 for an unknown handle becomes UINT(-1).
    return n < 0 ? UINT(-1) : UINT(n);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}
CMenu* CMenu::GetSubMenu(int nPos) const
{
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    rString.Empty();
    // The first call asks only for the length, and the second call copies into a buffer one
    // character larger for the terminator.
    const int n = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    if (n <= 0)
        return 0;
    std::wstring buf(size_t(n) + 1, L'\0');
    const int got = ::GetMenuStringW(m_hMenu, nIDItem, buf.data(), n + 1, nFlags);
    // Trimmed to the count actually copied, so the terminator is not part of the string.
    buf.resize(size_t(std::max(got, 0)));
    rString = CString(std::move(buf));
    return rString.GetLength();
}

int CMenu::GetMenuString(UINT nIDItem, LPWSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem)
{
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // A null window gives no owner, so nothing is posted unless TPM_RETURNCMD is set.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
