/*
 * Runs the editor's project tree. Each item's data holds its kind (screen, script, settings,
 * publisher, folder, parameters). Double clicks and the context menu map each kind to opening its
 * file, exploring the folder or sending an application command through the main frame. Screens are
 * created, deleted and renamed as files in the editor's screen folder, and open documents and the
 * workspace are kept in step with them; script commands only show a message. A right-button drag
 * keeps its state in the CDragData held by m_pDragData from OnBeginDragRight until CancelDrag. It
 * follows the target on each mouse move and, on release, offers a menu that copies or moves the
 * dragged branch.
 */
#include "editor/EditTreeCtrl.h"

#include "editor/EditorApp.h"
#include "editor/PlexdraftViewIds.h"
#include "editor/ProjectCommands.h"
#include "editor/ProjectServices.h"
#include "mfc/DocTemplate.h"
#include "mfc/File.h"
#include "mfc/Document.h"
#include "mfc/Menu.h"
#include "mfc/ModalHook.h"
#include "mfc/View.h"
#include "mfc/WinApp.h"
#include "model/WorkSpaceObj.h"
#include "symbols/LinkOpener.h"
#include "win32/System.h"

#include <QUrl>

#include <vector>

IMPLEMENT_DYNAMIC(CEditTreeCtrl, CTreeCtrl)

namespace
{
constexpr UINT IDS_NOT_SUPPORTED = 30057;
constexpr UINT IDS_ONE_SCRIPT = 32857;
constexpr UINT IDS_NO_SCRIPT_DELETE = 32891;
constexpr UINT IDS_DELETE_QUESTION = 32892;
// The context menu's texts are consecutive strings from this id: +0 rename, +1 delete, +2 new
// screen, +4 the add submenu, and +5 to +8 settings, explore, refresh and publish.
constexpr UINT IDS_MENU_FIRST = 30073;
// The number of further mouse moves over one drop target before HoverTick reports that the target
// should be expanded.
constexpr int kHoverTicks = 15;
const wchar_t* const kScreenExt = L".xdg";

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Null when there is no editor application. Callers then skip marking the workspace, or fall back
// to a default one.
CWorkSpaceObj* WorkSpace()
{
    IEditorApp* app = GetEditorApp();
    return app ? app->GetWorkSpace() : nullptr;
}

BOOL ProjectOpen()
{
    IEditorApp* app = GetEditorApp();
    return app && app->IsProjectOpen();
}

// Empty when no project is open, and every caller treats an empty folder as a refusal.
CString ScriptFolder()
{
    IEditorApp* app = GetEditorApp();
    return ProjectOpen() ? app->GetProjectFolder() + L"ScriptFiles/" : CString();
}

// A command of the application, routed through the main frame.
void RunAppCommand(UINT nID)
{
    // SendMessage runs the command before this returns. Without a main window, nothing happens.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, nID, 0);
}

void ExploreProjectFolder()
{
    IEditorApp* app = GetEditorApp();
    if (!ProjectOpen())
        return;
    // The folder is kept lower-cased; the desktop gets it as it is on disk.
    const CString folder = AfxResolvePathCase(app->GetProjectFolder());
    // The fully encoded URL percent-escapes characters such as spaces, so the folder reaches the
    // desktop as a valid file link.
    const QUrl url = QUrl::fromLocalFile(QString::fromWCharArray(folder.GetString(), folder.GetLength()));
    if (OpenLinkInBrowser(CString(url.toString(QUrl::FullyEncoded).toStdWString().c_str()), SW_SHOWNORMAL))
        return;
    // A desktop without a file browser must not make the command look as if it did nothing.
    CString message;
    // The error code is read right after the failed call, before anything else can replace it.
    message.Format(L"Failed to run the command: '%s',\nError:%u", static_cast<LPCWSTR>(folder),
                   unsigned(GetLastError()));
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
}

// Open screens of a renamed file follow it, so their next save does not bring the old file back.
void MoveOpenDocuments(const CString& strFrom, const CString& strTo)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Every open document of every template is checked, and paths are compared without regard to
    // case.
    for (POSITION tpos = pApp->GetFirstDocTemplatePosition(); tpos;)
    {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(tpos);
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
        {
            CDocument* pDoc = pTemplate->GetNextDoc(pos);
            // FALSE keeps the new path out of the recent-file list.
            if (pDoc->GetPathName().CompareNoCase(strFrom) == 0)
                pDoc->SetPathName(strTo, FALSE);
        }
    }
}

// Closes the windows of a file that is gone, unsaved: a later save must not write it back.
void CloseOpenDocuments(const CString& strPath)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Matches are collected first and closed afterwards, because closing a document inside the
    // walk would change the very list being walked by POSITION.
    std::vector<CDocument*> gone;
    for (POSITION tpos = pApp->GetFirstDocTemplatePosition(); tpos;)
    {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(tpos);
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
        {
            CDocument* pDoc = pTemplate->GetNextDoc(pos);
            if (pDoc->GetPathName().CompareNoCase(strPath) == 0)
                gone.push_back(pDoc);
        }
    }
    for (CDocument* pDoc : gone)
    {
        // Clearing the modified flag first means closing neither asks to save nor writes the
        // deleted file back.
        pDoc->SetModifiedFlag(FALSE);
        pDoc->OnCloseDocument();
    }
}
} // namespace

