/*
 * Keeps named context menus loaded from menu resources, storing each menu with its first popup so
 * lookups by name or by resource ID return a popup ready to show. Names must be non-empty and
 * unique; a second AddMenu with the same name fails. The showing methods hand the popup to
 * TrackPopupMenu on the owner's window, and the destructor destroys every stored menu that is
 * still a valid menu handle.
 */
#include "mfc/ContextMenuManager.h"

#include "mfc/Menu.h"
#include "mfc/ResourceModule.h"
#include "mfc/Wnd.h"

CContextMenuManager::~CContextMenuManager()
{
    for (auto& [name, entry] : m_menus)
        if (::IsMenu(entry.hMenu))
            ::DestroyMenu(entry.hMenu);
}

BOOL CContextMenuManager::AddMenu(LPCWSTR lpszName, UINT uiMenuResId)
{
    // Null, empty and already-used names are rejected, so each name stands for one menu.
    if (!lpszName || !*lpszName || m_menus.count(CString(lpszName)))
        return FALSE;
    // Through the resource chain: a language library in front holds only the menus it translates.
    const HMENU hMenu = ::LoadMenuW(AfxFindResourceHandle(MAKEINTRESOURCE(uiMenuResId), RT_MENU),
                                    MAKEINTRESOURCE(uiMenuResId));
    if (!hMenu)
        return FALSE;
    // Only the first submenu is kept; a menu without one is destroyed at once instead of being
    // stored.
    const HMENU hPopup = ::GetSubMenu(hMenu, 0);
    if (!hPopup)
    {
        ::DestroyMenu(hMenu);
        return FALSE;
    }
    m_menus.emplace(CString(lpszName), CEntry{uiMenuResId, hMenu, hPopup});
    return TRUE;
}

BOOL CContextMenuManager::AddMenu(UINT uiMenuNameResId, UINT uiMenuResId)
{
    CString name;
    if (!name.LoadString(uiMenuNameResId))
        return FALSE;
    return AddMenu(name, uiMenuResId);
}

HMENU CContextMenuManager::GetMenuById(UINT nMenuResId) const
{
    // A linear scan; if two names share a resource ID, the first entry met in the table's
    // iteration order is returned.
    for (const auto& [name, entry] : m_menus)
        if (entry.nResId == nMenuResId)
            return entry.hPopup;
    return nullptr;
}

HMENU CContextMenuManager::GetMenuByName(LPCWSTR lpszName, UINT* puiOrigResID) const
{
    auto it = lpszName ? m_menus.find(CString(lpszName)) : m_menus.end();
    if (it == m_menus.end())
        return nullptr;
    if (puiOrigResID)
        *puiOrigResID = it->second.nResId;
    return it->second.hPopup;
}

void CContextMenuManager::GetMenuNames(std::vector<CString>& names) const
{
    names.clear();
    for (const auto& [name, entry] : m_menus)
        names.push_back(name);
}

UINT CContextMenuManager::TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL)
{
    if (!hmenuPopup || !pWndOwner)
        return 0;
    // TPM_RETURNCMD makes the call return the chosen command ID instead of sending it, so 0 means
    // nothing was chosen (or a null argument).
    return UINT(::TrackPopupMenu(hmenuPopup, TPM_RETURNCMD, x, y, 0, pWndOwner->GetSafeHwnd(), nullptr));
}

BOOL CContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL, BOOL)
{
    const HMENU hPopup = GetMenuById(uiMenuResId);
    if (!hPopup || !pWndOwner)
        return FALSE;
    // Without TPM_RETURNCMD the chosen command is sent to the owner window as WM_COMMAND, and the
    // result only tells whether the menu was shown.
    return ::TrackPopupMenu(hPopup, 0, x, y, 0, pWndOwner->GetSafeHwnd(), nullptr);
}
