/*
 * The editor's main MDI frame. It creates seven toolbars, a status bar, the toolbox bar and the
 * pan window bar, docks them, and removes a fixed set of commands and popups from the menu. It
 * handles frame-level commands: bar toggles, the choice of look, moving between MDI windows,
 * toolbox pages and the recent-project menu. It forwards canvas notices to the pan window and undo
 * and redo steps to the active draw view. Files dropped on the window reach OpenDroppedFiles
 * through CDropFilter and are opened by extension. Closing asks about the project and about a
 * large clipboard; the end of a session saves modified documents without asking and logs the
 * outcome.
 */
#include "editor/MainFrame.h"

#include "editor/EditorApp.h"
#include "editor/PlexdraftView.h"
#include "editor/StopSaves.h"
#include "figkit/FODrawView.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOPCanvasCore.h"
#include "logvane/Logvane.h"
#include "mfc/Clipboard.h"
#include "mfc/CommandIcons.h"
#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/Menu.h"
#include "mfc/ModalHook.h"
#include "mfc/View.h"
#include "mfc/WinApp.h"
#include "model/WorkSpaceObj.h"
#include "symbols/LinkOpener.h"
#include "win32/Files.h"

#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CMainFrame, CXVKMDIFrameWnd)

namespace
{
constexpr UINT ID_HELP_TOPICS = 57667;
constexpr UINT ID_HELP_DEFAULT = 57671;
constexpr UINT ID_UNDO_ARROW = 32799;
constexpr UINT ID_REDO_ARROW = 32800;
constexpr UINT ID_NEW_ARROW = 32792;
constexpr UINT ID_OPEN_ARROW = 32798;
constexpr UINT ID_ZOOM_BUTTON = 32801;
constexpr UINT ID_FONT_NAME_BUTTON = 32802;
constexpr UINT ID_FONT_SIZE_BUTTON = 32803;
// Clipboard size in bytes (10 MiB) above which closing asks what to do with the clipboard.
constexpr size_t kLargeClipboard = 0xA00000;
constexpr UINT kMenuImageBars[] = {8046, 29342, 6, 28458, 29344, 29345, 8043};

// Ids of the canvas library's registered messages, fetched once at static initialisation; the
// message map routes them to the handlers below.
const UINT g_nToolBarNotify = FOPGetToolBarNotifyMessage();
const UINT g_nViewValid = FOPGetViewValidMessage();
const UINT g_nViewInvalid = FOPGetViewInvalidMessage();
const UINT g_nShapeChanged = FOPGetShapeChangedMessage();
const UINT g_nViewUpdate = FOPGetViewUpdateMessage();

// Status bar panes: the free message pane, position, size and three more indicator ids.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_POS, ID_INDICATOR_SIZE, 59137, 59138, 59139};
// Sizes offered in the font size box, in this order; the box starts on the first one, 8.
const int kFontSizes[] = {8,  9,  10, 11, 12, 14, 16,  18,  20,  22,  24,  26, 28,
                          36, 48, 72, 80, 88, 96, 128, 168, 272, 405, 524, 624};
// Zoom percentages offered in the zoom box; it starts at 100.
const wchar_t* const kZoomTexts[] = {L"10",  L"20",  L"40",  L"80",  L"100",
                                     L"200", L"300", L"400", L"600", L"800"};

// The editor's own commands that have a standard icon name; the framework names its own.
void NameCommandIcons()
{
    const std::pair<UINT, LPCWSTR> names[] = {
        {32804, L"format-text-bold"},    {32805, L"format-text-italic"},    {32781, L"format-text-underline"},
        {32782, L"format-justify-left"}, {32783, L"format-justify-center"}, {32784, L"format-justify-right"},
        {37000, L"edit-delete"},         {32814, L"view-fullscreen"},       {30048, L"document-properties"},
    };
    for (const auto& [id, name] : names)
        AfxSetCommandIconNames(id, name);
}

// The item of the desktop's interface font in a font name box, or CB_ERR.
int FindInterfaceFont(CComboBox* pBox)
{
    if (!pBox)
        return CB_ERR;
    // The desktop's interface font: the family it names, else the one that font resolves to (a
    // generic name such as "Sans Serif" is not in the list).
    const QFont font = QGuiApplication::font();
    for (const QString& family : {font.family(), QFontInfo(font).family()})
    {
        // Looks for a whole-text match from the start of the box; a family that is only a prefix
        // of an item is not taken.
        const int index = pBox->FindStringExact(-1, CString(family.toStdWString().c_str()));
        if (index != CB_ERR)
            return index;
    }
    return CB_ERR;
}

// The last four characters of a name, lower-cased.
CString Tail4(const CString& path)
{
    // Used for the extension tests, where ".XDG" and ".xdg" both give ".xdg"; a name shorter than
    // four characters gives itself.
    CString tail = path.Right(4);
    tail.MakeLower();
    return tail;
}

// Removes the commands from a menu and its submenus.
void RemoveCommands(CMenu* pMenu, std::initializer_list<UINT> ids)
{
    if (!pMenu)
        return;
    // Walks back from the last item, so a removal never shifts positions still to be visited. An
    // id of -1 marks a popup, which is searched recursively.
    for (int i = int(pMenu->GetMenuItemCount()) - 1; i >= 0; --i)
    {
        const UINT id = pMenu->GetMenuItemID(i);
        if (id == UINT(-1))
            RemoveCommands(pMenu->GetSubMenu(i), ids);
        else if (std::find(ids.begin(), ids.end(), id) != ids.end())
            pMenu->RemoveMenu(UINT(i), MF_BYPOSITION);
    }
}

// Removes the popup items of that text from a menu and its submenus.
void RemovePopup(CMenu* pMenu, LPCWSTR lpszText)
{
    if (!pMenu)
        return;
    // Only popups are compared. A match is deleted together with its submenu; a popup that does
    // not match is searched for nested matches.
    for (int i = int(pMenu->GetMenuItemCount()) - 1; i >= 0; --i)
    {
        if (pMenu->GetMenuItemID(i) != UINT(-1))
            continue;
        CString text;
        pMenu->GetMenuString(UINT(i), text, MF_BYPOSITION);
        if (text.Left(1024) == lpszText)
            pMenu->DeleteMenu(UINT(i), MF_BYPOSITION);
        else
            RemovePopup(pMenu->GetSubMenu(i), lpszText);
    }
}

// Files dropped on the frame's window.
class CDropFilter : public QObject
{
public:
    CDropFilter(HWND hFrame, QObject* pParent) : QObject(pParent), m_hFrame(hFrame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Accepts drags that carry URLs, so the cursor shows a drop is allowed; any other drag
        // goes to the default handling.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)
        {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData() && drag->mimeData()->hasUrls())
            {
                drag->acceptProposedAction();
                return true;
            }
        }
        else if (event->type() == QEvent::Drop)
        {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<CString> files;
            if (drop->mimeData())
                for (const QUrl& url : drop->mimeData()->urls())
                    if (url.isLocalFile())
                        files.emplace_back(url.toLocalFile().left(520).toStdWString().c_str());
            drop->acceptProposedAction();
            CPoint at;
            const CPoint* pAt = nullptr;
            // A drop point in desktop coordinates is passed only when the watched object is a
            // widget; otherwise it is null, and a dropped SVG then targets no particular view.
            if (auto* w = qobject_cast<QWidget*>(watched))
            {
                const QPoint global = w->mapToGlobal(drop->position().toPoint());
                at = CPoint(global.x(), global.y());
                pAt = &at;
            }
            // The frame is looked up from its handle at drop time, so a filter that outlives the
            // frame finds nothing and does nothing.
            if (auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(m_hFrame)))
                frame->OpenDroppedFiles(files, pAt);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    HWND m_hFrame;
};
} // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CXVKMDIFrameWnd)
ON_COMMAND(ID_HELP_TOPICS, &CMainFrame::OnHelpFinder)
ON_COMMAND(ID_HELP, &CMainFrame::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, &CMainFrame::OnContextHelp)
ON_COMMAND(ID_HELP_DEFAULT, &CMainFrame::OnHelpFinder)
ON_COMMAND(ID_VIEW_DRAWBAR, &CMainFrame::OnViewDrawBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_DRAWBAR, &CMainFrame::OnUpdateViewDrawBar)
ON_COMMAND(ID_VIEW_FORMATBAR, &CMainFrame::OnViewFormatBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_FORMATBAR, &CMainFrame::OnUpdateViewFormatBar)
ON_COMMAND(ID_VIEW_TOOLBOX, &CMainFrame::OnViewToolBox)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBOX, &CMainFrame::OnUpdateViewToolBox)
ON_WM_CREATE()
ON_COMMAND(ID_SEND_EMAIL, &CMainFrame::OnSendEmail)
ON_COMMAND(ID_VIEW_FULLSCREEN, &CMainFrame::OnFullScreen)
ON_UPDATE_COMMAND_UI(ID_VIEW_FULLSCREEN, &CMainFrame::OnUpdateFullScreen)
ON_COMMAND(ID_WEB_SITE, &CMainFrame::OnWebSite)
ON_COMMAND(ID_STYLE_CLASSIC, &CMainFrame::OnStyleClassic)
ON_UPDATE_COMMAND_UI(ID_STYLE_CLASSIC, &CMainFrame::OnUpdateStyleClassic)
ON_COMMAND(ID_STYLE_XP, &CMainFrame::OnStyleXP)
ON_UPDATE_COMMAND_UI(ID_STYLE_XP, &CMainFrame::OnUpdateStyleXP)
ON_WM_CLOSE()
ON_COMMAND(ID_ADD_NEW_SCREEN, &CMainFrame::OnAddNewScreen)
ON_UPDATE_COMMAND_UI(ID_ADD_NEW_SCREEN, &CMainFrame::OnUpdateProjectOpen)
ON_COMMAND(ID_ADD_NEW_SCRIPT, &CMainFrame::OnAddNewScript)
ON_UPDATE_COMMAND_UI(ID_ADD_NEW_SCRIPT, &CMainFrame::OnUpdateProjectOpen)
ON_COMMAND(ID_CLOSE_ALL, &CMainFrame::OnCloseAll)
ON_COMMAND(ID_CLOSE_WINDOW, &CMainFrame::OnCloseWindow)
ON_UPDATE_COMMAND_UI(ID_CLOSE_WINDOW, &CMainFrame::OnUpdateCloseWindow)
ON_COMMAND(ID_NEXT_WINDOW, &CMainFrame::OnNextWindow)
ON_UPDATE_COMMAND_UI(ID_NEXT_WINDOW, &CMainFrame::OnUpdateNextWindow)
ON_COMMAND(ID_PREV_WINDOW, &CMainFrame::OnPrevWindow)
ON_UPDATE_COMMAND_UI(ID_PREV_WINDOW, &CMainFrame::OnUpdateNextWindow)
ON_COMMAND(ID_WINDOW_LIST, &CMainFrame::OnWindowList)
ON_MESSAGE(WM_UNDO_REDO_STEPS, &CMainFrame::OnUndoRedoSteps)
ON_REGISTERED_MESSAGE(g_nToolBarNotify, &CMainFrame::OnToolBarNotify)
ON_REGISTERED_MESSAGE(g_nViewValid, &CMainFrame::OnViewValid)
ON_REGISTERED_MESSAGE(g_nViewInvalid, &CMainFrame::OnViewInvalid)
ON_REGISTERED_MESSAGE(g_nShapeChanged, &CMainFrame::OnShapeChanged)
ON_REGISTERED_MESSAGE(g_nViewUpdate, &CMainFrame::OnViewUpdate)
ON_COMMAND(ID_TOOLBOX_PAGE_NEW, &CMainFrame::OnToolBoxNewPage)
ON_COMMAND(ID_TOOLBOX_PAGE_SAVE, &CMainFrame::OnToolBoxSavePage)
ON_COMMAND(ID_TOOLBOX_PAGE_REMOVE, &CMainFrame::OnToolBoxRemovePage)
ON_COMMAND(ID_TOOLBOX_PAGE_OPEN, &CMainFrame::OnToolBoxOpenPage)
ON_COMMAND_RANGE(ID_TOOLBOX_STYLE_ICONS_NAMES, ID_TOOLBOX_STYLE_NAMES, &CMainFrame::OnToolBoxViewStyle)
ON_UPDATE_COMMAND_UI_RANGE(ID_TOOLBOX_STYLE_ICONS_NAMES, ID_TOOLBOX_STYLE_NAMES,
                           &CMainFrame::OnUpdateToolBoxViewStyle)