// --- CDragData ------------------------------------------------------------------------------------------

CDragData::CDragData(CEditTreeCtrl* pTree, HTREEITEM hDragItem, BOOL bRight)
    : m_pTree(pTree), m_hOldCursor(::GetCursor()), m_hDragItem(hDragItem), m_bRight(bRight)
{
}

// The image is released only if it is still live, since End may already have removed it.
CDragData::~CDragData()
{
    if (m_pImage)
        DeleteDragImage();
}

// Capturing the mouse makes moves and the button release reach the tree even outside its window.
void CDragData::Begin()
{
    CreateDragImage();
    m_pTree->SetCapture();
}

// The steps run in this order: clear the drop highlight, scroll the selection into view, drop the
// image, restore the cursor saved when the drag began, then release the capture.
void CDragData::End()
{
    m_pTree->SelectDropTarget(nullptr);
    if (HTREEITEM hSel = m_pTree->GetSelectedItem())
        m_pTree->EnsureVisible(hSel);
    DeleteDragImage();
    ::SetCursor(m_hOldCursor);
    ::ReleaseCapture();
}

void CDragData::CreateDragImage()
{
    // If no image can be made, the drag goes on without one, and the later image calls become
    // no-ops.
    m_pImage.reset(m_pTree->CreateDragImage(m_hDragItem));
    if (!m_pImage)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    m_pTree->ScreenToClient(&pt);
    // The image's hot spot is its top-left corner, placed at the cursor's client point.
    m_pImage->BeginDrag(0, CPoint(0, 0));
    CImageList::DragEnter(m_pTree, pt);
}

void CDragData::DeleteDragImage()
{
    if (!m_pImage)
        return;
    CImageList::DragLeave(m_pTree);
    CImageList::EndDrag();
    m_pImage.reset();
}

// A new item resets the count and returns FALSE. Each further call on the same item counts one, so
// the sixteenth call in a row returns TRUE and the count starts over; a long hover therefore fires
// again on the thirty-first call.
BOOL CDragData::HoverTick(HTREEITEM hItem)
{
    if (hItem != m_hTarget)
    {
        m_nHover = 0;
        m_hTarget = hItem;
        return FALSE;
    }
    if (++m_nHover < kHoverTicks)
        return FALSE;
    m_nHover = 0;
    return TRUE;
}

// --- CMyRenameDlg ---------------------------------------------------------------------------------------

CMyRenameDlg::CMyRenameDlg(CWnd* pParent) : CDialog(IDD_TREE_RENAME, pParent) {}

BOOL CMyRenameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Please enter a new state text.");
    if (CWnd* pEdit = GetDlgItem(IDC_TREE_RENAME_EDIT))
        pEdit->SetFocus();
    // FALSE keeps the focus on the edit set just above, instead of letting the dialog choose the
    // focus.
    return FALSE;
}

void CMyRenameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // m_strName fills the edit when the dialog opens and takes the typed name back on OK.
    DDX_Text(pDX, IDC_TREE_RENAME_EDIT, m_strName);
}

// --- CEditTreeCtrl --------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, &CEditTreeCtrl::OnBeginLabelEdit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, &CEditTreeCtrl::OnEndLabelEdit)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, &CEditTreeCtrl::OnBeginDragLeft)
ON_NOTIFY_REFLECT(TVN_BEGINRDRAG, &CEditTreeCtrl::OnBeginDragRight)
ON_NOTIFY_REFLECT(TVN_SELCHANGINGW, &CEditTreeCtrl::OnSelChanging)
ON_NOTIFY_REFLECT(NM_RCLICK, &CEditTreeCtrl::OnRClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, &CEditTreeCtrl::OnDblClick)
ON_WM_CONTEXTMENU()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_COMMAND_RANGE(ID_TREE_RENAME, ID_TREE_PUBLISH, &CEditTreeCtrl::OnContextCommand)
ON_COMMAND_RANGE(ID_TREE_DROP_COPY, ID_TREE_DROP_NONE, &CEditTreeCtrl::OnDropCommand)
ON_COMMAND_RANGE(ID_PARAMETER_MANAGER, ID_PARAMETER_MANAGER, &CEditTreeCtrl::OnProjectCommand)
ON_COMMAND_RANGE(ID_PROJECT_SAVE_TEMPLATE, ID_PROJECT_SAVE_TEMPLATE, &CEditTreeCtrl::OnProjectCommand)
ON_COMMAND(ID_TREE_SCREEN_SETTING, &CEditTreeCtrl::OnScreenSetting)
END_MESSAGE_MAP()

CEditTreeCtrl::CEditTreeCtrl() = default;
CEditTreeCtrl::~CEditTreeCtrl() = default;

// The Can... checks all allow everything here; the rest of the class consults them before each
// edit, insert, sort, drag and drop.
BOOL CEditTreeCtrl::CanEditLabel(HTREEITEM)
{
    return TRUE;
}
BOOL CEditTreeCtrl::CanSetLabel(TVITEM*)
{
    return TRUE;
}
BOOL CEditTreeCtrl::CanDelete(HTREEITEM)
{
    return TRUE;
}
BOOL CEditTreeCtrl::CanInsert(HTREEITEM)
{
    return TRUE;
}
BOOL CEditTreeCtrl::CanSort(HTREEITEM)
{
    return TRUE;
}
BOOL CEditTreeCtrl::CanDrag(NMTREEVIEW*)
{
    return TRUE;
}
BOOL CEditTreeCtrl::CanDrop(HTREEITEM, HTREEITEM, int)
{
    return TRUE;
}

