/*
 * Starts the editor and routes every open request. Start-up registers the stop-signal guard, the
 * ".xdg" file type and the diagram library, builds the screen and script templates and the main
 * frame, then opens what the raw command line names, or else the project recorded in "main.dat".
 * Requests are routed by lower-cased extension: ".dcp" goes to OpenProject, which checks the file
 * and loads it into a probe workspace before LoadProjectFile replaces the open project, while
 * ".xdg" and ".uscp" go to their templates. After a successful project open from the command line
 * or OpenDocumentFile, WriteLastProject records it so the next start finds it again.
 */
#include "editor/QYRDrawApp.h"

#include "com/ComBase.h"
#include "editor/ChildFrames.h"
#include "editor/DocTemplates.h"
#include "editor/DrawMainFrame.h"
#include "editor/FOFileTypeAccess.h"
#include "editor/MainFrame.h"
#include "editor/PlexdraftDoc.h"
#include "editor/PlexdraftView.h"
#include "editor/ProjectCommands.h"
#include "editor/ProjectFrame.h"
#include "editor/SampleDoc.h"
#include "editor/SampleView.h"
#include "editor/StopSaves.h"
#include "figkit/FOGlobalData.h"
#include "figkit/FOPVisualProxy.h"
#include "foundation/ProjectArgument.h"
#include "foundation/StdioFileEx.h"
#include "mfc/CmdUI.h"
#include "mfc/Document.h"
#include "mfc/File.h"
#include "mfc/FrameWnd.h"
#include "mfc/ModalHook.h"
#include "mfc/RecentFileList.h"
#include "mfc/Terminate.h"
#include "mfc/WaitCursor.h"
#include "model/WorkSpaceObj.h"
#include "symbols/AboutDlg.h"
#include "symbols/NewVisualProxy.h"

#include "win32/Files.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace
{
constexpr UINT kMainFrameResource = 128;
// From a stop signal, the longest the saves of what is modified may hold the end of the process.
constexpr UINT kStopSavesBoundMs = 10000;
constexpr UINT IDR_SCREENTYPE = 106;
constexpr UINT IDR_SCRIPTTYPE = 8;
constexpr UINT ID_VIEW_LANGUAGE = 30111;
constexpr UINT kPrintDirect = 57608;
const wchar_t* const kLastProjectFile = L"main.dat";
const wchar_t* const kDocClass = L"XVKDraw.Document";

// Used wherever paths or extensions are compared, because the editor keeps project paths
// lower-cased; for example " DCP" becomes "dcp".
CString TrimLower(const CString& strText)
{
    CString s = strText;
    s.Trim();
    s.MakeLower();
    return s;
}

// The last four characters, lower-cased.
CString Tail4(const CString& strText)
{
    // CString::Right returns the whole string when it is shorter than four characters, so "ab"
    // yields "ab" and matches no extension.
    CString s = strText.Right(4);
    s.MakeLower();
    return s;
}
} // namespace

CQYRDrawApp* AfxGetDrawApp()
{
    // dynamic_cast yields nullptr when the application object is of another class, so callers must
    // check the result.
    return dynamic_cast<CQYRDrawApp*>(AfxGetApp());
}