ON_COMMAND_RANGE(ID_RECENT_PROJECT_FIRST, ID_RECENT_PROJECT_LAST, &CMainFrame::OnRecentProject)
ON_UPDATE_COMMAND_UI(ID_RECENT_PROJECT_FIRST, &CMainFrame::OnUpdateRecentProject)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    ShowMenuImage(TRUE);
}

CMainFrame::~CMainFrame()
{
    // Empties the undo and redo lists that the Standard bar's drop histories were given in Dock.
    m_arUndo.RemoveAll();
    m_arRedo.RemoveAll();
}

CFOPToolBar* CMainFrame::GetToolBar(int nIndex)
{
    CFOPToolBar* bars[] = {&m_wndStandardBar, &m_wndFontBar, &m_wndDrawBar,  &m_wndFormatBar,
                           &m_wndAlignBar,    &m_wndLinkBar, &m_wndLayoutBar};
    // The index order here is the creation order in CreateBars, which Dock and SetLook walk with 0
    // to 6; any other index gives null.
    return nIndex >= 0 && nIndex < 7 ? bars[nIndex] : nullptr;
}

// Starts over the whole primary screen. The style assigned after the base call replaces whatever
// the base set, which makes the window maximised.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.x = 0;
    cs.y = 0;
    cs.cx = ::GetSystemMetrics(SM_CXSCREEN);
    cs.cy = ::GetSystemMetrics(SM_CYSCREEN);
    if (!CXVKMDIFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | FWS_ADDTOTITLE;
    return TRUE;
}