// Only Enter and Escape are handled. Escape cancels a running drag first; otherwise, while a label
// edit is open, either key ends it. TRUE stops PreTranslateMessage from passing the key on.
BOOL CEditTreeCtrl::HandleKeyDown(WPARAM nKey, LPARAM)
{
    if (nKey != VK_RETURN && nKey != VK_ESCAPE)
        return FALSE;
    if (nKey == VK_ESCAPE && m_pDragData)
    {
        CancelDrag();
        return TRUE;
    }
    if (CEdit* pEdit = GetEditControl())
    {
        // The edit ends the label edit with the key (Enter keeps, Escape cancels).
        EndEditLabelNow(nKey == VK_ESCAPE);
        (void)pEdit;
        return TRUE;
    }
    return FALSE;
}

BOOL CEditTreeCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYDOWN && HandleKeyDown(pMsg->wParam, pMsg->lParam))
        return TRUE;
    return CTreeCtrl::PreTranslateMessage(pMsg);
}

// The item is tagged as a screen, selected, reported to OnItemInserted, and then opened for label
// edit. The edit ends in OnEndLabelEdit, so a changed name there renames the file NewScreen just
// wrote.
BOOL CEditTreeCtrl::InsertScreen(TVINSERTSTRUCT* pInsert)
{
    if (!pInsert || !CanInsert(pInsert->hParent))
        return FALSE;
    HTREEITEM hItem = InsertItem(pInsert);
    if (!hItem)
        return FALSE;
    SetItemData(hItem, TREE_ITEM_SCREEN);
    SelectItem(hItem);
    OnItemInserted(hItem);
    EditLabel(hItem);
    return TRUE;
}

BOOL CEditTreeCtrl::InsertScript(TVINSERTSTRUCT* pInsert)
{
    if (!pInsert || !CanInsert(pInsert->hParent))
        return FALSE;
    HTREEITEM hItem = InsertItem(pInsert);
    if (!hItem)
        return FALSE;
    SetItemData(hItem, TREE_ITEM_SCRIPT);
    SelectItem(hItem);
    OnItemInserted(hItem);
    EditLabel(hItem);
    return TRUE;
}

void CEditTreeCtrl::OnItemInserted(HTREEITEM) {}

// A null item means the selection. A top-level item sorts the root level.
void CEditTreeCtrl::SortSiblings(HTREEITEM hItem)
{
    if (!hItem)
        hItem = GetSelectedItem();
    if (!hItem || !CanSort(hItem))
        return;
    HTREEITEM hParent = GetParentItem(hItem);
    SortChildren(hParent ? hParent : TVI_ROOT);
}

// First sorts the level holding hItem, then recurses into the children of every item on that
// level, so the whole subtree below that level ends up sorted.
void CEditTreeCtrl::SortBranch(HTREEITEM hItem)
{
    HTREEITEM hFirst = hItem ? hItem : GetRootItem();
    if (!hFirst)
        return;
    SortSiblings(hFirst);
    HTREEITEM hParent = GetParentItem(hFirst);
    for (HTREEITEM h = hParent ? GetChildItem(hParent) : GetRootItem(); h; h = GetNextSiblingItem(h))
        if (HTREEITEM hChild = GetChildItem(h))
            SortBranch(hChild);
}

BOOL CEditTreeCtrl::SortSiblingsCmd(HTREEITEM hItem)
{
    SortSiblings(hItem);
    return TRUE;
}

BOOL CEditTreeCtrl::SortBranchCmd(HTREEITEM hItem)
{
    SortBranch(hItem);
    return TRUE;
}

void CEditTreeCtrl::EditLabel(HTREEITEM hItem)
{
    if (hItem)
        CTreeCtrl::EditLabel(hItem);
}

// The cursor in client coordinates, for notifications that carry no point.
CPoint CEditTreeCtrl::CursorPoint() const
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    return pt;
}

// --- Context menu -----------------------------------------------------------------------------------

