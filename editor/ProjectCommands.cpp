// The editor application's project commands: new, open, save and close a project, its settings,
// variables and template, the sample project, new and opened files, Run and Build.
#include "editor/ProjectCommands.h"

#include "editor/DocTemplates.h"
#include "editor/NewProjectWizard.h"
#include "editor/ParamManager.h"
#include "editor/ProjectDialogs.h"
#include "editor/ProjectServices.h"
#include "editor/QYRDrawApp.h"
#include "foundation/MyFileDialog.h"
#include "mfc/CmdUI.h"
#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/FrameWnd.h"
#include "mfc/ModalHook.h"
#include "mfc/WaitCursor.h"
#include "model/WorkSpaceObj.h"

#include <QFileDialog>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <vector>

namespace
{
// Trims and lower-cases text so that paths and extensions compare without regard to case or
// surrounding spaces; for example, " Proj.DCP " becomes "proj.dcp".
CString TrimLower(const CString& strText)
{
    CString s = strText;
    s.Trim();
    s.MakeLower();
    return s;
}

// The files chosen in an open-file box with an MFC-style filter ("text|patterns|...||"); empty when
// cancelled.
std::vector<CString> ChooseFiles(CWnd* pParent, const CString& strFilter, BOOL bMultiple)
{
    // The modal hook gets the first chance at the dialog, and when it takes the request, Qt's
    // dialog is never shown. If the hook leaves the answer untouched, it still reads as IDCANCEL
    // and the result is empty.
    AfxModalRequest request;
    request.kind = AfxModalKind::FileDialog;
    request.pParent = pParent;
    request.bOpenFileDialog = TRUE;
    request.strFilter = strFilter;
    int answer = IDCANCEL;
    if (AfxCallModalHook(request, answer))
    {
        if (answer != IDOK)
            return {};
        // A single-choice call returns at most one path, even when the hook supplied several.
        if (!bMultiple && request.paths.size() > 1)
            request.paths.resize(1);
        return request.paths;
    }
    // "Text|*.a;*.b|" pairs become Qt's "Text (*.a *.b);;" list.
    const QStringList parts = QString::fromWCharArray(strFilter.GetString()).split('|');
    // Worked example: "Files (.dcp)|*.dcp||" splits into "Files (.dcp)", "*.dcp", "", "". The pair
    // at 0 gives "Files (.dcp) (*.dcp)", and the pair at 2 has empty text and is skipped, so the
    // trailing "||" adds no filter.
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    std::vector<CString> chosen;
    // A cancelled single choice returns an empty name, which is dropped, so cancelling gives an
    // empty vector in both modes.
    if (bMultiple)
        for (const QString& f :
             QFileDialog::getOpenFileNames(nullptr, QString(), QString(), filters.join(";;")))
            chosen.emplace_back(f.toStdWString().c_str());
    else if (const QString f =
                 QFileDialog::getOpenFileName(nullptr, QString(), QString(), filters.join(";;"));
             !f.isEmpty())
        chosen.emplace_back(f.toStdWString().c_str());
    return chosen;
}
} // namespace

// --- New, open, save, close ----------------------------------------------------------------------------

BOOL CQYRDrawApp::CloseCurrentProject()
{
    // The workspace is saved only when a project file is set and loaded. A failed save returns
    // FALSE with everything still open. Otherwise it returns TRUE, even when no project was open.
    CWorkSpaceObj* ws = GetWorkSpace();
    if (ws && !m_strProjectFile.IsEmpty() && IsProjectLoaded() && !SaveWorkSpace())
        return FALSE;
    CloseAllProjectDocuments();
    ClearProjectPath();
    RefreshProjectView();
    return TRUE;
}

BOOL CQYRDrawApp::SaveWorkSpace()
{
    CWorkSpaceObj* ws = GetWorkSpace();
    if (!ws || !IsProjectLoaded())
        return FALSE;
    // Only a successful save reaches the recent list. The path goes in trimmed and lower-cased, as
    // both arguments.
    const CString path = GetProjectFilePath();
    if (!ws->SaveDocument(path))
        return FALSE;
    MoveRecentToHead(TrimLower(path), TrimLower(path));
    return TRUE;
}