BOOL CMainFrame::CreateBars()
{
    CFOPToolBar* bars[] = {&m_wndStandardBar, &m_wndFontBar, &m_wndDrawBar,  &m_wndFormatBar,
                           &m_wndAlignBar,    &m_wndLinkBar, &m_wndLayoutBar};
    const UINT resources[] = {IDR_TB_STANDARD, IDR_TB_FONT, IDR_TB_DRAW,  IDR_TB_FORMAT,
                              IDR_TB_ALIGN,    IDR_TB_LINK, IDR_TB_LAYOUT};
    const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
    NameCommandIcons();
    for (int i = 0; i < 7; ++i)
    {
        // All seven toolbars use the same styles and the toolbar id; a failure at any step makes
        // OnCreate fail the frame.
        if (!bars[i]->CreateEx(this, 0xC0, barStyle, AFX_IDW_TOOLBAR, 0) ||
            !bars[i]->LoadToolBar(resources[i]))
            return FALSE;
        // The status bar comes between the Font and the Draw toolbar.
        if (i == 1 &&
            (!m_wndStatusBar.CreateEx(this, 0, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
             !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators)))))
            return FALSE;
    }
    // The toolbox bar starts 240 by 400, and the pan bar after it starts 240 by 200 and hidden (no
    // WS_VISIBLE).
    if (!m_wndTableBar.Create(L"ToolBox Bar", this,
                              WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC, 0x3C8,
                              IDW_WORKSPACE_BAR, CSize(240, 400)))
        return FALSE;
    if (!m_wndPanPlace.Create(L"Pan Window", this,
                              WS_CHILD | CBRS_LEFT | CBRS_FLOAT_MULTI | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC,
                              0x3C8, IDW_PAN_BAR, CSize(240, 200)))
        return FALSE;
    // The toolbox and the pan window go inside the two bars just made, so those bars must exist
    // first.
    if (!CreateToolBoxAndPan())
        return FALSE;
    for (UINT id : kMenuImageBars)
        SetMenuImageRes(id);
    // titles and titled are paired by index, in an order that differs from bars. A new toolbar
    // needs entries in both, in GetToolBar, and in the seven-step loops of Dock and SetLook.
    const LPCWSTR titles[] = {L"Standard", L"Font", L"Align", L"Format", L"Draw", L"Link", L"Layout"};
    CFOPToolBar* titled[] = {&m_wndStandardBar, &m_wndFontBar, &m_wndAlignBar, &m_wndFormatBar,
                             &m_wndDrawBar,     &m_wndLinkBar, &m_wndLayoutBar};
    for (int i = 0; i < 7; ++i)
        titled[i]->SetWindowText(titles[i]);
    return TRUE;
}

BOOL CMainFrame::CreateToolBoxAndPan()
{
    CMyToolBoxWnd& box = m_wndTableBar.GetToolBox();
    IEditorApp* app = GetEditorApp();
    // The folder is set before the toolbox window is created and its indexed pages are opened;
    // with no app, or an empty folder, the toolbox keeps its own.
    if (app && !app->GetToolBoxFolder().IsEmpty())
        box.SetToolBoxFolder(app->GetToolBoxFolder());
    if (!box.Create(&m_wndTableBar, CRect(0, 0, 240, 300), IDC_TOOLBOX_WND))
        return FALSE;
    m_wndTableBar.PlaceToolBox();
    box.OpenIndexedPages();

    // The pan window is a child of the pan bar, and the layout below keeps it filling that bar.
    if (!m_wndPanBar.Create(&m_wndPanPlace, L"Pan Window", WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 240, 200)))
        return FALSE;
    // The pan window fills its bar whatever size the dock gives it.
    if (QWidget* area = m_wndPanPlace.GetClientWidget())
    {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_wndPanBar.GetWidget());
    }
    return TRUE;
}