void CEditTreeCtrl::ShowContextMenu(CPoint point)
{
    // Without an open project, no menu is shown at all.
    if (!ProjectOpen())
        return;
    CPoint client = point;
    ScreenToClient(&client);
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    UINT flags = 0;
    // This is reset on every menu, so Screen Setting is offered only when this click hit a screen
    // item.
    m_hMenuScreen = nullptr;
    if (HTREEITEM hItem = HitTest(client, &flags))
    {
        if (GetItemData(hItem) == TREE_ITEM_SCREEN)
            m_hMenuScreen = hItem;
        CMenu add;
        add.CreatePopupMenu();
        HTREEITEM hParent = GetParentItem(hItem);
        // New Screen is offered only when the clicked item's parent accepts inserts.
        if (CanInsert(hParent))
            add.AppendMenu(MF_STRING, ID_TREE_NEW_SCREEN, LoadText(IDS_MENU_FIRST + 2));
        // A project has the one script "system.uscp": "New Script" could only refuse, so it is not
        // offered.
        if (CanEditLabel(hItem))
            menu.AppendMenu(MF_STRING, ID_TREE_RENAME, LoadText(IDS_MENU_FIRST));
        if (CanDelete(hItem))
            menu.AppendMenu(MF_STRING, ID_TREE_DELETE, LoadText(IDS_MENU_FIRST + 1));
        // An empty submenu is left out. Detach hands its handle to the parent menu, which then
        // destroys it, so add's destructor does not.
        if (add.GetMenuItemCount() > 0)
            menu.AppendMenu(MF_POPUP, UINT_PTR(add.Detach()), LoadText(IDS_MENU_FIRST + 4));
    }
    menu.AppendMenu(MF_STRING, ID_TREE_SETTINGS, LoadText(IDS_MENU_FIRST + 5));
    menu.AppendMenu(MF_STRING, ID_TREE_EXPLORE, LoadText(IDS_MENU_FIRST + 6));
    menu.AppendMenu(MF_STRING, ID_TREE_REFRESH, LoadText(IDS_MENU_FIRST + 7));
    menu.AppendMenu(MF_STRING, ID_TREE_PUBLISH, LoadText(IDS_MENU_FIRST + 8));
    AdjustContextMenu(&menu);
    // This control owns the menu, so the chosen command arrives in its message map.
    if (menu.GetMenuItemCount() > 0)
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// The project's variables and its copy as a template, which the main menu does not offer.
void CEditTreeCtrl::AdjustContextMenu(CMenu* pMenu)
{
    if (!pMenu)
        return;
    pMenu->AppendMenu(MF_SEPARATOR);
    pMenu->AppendMenu(MF_STRING, ID_PARAMETER_MANAGER, L"&Parameter Manager...");
    pMenu->AppendMenu(MF_STRING, ID_PROJECT_SAVE_TEMPLATE, L"Save As &Template...");
    // A screen's procedures and timer: the menus do not offer the command, its node does.
    if (m_hMenuScreen)
    {
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING, ID_TREE_SCREEN_SETTING, L"&Screen Setting...");
    }
}

// The handle saved with the menu is used only if it is still a screen item on the row of the first
// screen found, since a refill in between replaces every item.
void CEditTreeCtrl::OnScreenSetting()
{
    // The item is still in the tree (a refill since the menu makes new ones).
    for (HTREEITEM h = FindItemByData(TREE_ITEM_SCREEN); h && m_hMenuScreen; h = GetNextSiblingItem(h))
        if (h == m_hMenuScreen && GetItemData(h) == TREE_ITEM_SCREEN)
        {
            OpenScreenSetting(h);
            return;
        }
}

