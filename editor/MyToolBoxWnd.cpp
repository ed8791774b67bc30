/*
 * Adds page management to the library's multi-page toolbox. Each page maps to a ".trs" file in
 * m_strFolder, and the folder's index (CToolBoxIndex) gains an entry when a page is saved or
 * opened and loses it when the page is closed. Open runs CNewOpenPageDlg and then LoadPageFile,
 * while Save uses either the page window's SaveFile or SaveNewPage. Names typed by the user or
 * read from the index pass IsUsablePageName before they become paths. Page windows are
 * CMyToolBoxPageWnd, whose factory model is the editor's CMyExtDataModel.
 */
#include "editor/MyToolBoxWnd.h"

#include "editor/MainFrame.h"
#include "editor/MyExtDataModel.h"
#include "editor/NewOpenPageDlg.h"
#include "editor/ToolBoxIndex.h"
#include "figkit/FORenameDlg.h"
#include "foundation/PathUtils.h"
#include "mfc/Menu.h"
#include "mfc/ModalHook.h"
#include "mfc/WinApp.h"

IMPLEMENT_DYNCREATE(CMyToolBoxPageWnd, CFOToolBoxPageWnd)
IMPLEMENT_DYNCREATE(CMyToolBoxWnd, CFOMultiToolBoxWnd)

BEGIN_MESSAGE_MAP(CMyToolBoxWnd, CFOMultiToolBoxWnd)
ON_COMMAND(ID_TOOLBOX_NEW_PAGE, &CMyToolBoxWnd::OnNewPage)
ON_COMMAND(ID_TOOLBOX_OPEN_PAGE, &CMyToolBoxWnd::OnOpenPage)
ON_COMMAND(ID_TOOLBOX_SAVE_PAGE, &CMyToolBoxWnd::OnSavePage)
ON_COMMAND(ID_TOOLBOX_CLOSE_PAGE, &CMyToolBoxWnd::OnClosePage)
END_MESSAGE_MAP()

namespace
{
// Returns resource string nID, or the fallback when that resource is missing or empty.
CString LoadText(UINT nID, LPCWSTR lpszFallback)
{
    CString text;
    if (!text.LoadString(nID) || text.IsEmpty())
        text = lpszFallback;
    return text;
}
} // namespace

// The page commands by the short names of their prompts, and the view styles, which the main frame
// answers (its menu does not offer them).
void CMyToolBoxWnd::OnContextMenu(CWnd*, CPoint pos)
{
    // (-1, -1) marks a menu raised from the keyboard; the menu then opens at client point (1, 1),
    // converted to screen coordinates.
    if (pos.x == -1 && pos.y == -1)
    {
        pos = CPoint(1, 1);
        ClientToScreen(&pos);
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const struct
    {
        UINT nID;
        LPCWSTR text;
    } pageCommands[] = {{ID_TOOLBOX_NEW_PAGE, L"&New"},
                        {ID_TOOLBOX_OPEN_PAGE, L"&Open..."},
                        {ID_TOOLBOX_SAVE_PAGE, L"&Save"},
                        {ID_TOOLBOX_CLOSE_PAGE, L"&Close ToolBox Page"}};
    // Page commands come first, then a separator, then the view styles.
    for (const auto& c : pageCommands)
        menu.AppendMenu(MF_STRING, c.nID, c.text);
    menu.AppendMenu(MF_SEPARATOR);
    const struct
    {
        UINT nID;
        int nStyle;
        LPCWSTR text;
    } styles[] = {{ID_TOOLBOX_STYLE_ICONS_NAMES, FO_TOOLBOX_ICONS_NAMES, L"&Icons and Names"},
                  {ID_TOOLBOX_STYLE_ICONS_DETAILS, FO_TOOLBOX_ICONS_DETAILS, L"Icons and &Details"},
                  {ID_TOOLBOX_STYLE_NAMES, FO_TOOLBOX_NAMES, L"&Name"}};
    // A style item is checked when GetViewStyle equals its style constant, so the current style
    // shows as checked.
    for (const auto& st : styles)
        menu.AppendMenu(MF_STRING | (GetViewStyle() == st.nStyle ? MF_CHECKED : MF_UNCHECKED), st.nID,
                        st.text);
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id (0 when dismissed) instead of
    // posting it, so the command can be routed below.
    const UINT chosen =
        UINT(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pos.x, pos.y, this));
    if (chosen == 0)
        return;
    // The four page commands go to this window's own handlers; any other id, meaning a view style,
    // is sent to the main frame.
    CWnd* target = this;
    if (chosen != ID_TOOLBOX_NEW_PAGE && chosen != ID_TOOLBOX_OPEN_PAGE && chosen != ID_TOOLBOX_SAVE_PAGE &&
        chosen != ID_TOOLBOX_CLOSE_PAGE)
        target = AfxGetMainWnd();
    if (target)
        target->SendMessage(WM_COMMAND, chosen, 0);
}