void CMainFrame::Dock()
{
    // Each bar allows docking on every side, and the frame enables docking before any
    // DockControlBar call.
    for (int i = 0; i < 7; ++i)
        GetToolBar(i)->EnableDocking(CBRS_ALIGN_ANY);
    m_wndTableBar.EnableDocking(CBRS_ALIGN_ANY);
    m_wndPanPlace.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);

    // The undo and redo buttons get drop histories over m_arUndo and m_arRedo, which the frame
    // owns and empties in its destructor.
    m_wndStandardBar.SetDropHistory(ID_EDIT_UNDO, ID_UNDO_ARROW, &m_arUndo, TRUE, 17);
    m_wndStandardBar.SetDropHistory(ID_EDIT_REDO, ID_REDO_ARROW, &m_arRedo, FALSE, 17);
    m_wndStandardBar.SetDropMenu(ID_FILE_NEW, ID_NEW_ARROW);
    m_wndStandardBar.SetDropMenu(ID_FILE_OPEN, ID_OPEN_ARROW);

    // The toolbars create these combo boxes. Each creation comes back as a toolbar notice, and
    // OnToolBarNotify fills the box then.
    m_wndFormatBar.AddComboBox(ID_ZOOM_BUTTON, ID_ZOOM_COMBO, 0x200222, 60, 40, 200);
    m_wndFontBar.AddComboBox(ID_FONT_NAME_BUTTON, ID_FONT_NAME_COMBO, 0x200322, 150, 40, 450);
    m_wndFontBar.AddComboBox(ID_FONT_SIZE_BUTTON, ID_FONT_SIZE_COMBO, 0x200222, 40, 40, 350);
    const UINT colourPairs[] = {32788, 32806, 32807, 32808, 32809, 32793};
    m_wndFontBar.SetColorWells(colourPairs, 3, 16);
    m_wndFontBar.SetLineWidthWell(32794, 32795, 16);
    m_wndFontBar.SetLineStyleWell(32796, 32797, 16);

    // The order matters: each LeftOf call needs its reference bar docked already, and the pan bar
    // goes under the toolbox only after both are docked left.
    DockControlBar(&m_wndStandardBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBar(&m_wndDrawBar, AFX_IDW_DOCKBAR_RIGHT);
    DockControlBar(&m_wndAlignBar, AFX_IDW_DOCKBAR_BOTTOM);
    DockControlBar(&m_wndFontBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBarLeftOf(&m_wndFormatBar, &m_wndStandardBar);
    DockControlBarLeftOf(&m_wndLinkBar, &m_wndFontBar);
    DockControlBarLeftOf(&m_wndLayoutBar, &m_wndAlignBar);
    DockControlBarEx(&m_wndTableBar, AFX_IDW_DOCKBAR_LEFT, 0.5f, 240);
    DockControlBarEx(&m_wndPanPlace, AFX_IDW_DOCKBAR_LEFT, 0.5f, 240);
    DockControlBarBottomOf(&m_wndPanPlace, &m_wndTableBar);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CXVKMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Any failure while making the bars returns -1, so the frame window is not created.
    if (!CreateBars())
        return -1;
    Dock();
    TrimMenu();
    // Filters sit on both the main window and its central widget, so a drop on either one reaches
    // OpenDroppedFiles; each filter is parented to its widget, which deletes it.
    if (auto* main = qobject_cast<QMainWindow*>(GetWidget()))
    {
        main->setAcceptDrops(true);
        main->installEventFilter(new CDropFilter(m_hWnd, main));
        if (QWidget* client = main->centralWidget())
        {
            client->setAcceptDrops(true);
            client->installEventFilter(new CDropFilter(m_hWnd, client));
        }
    }
    return 0;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && (pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_SYSKEYUP))
    {
        // System keys meant for another top-level window (a dialog) are not the frame's.
        CWnd* pActive = CWnd::GetActiveWindow();
        // Returning TRUE stops the message from being translated and dispatched at all. System
        // keys stay with the frame only when it, or a direct child of it, is the active window.
        if (pActive && pActive != this && pActive->GetParent() != this)
            return TRUE;
    }
    return CXVKMDIFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CXVKMDIFrameWnd::OnUpdateFrameTitle(bAddToTitle);
    // The active document's unsaved changes show as a star after its name.
    if (CDocument* pDoc = GetActiveDocument(); bAddToTitle && pDoc && pDoc->IsModified())
    {
        const CString docTitle = pDoc->GetTitle();
        CString text;
        GetWindowText(text);
        // The star goes after the document's title only when the window text starts with that
        // title: "Main.xdg - App" becomes "Main.xdg * - App".
        if (!docTitle.IsEmpty() && text.Left(docTitle.GetLength()) == docTitle)
            SetWindowText(docTitle + L" *" + text.Mid(docTitle.GetLength()));
    }
    // MDI activation swaps the menu bar; a menu once trimmed stays so, and a title that only shows a
    // change must stay cheap.
    CMenu* pMenu = GetMenu();
    if (bAddToTitle && pMenu && pMenu->GetSafeHmenu() != m_hMenuTrimmed)
    {
        TrimMenu();
        // Remembers the trimmed menu's handle, so the next title update skips trimming until
        // another menu is swapped in.
        m_hMenuTrimmed = pMenu->GetSafeHmenu();
    }
}

