/*
 * Builds and maintains the left workspace bar. OnCreate reads the toolbox page index, puts a tab
 * control into the bar's client area through a vertical layout, and makes the project tree its
 * first tab. When a project is already open, it seeds the tree with a root and a Screens node.
 * RefreshProjectTree rebuilds the tree from the open project and lists screen and script files
 * found on disk; ShowSavedScreen calls it only when a saved screen is missing from the list.
 * PlaceToolBox adds the toolbox widget to the same layout once its window exists, and from then on
 * OnSize stops sizing the tab control directly.
 */
#include "editor/TableBar.h"

#include "mfc/File.h"

#include "editor/EditorApp.h"
#include "figkit/FOGlobalData.h"
#include "editor/ToolBoxIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CTableBar, CFOPControlBar)

BEGIN_MESSAGE_MAP(CTableBar, CFOPControlBar)
ON_NOTIFY(0xFF9B, IDC_PROJECT_TREE, &CTableBar::OnTreeNotify)
END_MESSAGE_MAP()

namespace
{
constexpr UINT kTreeBitmap = 65;
constexpr UINT kTabBitmap = 173;
constexpr UINT kTabCtrlID = 0xE900;

// Converts using the string's own length rather than relying on a terminator.
QString ToQt(const CString& s)
{
    return QString::fromWCharArray(s.GetString(), s.GetLength());
}
} // namespace

CTableBar::CTableBar() = default;
CTableBar::~CTableBar() = default;

void CTableBar::ReadToolBoxIndex(const CString& strFolder)
{
    // Cleared first, so an empty folder, or a folder whose index yields no entries, leaves no
    // pages from an earlier read.
    m_pages.clear();
    if (strFolder.IsEmpty())
        return;
    for (const CToolBoxIndex::Entry& entry : CToolBoxIndex::ReadEntries(strFolder))
        m_pages.push_back({entry.strNumber, entry.strFileName, entry.nId});
}

BOOL CTableBar::CreateGuiFont(CFont& font, LONG nWeight)
{
    // Starts zeroed, so if neither stock object is a CFont the font is created from a LOGFONT
    // whose only set field is the weight.
    LOGFONT lf = {};
    CGdiObject* gui = CDC::GetStockObject(DEFAULT_GUI_FONT);
    if (!gui)
        gui = CDC::GetStockObject(SYSTEM_FONT);
    // dynamic_cast guards the case where the stock object returned is not a font, leaving lf as it
    // was.
    if (auto* stock = dynamic_cast<CFont*>(gui))
        stock->GetLogFont(&lf);
    lf.lfWeight = nWeight;
    return font.CreateFontIndirect(&lf);
}

void CTableBar::PlaceToolBox()
{
    QWidget* area = GetClientWidget();
    // The frame creates the toolbox window; until it has, box is null and nothing is placed.
    QWidget* box = m_wndToolBox.GetSafeHwnd() ? m_wndToolBox.GetWidget() : nullptr;
    if (!area || !box || !area->layout())
        return;
    // The tree and the toolbox share the bar's height.
    if (auto* layout = qobject_cast<QVBoxLayout*>(area->layout()); layout && layout->indexOf(box) < 0)
    {
        // The indexOf check above means repeated calls add the widget only once. Stretch 1 matches
        // the tab control's, so the two split the height evenly.
        layout->addWidget(box, 1);
        box->show();
    }
}

int CTableBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A failure in the base bar's creation aborts creation of the whole bar with -1.
    if (CFOPControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    IEditorApp* app = GetEditorApp();
    // The toolbox index is read only here, at creation, and only when the application names a
    // toolbox folder.
    if (app && !app->GetToolBoxFolder().IsEmpty())
        ReadToolBoxIndex(app->GetToolBoxFolder());

    CRect client;
    GetClientRect(&client);
    if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE, client, this, kTabCtrlID))
        return -1;
    // The tab control fills the bar's client area whatever size the dock gives it.
    if (QWidget* area = GetClientWidget())
    {
        // The layout is installed on the client widget with zero margins, and the tab control gets
        // stretch 1 so it takes all the room until the toolbox joins.
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_wndTab.GetWidget(), 1);
    }
    m_imageList.Create(kTreeBitmap, 20, 0, RGB(255, 255, 255));
    // The tree is a child of the tab control, but SetOwner below makes the bar its owner, so the
    // tree's notifications reach the bar's message map.
    if (!m_wndTree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                          client, &m_wndTab, IDC_PROJECT_TREE))
        return -1;
    m_wndTree.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    m_wndTree.SetOwner(this);
    m_wndTree.SetImageList(&m_imageList, TVSIL_NORMAL);
    // This first tree holds only a root and a Screens node. m_hThird stays null until
    // RefreshProjectTree builds the full tree.
    if (app && app->IsProjectOpen())
    {
        m_hRoot = m_wndTree.InsertItem(L"Shapes List", 0, 1);
        m_wndTree.SetItemData(m_hRoot, TREE_ITEM_PROJECT);
        m_hScreens = m_wndTree.InsertItem(L"Screens", 1, 1, m_hRoot);
        m_wndTree.SetItemData(m_hScreens, TREE_ITEM_SCREENS);
        m_wndTree.Expand(m_hRoot, TVE_EXPAND);
    }

    // Return values are not checked; a failed creation leaves the CFont without a handle.
    CreateGuiFont(m_fontBold, 550);
    CreateGuiFont(m_fontNormal, 450);
    m_wndTree.ShowWindow(SW_SHOW);

    // The tree is tab 0, which is the tab every later SetActiveTab(0) call in this class brings to
    // the front.
    m_wndTab.AddTab(&m_wndTree, L"Projects", 0);
    m_wndTab.LoadTabImages(kTabBitmap, 16);
    m_wndTab.SetTabHeight(25);
    m_wndTab.SetFlatBorderColor(RGB(128, 128, 255));
    m_wndTab.SetFlatBorder(TRUE);
    m_wndTab.SetDrawMoneyMode(TRUE);
    m_wndTab.SetTabColors(RGB(255, 255, 255), RGB(228, 232, 240));
    m_wndTab.Invalidate();
    m_wndTab.SetActiveTab(0);
    return 0;
}