CFODataModel* CMyToolBoxPageWnd::CreateFactoryModel()
{
    return new CMyExtDataModel;
}

BOOL CMyToolBoxPageWnd::SavePageAs()
{
    CFOToolBoxPage* page = GetPage();
    if (!page)
        return FALSE;
    // A page that already has a file is marked modified and saved in place through SaveFile.
    if (!page->GetFilePath().IsEmpty())
    {
        page->SetModifyFlag(TRUE);
        return SaveFile();
    }
    // Without a CMyToolBoxWnd owner there is no folder to name a new file in, so FALSE is
    // returned.
    auto* toolBox = dynamic_cast<CMyToolBoxWnd*>(GetToolBox());
    if (!toolBox)
        return FALSE;
    toolBox->SaveNewPage(this);
    return TRUE;
}

// The folder is taken as given here; only SetToolBoxFolder adds a trailing separator.
CMyToolBoxWnd::CMyToolBoxWnd() : m_strFolder(CToolBoxIndex::GetProgramToolBoxFolder()) {}

CMyToolBoxWnd::~CMyToolBoxWnd() = default;

void CMyToolBoxWnd::SetToolBoxFolder(const CString& strFolder)
{
    m_strFolder = strFolder;
    // An empty folder stays empty. Otherwise a missing trailing separator is added, e.g. "pages"
    // becomes "pages/" while "pages\" stays, so folder plus file name forms a path.
    if (!m_strFolder.IsEmpty() && !CPathUtils::IsSeparator(m_strFolder[m_strFolder.GetLength() - 1]))
        m_strFolder += L'/';
}

CFOToolBoxPageWnd* CMyToolBoxWnd::CreatePageWnd()
{
    return new CMyToolBoxPageWnd;
}

BOOL CMyToolBoxWnd::HasPageExtension(const CString& strName)
{
    // Compares the last four characters without regard to case: "Tools.TRS" passes, and "trs"
    // fails on length.
    return strName.GetLength() >= 4 && strName.Right(4).CompareNoCase(L".trs") == 0;
}

BOOL CMyToolBoxWnd::IsUsablePageName(const CString& strName)
{
    // Rejecting separators and ".." keeps a name inside m_strFolder; since this is a substring
    // test, "a..b" is rejected too.
    if (strName.IsEmpty() || strName.FindOneOf(L"/\\") >= 0 || strName.Find(L"..") >= 0)
        return FALSE;
    // A name that is only the extension names no page.
    return !(HasPageExtension(strName) && strName.GetLength() == 4);
}

CString CMyToolBoxWnd::FileNameOf(const CString& strPath)
{
    // Scans from the end for the last separator, so "dir/sub\page.trs" gives "page.trs" and a path
    // ending in a separator gives an empty string.
    for (int i = strPath.GetLength() - 1; i >= 0; --i)
        if (CPathUtils::IsSeparator(strPath[i]))
            return strPath.Mid(i + 1);
    return strPath;
}