// The two language entries bind to handlers of ROzazeRir, and several project commands share
// OnUpdateProjectLoaded for their enabled state.
BEGIN_MESSAGE_MAP(CQYRDrawApp, CPlexdraftApp)
ON_COMMAND(ID_APP_ABOUT, &CQYRDrawApp::OnAppAbout)
ON_COMMAND(ID_VIEW_LANGUAGE, &ROzazeRir::OnViewLanguage)
ON_UPDATE_COMMAND_UI(ID_VIEW_LANGUAGE, &ROzazeRir::OnUpdateViewLanguage)
ON_COMMAND(ID_FILE_MRU_FILE1, &CQYRDrawApp::OnRecentFile1)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CQYRDrawApp::OnUpdateRecentFile1)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
// The project commands.
ON_COMMAND(ID_PROJECT_NEW, &CQYRDrawApp::OnNewProject)
ON_COMMAND(ID_PROJECT_OPEN, &CQYRDrawApp::OnOpenProject)
ON_COMMAND(ID_PROJECT_SAVE, &CQYRDrawApp::OnSaveProject)
ON_UPDATE_COMMAND_UI(ID_PROJECT_SAVE, &CQYRDrawApp::OnUpdateProjectLoaded)
ON_COMMAND(ID_PROJECT_CLOSE, &CQYRDrawApp::OnCloseProject)
ON_UPDATE_COMMAND_UI(ID_PROJECT_CLOSE, &CQYRDrawApp::OnUpdateProjectLoaded)
ON_COMMAND(ID_PROJECT_SAVE_ALL, &CQYRDrawApp::OnSaveAll)
ON_UPDATE_COMMAND_UI(ID_PROJECT_SAVE_ALL, &CQYRDrawApp::OnUpdateSaveAll)
ON_COMMAND(ID_PROJECT_SETTINGS, &CQYRDrawApp::OnProjectSettings)
ON_UPDATE_COMMAND_UI(ID_PROJECT_SETTINGS, &CQYRDrawApp::OnUpdateProjectLoaded)
ON_COMMAND(ID_PARAMETER_MANAGER, &CQYRDrawApp::OnParameterManager)
ON_UPDATE_COMMAND_UI(ID_PARAMETER_MANAGER, &CQYRDrawApp::OnUpdateProjectLoaded)
ON_COMMAND(ID_PROJECT_SAVE_TEMPLATE, &CQYRDrawApp::OnSaveAsTemplate)
ON_UPDATE_COMMAND_UI(ID_PROJECT_SAVE_TEMPLATE, &CQYRDrawApp::OnUpdateProjectLoaded)
ON_COMMAND(ID_PROJECT_TEST_SAMPLE, &CQYRDrawApp::OnTestSampleProject)
ON_COMMAND(ID_PROJECT_NEW_SCREEN_FILE, &CQYRDrawApp::OnNewScreenFile)
ON_COMMAND(ID_PROJECT_NEW_SCRIPT_FILE, &CQYRDrawApp::OnNewScriptFile)
ON_COMMAND(ID_PROJECT_OPEN_FILE, &CQYRDrawApp::OnOpenFile)
ON_COMMAND(ID_PROJECT_RUN, &CQYRDrawApp::OnProjectRun)
ON_UPDATE_COMMAND_UI(ID_PROJECT_RUN, &CQYRDrawApp::OnUpdateProjectLoaded)
ON_COMMAND(ID_PROJECT_BUILD, &CQYRDrawApp::OnProjectBuild)
ON_UPDATE_COMMAND_UI(ID_PROJECT_BUILD, &CQYRDrawApp::OnUpdateProjectLoaded)
END_MESSAGE_MAP()

CQYRDrawApp::CQYRDrawApp()
{
    m_strBuildFolder.Empty();
    m_strBuildProgram.Format(L"QYRView%s.exe", L"U");
    m_strProjectFolder.Empty();
}

CQYRDrawApp::~CQYRDrawApp() = default;

CFrameWnd* CQYRDrawApp::CreateMainFrame()
{
    return new CDrawMainFrame;
}

void CQYRDrawApp::SetNoDefaultPorts(BOOL bOn)
{
    // Any nonzero value is stored as 1 before it is passed on, so the stored flag and the proxy's
    // flag stay equal.
    m_bHideDefaultPorts = bOn ? 1 : 0;
    CNewVisualProxy::SetNoDefaultPorts(m_bHideDefaultPorts);
}

CDocTemplate* CQYRDrawApp::GetScreenTemplate()
{
    return m_pScreenTemplate;
}

CDocTemplate* CQYRDrawApp::GetScriptTemplate()
{
    return m_pScriptTemplate;
}