void CQYRDrawApp::OnNewProject()
{
    CNewProjectWizard wizard(GetTemplateFolder(), GetUserFolder(), m_pMainWnd);
    if (!wizard.Run())
        return;
    const CNewProjectValues v = wizard.Values();
    CWorkSpaceObj* ws = GetWorkSpace();
    if (!ws)
        return;
    CString error;
    // A template kind with no template name builds an empty project instead.
    const BOOL fromTemplate = v.nTemplateKind == NEW_PROJECT_TEMPLATE && !v.strTemplate.IsEmpty();
    // A template that cannot be read is told before the open project is closed.
    if (fromTemplate && !CProjectCreator::CheckTemplate(v, GetTemplateFolder(), error))
    {
        AfxMessageBox(error, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The open screens' edits are kept, as opening another project keeps them; what cannot be
    // saved keeps the old project open.
    if (!SaveAllDocuments() || !CloseCurrentProject())
        return;

    BOOL made = FALSE;
    {
        // The wait cursor is scoped to the creation alone, so it is gone before any message box
        // appears.
        CWaitCursor wait;
        made = fromTemplate ? CProjectCreator::CreateFromTemplate(*ws, v, GetTemplateFolder(), error)
                            : CProjectCreator::CreateEmpty(*ws, v, error);
    }
    if (!made)
    {
        // The workspace may hold half of a project that is not there: nothing of it stays.
        CloseAllProjectDocuments();
        RefreshProjectView();
        AfxMessageBox(error.IsEmpty() ? CString(L"Failed to copy the template files?") : error,
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The new project is opened from the folder and file names the creator derives from the same
    // wizard values.
    const CString path = CProjectCreator::ProjectFolder(v) + CProjectCreator::ProjectFile(v);
    CWaitCursor wait;
    // A failed open returns before the last project is written or the caption changes.
    if (!OpenProject(path, FALSE))
        return;
    WriteLastProject();
    // The caption is the project title with the application's name appended.
    if (m_pMainWnd)
        m_pMainWnd->SetWindowText(GetProjectTitle() + L" - Plexdraft");
    RefreshProjectView();
}

void CQYRDrawApp::OnOpenProject()
{
    const std::vector<CString> chosen =
        ChooseFiles(m_pMainWnd, L"Quendrel Project Files (.dcp)|*.dcp||", FALSE);
    if (chosen.empty())
        return;
    const CString& path = chosen.front();
    // The checks run in order and stop at the first that fails. Choosing the project already open,
    // or a file whose extension is not "dcp" in any case (e.g. "A.DCP" passes), is ignored without
    // a message. The last project is written only after a successful open.
    if (IsDifferentProject(path) && TrimLower(GetFileExtension(path)) == L"dcp" && OpenProject(path, TRUE))
        WriteLastProject();
}

void CQYRDrawApp::OnSaveProject()
{
    if (!IsProjectLoaded())
        return;
    // The modified flag is cleared only after the workspace actually saved.
    if (SaveWorkSpace())
        GetWorkSpace()->SetModified(FALSE);
}

void CQYRDrawApp::OnSaveAll()
{
    SaveAll();
}

BOOL CQYRDrawApp::SaveAll()
{
    if (!SaveAllDocuments())
        return FALSE;
    // The workspace keeps its modified flag (saving it clears it): only Save Project does.
    CWorkSpaceObj* ws = GetWorkSpace();
    // The flag is read before saving, so it can be put back afterwards.
    const BOOL modified = ws && ws->IsModified();
    if (IsProjectLoaded() && !SaveWorkSpace())
        return FALSE;
    if (ws)
        ws->SetModified(modified);
    // Last, the screen template saves its modified documents. With no template, this counts as
    // success.
    return !m_pScreenTemplate || m_pScreenTemplate->SaveAllModified();
}

void CQYRDrawApp::OnCloseProject()
{
    // Yes keeps the project open until everything is saved.
    if (IsProjectModified() &&
        AfxMessageBox(L"Save all modified documents?", MB_YESNO | MB_ICONINFORMATION) == IDYES && !SaveAll())
        return;
    // Reached when nothing is modified, when the user answered No, or when SaveAll succeeded.
    CloseAllProjectDocuments();
    ClearProjectPath();
    RefreshProjectView();
}

void CQYRDrawApp::OnUpdateProjectLoaded(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(IsProjectLoaded());
}

void CQYRDrawApp::OnUpdateSaveAll(CCmdUI* pCmdUI)
{
    BOOL documents = FALSE;
    // The loop stops at the first template that holds any document.
    for (POSITION tpos = GetFirstDocTemplatePosition(); tpos && !documents;)
        documents = GetNextDocTemplate(tpos)->GetFirstDocPosition() != nullptr;
    pCmdUI->Enable(documents || IsProjectLoaded());
}

// --- Settings, variables, template, sample ------------------------------------------------------------

void CQYRDrawApp::OnProjectSettings()
{
    CWorkSpaceObj* ws = GetWorkSpace();
    if (!ws)
        return;
    CProjectSetDlg dlg(m_pMainWnd);
    // The dialog is filled from the workspace field by field, and the OK branch below copies the
    // same fields back. A field added to only one of the two lists is either never shown or never
    // stored.
    dlg.m_nCanvasWidth = ws->m_nCanvasWidth;
    dlg.m_nCanvasHeight = ws->m_nCanvasHeight;
    dlg.m_bShowRuler = ws->m_bShowRuler;
    dlg.m_bShowPageShadow = ws->m_bShowPageShadow;
    dlg.m_crBack = ws->m_crBack;
    dlg.m_crPageBack = ws->m_crPageBack;
    dlg.m_strMainScreen = ws->m_strMainScreen;
    dlg.m_bShowTitleBar = ws->m_bShowTitleBar;
    dlg.m_bShowCloseBox = ws->m_bShowCloseBox;
    dlg.m_bShowMinBox = ws->m_bShowMinBox;
    dlg.m_bShowMaxBox = ws->m_bShowMaxBox;
    dlg.m_bShowHelpBox = ws->m_bShowHelpBox;
    dlg.m_bShow3DBorder = ws->m_bShow3DBorder;
    // The caption is the project name, which the player shows as its window's title.
    dlg.m_strCaption = ws->m_strProjectName;
    dlg.m_nWindowWidth = ws->m_nWindowWidth;
    dlg.m_nWindowHeight = ws->m_nWindowHeight;
    dlg.m_bFullScreen = ws->m_bFullScreen;
    dlg.m_bAlwaysOnTop = ws->m_bAlwaysOnTop;
    dlg.m_strProjectFolder = GetProjectFolder();
    if (dlg.DoModal() != IDOK)
        return;
    ws->m_nCanvasWidth = dlg.m_nCanvasWidth;
    ws->m_nCanvasHeight = dlg.m_nCanvasHeight;
    ws->m_bShowRuler = dlg.m_bShowRuler;
    ws->m_bShowPageShadow = dlg.m_bShowPageShadow;
    ws->m_crBack = dlg.m_crBack;
    ws->m_crPageBack = dlg.m_crPageBack;
    ws->m_strMainScreen = dlg.m_strMainScreen;
    ws->m_bShowTitleBar = dlg.m_bShowTitleBar;
    ws->m_bShowCloseBox = dlg.m_bShowCloseBox;
    ws->m_bShowMinBox = dlg.m_bShowMinBox;
    ws->m_bShowMaxBox = dlg.m_bShowMaxBox;
    ws->m_bShowHelpBox = dlg.m_bShowHelpBox;
    ws->m_bShow3DBorder = dlg.m_bShow3DBorder;
    ws->m_strProjectName = dlg.m_strCaption;
    ws->m_nWindowWidth = dlg.m_nWindowWidth;
    ws->m_nWindowHeight = dlg.m_nWindowHeight;
    ws->m_bFullScreen = dlg.m_bFullScreen;
    ws->m_bAlwaysOnTop = dlg.m_bAlwaysOnTop;
    // Only OK changes the workspace and marks it modified; Cancel leaves every field as it was.
    ws->SetModified();
}

void CQYRDrawApp::OnParameterManager()
{
    CWorkSpaceObj* ws = GetWorkSpace();
    if (!ws)
        return;
    CParamManager dlg(ws, m_pMainWnd);
    // The dialog works on the workspace itself; only OK marks it modified.
    if (dlg.DoModal() == IDOK)
        ws->SetModified();
}

void CQYRDrawApp::OnSaveAsTemplate()
{
    const CString folder = GetTemplateFolder();
    // The folder is created only when it does not already exist.
    if (!CProjectFiles::IsDirectory(folder) && !CProjectFiles::CreateFolder(folder))
    {
        // Without it the command would do nothing at all.
        CString message;
        message.Format(L"Failed to create the template folder '%s': no template was saved.",
                       static_cast<LPCWSTR>(folder));
        AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A template copied from files that could not be saved would lack the edits.
    if (!SaveAll())
        return;
    // SaveAll keeps the workspace's modified flag, so Save Project saves it again and clears the
    // flag before the template is copied.
    OnSaveProject();
    CSVSaveAsTemplateDlg dlg(m_pMainWnd);
    dlg.m_strTemplateFolder = folder;
    dlg.m_strProjectFolder = GetProjectFolder();
    dlg.m_strProjectFile = m_strProjectFile;
    dlg.DoModal();
}

void CQYRDrawApp::OnTestSampleProject()
{
    OnCloseProject();
    CString demo = GetDemoFolder();
    // A trailing slash is dropped so the join does not double it: "/x/demo/" becomes
    // "/x/demo/newproject/newproject.dcp".
    if (demo.Right(1) == L"/")
        demo = demo.Left(demo.GetLength() - 1);
    const CString path = demo + L"/newproject/newproject.dcp";
    // This is the same guard as the Open command. A project already open, or a close the user kept
    // from happening, leaves nothing to do.
    if (!IsDifferentProject(path) || TrimLower(GetFileExtension(path)) != L"dcp")
        return;
    CWaitCursor wait;
    if (OpenProject(path, TRUE))
        WriteLastProject();
}

// --- Files ----------------------------------------------------------------------------------------------

void CQYRDrawApp::OnNewScreenFile()
{
    // With no path, the template makes a new, untitled document. Without a template, the command
    // does nothing.
    if (m_pScreenTemplate)
        m_pScreenTemplate->OpenDocumentFile(nullptr, TRUE);
}

void CQYRDrawApp::OnNewScriptFile()
{
    if (m_pScriptTemplate)
        m_pScriptTemplate->OpenDocumentFile(nullptr, TRUE);
}

void CQYRDrawApp::OnOpenFile()
{
    CMyFileDialog dlg(
        TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT,
        L"All Format (.xdg;.dcp;.uscp)|*.xdg;*.dcp;*.uscp|Screen Files(.xdg)|*.xdg|Script Files "
        L"(.uscp)|*.uscp|Project Files(.dcp)|*.dcp|All Files(*.*)|*.*||",
        m_pMainWnd);
    // Multi-select returns every chosen name in this one buffer. The vector lives until after
    // DoModal, and so does the buffer it hands the dialog.
    std::vector<wchar_t> name(2048, L'\0');
    dlg.m_ofn.lpstrFile = name.data();
    dlg.m_ofn.nMaxFile = DWORD(name.size());
    // The folder is held in a local CString so that the pointer given to the dialog stays valid
    // while it runs.
    const CString folder = GetDialogFolder(GetProjectFolder());
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK)
        return;
    // All paths are read from the dialog first, then each is opened in turn.
    std::vector<CString> chosen;
    for (POSITION pos = dlg.GetStartPosition(); pos;)
        chosen.push_back(dlg.GetNextPathName(pos));
    for (const CString& path : chosen)
        OpenDocumentFile(path);
}

// --- Run and Build -------------------------------------------------------------------------------------

namespace
{
// Run and Build save every document and the project first; the workspace, or null. What cannot be
// saved has told the user why, and stops them: the player would show the files as they were before
// the edits, as if those were what the engineer had made.
CWorkSpaceObj* SaveBeforeRunning(CQYRDrawApp& app)
{
    CWorkSpaceObj* ws = app.GetWorkSpace();
    // This returns null when there is no workspace or any document fails to save. The project is
    // written directly, so unlike SaveWorkSpace it neither moves the recent list nor clears the
    // modified flag.
    if (!ws || !app.SaveAllDocuments())
        return nullptr;
    if (app.IsProjectLoaded() && !ws->SaveDocument(app.GetProjectFilePath()))
        return nullptr;
    return ws;
}
} // namespace

void CQYRDrawApp::OnProjectRun()
{
    CWorkSpaceObj* ws = SaveBeforeRunning(*this);
    if (!ws)
        return;
    CString error;
    DWORD pid = 0;
    // The player's process id is kept only when the run started. A failure shows the error and
    // leaves the previous id in place.
    if (!CProjectBuilder::Run(*ws, GetProjectFilePath(), GetProgramFolder(), error, &pid))
    {
        AfxMessageBox(error, MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_dwPlayerPid = pid;
}

void CQYRDrawApp::OnBuildProgress(const CString& strStep, int nDone, int nTotal)
{
    m_wndBuildProgress.SetMessage(strStep);
    // The scale is at least 1 and the count at least 0. For example, a call with (step, 3, 0)
    // shows 3 against a scale of 1.
    m_wndBuildProgress.SetFullScale(UINT(std::max(1, nTotal)));
    m_wndBuildProgress.ResetProgress();
    m_wndBuildProgress.UpdateProgress(UINT(std::max(0, nDone)));
    // The window repaints at once when it exists; before it is created, only its values are set.
    if (m_wndBuildProgress.GetSafeHwnd())
        m_wndBuildProgress.UpdateWindow();
}

void CQYRDrawApp::OnProjectBuild()
{
    CWorkSpaceObj* ws = SaveBeforeRunning(*this);
    if (!ws)
        return;
    // A build needs a main screen, and without one the dialog never opens.
    if (ws->m_strMainScreen.IsEmpty())
    {
        AfxMessageBox(IDS_NO_MAIN_SCREEN, MB_OK);
        return;
    }
    CMBBuildDlg dlg(m_pMainWnd);
    dlg.m_strExeName = m_strBuildProgram;
    dlg.m_strLocation = GetBuildFolder();
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog's values are kept even when empty, and an empty name or folder then stops the
    // build.
    m_strBuildProgram = dlg.m_strExeName;
    m_strBuildFolder = dlg.m_strLocation;
    if (m_strBuildProgram.IsEmpty() || m_strBuildFolder.IsEmpty())
        return;

    CBuildRequest req;
    req.strProjectFolder = GetProjectFolder();
    req.strProjectTitle = GetProjectTitle();
    req.strProgramFolder = GetProgramFolder();
    req.strOutputFolder = m_strBuildFolder;
    req.strProgramName = m_strBuildProgram;
    // The editor's own "main.dat" names the open project, as after every open.
    WriteLastProject();
    CString player, project, error;
    BOOL built = FALSE;
    {
        // The progress window is shown only for the duration of Build, which reports each step
        // through the lambda. It is hidden before any error message appears.
        CWaitCursor wait;
        m_wndBuildProgress.SetTitle(L"Build");
        m_wndBuildProgress.SetBarStyle(1);
        m_wndBuildProgress.Show(m_pMainWnd);
        built = CProjectBuilder::Build(req, player, project, error,
                                       [this](const CString& step, int done, int total)
                                       { OnBuildProgress(step, done, total); });
        m_wndBuildProgress.Hide();
    }
    if (!built)
    {
        AfxMessageBox(error, MB_OK | MB_ICONINFORMATION);
        return;
    }
    QThread::msleep(100);
    // The editor is minimized before the built player starts.
    if (m_pMainWnd)
        m_pMainWnd->ShowWindow(SW_MINIMIZE);
    DWORD pid = 0;
    if (!CProjectBuilder::StartPlayer(player, project, error, &pid))
    {
        AfxMessageBox(error, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // As with Run, the process id is replaced only after the player started.
    m_dwPlayerPid = pid;
}