// Called after the base class has handled the new size.
void CTableBar::OnSize(UINT nType, int cx, int cy)
{
    CFOPControlBar::OnSize(nType, cx, cy);
    // Once the toolbox sits under it, the client area's layout shares the height between the two.
    if (m_wndTab.GetSafeHwnd() && !m_wndToolBox.GetSafeHwnd())
        m_wndTab.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only clears the result when the caller supplied one; the notification has no other effect.
void CTableBar::OnTreeNotify(NMHDR*, LRESULT* pResult)
{
    if (pResult)
        *pResult = 0;
}

void CTableBar::RefreshProjectTree()
{
    if (!m_wndTree.GetSafeHwnd())
        return;
    // Items and cached handles are cleared before the project check, so with no project open the
    // tree is empty and GetScreensNode and GetScriptsNode return null.
    m_wndTree.DeleteAllItems();
    m_hRoot = m_hScreens = m_hThird = nullptr;
    IEditorApp* app = GetEditorApp();
    if (!app || !app->IsProjectOpen())
        return;
    // The root's text is a fixed prefix followed by the project file name.
    m_hRoot = m_wndTree.InsertItem(CString(L"Plexdraft Editor -- ") + app->GetProjectFileName(), 0, 1);
    m_wndTree.SetItemData(m_hRoot, TREE_ITEM_PROJECT);
    // Each child's text, image index and item data, in the order they appear under the root.
    const struct
    {
        LPCWSTR text;
        int image;
        DWORD_PTR data;
    } children[] = {{L"Project Setting", 4, TREE_ITEM_SETTINGS},
                    {L"Parameters", 3, TREE_ITEM_PARAMETERS},
                    {L"Screens", 1, TREE_ITEM_SCREENS},
                    {L"Scripts", 1, TREE_ITEM_SCRIPTS},
                    {L"Application Publisher", 8, TREE_ITEM_PUBLISHER},
                    {L"Explore Project Folder", 7, TREE_ITEM_FOLDER}};
    for (const auto& c : children)
    {
        HTREEITEM h = m_wndTree.InsertItem(c.text, c.image, c.image, m_hRoot);
        m_wndTree.SetItemData(h, c.data);
        // Only the Screens and Scripts nodes are remembered; ListFiles fills them below, and the
        // owner interface hands them out.
        if (c.data == TREE_ITEM_SCREENS)
            m_hScreens = h;
        else if (c.data == TREE_ITEM_SCRIPTS)
            m_hThird = h;
    }
    // The screens and the scripts of their folders, by name.
    ListFiles(GetEditorScreenFolder(), L".xdg", m_hScreens, 2, TREE_ITEM_SCREEN);
    // The script subfolder name is appended straight to the project folder string.
    ListFiles(app->GetProjectFolder() + L"ScriptFiles/", L".uscp", m_hThird, 5, TREE_ITEM_SCRIPT);
    m_wndTree.Expand(m_hRoot, TVE_EXPAND);
    m_wndTree.ShowWindow(SW_SHOW);
    m_wndTab.SetActiveTab(0);
}

// Example: saving "Pump.xdg" into the screen folder when Screens already has a child "Pump"
// changes nothing. If no such child exists, the whole tree is rebuilt.
void CTableBar::ShowSavedScreen(const CString& strPath)
{
    const CString folder = GetEditorScreenFolder();
    if (!m_wndTree.GetSafeHwnd() || !m_hScreens || folder.IsEmpty())
        return;
    const QFileInfo saved(ToQt(strPath));
    // The screen folder is passed through AfxResolvePathCase, as in ListFiles, before its
    // canonical path is compared with the saved file's directory.
    const QFileInfo screens(ToQt(AfxResolvePathCase(folder)));
    const QString ext = QStringLiteral(".xdg");
    if (!saved.fileName().endsWith(ext, Qt::CaseInsensitive) ||
        saved.absoluteDir().canonicalPath() != QDir(screens.absoluteFilePath()).canonicalPath())
        return;
    // Strips the extension by length: "Pump.xdg" has 8 characters, and 8 - 4 = 4 leaves "Pump".
    const QString title = saved.fileName().left(saved.fileName().size() - ext.size());
    const CString label(title.toStdWString().c_str());
    // Only the direct children of Screens are compared with the label.
    for (HTREEITEM h = m_wndTree.GetChildItem(m_hScreens); h; h = m_wndTree.GetNextSiblingItem(h))
        if (m_wndTree.GetItemText(h) == label)
            return;
    // A missing screen is not inserted alone. The full rebuild relists both folders in name order
    // and expands the root again.
    RefreshProjectTree();
}

void CTableBar::ListFiles(const CString& strFolder, LPCWSTR lpszExt, HTREEITEM hParent, int nImage,
                          DWORD_PTR dwData)
{
    // The project folder is kept lower-cased: the folder on disk is found whatever its case.
    const QDir dir(ToQt(AfxResolvePathCase(strFolder)));
    // An empty folder string, a null parent node or a folder that does not exist inserts nothing
    // and leaves the parent unexpanded.
    if (strFolder.IsEmpty() || !hParent || !dir.exists())
        return;
    const QString ext = QString::fromWCharArray(lpszExt);
    // Hidden files are included, and the list is sorted by name ignoring case. "b.XDG" and "A.xdg"
    // both match and appear as "A" then "b".
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
    {
        if (!info.fileName().endsWith(ext, Qt::CaseInsensitive))
            continue;
        // The extension is cut by length, as in ShowSavedScreen, so the item text is the file name
        // without it.
        const QString title = info.fileName().left(info.fileName().size() - ext.size());
        HTREEITEM h = m_wndTree.InsertItem(CString(title.toStdWString().c_str()), nImage, nImage, hParent);
        m_wndTree.SetItemData(h, dwData);
    }
    m_wndTree.Expand(hParent, TVE_EXPAND);
}

// Does nothing without an open project. m_hScreens comes from OnCreate or from the last rebuild.
void CTableBar::AddNewScreen()
{
    IEditorApp* app = GetEditorApp();
    if (!app || !app->IsProjectOpen())
        return;
    m_wndTree.NewScreen(m_hScreens);
    m_wndTab.SetActiveTab(0);
}