void CMyToolBoxWnd::GetOpenCaptions(std::vector<CString>& captions) const
{
    // Captions are lower-cased and trimmed the same way the open dialog normalises file titles, so
    // its lookup ignores case and surrounding spaces.
    for (int i = GetPageCount() - 1; i >= 0; --i)
    {
        CString caption = GetPage(i)->GetObjectCaption();
        caption.MakeLower();
        caption.Trim();
        captions.push_back(caption);
    }
}

void CMyToolBoxWnd::OnNewPage()
{
    // The new page's caption is the resource text or "New"; it has no file until it is saved.
    AddPage(LoadText(IDS_TOOLBOX_NEW_PAGE, L"New"), TRUE);
}

BOOL CMyToolBoxWnd::RemoveActivePage()
{
    // Refuses when no page is active or it is the only page, so Close never removes the last page.
    if (GetActiveIndex() == -1 || GetPageCount() < 2)
        return FALSE;
    return RemovePage(GetActiveIndex());
}

void CMyToolBoxWnd::OnClosePage()
{
    CFOToolBoxPage* page = GetCurrentPage();
    if (!page)
        return;
    // A page that was never saved has no index entry, so it is only removed.
    if (page->GetFilePath().IsEmpty())
    {
        RemoveActivePage();
        return;
    }
    // The index line names the file the page came from or went to.
    const CString fileName = FileNameOf(page->GetFilePath());
    // The file name is read before removal; the index entry is dropped only when the page really
    // went, and the page file stays on disk.
    if (!RemoveActivePage())
        return;
    CToolBoxIndex::RemoveEntry(m_strFolder, fileName);
}

BOOL CMyToolBoxWnd::AskPageName(CString& strCaption, CString& strFileName, const CString& strInitial) const
{
    CString initial = strInitial;
    // Each pass reopens the dialog with the last trimmed entry, so a rejected name can be edited
    // rather than retyped; only Cancel returns FALSE.
    for (;;)
    {
        CFORenameDlg dlg;
        dlg.m_strName = initial;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        CString name = dlg.m_strName;
        name.Trim();
        initial = name;
        if (!IsUsablePageName(name))
        {
            AfxMessageBox(LoadText(IDS_TOOLBOX_BAD_NAME,
                                   L"A page name may not be empty or contain \"/\", \"\\\" or \"..\"."),
                          MB_OK | MB_ICONINFORMATION);
            continue;
        }
        // A typed extension is kept in the file name and stripped from the caption: "Pumps.TRS"
        // gives caption "Pumps" and file "Pumps.TRS", while "Pumps" gives file "Pumps.trs".
        if (HasPageExtension(name))
        {
            strCaption = name.Left(name.GetLength() - 4);
            strFileName = name;
        }
        else
        {
            strCaption = name;
            strFileName = name + L".trs";
        }
        // A page never replaces another page's file: the name is asked again, saying why.
        if (CPathUtils::Exists(m_strFolder + strFileName))
        {
            AfxMessageBox(LoadText(IDS_TOOLBOX_NAME_USED, L"A toolbox page file of this name already exists; "
                                                          L"please give another name: ") +
                              strFileName,
                          MB_OK | MB_ICONINFORMATION);
            continue;
        }
        return TRUE;
    }
}