void CMainFrame::TrimMenu()
{
    CMenu* pMenu = GetMenu();
    if (!pMenu)
        return;
    const BOOL propertyEditor = GetPropertyEditorEnable();
    BOOL changed = FALSE;
    // Walks the top-level popups from the end. The "&Tool" popup is deleted whole; every other
    // popup loses a fixed list of command ids and the "ToolBox &View Style" submenu.
    for (int i = int(pMenu->GetMenuItemCount()) - 1; i >= 0; --i)
    {
        CString text;
        pMenu->GetMenuString(UINT(i), text, MF_BYPOSITION);
        if (text.Left(1024) == L"&Tool")
        {
            pMenu->DeleteMenu(UINT(i), MF_BYPOSITION);
            changed = TRUE;
            continue;
        }
        CMenu* pSub = pMenu->GetSubMenu(i);
        if (!pSub)
            continue;
        RemoveCommands(pSub, {30049, 30053, 30048, 32854, 32810});
        // These two commands stay only when the app enables the property editor.
        if (!propertyEditor)
            RemoveCommands(pSub, {32837, 32836});
        RemoveCommands(pSub, {30084, 32811});
        RemovePopup(pSub, L"ToolBox &View Style");
        RemoveCommands(pSub, {32815, 32817, 32826, 32816, 30111});
        changed = TRUE;
    }
    if (changed)
        DrawMenuBar();
}

void CMainFrame::FillFontSizeBox(CComboBox* pBox)
{
    if (!pBox)
        return;
    // Refilled from scratch, so calling it again never duplicates sizes.
    pBox->ResetContent();
    for (int size : kFontSizes)
    {
        CString text;
        text.Format(L"%d", size);
        pBox->AddString(text);
    }
}

void CMainFrame::FillFontNameBox(CComboBox* pBox)
{
    if (!pBox)
        return;
    pBox->ResetContent();
    // Families are added in the order the Qt font database gives them.
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
    {
        const int index = pBox->AddString(CString(family.toStdWString().c_str()));
        // The item data tells scalable (outline) fonts from the others, as the font's type does.
        if (index >= 0)
            pBox->SetItemData(index, QFontDatabase::isScalable(family) ? 4 : 1);
    }
}

