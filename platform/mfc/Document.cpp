/*
 * Runs the document lifecycle. Views join and leave through AddView and RemoveView, and each
 * change either retitles their frames or, with m_bAutoDelete set and no views left, closes the
 * document. Open and save hand AfxLoadArchiveFile and AfxSaveArchiveFile a callback that points
 * the archive at the document and calls Serialize; a failure becomes a message through
 * AfxSaveLoadExceptionText. The close command runs SaveModified first, which may save through
 * DoFileSave and DoSave. OnCloseDocument then destroys the frames, empties the contents and
 * deletes the document when m_bAutoDelete was set. Commands the document does not handle go on to
 * its template.
 */
#include "mfc/Document.h"

#include "mfc/Archive.h"
#include "mfc/DocFile.h"
#include "mfc/WinApp.h"
#include "mfc/DocPrivate.h"
#include "mfc/DocTemplate.h"
#include "mfc/Exceptions.h"
#include "mfc/File.h"
#include "mfc/FileDialog.h"
#include "mfc/ModalHook.h"
#include "mfc/ResourceModule.h"
#include "mfc/View.h"

#include <algorithm>

namespace
{
// Loads the string id from the resource chain. When that fails, it uses an English text for the
// four ids listed and the open-failure text for any other id.
CString PromptText(UINT nID)
{
    CString text;
    if (text.LoadString(nID))
        return text;
    switch (nID)
    {
    case AFX_IDP_FAILED_INVALID_FORMAT:
        return L"Unexpected file format.";
    case AFX_IDP_FAILED_TO_SAVE_DOC:
        return L"Failed to save document.";
    case AFX_IDP_ASK_TO_SAVE:
        return L"Save changes to %1?";
    case AFX_IDP_FAILED_TO_CREATE_DOC:
        return L"Failed to create empty document.";
    default:
        return L"Failed to open document.";
    }
}

// The file name part of a path.
CString FileNameOf(const CString& path)
{
    // Takes the later of the last '/' and the last '\\', so either separator splits. For example,
    // "C:\\a/b.txt" has '/' at index 4 and gives "b.txt". A path with neither separator comes back
    // whole.
    const int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The name a save-as starts with: the title, with the template's extension when it has none.
CString SaveAsName(const CDocument* pDoc, CString& ext)
{
    // The full path wins; the title is used only while the document has no path.
    CString name = pDoc->GetPathName().IsEmpty() ? pDoc->GetTitle() : pDoc->GetPathName();
    if (CDocTemplate* pTemplate = pDoc->GetDocTemplate())
    {
        pTemplate->GetDocString(ext, CDocTemplate::filterExt);
        // The filter may list several extensions separated by ';', and only the first is kept; for
        // example, ".txt;.log" gives ".txt".
        const int semi = ext.Find(L';');
        if (semi >= 0)
            ext = ext.Left(semi);
        // Only the file-name part is checked for a dot, so a dot in a folder name does not count.
        // For example, "notes" becomes "notes.txt" and "notes.md" is left as it is.
        if (!ext.IsEmpty() && FileNameOf(name).Find(L'.') < 0)
            name += ext;
    }
    return name;
}
} // namespace

CString AfxSaveLoadExceptionText(LPCWSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    (void)bSaving;
    if (auto* ae = DYNAMIC_DOWNCAST(CArchiveException, e))
    {
        const int cause = ae->m_cause;
        // These four causes mean the archive data itself is malformed, so they get the
        // invalid-format text. Any other archive cause gets nIDPDefault.
        if (cause == CArchiveException::endOfFile || cause == CArchiveException::badIndex ||
            cause == CArchiveException::badClass || cause == CArchiveException::badSchema)
            return PromptText(AFX_IDP_FAILED_INVALID_FORMAT);
        return PromptText(nIDPDefault);
    }
    if (auto* fe = DYNAMIC_DOWNCAST(CFileException, e))
    {
        // A file exception that names no file is given the path being loaded or saved, so that its
        // own text can name it. This changes the exception object passed in.
        if (fe->m_strFileName.IsEmpty())
            fe->m_strFileName = lpszPathName;
        return fe->ReportError();
    }
    return PromptText(nIDPDefault);
}

void AfxReportSaveLoadException(LPCWSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    AfxMessageBox(AfxSaveLoadExceptionText(lpszPathName, e, bSaving, nIDPDefault), MB_ICONEXCLAMATION);
}

// --- CDocument -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views that outlive their document must not reach it any more.
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    m_viewList.clear();
    // Detaches from the template that made it, after the views have let go of this document.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCWSTR lpszTitle)
{
    // A null title is stored as an empty one, and the frames are retitled either way.
    m_strTitle = lpszTitle ? lpszTitle : L"";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU)
{
    // A null path is stored as empty. The title then becomes the file-name part, and SetTitle
    // retitles the frames.
    m_strPathName = AfxResolvePathCase(lpszPathName ? lpszPathName : L"");
    SetTitle(FileNameOf(m_strPathName));
    // Only a non-empty path goes to the recent-file list, and only when an application object
    // exists.
    if (bAddToMRU && !m_strPathName.IsEmpty())
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

BOOL CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL bModified)
{
    m_bModified = bModified;
}

POSITION CDocument::GetFirstViewPosition() const
{
    return AfxVectorHeadPosition(m_viewList);
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return AfxVectorGetNext(m_viewList, rPosition);
}

void CDocument::AddView(CView* pView)
{
    // Does nothing for a null view or for one already on this document. A view on another document
    // is first removed from there, so it never sits in two documents' lists through this path.
    if (!pView || pView->m_pDocument == this)
        return;
    if (pView->m_pDocument)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    // A view not in the list is ignored. Otherwise OnChangedViewList may close and delete this
    // document when this was its last view and m_bAutoDelete is set, so callers must not touch the
    // document afterwards.
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A view's update may add or remove views: walk a copy and skip those that went.
    const std::vector<CView*> views = m_viewList;
    for (CView* pView : views)
    {
        if (pView != pSender && std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    // Adding a view never gets here with an empty list; only a removal can close the document.
    if (m_bAutoDelete && m_viewList.empty())
    {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    std::vector<CFrameWnd*> frames;
    // Each distinct parent frame is gathered once, so a frame that shows two views of this
    // document is retitled once.
    for (CView* pView : m_viewList)
    {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && std::find(frames.begin(), frames.end(), pFrame) == frames.end())
            frames.push_back(pFrame);
    }
    for (CFrameWnd* pFrame : frames)
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    // The title is left as it was; only the contents, the path and the modified flag are reset.
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCWSTR lpszPathName)
{
    bool bLoading = false;
    CException* error = nullptr;
    const BOOL ok = AfxLoadArchiveFile(
        lpszPathName,
        [&](CArchive& ar)
        {
            // The file is read: only now does the old content go.
            bLoading = true;
            DeleteContents();
            SetModifiedFlag(TRUE); // dirty while half loaded
            ar.m_pDocument = this;
            // A zero-length file skips Serialize, so it opens as an empty document that is not
            // modified.
            if (ar.GetFile()->GetLength() != 0)
                Serialize(ar);
        },
        0, &error);
    if (!ok)
    {
        // Contents are thrown away only when the callback had already replaced them. A file that
        // could not be opened at all leaves the old contents in place.
        if (bLoading)
            DeleteContents();
        ReportSaveLoadException(lpszPathName, error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // On failure this method owns the error: it is reported and then deleted here.
        error->Delete();
        return FALSE;
    }
    // Only a successful load clears the flag that was set while loading.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCWSTR lpszPathName)
{
    CException* error = nullptr;
    if (!AfxSaveArchiveFile(
            lpszPathName,
            [this](CArchive& ar)
            {
                ar.m_pDocument = this;
                Serialize(ar);
            },
            &error))
    {
        ReportSaveLoadException(lpszPathName, error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        error->Delete();
        return FALSE;
    }
    // A failed save leaves the modified flag set, so SaveModified will still ask before the
    // document is closed.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames removes the views; the document must not go with the last of them.
    const BOOL bAutoDelete = m_bAutoDelete;
    // With the flag cleared, removing the last view inside the loop cannot make OnChangedViewList
    // close and delete the document partway through.
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty())
    {
        // The front view is taken on every pass because destroying windows changes the list. The
        // check below makes sure the front changes on each pass.
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame)
        {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        else
        {
            pView->DestroyWindow();
        }
        // A view whose window would not go is let go here, so the loop ends.
        if (!m_viewList.empty() && m_viewList.front() == pView)
            RemoveView(pView);
    }
    // The flag is restored only once no views remain. Then the contents are emptied, and the
    // document may be deleted, so callers must not use it after this returns.
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

void CDocument::ReportSaveLoadException(LPCWSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault)
{
    AfxReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // The prompt names the file-name part of the path, else the title, else the untitled text. For
    // example, the path "/d/notes.txt" asks "Save changes to notes.txt?".
    CString name = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
    if (name.IsEmpty())
        name = PromptText(AFX_IDS_UNTITLED);
    CString prompt;
    const LPCWSTR args[] = {name};
    AfxFormatStrings(prompt, PromptText(AFX_IDP_ASK_TO_SAVE), args, 1);
    // Cancel keeps the document. Yes lets it go only if the save succeeded. No, or any other
    // result, lets it go unsaved.
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE))
    {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    for (CView* pView : m_viewList)
    {
        CFrameWnd* pFrame = pView->GetParentFrame();
        // Only a view in a different frame counts; views with no frame do not spare the prompt.
        if (pFrame && pFrame != pFrameArg)
            return TRUE; // another frame still shows the document
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoSave(LPCWSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : L"";
    // A null or empty name means the user is asked for one, starting from the title or path with
    // the template's extension added.
    if (newName.IsEmpty())
    {
        CString ext;
        newName = SaveAsName(this, ext);
        const DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        CWinApp* app = AfxGetApp();
        // Without an application object the static CWinApp prompt is used. A cancelled dialog
        // returns FALSE and nothing is written.
        if (!(app ? app->DoPromptFileName(newName, 0, flags, FALSE, m_pDocTemplate)
                  : CWinApp::PromptFileName(newName, 0, flags, FALSE, m_pDocTemplate)))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // With bReplace FALSE the file is written as a copy, and the document keeps its old path and
    // title.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    if (m_strPathName.IsEmpty())
        return DoSave(nullptr);
    CFileStatus status;
    // A read-only file on disk goes through Save As instead of failing the write. If the status
    // cannot be read, for example because the file is gone, the save goes to the path anyway.
    if (CFile::GetStatus(m_strPathName, status) && (status.m_attribute & CFile::readOnly))
        return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::OnFileClose()
{
    // Cancel at the prompt, or a failed save after Yes, keeps the document open.
    if (!SaveModified())
        return;
    OnCloseDocument();
}

void CDocument::OnFileSave()
{
    DoFileSave();
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The document's own map is tried first, then the template. The result is FALSE when neither
    // handles the command or there is no template.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- COleDocument ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

BEGIN_MESSAGE_MAP(COleDocument, CDocument)
END_MESSAGE_MAP()

COleDocument::COleDocument() = default;
COleDocument::~COleDocument() = default;