BOOL CMyToolBoxWnd::SaveNewPage(CFOToolBoxPageWnd* pPageWnd)
{
    CString caption, fileName;
    // A null window, a window without a page, or a cancelled name dialog returns FALSE with
    // nothing written.
    if (!pPageWnd || !pPageWnd->GetPage() || !AskPageName(caption, fileName))
        return FALSE;
    // The file is written first; the caption and index change only after that succeeds, so a
    // failed write leaves the page's name unchanged.
    if (!pPageWnd->SaveResFile(m_strFolder + fileName))
    {
        AfxMessageBox(LoadText(IDS_TOOLBOX_NOT_WRITTEN, L"The toolbox page could not be written: ") +
                          m_strFolder + fileName,
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    pPageWnd->GetPage()->SetObjectCaption(caption);
    // The caption button shows the new name even when nothing moved.
    RecalcLayout();
    Invalidate();
    CToolBoxIndex::AppendEntry(m_strFolder, fileName, FALSE);
    return TRUE;
}

void CMyToolBoxWnd::OnSavePage()
{
    CFOToolBoxPage* page = GetCurrentPage();
    CFOToolBoxPageWnd* pageWnd = GetToolBoxWnd();
    if (!page || !pageWnd)
        return;
    // With a file the page is saved in place and a failure is only reported; without one,
    // SaveNewPage asks for a name.
    if (!page->GetFilePath().IsEmpty())
    {
        page->SetModifyFlag(TRUE);
        if (!pageWnd->SaveFile())
            AfxMessageBox(LoadText(IDS_TOOLBOX_NOT_WRITTEN, L"The toolbox page could not be written: ") +
                              page->GetFilePath(),
                          MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SaveNewPage(pageWnd);
}

BOOL CMyToolBoxWnd::LoadPageFile(const CString& strFileName)
{
    // A page is added and made current before loading, so GetToolBoxWnd and GetCurrentPage refer
    // to it; on failure it remains for the caller to remove.
    AddPage(LoadText(IDS_TOOLBOX_NEW_PAGE, L"New"), TRUE);
    CFOToolBoxPageWnd* pageWnd = GetToolBoxWnd();
    const BOOL loaded = pageWnd && pageWnd->LoadResFile(m_strFolder + strFileName);
    if (CFOToolBoxPage* page = GetCurrentPage())
        page->SetObjectCaption(HasPageExtension(strFileName) ? strFileName.Left(strFileName.GetLength() - 4)
                                                             : strFileName);
    // Invalidate runs only when RecalcLayout reports a change and the window exists.
    if (RecalcLayout() && GetSafeHwnd())
        Invalidate();
    return loaded;
}

void CMyToolBoxWnd::OnOpenPage()
{
    CNewOpenPageDlg dlg(this);
    // The open captions let the dialog leave out files that are already open.
    GetOpenCaptions(dlg.m_arOpenCaptions);
    if (dlg.DoModal() != IDOK || dlg.m_strChosen.IsEmpty())
        return;
    // The dialog returns a title without extension, so ".trs" is appended here.
    const CString fileName = dlg.m_strChosen + L".trs";
    if (!LoadPageFile(fileName))
    {
        // A damaged file opens nothing and stays out of the index.
        RemovePage(GetActiveIndex());
        if (RecalcLayout() && GetSafeHwnd())
            Invalidate();
        AfxMessageBox(LoadText(IDS_TOOLBOX_NOT_READ, L"The toolbox page could not be read: ") + m_strFolder +
                          fileName,
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only a page that opened is added to the index.
    CToolBoxIndex::AppendEntry(m_strFolder, fileName, TRUE);
}

int CMyToolBoxWnd::OpenIndexedPages()
{
    int opened = 0;
    // Entries are handled in index order, and each successful load leaves its page active until
    // the next one.
    for (const CToolBoxIndex::Entry& entry : CToolBoxIndex::ReadEntries(m_strFolder))
    {
        // Names from the file are held to the same rule as typed ones: nothing outside the folder.
        if (!IsUsablePageName(entry.strFileName))
            continue;
        if (LoadPageFile(entry.strFileName))
            ++opened;
        else
            RemovePage(GetActiveIndex());
    }
    // With no page left, a New page is added; otherwise the first page is made active.
    if (GetPageCount() == 0)
        OnNewPage();
    else
        SetActivePage(0);
    return opened;
}