// Opens the screen's document, or activates it if it is already open. It then sends the
// screen-setting command to the document's first view.
void CEditTreeCtrl::OpenScreenSetting(HTREEITEM hItem)
{
    CWinApp* pApp = AfxGetApp();
    const CString folder = GetEditorScreenFolder();
    if (!pApp || folder.IsEmpty() || !ProjectOpen())
        return;
    // A label "Main" gives folder + "Main.xdg".
    const CString path = folder + GetItemText(hItem) + kScreenExt;
    if (!CProjectFiles::IsFileExist(path))
    {
        AfxMessageBox(L"The screen file \"" + path + L"\" cannot be found.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CDocument* pDoc = pApp->OpenDocumentFile(path);
    POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    if (pView)
        pView->SendMessage(WM_COMMAND, PlexdraftViewIds::ID_SCREEN_SETTING, 0);
}

void CEditTreeCtrl::OnProjectCommand(UINT nID)
{
    if (ProjectOpen())
        RunAppCommand(nID);
}

void CEditTreeCtrl::OnContextCommand(UINT nID)
{
    switch (nID)
    {
    // Renaming from the menu only shows a message; a screen is renamed by editing its label.
    case ID_TREE_RENAME:
        AfxMessageBox(IDS_NOT_SUPPORTED, MB_OK | MB_ICONINFORMATION);
        break;
    case ID_TREE_DELETE:
        // Top-level items have no parent and are never deleted.
        if (HTREEITEM hItem = GetSelectedItem(); hItem && GetParentItem(hItem))
        {
            if (GetItemData(hItem) == TREE_ITEM_SCREEN)
                DeleteScreen(hItem);
            else if (GetItemData(hItem) == TREE_ITEM_SCRIPT)
                DeleteScript(hItem);
        }
        break;
    case ID_TREE_NEW_SCREEN:
        // Without an owner, the screens node is searched for by its kind.
        NewScreen(m_pOwner ? m_pOwner->GetScreensNode() : FindItemByData(TREE_ITEM_SCREENS));
        break;
    case ID_TREE_NEW_SCRIPT:
        NewScript(m_pOwner ? m_pOwner->GetScriptsNode() : nullptr);
        break;
    case ID_TREE_SETTINGS:
        RunAppCommand(ID_PROJECT_SETTINGS);
        break;
    case ID_TREE_EXPLORE:
        ExploreProjectFolder();
        break;
    case ID_TREE_REFRESH:
        // A refill makes every earlier item handle stale, including m_hMenuScreen and any drag
        // target.
        if (m_pOwner)
            m_pOwner->RefillProjectTree();
        break;
    case ID_TREE_PUBLISH:
        if (ProjectOpen())
            RunAppCommand(ID_PROJECT_BUILD);
        break;
    default:
        break;
    }
}

void CEditTreeCtrl::OnContextMenu(CWnd*, CPoint pos)
{
    ShowContextMenu(pos);
}

// The item is selected only when the click lands on its icon or label. The menu then opens at the
// screen point. A result of 1 marks the click as handled, so the control does not also send
// WM_CONTEXTMENU and open a second menu.
void CEditTreeCtrl::OnRClick(NMHDR*, LRESULT* pResult)
{
    CPoint screen;
    ::GetCursorPos(&screen);
    CPoint client = screen;
    ScreenToClient(&client);
    UINT flags = 0;
    HTREEITEM hItem = HitTest(client, &flags);
    if (hItem && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        SelectItem(hItem);
    ShowContextMenu(screen);
    if (pResult)
        *pResult = 1;
}

// --- Double click -------------------------------------------------------------------------------------

void CEditTreeCtrl::OnDblClick(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
    UINT flags = 0;
    HTREEITEM hItem = HitTest(CursorPoint(), &flags);
    // Double clicks on the expand button, the indent or empty space do nothing.
    if (!hItem || !(flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)))
        return;
    SelectItem(hItem);
    CWinApp* pApp = AfxGetApp();
    switch (GetItemData(hItem))
    {
    case TREE_ITEM_SCREEN:
    case TREE_ITEM_SCRIPT:
    {
        const BOOL screen = GetItemData(hItem) == TREE_ITEM_SCREEN;
        const CString folder = screen ? GetEditorScreenFolder() : ScriptFolder();
        // A screen "Main" opens as screen folder + "Main.xdg", and a script "system" opens as
        // project folder + "ScriptFiles/system.uscp".
        const CString path = folder + GetItemText(hItem) + (screen ? kScreenExt : L".uscp");
        if (!folder.IsEmpty() && CProjectFiles::IsFileExist(path) && pApp)
            pApp->OpenDocumentFile(path);
        break;
    }
    case TREE_ITEM_SETTINGS:
        RunAppCommand(ID_PROJECT_SETTINGS);
        break;
    case TREE_ITEM_PUBLISHER:
        if (ProjectOpen())
            RunAppCommand(ID_PROJECT_BUILD);
        break;
    case TREE_ITEM_FOLDER:
        ExploreProjectFolder();
        break;
    case TREE_ITEM_PARAMETERS:
        if (ProjectOpen())
            RunAppCommand(ID_PARAMETER_MANAGER);
        break;
    default:
        break;
    }
}

// --- Screens and scripts ------------------------------------------------------------------------------

BOOL CEditTreeCtrl::CheckScreenName(const CString& strText, CString& rFile, CString& rLabel, CString& rError)
{
    // " Pump.XDG " trims to "Pump.XDG", and its extension matches without regard to case, giving
    // file "Pump.XDG" and label "Pump". "Pump" gives file "Pump.xdg" and the same label.
    CString text = strText;
    text.Trim();
    const int ext = int(wcslen(kScreenExt));
    if (text.GetLength() >= ext && text.Right(ext).CompareNoCase(kScreenExt) == 0)
    {
        rFile = text;
        rLabel = text.Left(text.GetLength() - ext);
    }
    else
    {
        rFile = text + kScreenExt;
        rLabel = text;
    }
    // Trimming the label again rejects names that are blank before the extension, such as " .xdg".
    rLabel.Trim();
    // Names holding '/', '\' or '..' are rejected, so the file stays inside the screen folder. On
    // failure, rError holds the message and nothing else is touched by the caller.
    if (rLabel.IsEmpty())
        rError = L"Please enter a name for the screen.";
    else if (text.Find(L'/') >= 0 || text.Find(L'\\') >= 0 || text.Find(L"..") >= 0)
        rError.Format(L"The screen name '%s' cannot be used: a name may not hold '/', '\\' or '..'.",
                      static_cast<LPCWSTR>(text));
    else
        return TRUE;
    return FALSE;
}

BOOL CEditTreeCtrl::NewScript(HTREEITEM)
{
    AfxMessageBox(IDS_ONE_SCRIPT, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

BOOL CEditTreeCtrl::DeleteScript(HTREEITEM)
{
    AfxMessageBox(IDS_NO_SCRIPT_DELETE, MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

BOOL CEditTreeCtrl::NewScreen(HTREEITEM hParent)
{
    const CString folder = GetEditorScreenFolder();
    if (folder.IsEmpty() || !CProjectFiles::IsDirectory(folder))
        return FALSE;
    CString file, label, path;
    // The name is asked for again after each bad or taken name, always starting from "New Screen".
    // Cancel ends the whole command with nothing written.
    for (;;)
    {
        CMyRenameDlg dlg(this);
        dlg.m_strName = L"New Screen";
        if (dlg.DoModal() != IDOK)
            return FALSE;
        CString error;
        if (!CheckScreenName(dlg.m_strName, file, label, error))
        {
            AfxMessageBox(error, MB_OK | MB_ICONINFORMATION);
            continue;
        }
        path = folder + file;
        if (!CProjectFiles::IsFileExist(path))
            break;
        CString exists;
        exists.Format(L"The screen '%s' already exists: please enter another name.",
                      static_cast<LPCWSTR>(file));
        AfxMessageBox(exists, MB_OK | MB_ICONINFORMATION);
    }
    // With no workspace, the empty screen is written from default settings.
    CWorkSpaceObj defaults;
    CWorkSpaceObj* ws = WorkSpace();
    if (!CProjectCreator::WriteEmptyScreen(ws ? *ws : defaults, path))
    {
        CString failed;
        failed.Format(L"Failed to write the screen '%s'.", static_cast<LPCWSTR>(path));
        AfxMessageBox(failed, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (ws)
        ws->SetModified();
    // The item goes last under hParent, or last at the root when hParent is null, before
    // InsertScreen opens its label for edit.
    TVINSERTSTRUCT insert = {};
    insert.hParent = hParent ? hParent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPWSTR>(label.GetString());
    insert.item.iImage = 2;
    insert.item.iSelectedImage = 2;
    return InsertScreen(&insert);
}

// Works in this order: confirm, delete the file, close its windows unsaved, mark the workspace
// modified, and finally remove the item. Every early return leaves the tree as it was.
BOOL CEditTreeCtrl::DeleteScreen(HTREEITEM hItem)
{
    const CString folder = GetEditorScreenFolder();
    if (folder.IsEmpty() || !CProjectFiles::IsDirectory(folder) || !hItem)
        return FALSE;
    const CString label = GetItemText(hItem);
    if (label.IsEmpty())
        return FALSE;
    const CString path = folder + label + kScreenExt;
    if (!CProjectFiles::IsFileExist(path))
        return FALSE;
    // The question is the full path followed by the loaded text. Any answer but Yes keeps the
    // file.
    if (AfxMessageBox(path + LoadText(IDS_DELETE_QUESTION), MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return FALSE;
    if (!CProjectFiles::DeleteFileSafe(path))
    {
        AfxMessageBox(CString(L"Failed to delete the file ") + path + L".", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // Closing comes after the file is gone, so no open window can save it back.
    CloseOpenDocuments(path);
    if (CWorkSpaceObj* ws = WorkSpace())
        ws->SetModified();
    if (!CanDelete(hItem))
        return FALSE;
    DeleteItem(hItem);
    return TRUE;
}

// The new name is checked as a new screen's name is. A label equal to the old one, for example
// "Main.xdg" typed over "Main", only rewrites the item text. The comparison is case-sensitive, so
// "main" over "Main" still goes through the file rename.
BOOL CEditTreeCtrl::RenameScreen(HTREEITEM hItem, const CString& strOld, const CString& strNew)
{
    CString file, label, error;
    if (!CheckScreenName(strNew, file, label, error))
    {
        AfxMessageBox(error, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (label == strOld)
    {
        SetItemText(hItem, label);
        return TRUE;
    }
    const CString folder = GetEditorScreenFolder();
    const CString from = folder + strOld + kScreenExt;
    const CString to = folder + file;
    if (folder.IsEmpty() || !CProjectFiles::RenameFileSafe(from, to))
    {
        CString failed;
        failed.Format(L"The screen '%s' cannot be renamed to '%s': the file is missing or the name is taken.",
                      static_cast<LPCWSTR>(strOld), static_cast<LPCWSTR>(file));
        AfxMessageBox(failed, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // Open documents and the project's start screen follow the new path, so later saves and runs
    // use the renamed file.
    MoveOpenDocuments(from, to);
    if (CWorkSpaceObj* ws = WorkSpace())
    {
        // The project's start screen goes with its file.
        if (ws->m_strMainScreen.CompareNoCase(strOld + kScreenExt) == 0)
            ws->m_strMainScreen = file;
        ws->SetModified();
    }
    SetItemText(hItem, label);
    return TRUE;
}

void CEditTreeCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    // A result of 1 refuses the edit before it starts.
    auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    *pResult = info && CanEditLabel(info->item.hItem) ? 0 : 1;
}

void CEditTreeCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    *pResult = 0;
    // A null text means the edit was cancelled, and the item keeps its label.
    if (!info || !info->item.pszText || !CanSetLabel(&info->item))
        return;
    HTREEITEM hItem = info->item.hItem;
    // For items other than screens, 1 accepts the typed text as the label; it changes only the
    // tree.
    if (GetItemData(hItem) != TREE_ITEM_SCREEN)
    {
        *pResult = 1;
        return;
    }
    // A screen's label is its file's title: the file is renamed, or the label stays as it was.
    RenameScreen(hItem, GetItemText(hItem), info->item.pszText);
}

// --- Dragging -----------------------------------------------------------------------------------------

CDragData* CEditTreeCtrl::CreateDragData(HTREEITEM hItem, BOOL bRight)
{
    // The caller owns the object, which m_pDragData holds until CancelDrag frees it.
    return new CDragData(this, hItem, bRight);
}

void CEditTreeCtrl::OnBeginDragLeft(NMHDR*, LRESULT* pResult)
{
    // Only the right button drags.
    *pResult = 0;
}

void CEditTreeCtrl::OnBeginDragRight(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    // A drag already under way is not started again.
    if (!nm || m_pDragData || !CanDrag(nm))
        return;
    m_pDragData.reset(CreateDragData(nm->itemNew.hItem, TRUE));
    BeginDrag();
}

void CEditTreeCtrl::BeginDrag()
{
    if (!m_pDragData)
        return;
    m_pDragData->Begin();
    SelectItem(m_pDragData->m_hDragItem);
}

void CEditTreeCtrl::OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    // Only selection changes made by code during a drag are handled; mouse and keyboard changes
    // and the nested call from the marking below pass through.
    if (!m_pDragData || !nm || m_bMarking || nm->action == TVC_BYMOUSE || nm->action == TVC_BYKEYBOARD)
        return;
    HTREEITEM hNew = nm->itemNew.hItem;
    if (hNew && !(GetItemState(hNew, TVIS_SELECTED) & TVIS_SELECTED))
    {
        // Marking the item selected changes the selection here, which asks again.
        m_bMarking = TRUE;
        SetItemState(hNew, TVIS_SELECTED, TVIS_SELECTED);
        m_bMarking = FALSE;
        // The drag image is taken from the item as it is drawn, so it is rebuilt after the
        // selection state changes.
        m_pDragData->DeleteDragImage();
        m_pDragData->CreateDragImage();
    }
}

// TRUE when hBranch is hItem or one of its ancestors. A drop there would copy a branch into
// itself.
BOOL CEditTreeCtrl::IsInBranch(HTREEITEM hItem, HTREEITEM hBranch) const
{
    for (HTREEITEM h = hItem; h; h = GetParentItem(h))
        if (h == hBranch)
            return TRUE;
    return FALSE;
}

// Right of an item's label means drop as a child. Empty space means after the end, and any other
// miss means no drop. Otherwise the highlighted item's rectangle splits the choice: with top 100
// and bottom 116, y 107 gives 7 ≤ 9, so before, and y 110 gives 10 > 6, so after.
HTREEITEM CEditTreeCtrl::DropTargetAt(CPoint point, int& nPosition) const
{
    UINT flags = 0;
    HTREEITEM hItem = HitTest(point, &flags);
    if (!hItem)
    {
        nPosition = (flags & TVHT_NOWHERE) ? TREE_DROP_AFTER : TREE_DROP_NONE;
        return nullptr;
    }
    if (flags & TVHT_ONITEMRIGHT)
    {
        nPosition = TREE_DROP_CHILD;
        return hItem;
    }
    HTREEITEM hLit = GetDropHilightItem();
    CRect rc;
    if (!hLit || !GetItemRect(hLit, &rc, FALSE))
    {
        nPosition = TREE_DROP_BEFORE;
        return hItem;
    }
    nPosition = point.y - rc.top <= rc.bottom - point.y ? TREE_DROP_BEFORE : TREE_DROP_AFTER;
    return hItem;
}

// The image is hidden while the tree redraws the highlight and scrolls, then shown again at the
// cursor. The neighbours of the target are scrolled into view so dragging near an edge keeps
// moving through the list.
void CEditTreeCtrl::DragMove()
{
    if (!m_pDragData)
        return;
    const CPoint point = CursorPoint();
    int position = TREE_DROP_NONE;
    HTREEITEM hTarget = DropTargetAt(point, position);
    HTREEITEM hDrag = m_pDragData->m_hDragItem;
    if (hTarget)
    {
        CImageList::DragShowNolock(FALSE);
        SelectDropTarget(hTarget);
        if (m_pDragData->HoverTick(hTarget))
            Expand(hTarget, TVE_EXPAND);
        if (HTREEITEM hPrev = GetPrevVisibleItem(hTarget))
            EnsureVisible(hPrev);
        if (HTREEITEM hNext = GetNextVisibleItem(hTarget))
            EnsureVisible(hNext);
        if (IsInBranch(hTarget, hDrag) || !CanDrop(hDrag, hTarget, position))
            position = TREE_DROP_NONE;
        CImageList::DragShowNolock(TRUE);
        CImageList::DragMove(point);
    }
    else
    {
        // Off every item, the hover count starts again at the next target.
        m_pDragData->m_hTarget = nullptr;
        if (position != TREE_DROP_NONE && !CanDrop(hDrag, nullptr, position))
            position = TREE_DROP_NONE;
    }
    m_pDragData->m_nPosition = position;
    // The hook's result is not used here; it reports whether Ctrl is held.
    DragCursorHook(hTarget, position);
}

BOOL CEditTreeCtrl::DragCursorHook(HTREEITEM, int)
{
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

// The target is worked out again at the release point. An invalid drop ends the drag; a valid one
// keeps the drag data for the menu's command.
void CEditTreeCtrl::EndDrag(BOOL)
{
    if (!m_pDragData)
        return;
    int position = TREE_DROP_NONE;
    HTREEITEM hTarget = DropTargetAt(CursorPoint(), position);
    HTREEITEM hDrag = m_pDragData->m_hDragItem;
    if (hTarget && (IsInBranch(hTarget, hDrag) || !CanDrop(hDrag, hTarget, position)))
        position = TREE_DROP_NONE;
    m_pDragData->m_hTarget = hTarget;
    m_pDragData->m_nPosition = position;
    if (position == TREE_DROP_NONE)
    {
        CancelDrag();
        return;
    }
    CPoint screen;
    ::GetCursorPos(&screen);
    ShowDropMenu(screen);
}

// Both End and reset are needed: End restores the cursor and releases the capture, and reset frees
// the data.
void CEditTreeCtrl::CancelDrag()
{
    if (!m_pDragData)
        return;
    m_pDragData->End();
    m_pDragData.reset();
}

void CEditTreeCtrl::ShowDropMenu(CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_TREE_DROP_COPY, L"&Add New Screen");
    menu.AppendMenu(MF_STRING, ID_TREE_DROP_MOVE, L"Add New &Script");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_TREE_DROP_NONE, L"Open");
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// Only copy and move change the tree. Open, and any other command, just end the drag.
void CEditTreeCtrl::OnDropCommand(UINT nID)
{
    if (!m_pDragData)
        return;
    if (nID == ID_TREE_DROP_COPY || nID == ID_TREE_DROP_MOVE)
        DoDrop(m_pDragData->m_hDragItem, m_pDragData->m_hTarget, m_pDragData->m_nPosition,
               nID == ID_TREE_DROP_COPY);
    CancelDrag();
}

// The copy takes the text, images, the masked state bits and the item data, so its kind carries
// over. Children are copied in order, each one last under the new item. A child that fails to
// insert is left out and the walk goes on.
HTREEITEM CEditTreeCtrl::CopyBranch(HTREEITEM hItem, HTREEITEM hParent, HTREEITEM hAfter)
{
    TVINSERTSTRUCT insert = {};
    insert.hParent = hParent ? hParent : TVI_ROOT;
    insert.hInsertAfter = hAfter;
    const CString text = GetItemText(hItem);
    int image = 0, selected = 0;
    GetItemImage(hItem, image, selected);
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(text.GetString());
    insert.item.iImage = image;
    insert.item.iSelectedImage = selected;
    insert.item.stateMask = 0xFF00;
    insert.item.state = GetItemState(hItem, 0xFF00);
    insert.item.lParam = LPARAM(GetItemData(hItem));
    HTREEITEM hCopy = InsertItem(&insert);
    if (!hCopy)
        return nullptr;
    for (HTREEITEM hChild = GetChildItem(hItem); hChild; hChild = GetNextSiblingItem(hChild))
        CopyBranch(hChild, hCopy, TVI_LAST);
    return hCopy;
}

// The checks are repeated here because the tree may have changed since the drag ended.
void CEditTreeCtrl::DoDrop(HTREEITEM hDragItem, HTREEITEM hTarget, int nPosition, BOOL bCopy)
{
    if (!hDragItem || nPosition == TREE_DROP_NONE || (hTarget && IsInBranch(hTarget, hDragItem)) ||
        !CanDrop(hDragItem, hTarget, nPosition))
        return;
    // No target with "after" means after the last root item.
    if (!hTarget && nPosition == TREE_DROP_AFTER)
        for (HTREEITEM h = GetRootItem(); h; h = GetNextSiblingItem(h))
            hTarget = h;
    if (!hTarget || IsInBranch(hTarget, hDragItem))
        return;
    HTREEITEM hParent = nullptr;
    HTREEITEM hAfter = TVI_LAST;
    switch (nPosition)
    {
    case TREE_DROP_AFTER:
        hParent = GetParentItem(hTarget);
        hAfter = hTarget;
        break;
    case TREE_DROP_BEFORE:
    {
        hParent = GetParentItem(hTarget);
        HTREEITEM hPrev = GetPrevSiblingItem(hTarget);
        // "Before" the first sibling becomes TVI_FIRST, and otherwise the item goes after the
        // previous sibling.
        hAfter = hPrev ? hPrev : TVI_FIRST;
        break;
    }
    default:
        // A child drop appends the branch last under the target.
        hParent = hTarget;
        break;
    }
    HTREEITEM hCopy = CopyBranch(hDragItem, hParent, hAfter);
    if (!hCopy)
        return;
    SelectItem(hCopy);
    // A move is a copy followed by deleting the original, so handles into the dragged branch are
    // stale afterwards.
    if (!bCopy)
        DeleteItem(hDragItem);
}

// --- Mouse --------------------------------------------------------------------------------------------

void CEditTreeCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pDragData)
        DragMove();
    CTreeCtrl::OnMouseMove(nFlags, point);
}

void CEditTreeCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    // A left release also ends a drag, even though only the right button starts one.
    if (m_pDragData)
        EndDrag(TRUE);
    CTreeCtrl::OnLButtonUp(nFlags, point);
}

void CEditTreeCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    // During a drag, the right button press is swallowed so the base control starts nothing of its
    // own.
    if (!m_pDragData)
        CTreeCtrl::OnRButtonDown(nFlags, point);
}

void CEditTreeCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The release ends the drag in place of the base handling, which would otherwise go on to a
    // context menu.
    if (m_pDragData)
        EndDrag(TRUE);
    else
        CTreeCtrl::OnRButtonUp(nFlags, point);
}

// Searches depth first: each item from hFrom (or the root) onward, and below it before its next
// sibling. The first match is returned, or null when nothing matches.
HTREEITEM CEditTreeCtrl::FindItemByData(DWORD_PTR dwData, HTREEITEM hFrom) const
{
    for (HTREEITEM h = hFrom ? hFrom : GetRootItem(); h; h = GetNextSiblingItem(h))
    {
        if (GetItemData(h) == dwData)
            return h;
        if (HTREEITEM child = GetChildItem(h))
            if (HTREEITEM found = FindItemByData(dwData, child))
                return found;
    }
    return nullptr;
}