LRESULT CMainFrame::OnToolBarNotify(WPARAM wParam, LPARAM lParam)
{
    // lParam carries the combo's window handle; wParam carries the control id in its low word and
    // the notice code in its high word.
    auto* pBox = dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id)
    {
    case ID_ZOOM_COMBO:
        // Every notice for a box records its pointer for later use, but only the creation notice
        // fills the box.
        m_pZoomBox = pBox;
        if (code == FOP_TOOLBAR_COMBO_CREATED && pBox)
        {
            pBox->ResetContent();
            for (const wchar_t* text : kZoomTexts)
                pBox->AddString(text);
            pBox->SelectString(-1, L"100");
        }
        break;
    case ID_FONT_NAME_COMBO:
        m_pFontNameBox = pBox;
        if (code == FOP_TOOLBAR_COMBO_CREATED && pBox)
        {
            FillFontNameBox(pBox);
            // When the interface font is not in the box, the first family is selected.
            pBox->SetCurSel(std::max(0, FindInterfaceFont(pBox)));
        }
        break;
    case ID_FONT_SIZE_COMBO:
        m_pFontSizeBox = pBox;
        if (code == FOP_TOOLBAR_COMBO_CREATED && pBox)
        {
            FillFontSizeBox(pBox);
            pBox->SetCurSel(0);
        }
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CMainFrame::SendToFormatButtons(UINT nButtonId, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CFOPDropWell* well = m_wndFontBar.GetWell(nButtonId);
    // Sends to a colour or line well on the Font bar; a missing well, or one without a window,
    // gives 0.
    return well && well->GetSafeHwnd() ? well->SendMessage(nMessage, wParam, lParam) : 0;
}

BOOL CMainFrame::GetPropertyEditorEnable()
{
    IEditorApp* app = GetEditorApp();
    return app ? app->GetPropertyEditorEnable() : FALSE;
}

void CMainFrame::RefreshShapeList(CWnd* pChildFrame)
{
    // Only child frames that implement IShapeListOwner refresh; any other window is ignored.
    if (auto* owner = dynamic_cast<IShapeListOwner*>(pChildFrame))
        owner->RefreshShapeList();
}

void CMainFrame::OnScreenSaved(const CString& strPath)
{
    m_wndTableBar.ShowSavedScreen(strPath);
}

void CMainFrame::RefreshProjectTree()
{
    m_wndTableBar.RefreshProjectTree();
}

// --- Bars on and off, look, full screen, links -------------------------------------------------------

void CMainFrame::OnViewDrawBar()
{
    // Toggles from the current visibility; FALSE asks for the frame layout to be redone at once
    // rather than delayed.
    ShowControlBar(&m_wndDrawBar, !m_wndDrawBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnUpdateViewDrawBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndDrawBar.IsWindowVisible());
}

void CMainFrame::OnViewFormatBar()
{
    ShowControlBar(&m_wndFormatBar, !m_wndFormatBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnUpdateViewFormatBar(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndFormatBar.IsWindowVisible());
}

void CMainFrame::OnViewToolBox()
{
    ShowControlBar(&m_wndTableBar, !m_wndTableBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnUpdateViewToolBox(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_wndTableBar.IsWindowVisible());
}

namespace
{
const wchar_t* const kSupportMail = L"support@qyrdraw.example";
const wchar_t* const kWebSite = L"https://www.qyrdraw.example/";
} // namespace

void CMainFrame::OnSendEmail()
{
    // A desktop without a mail program must not leave the command looking dead.
    OpenLinkOrSay(CString(kSupportMail) + L"?subject=QYRDraw%20support", TRUE, SW_SHOWNORMAL, kSupportMail);
}

void CMainFrame::OnWebSite()
{
    OpenLinkOrSay(kWebSite, FALSE, SW_SHOW);
}

void CMainFrame::OnFullScreen()
{
    // Always asks for full screen; the menu check mark comes from IsFullScreen.
    ShowFullScreen(TRUE);
}

void CMainFrame::OnUpdateFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsFullScreen());
}

void CMainFrame::SetLook(BOOL bXP)
{
    // The global style flag switches first. Every toolbar, the toolbox, its current page, the pan
    // bar and the MDI client are then repainted, so nothing keeps the old look.
    FOEnableXPStyle(bXP);
    // The next start keeps the look chosen.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kLookSection, kLookEntry, bXP ? 1 : 0);
    for (int i = 0; i < 7; ++i)
        GetToolBar(i)->Invalidate(TRUE);
    m_wndTableBar.Invalidate(TRUE);
    // The toolbox and its page may have no window yet, hence the guards.
    if (GetToolBox().GetSafeHwnd())
        GetToolBox().Invalidate(TRUE);
    if (CWnd* pPage = GetToolBox().GetToolBoxWnd(); pPage && pPage->GetSafeHwnd())
        pPage->Invalidate(TRUE);
    m_wndPanPlace.Invalidate(TRUE);
    if (CWnd* pClient = CWnd::FromHandle(m_hWndMDIClient))
        pClient->Invalidate(TRUE);
}

void CMainFrame::OnStyleClassic()
{
    SetLook(FALSE);
}

void CMainFrame::OnUpdateStyleClassic(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(!gfxData.m_bXPStyle);
}

void CMainFrame::OnStyleXP()
{
    SetLook(TRUE);
}

void CMainFrame::OnUpdateStyleXP(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(gfxData.m_bXPStyle);
}

// --- Project and windows -----------------------------------------------------------------------------

void CMainFrame::OnUpdateProjectOpen(CCmdUI* pCmdUI)
{
    IEditorApp* app = GetEditorApp();
    // Screen and script commands are enabled only while a project is open.
    pCmdUI->Enable(app && app->IsProjectOpen());
}

void CMainFrame::OnAddNewScreen()
{
    m_wndTableBar.AddNewScreen();
}

void CMainFrame::OnAddNewScript()
{
    AfxMessageBox(32864, MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnCloseAll()
{
    CWinApp* pApp = AfxGetApp();
    // Documents close only after SaveAllModified succeeds, so a cancel or a failed save keeps them
    // all open.
    if (pApp && pApp->SaveAllModified())
        pApp->CloseAllDocuments(FALSE);
}

void CMainFrame::OnCloseWindow()
{
    // As the child's close box: the document asks about unsaved changes first.
    if (CMDIChildWnd* pChild = MDIGetActive())
        pChild->SendMessage(WM_CLOSE, 0, 0);
}

void CMainFrame::OnUpdateCloseWindow(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMainFrame::OnNextWindow()
{
    // WM_MDINEXT with lParam 0 activates the next child; a nonzero lParam, in OnPrevWindow,
    // activates the previous one.
    if (CWnd* pClient = CWnd::FromHandle(m_hWndMDIClient))
        pClient->SendMessage(WM_MDINEXT, 0, 0);
}

void CMainFrame::OnPrevWindow()
{
    if (CWnd* pClient = CWnd::FromHandle(m_hWndMDIClient))
        pClient->SendMessage(WM_MDINEXT, 0, 1);
}

void CMainFrame::OnUpdateNextWindow(CCmdUI* pCmdUI)
{
    std::vector<CWnd*> children;
    if (CWnd* pClient = CWnd::FromHandle(m_hWndMDIClient))
        pClient->GetChildWindows(children);
    // Enabled only with at least two child windows of the MDI client, since with one there is
    // nowhere to move.
    pCmdUI->Enable(children.size() >= 2);
}

void CMainFrame::OnWindowList()
{
    m_wndMDIClient.ShowWindowList(this);
}

LRESULT CMainFrame::OnUndoRedoSteps(WPARAM wParam, LPARAM lParam)
{
    CMDIChildWnd* pChild = MDIGetActive();
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    // Passed only to an active view that is a CFODrawView, and posted, so the view handles it
    // after the current message.
    if (pView && dynamic_cast<CFODrawView*>(pView))
        pView->PostMessage(WM_UNDO_REDO_STEPS, wParam, lParam);
    return 0;
}

// --- The pan window's notices ------------------------------------------------------------------------

LRESULT CMainFrame::PassToPan(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Each canvas notice reaches the pan bar with its own message id; with no pan window the
    // result stays 0.
    if (m_wndPanBar.GetSafeHwnd())
        m_wndPanBar.HandleCanvasNotice(nMessage, wParam, lParam, &result);
    return result;
}

LRESULT CMainFrame::OnViewValid(WPARAM wParam, LPARAM lParam)
{
    return PassToPan(g_nViewValid, wParam, lParam);
}

LRESULT CMainFrame::OnViewInvalid(WPARAM wParam, LPARAM lParam)
{
    return PassToPan(g_nViewInvalid, wParam, lParam);
}

LRESULT CMainFrame::OnShapeChanged(WPARAM wParam, LPARAM lParam)
{
    return PassToPan(g_nShapeChanged, wParam, lParam);
}

LRESULT CMainFrame::OnViewUpdate(WPARAM wParam, LPARAM lParam)
{
    return PassToPan(g_nViewUpdate, wParam, lParam);
}

// --- The toolbox's commands ---------------------------------------------------------------------------

void CMainFrame::OnToolBoxNewPage()
{
    GetToolBox().OnNewPage();
}

void CMainFrame::OnToolBoxSavePage()
{
    GetToolBox().OnSavePage();
}

void CMainFrame::OnToolBoxRemovePage()
{
    GetToolBox().OnClosePage();
}

void CMainFrame::OnToolBoxOpenPage()
{
    GetToolBox().OnOpenPage();
}

namespace
{
int ViewStyleOf(UINT nID)
{
    // Maps a view style command to the toolbox style; ID_TOOLBOX_STYLE_ICONS_NAMES and any other
    // id in the range map to icons with names.
    switch (nID)
    {
    case ID_TOOLBOX_STYLE_ICONS_DETAILS:
        return FO_TOOLBOX_ICONS_DETAILS;
    case ID_TOOLBOX_STYLE_NAMES:
        return FO_TOOLBOX_NAMES;
    default:
        return FO_TOOLBOX_ICONS_NAMES;
    }
}
} // namespace

void CMainFrame::OnToolBoxViewStyle(UINT nID)
{
    GetToolBox().SetViewStyle(ViewStyleOf(nID));
}

void CMainFrame::OnUpdateToolBoxViewStyle(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetToolBox().GetViewStyle() == ViewStyleOf(pCmdUI->m_nID));
}

// --- Recent projects, dropped files, closing ----------------------------------------------------------

void CMainFrame::OnUpdateRecentProject(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    // Acts only on the group's first item. It rebuilds the recent-project items in place at that
    // menu position.
    if (!pMenu || pMenu->GetMenuItemID(int(pCmdUI->m_nIndex)) != ID_RECENT_PROJECT_FIRST)
        return;
    const UINT at = pCmdUI->m_nIndex;
    UINT removed = 0;
    // Deletes every recent-project item from that position on, walking back so the positions still
    // to visit stay valid.
    for (int i = int(pMenu->GetMenuItemCount()) - 1; i >= int(at); --i)
    {
        const UINT id = pMenu->GetMenuItemID(i);
        if (id >= ID_RECENT_PROJECT_FIRST && id <= ID_RECENT_PROJECT_LAST)
        {
            pMenu->DeleteMenu(UINT(i), MF_BYPOSITION);
            ++removed;
        }
    }
    IEditorApp* app = GetEditorApp();
    CStringArray* recent = app ? app->GetRecentProjects() : nullptr;
    UINT inserted = 0;
    if (!recent || recent->GetSize() == 0)
    {
        // With no list, a greyed "none" item keeps the first id, so the next update finds the
        // group again.
        pMenu->InsertMenu(at, MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_RECENT_PROJECT_FIRST, L"none");
        inserted = 1;
    }
    else
    {
        // At most four entries, numbered &1 to &4 as menu accelerators, with ids from
        // ID_RECENT_PROJECT_FIRST upwards.
        for (INT_PTR i = 0; i < recent->GetSize() && i < 4; ++i)
        {
            // The list keeps paths lower-cased; the menu shows each as it is spelled on disk.
            CString text;
            text.Format(L"&%d, %s", int(i + 1), Win32ResolvePath(recent->GetAt(i).str()).c_str());
            pMenu->InsertMenu(at + UINT(i), MF_BYPOSITION | MF_STRING, ID_RECENT_PROJECT_FIRST + UINT(i),
                              text);
            ++inserted;
        }
    }
    // The update loop goes on after the items just made.
    pCmdUI->m_nIndexMax = pCmdUI->m_nIndexMax - removed + inserted;
    // For example, "none" at index 5 replaced by three projects gives removed 1 and inserted 3, so
    // m_nIndexMax grows by 2. m_nIndex becomes 7, the last new item, which the loop's increment
    // then steps past.
    pCmdUI->m_nIndex = at + inserted - 1;
    // Tells the update loop that this item's state was set here.
    pCmdUI->m_bEnableChanged = TRUE;
}

void CMainFrame::OnRecentProject(UINT nID)
{
    IEditorApp* app = GetEditorApp();
    CStringArray* recent = app ? app->GetRecentProjects() : nullptr;
    // The command's offset from the first id is the list index: the third item,
    // ID_RECENT_PROJECT_FIRST + 2, opens entry 2.
    const INT_PTR n = INT_PTR(nID - ID_RECENT_PROJECT_FIRST);
    if (!recent || n >= recent->GetSize())
        return;
    const CString path = recent->GetAt(n);
    // Only a .dcp path of a project other than the open one is opened. After a successful open,
    // WriteMainDat runs and the project tree is shown again.
    if (Tail4(path) == L".dcp" && app->IsOtherProject(path) && app->OpenProject(path, TRUE))
    {
        app->WriteMainDat();
        RefreshProjectTree();
    }
}

namespace
{
// The design view shown at a point of the desktop, or null.
CPlexdraftView* ScreenViewAt(CDocTemplate* pTemplate, const CPoint& ptScreen)
{
    // Searches every view of every document of the template; the first visible design view whose
    // widget contains the desktop point is returned.
    for (POSITION pos = pTemplate ? pTemplate->GetFirstDocPosition() : nullptr; pos;)
    {
        CDocument* doc = pTemplate->GetNextDoc(pos);
        for (POSITION v = doc->GetFirstViewPosition(); v;)
        {
            auto* view = dynamic_cast<CPlexdraftView*>(doc->GetNextView(v));
            QWidget* w = view ? view->GetWidget() : nullptr;
            if (w && w->isVisible() && w->rect().contains(w->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y))))
                return view;
        }
    }
    return nullptr;
}
} // namespace

// Sorts files by extension, ignoring case. .xdg screens and .uscp scripts open through their
// templates, and a .dcp opens as a project only when it is another project. A .svg is imported
// into the screen under the drop point, or with a null view when there is none. Other files are
// ignored.
void CMainFrame::OpenDroppedFiles(const std::vector<CString>& files, const CPoint* pScreenPoint)
{
    IEditorApp* app = GetEditorApp();
    for (const CString& file : files)
    {
        const CString tail = Tail4(file);
        CString lower = file;
        lower.MakeLower();
        if (tail == L".xdg")
        {
            if (CDocTemplate* t = app ? app->GetScreenTemplate() : nullptr)
                t->OpenDocumentFile(file, TRUE);
        }
        else if (lower.Right(5) == L".uscp")
        {
            if (CDocTemplate* t = app ? app->GetScriptTemplate() : nullptr)
                t->OpenDocumentFile(file, TRUE);
        }
        else if (tail == L".dcp" && app && app->IsOtherProject(file))
        {
            if (app->OpenProject(file, TRUE))
                RefreshProjectTree();
        }
        else if (tail == L".svg")
        {
            CPlexdraftView* view =
                pScreenPoint && app ? ScreenViewAt(app->GetScreenTemplate(), *pScreenPoint) : nullptr;
            CPlexdraftView::ImportSvgIntoScreen(file, view);
        }
    }
}

size_t CMainFrame::OwnClipboardSize()
{
    CWnd* pMain = AfxGetMainWnd();
    const HWND owner = ::GetClipboardOwner();
    if (!pMain || !owner || !::OpenClipboard(pMain->m_hWnd))
        return 0;
    // Adds up the global sizes of the text, bitmap and metafile data. The result is 0 when the
    // clipboard has no owner or cannot be opened.
    size_t size = 0;
    if (HANDLE h = ::GetClipboardData(CF_TEXT))
        size += GlobalSize(h);
    for (UINT format : {8u /* device-independent bitmap */, 14u /* enhanced metafile */})
        if (::IsClipboardFormatAvailable(format))
            if (HANDLE h = ::GetClipboardData(format))
                size += GlobalSize(h);
    ::CloseClipboard();
    return size;
}

void CMainFrame::OnClose()
{
    IEditorApp* app = GetEditorApp();
    // A document that could not be saved keeps the editor open.
    if (app && !app->SaveModifiedDocuments())
        return;
    CWorkSpaceObj* workspace = app ? app->GetWorkSpace() : nullptr;
    // The project question comes only when the workspace has changes and a project is open. No
    // closes without saving the project.
    if (workspace && workspace->IsModified() && app->IsProjectOpen())
    {
        CString question;
        question.LoadString(30060);
        const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONINFORMATION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
        {
            // The project file name is appended straight to the project folder.
            const CString path = app->GetProjectFolder() + app->GetProjectFileName();
            if (!workspace->SaveDocument(path))
            {
                // A project that could not be saved keeps the editor open.
                AfxMessageBox(CString(L"The project could not be saved to ") + path + L".",
                              MB_OK | MB_ICONSTOP);
                return;
            }
            if (CStringArray* recent = app->GetRecentProjects())
            {
                // The saved path moves to the front of the recent list, trimmed and lower-cased
                // like the list's other entries, and any older copies are removed first. Saving a
                // project listed third makes it first.
                CString key = path;
                key.Trim();
                key.MakeLower();
                // Walks back, so each removal leaves the indices still to be checked unchanged.
                for (INT_PTR i = recent->GetSize() - 1; i >= 0; --i)
                    if (recent->GetAt(i) == key)
                        recent->RemoveAt(i);
                recent->InsertAt(0, key);
            }
        }
    }
    // Asked only when the clipboard has an owner and holds more than 10 MiB. Yes keeps it, No
    // empties it, and Cancel keeps the editor open.
    if (::GetClipboardOwner() && OwnClipboardSize() > kLargeClipboard)
    {
        CString question;
        question.LoadString(30061);
        const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO && ::OpenClipboard(m_hWnd))
        {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    }
    // Only after both questions does the base close run, which closes the frame.
    CXVKMDIFrameWnd::OnClose();
}

BOOL CMainFrame::OnQueryEndSession()
{
    // As at the exit, every modified screen and script is saved to its own path without a question;
    // one that cannot be saved does not keep the others from their saves. Each is logged, and so is
    // what the stop's time bound leaves unsaved (StopSaves.h).
    IEditorApp* app = GetEditorApp();
    CWinApp* winApp = AfxGetApp();
    std::vector<CDocument*> docs;
    std::vector<CString> names;
    // Every modified document of every template is collected before any save, so
    // EditorStopSavesBegin gets the full list of names.
    for (POSITION tpos = winApp ? winApp->GetFirstDocTemplatePosition() : nullptr; tpos;)
    {
        CDocTemplate* pTemplate = winApp->GetNextDocTemplate(tpos);
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
            if (CDocument* pDoc = pTemplate->GetNextDoc(pos); pDoc->IsModified())
            {
                docs.push_back(pDoc);
                // An untitled document is named by its title, since it has no path.
                names.push_back(pDoc->GetPathName().IsEmpty() ? pDoc->GetTitle() : pDoc->GetPathName());
            }
    }
    CWorkSpaceObj* workspace = app ? app->GetWorkSpace() : nullptr;
    // The project is never saved here. A modified, open project is only named to the stop report
    // and logged as unsaved after the documents.
    const CString project = workspace && workspace->IsModified() && app->IsProjectOpen()
                                ? app->GetProjectFolder() + app->GetProjectFileName()
                                : CString();
    EditorStopSavesBegin(names, project);
    for (size_t i = 0; i < docs.size(); ++i)
    {
        CDocument* pDoc = docs[i];
        const CString path = pDoc->GetPathName();
        // A document without a path counts as not saved.
        const BOOL saved = !path.IsEmpty() && pDoc->DoSave(path);
        // Each document is reported done whether it was saved or not.
        EditorStopSaveOver(names[i]);
        if (saved)
        {
            // Cleared so the base OnQueryEndSession, which asks about modified documents, finds
            // nothing to ask about for this one.
            pDoc->SetModifiedFlag(FALSE);
            XVKLOG_INFO(L"QYRDraw stopped: saved %s.", path.GetString());
        }
        else
            XVKLOG_ERROR(L"QYRDraw stopped: the changes to %s could not be saved.", names[i].GetString());
    }
    if (!project.IsEmpty())
        XVKLOG_ERROR(L"QYRDraw stopped: the changes to the project %s were not saved.", project.GetString());
    EditorStopProjectSaid();
    return CXVKMDIFrameWnd::OnQueryEndSession();
}

// --- The editor application's services the frame and its bars use ------------------------------------

IEditorApp* GetEditorApp()
{
    // Null when the running application does not implement IEditorApp; callers here test for that.
    return dynamic_cast<IEditorApp*>(AfxGetApp());
}

CString GetEditorScreenFolder()
{
    IEditorApp* app = GetEditorApp();
    if (!app || !app->IsProjectOpen())
        return CString();
    // Screens live in XdgFiles/ under the project folder, which the concatenation expects to end
    // in a separator: C:/P/ gives C:/P/XdgFiles/. With no project open, the result is empty.
    return app->GetProjectFolder() + L"XdgFiles/";
}