// The order matters. The guard is set before anything can be modified, the registry key before the
// profile is read, and the templates before the frame loads. The frame is shown before the command
// line's file opens into it. Returning FALSE at any step ends start-up.
BOOL CQYRDrawApp::InitInstance()
{
    // A stop signal waits for the saves of what is modified (the frame's end of session), for up to
    // ten seconds; what that leaves unsaved is logged.
    AfxSetTerminateSavesFirst(kStopSavesBoundMs);
    AfxSetTerminateSavesCut(&EditorSayUnsavedAtStop);
    if (!CPlexdraftApp::InitInstance())
        return FALSE;

    // The screen file type, and the program that opens it.
    const CString program = GetProgramFolder() + L"QYRDraw";
    // Both the program and the "%1" placeholder are quoted, so a path with spaces reaches the
    // editor as one argument.
    const CString openCommand = L"\"" + program + L"\" \"%1\"";
    {
        CFOFileTypeAccess fileType;
        fileType.m_strExtension = L"xdg";
        fileType.m_strOpenCommand = openCommand;
        fileType.m_strCommand2 = openCommand;
        fileType.m_strDocClassName = kDocClass;
        // The ",0" suffix selects the program's first icon resource, following the Windows
        // DefaultIcon convention.
        fileType.m_strDefaultIcon = program + L",0";
        fileType.RegisterAll();
    }

    CWaitCursor wait;
    CString appName;
    if (appName.LoadString(kMainFrameResource))
    {
        // The name is released with free and replaced by a wcsdup copy, so later code must keep
        // using the C allocator for it.
        std::free(const_cast<LPWSTR>(m_pszAppName));
        m_pszAppName = wcsdup(appName);
    }
    // A failure ends start-up before any library, template or window is made.
    if (FAILED(OleInitialize(nullptr)))
        return FALSE;

    LoadRecentProjects();

    FO_GLOBAL::InitGUIType(1);
    FOInit(RUNTIME_CLASS(CNewVisualProxy), 1);
    SetNoDefaultPorts(m_bHideDefaultPorts);
    // This turns XP style on while the registry key is still unset; the stored choice replaces it
    // once the profile can be read.
    FOEnableXPStyle(TRUE);

    // From here on, profile reads and writes go under this registry key, which is why the look and
    // the recent list are read after it.
    SetRegistryKey(L"Quendrel");
    LoadStdProfileSettings(4);
    // The look the editor was left in (the main frame keeps it there), XP until one was chosen.
    FOEnableXPStyle(GetProfileInt(kLookSection, kLookEntry, 1) != 0);

    // Both pointers are kept so that files can be opened directly by extension. AddDocTemplate
    // then hands the templates to the application, which deletes them at exit.
    m_pScreenTemplate = new CMultiDocTemplateEx(IDR_SCREENTYPE, RUNTIME_CLASS(CQYRDrawDoc),
                                                RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CQYRDrawView));
    m_pScriptTemplate = new CFOZeroDocTemplate(IDR_SCRIPTTYPE, RUNTIME_CLASS(CSampleDoc),
                                               RUNTIME_CLASS(CCodeChildFrame), RUNTIME_CLASS(CSampleView));
    AddDocTemplate(m_pScreenTemplate);
    AddDocTemplate(m_pScriptTemplate);

    // CreateMainFrame is virtual so that another frame can be supplied. The frame is deleted here
    // on failure because m_pMainWnd does not hold it yet.
    CFrameWnd* pMainFrame = CreateMainFrame();
    if (!pMainFrame || !pMainFrame->LoadFrame(kMainFrameResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
    {
        delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;
    // The same icon serves as both the large and the small icon.
    if (HICON icon = LoadIcon(kMainFrameResource))
    {
        pMainFrame->SetIcon(icon, TRUE);
        pMainFrame->SetIcon(icon, FALSE);
    }

    // ".xdg", ".dcp" and ".uscp" open with the editor.
    CFOFileTypeAccess::AssociateExtensions(kDocClass, {L"xdg", L"dcp", L"uscp"}, openCommand);

    // The frame stays hidden while the command line is parsed and is then shown. A minimized start
    // becomes SW_SHOWNORMAL and anything else SW_SHOW, so the window always appears.
    m_pMainWnd->ShowWindow(SW_HIDE);
    ParseCommandLine(*m_pCmdInfo);
    if (!m_pMainWnd)
        return FALSE;
    m_pMainWnd->ShowWindow(m_nCmdShow == SW_MINIMIZE || m_nCmdShow == SW_SHOWMINIMIZED ? SW_SHOWNORMAL
                                                                                       : SW_SHOW);
    m_pMainWnd->UpdateWindow();

    // The raw command-line text, not the parsed file name, decides what opens below.
    CString text = m_lpCmdLine ? m_lpCmdLine : L"";
    BOOL bPrint = FALSE;
    // DDE becomes "nothing" and print is remembered; every other command except unregister becomes
    // FileNew. Below this point only the raw text and bPrint are used.
    switch (m_pCmdInfo->m_nShellCommand)
    {
    case CCommandLineInfo::FileDDE:
        m_pCmdInfo->m_nShellCommand = CCommandLineInfo::FileNothing;
        break;
    case CCommandLineInfo::FilePrint:
        bPrint = TRUE;
        break;
    case CCommandLineInfo::AppUnregister:
        break;
    default:
        m_pCmdInfo->m_nShellCommand = CCommandLineInfo::FileNew;
        break;
    }
    // With no arguments, the project named in m_strProjectFile or in "main.dat" opens as folder
    // plus file name. An empty or unreadable "main.dat" leaves text empty, so nothing opens.
    if (text.IsEmpty() && ReadLastProject())
        text = GetProjectFolder() + m_strProjectFile;
    OpenCommandLineText(text);

    if (bPrint && m_pMainWnd)
    {
        // SendMessage runs the print synchronously, so it finishes on the opened document before
        // the close is posted.
        m_pMainWnd->SendMessage(WM_COMMAND, kPrintDirect, 0);
        m_pMainWnd->PostMessage(WM_CLOSE, 0, 0);
    }
    return TRUE;
}

void CQYRDrawApp::OpenCommandLineText(CString strText)
{
    // Only one leading and one trailing quote are stripped; for example "\"/w/a b.xdg\"" becomes
    // /w/a b.xdg.
    if (strText.Left(1) == L"\"")
        strText = strText.Mid(1);
    if (strText.Right(1) == L"\"")
        strText = strText.Left(strText.GetLength() - 1);
    if (strText.IsEmpty())
        return;
    // A relative path names a file of the folder the editor was started in; the text is made full
    // before it is lower-cased, so the message about it shows the folder as it is spelled.
    const CString fullPath = FullPathOf(strText);
    strText = fullPath;
    strText.MakeLower();
    // Routing uses the lower-cased tail: ".dcp" and ".xdg" need four characters, ".uscp" five.
    const CString tail = Tail4(strText);
    if (tail == L".dcp")
    {
        // The project is given as typed: its messages show the name so; the editor keeps it lower-cased.
        if (TrimLower(GetFileExtension(strText)) == L"dcp" && OpenProject(fullPath, FALSE))
        {
            // Only a project that actually opened is recorded in "main.dat".
            WriteLastProject();
        }
        else
        {
            // A project named but not opened must not look loaded.
            ClearProjectPath();
            // The project display is refilled so that it shows no project.
            RefreshProjectView();
        }
        return;
    }
    const BOOL bScreen = tail == L".xdg";
    const BOOL bScript = strText.Right(5) == L".uscp";
    // A named screen or script that cannot be read, or a folder named, is said so; another text
    // (a flag such as "/n" among them) goes to OpenDocumentFile, which ignores what it does not know.
    const CString why = bScreen || bScript || IsDirectory(fullPath) ? WhyNotOpenable(fullPath) : CString();
    if (!why.IsEmpty())
        AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
    else if (bScreen)
    {
        // The template receives the lower-cased path; if the template is null, nothing opens and
        // nothing is said.
        if (m_pScreenTemplate)
            m_pScreenTemplate->OpenDocumentFile(strText, TRUE);
    }
    else if (bScript)
    {
        if (m_pScriptTemplate)
            m_pScriptTemplate->OpenDocumentFile(strText, TRUE);
    }
    else
    {
        // This calls the override below, which routes by extension again and opens nothing for an
        // unknown one.
        OpenDocumentFile(strText);
    }
}

// Backslashes become slashes first, and only a leading '/' counts as absolute. Started in /w,
// "sub\\..\\x.xdg" becomes /w/sub/../x.xdg, which cleanPath turns into /w/x.xdg. An empty input
// returns empty.
CString CQYRDrawApp::FullPathOf(const CString& strPath)
{
    QString path = QString::fromStdWString(strPath.GetString()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return CString();
    if (!path.startsWith(QLatin1Char('/')))
        path = QDir::currentPath() + QLatin1Char('/') + path;
    return CString(QDir::cleanPath(path).toStdWString().c_str());
}

// The checks run in order (exists, directory, regular file, readable), so the first failing one
// names the reason, and every message shows the on-disk spelling.
CString CQYRDrawApp::WhyNotOpenable(const CString& strPath)
{
    // As on disk: the editor keeps its paths lower-cased, and the file layer finds them any case.
    const CString onDisk = AfxResolvePathCase(strPath);
    const QFileInfo info(QString::fromStdWString(onDisk.GetString()));
    CString why;
    if (!info.exists())
        why.Format(L"The file \"%s\" does not exist.", onDisk.GetString());
    else if (info.isDir())
        why.Format(L"\"%s\" is a folder, not a file.", onDisk.GetString());
    else if (!info.isFile())
        why.Format(L"\"%s\" is not a regular file.", onDisk.GetString());
    else if (!info.isReadable())
        why.Format(L"The file \"%s\" cannot be read.", onDisk.GetString());
    return why;
}

int CQYRDrawApp::ExitInstance()
{
    // The workspace's parameters and database entries are cleared before the documents close. With
    // no workspace, this whole step is skipped.
    if (CWorkSpaceObj* ws = GetWorkSpace())
    {
        ws->ClearAllParam();
        ws->ClearAllDbp();
        CloseAllDocuments(TRUE);
    }
    return CPlexdraftApp::ExitInstance();
}

CDocument* CQYRDrawApp::OpenDocumentFile(LPCWSTR lpszFileName)
{
    // A null name is taken as empty, which has no extension and opens nothing.
    const CString path = lpszFileName ? lpszFileName : L"";
    const CString ext = TrimLower(GetFileExtension(path));
    if (ext == L"dcp")
    {
        // A ".dcp" that names the open project is ignored, so it is not reloaded; a different one
        // saves the current work first. A project is no document, so nullptr is returned even on
        // success.
        if (IsDifferentProject(path) && OpenProject(path, TRUE))
            WriteLastProject();
        return nullptr;
    }
    if (ext == L"xdg")
        return CPlexdraftApp::OpenDocumentFile(path);
    if (ext == L"uscp")
        return m_pScriptTemplate ? m_pScriptTemplate->OpenDocumentFile(path, TRUE) : nullptr;
    // A drawing is no document of its own: it goes into the active screen.
    if (ext == L"svg")
        CPlexdraftView::ImportSvgIntoScreen(path);
    return nullptr;
}

BOOL CQYRDrawApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate)
{
    // Only a bare name in a save dialog is prefixed. For example, "Screen1" with a loaded project
    // becomes the screens folder plus "/Screen1". A name containing any separator is left as
    // given.
    const BOOL bare = fileName.Find(L'/') < 0 && fileName.Find(L'\\') < 0;
    if (!bOpenFileDialog && bare && IsProjectLoaded())
    {
        // The script folder is used only for the script template; every other template, or none,
        // gets the screens folder.
        CString folder = GetDialogFolder(pTemplate && pTemplate == m_pScriptTemplate ? GetScriptFilesPath()
                                                                                     : GetXdgFilesPath());
        if (folder.Right(1) != L"/")
            folder += L"/";
        fileName = folder + fileName;
    }
    return CPlexdraftApp::DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

CString CQYRDrawApp::GetDialogFolder(const CString& strFolder) const
{
    if (!IsProjectLoaded())
        return AfxResolvePathCase(GetUserFolder());
    return AfxResolvePathCase(IsDirectory(strFolder) ? strFolder : GetProjectFolder());
}

// --- Projects --------------------------------------------------------------------------------------

BOOL CQYRDrawApp::ParseProjectArgument(const CString& strArgument)
{
    // Folder and file are set only when parsing succeeds, so a bad argument leaves the previous
    // project path in place.
    CString folder;
    CString file;
    if (!CProjectArgument::Parse(strArgument, GetUserFolder(), folder, file))
        return FALSE;
    SetProjectFolder(folder);
    SetProjectFileName(file);
    return TRUE;
}

void CQYRDrawApp::CloseAllProjectDocuments()
{
    // Unlike ExitInstance, documents close here even when there is no workspace.
    if (CWorkSpaceObj* ws = GetWorkSpace())
    {
        ws->ClearAllParam();
        ws->ClearAllDbp();
    }
    CloseAllDocuments(FALSE);
}

BOOL CQYRDrawApp::OpenProject(LPCWSTR lpszPath, BOOL bSaveCurrent)
{
    const CString given = lpszPath ? lpszPath : L"";
    const CString strPath = FullPathOf(given);
    // The checks use the absolute path, so messages and the recent-list removal see the name as
    // made absolute.
    CString why = WhyNotOpenable(strPath);
    if (why.IsEmpty())
    {
        // Read aside first: a file that is no project must not close the project that is open.
        CWorkSpaceObj probe;
        CString reason;
        if (!probe.LoadDocument(strPath, &reason))
            why = reason.IsEmpty() ? CString(L"Error with opening this project!")
                                   : L"Error with opening this project!\n" + reason;
    }
    if (!why.IsEmpty())
    {
        // An entry that no longer opens leaves the recent list, whichever way it was spelled there.
        RemoveRecent(TrimLower(given));
        RemoveRecent(TrimLower(strPath));
        AfxMessageBox(why, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // The file is read again, this time into the real workspace.
    return LoadProjectFile(strPath, bSaveCurrent);
}

BOOL CQYRDrawApp::LoadProjectFile(CString strPath, BOOL bSaveCurrent)
{
    CWorkSpaceObj* ws = GetWorkSpace();
    if (!ws)
        return FALSE;
    // What is not saved stays open, and so does its project.
    if (bSaveCurrent && (!SaveAllDocuments() || (IsProjectLoaded() && !SaveWorkSpace())))
        return FALSE;
    // From here there is no way back: a failed OpenDocument below leaves no project open.
    CloseAllProjectDocuments();
    if (!ws->OpenDocument(strPath))
    {
        RemoveRecent(TrimLower(strPath));
        // The old project's path must not stay over an emptied workspace, where the next save
        // would overwrite its file.
        ClearProjectPath();
        RefreshProjectView();
        AfxMessageBox(L"Error with opening this project!", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // On success, the path is set, moved to the head of the recent list, and shown in the frame.
    SetProjectPath(strPath);
    MoveRecentToHead(strPath, TrimLower(strPath));
    RefreshProjectView();
    return TRUE;
}

BOOL CQYRDrawApp::IsDifferentProject(const CString& strPath) const
{
    // Folder and extension-less name are compared, both trimmed and lower-cased. For example,
    // "Demo.DCP" in the open project's folder, with title "demo", gives FALSE.
    const CString folder = TrimLower(GetFolderPart(strPath));
    CString name = GetFileNamePart(strPath);
    const int dot = name.ReverseFind(L'.');
    if (dot >= 0)
        name = name.Left(dot);
    return !(folder == TrimLower(GetProjectFolder()) && TrimLower(name) == TrimLower(GetProjectTitle()));
}

BOOL CQYRDrawApp::IsProjectModified()
{
    // Returns TRUE at the first modified item: the workspace, then any screen, then any script.
    // Null templates are skipped.
    if (CWorkSpaceObj* ws = GetWorkSpace(); ws && ws->IsModified())
        return TRUE;
    for (CDocTemplate* pTemplate :
         {static_cast<CDocTemplate*>(m_pScreenTemplate), static_cast<CDocTemplate*>(m_pScriptTemplate)})
    {
        if (!pTemplate)
            continue;
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
            if (pTemplate->GetNextDoc(pos)->IsModified())
                return TRUE;
    }
    return FALSE;
}

BOOL CQYRDrawApp::SaveAllDocuments()
{
    for (POSITION tpos = GetFirstDocTemplatePosition(); tpos;)
    {
        CDocTemplate* pTemplate = GetNextDocTemplate(tpos);
        // Each template's documents are collected before any is saved, so the save loop does not
        // walk the template's positions while saving.
        std::vector<CDocument*> docs;
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
            docs.push_back(pTemplate->GetNextDoc(pos));
        for (CDocument* pDoc : docs)
        {
            if (!pDoc->IsModified())
                continue;
            // An untitled document passes nullptr, which makes DoSave ask for a name. A cancel or
            // failure returns FALSE and stops the remaining saves.
            if (!pDoc->DoSave(pDoc->GetPathName().IsEmpty() ? nullptr
                                                            : static_cast<LPCWSTR>(pDoc->GetPathName())))
                return FALSE;
            pDoc->SetModifiedFlag(FALSE);
        }
    }
    return TRUE;
}

BOOL CQYRDrawApp::ReadLastProject(BOOL bSharedRead)
{
    if (!m_strProjectFile.IsEmpty())
        return ParseProjectArgument(m_strProjectFile);
    const CString last = ReadLastLine(GetLastProjectFile(), bSharedRead);
    return last.IsEmpty() ? FALSE : ParseProjectArgument(last);
}

CString CQYRDrawApp::ReadLastLine(const CString& strPath, BOOL bSharedRead)
{
    // Read only: an install the user cannot write to still names its last project.
    CString last;
    CProjectArgument::ReadLastProjectLine(strPath, last, bSharedRead);
    return last;
}

CString CQYRDrawApp::GetLastProjectFile() const
{
    return GetProgramFolder() + kLastProjectFile;
}

void CQYRDrawApp::WriteLastProject()
{
    // Nothing is written when no project is loaded, so the previous "main.dat" stays.
    if (!IsProjectLoaded())
        return;
    // A temporary beside it, renamed over it: a failed write leaves the old one whole.
    const CString target = GetLastProjectFile();
    const std::string targetPath = target.ToUtf8();
    // Leftover temporaries beside the target are removed before a new one is made.
    Win32RemoveStaleSaveTemps(targetPath);
    const std::string tempPath = Win32SaveTempPath(targetPath);
    CStdioFileEx file;
    if (!file.Open(CString::FromUtf8(tempPath),
                   CFile::modeCreate | CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode))
        return;
    BOOL written = TRUE;
    try
    {
        // Folder and file name are written as one line with no line end, which ReadLastLine reads
        // back.
        file.WriteString(GetProjectFolder() + m_strProjectFile);
        file.Close();
    }
    catch (CException* e)
    {
        // The exception is deleted and the file aborted, so the temporary is closed before it is
        // removed.
        e->Delete();
        file.Abort();
        written = FALSE;
    }
    // A failed write or rename removes the temporary, leaving the old "main.dat" whole.
    if (!written || std::rename(tempPath.c_str(), targetPath.c_str()) != 0)
        std::remove(tempPath.c_str());
}

void CQYRDrawApp::RefreshProjectView()
{
    // A main frame that is no IProjectFrame is skipped without notice.
    if (auto* frame = dynamic_cast<IProjectFrame*>(m_pMainWnd))
        frame->RefreshProjectView();
}

void CQYRDrawApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

void CQYRDrawApp::OnRecentFile1()
{
    // The newest file opens as the others do.
    OnOpenRecentFile(ID_FILE_MRU_FILE1);
}

void CQYRDrawApp::OnUpdateRecentFile1(CCmdUI* pCmdUI)
{
    // bAny is TRUE only when the list exists and its first entry is non-empty.
    const BOOL bAny =
        m_pRecentFileList && m_pRecentFileList->GetSize() > 0 && !(*m_pRecentFileList)[0].IsEmpty();
    if (pCmdUI->m_pSubMenu)
    {
        // The "&Recent Files" entry of the File menu, by its position there.
        pCmdUI->Enable(bAny);
        return;
    }
    // Every case other than the submenu goes to MFC's handler, which fills in the recent entries.
    CWinApp::OnUpdateRecentFileMenu(pCmdUI);
}
