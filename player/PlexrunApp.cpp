/*
 * Runs the player's application layer: it guards against a second instance, chooses the project
 * and opens it into the workspace, and derives the folders that screens and scripts are read from.
 * LoadProject drives the choice. ReadLastProject tries the command-line argument, then the last
 * line of main.dat beside the program; when that fails, OpenDefaultProject takes the demo project
 * and decides whether it gets recorded. Every project path is built from the project folder, which
 * the setters keep trimmed and lower-cased. A folder that is not a full one makes the derived
 * paths plain relative names.
 */
#include "player/PlexrunApp.h"

#include "figkit/FOGlobalData.h"
#include "figkit/FOPVisualProxy.h"
#include "foundation/ProjectArgument.h"
#include "foundation/StdioFileEx.h"
#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/ModalHook.h"
#include "model/WorkSpaceObj.h"
#include "player/RunVisualProxy.h"
#include "symbols/ProgramStart.h"
#include "win32/Files.h"
#include "win32/Utf.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace
{
constexpr UINT IDR_MAINFRAME = 128;
const wchar_t* const kGuardName = L"Quendrel Plexrun";
const wchar_t* const kLastProjectFile = L"main.dat";

// Works on a copy, so the caller's text is left as it was: "a\b\c" gives "a/b/c".
CString Slashed(const CString& strText)
{
    CString s = strText;
    s.Replace(L'\\', L'/');
    return s;
}

// Whether the name ends in ext (trimmed, lower-cased) and is longer than it.
BOOL HasTypeSuffix(const CString& strName, const wchar_t* ext)
{
    CString s = strName;
    s.Trim();
    s.MakeLower();
    const int n = int(wcslen(ext));
    // The length test uses the untrimmed name, so a bare extension fails: "x.uscp" (6 > 4, ends
    // "uscp") passes, while "uscp" alone does not.
    return strName.GetLength() > n && s.Right(n) == ext;
}
} // namespace

CPlexrunApp* AfxGetPlexrunApp()
{
    // Null when the running application is of another class; callers check for it.
    return dynamic_cast<CPlexrunApp*>(AfxGetXVKApp());
}

CPlexrunApp::CPlexrunApp() : VEzudiZuroDoz(128, 128) {}
CPlexrunApp::~CPlexrunApp() = default;

BOOL CPlexrunApp::InitInstance()
{
    // A failed guard ends start-up before the base class is initialised.
    if (!FOPStartProgram(m_singleInstance, IDR_MAINFRAME, kGuardName, L"QYRView already running!"))
        return FALSE;
    return VEzudiZuroDoz::InitInstance();
}

int CPlexrunApp::ExitInstance()
{
    if (CWorkSpacePtr ws = TakeWorkSpace())
        ws->CloseDocument();
    return VEzudiZuroDoz::ExitInstance();
}

// --- Folders and paths -----------------------------------------------------------------------------

CString CPlexrunApp::GetProgramFolder() const
{
    // The program folder is taken from the help-file path up to its last '/'. For
    // "/opt/q/bin/p.hlp" it is "/opt/q/bin/"; with no '/' the result becomes "/".
    CString path = m_pszHelpFilePath ? Slashed(m_pszHelpFilePath) : CString();
    CString folder = path.Left(path.ReverseFind(L'/') + 1);
    if (folder.IsEmpty() || folder.Right(1) != L"/")
        folder += L"/";
    return folder;
}

CString CPlexrunApp::GetInstallRoot() const
{
    // The program's folder without its trailing '/' and its own name.
    CString folder = GetProgramFolder();
    // For "/opt/q/bin/" this gives "/opt/q/bin", then "/opt/q". A folder of just "/" gives an
    // empty root, because max clamps the -1 of a missing '/' to 0.
    folder = folder.Left(folder.GetLength() - 1);
    return folder.Left(std::max(0, folder.ReverseFind(L'/')));
}

CString CPlexrunApp::GetUserFolder() const
{
    return GetInstallRoot() + L"/User/";
}
CString CPlexrunApp::GetDemoFolder() const
{
    return GetInstallRoot() + L"/Demo/";
}

CString CPlexrunApp::GetProjectFilePath() const
{
    // Without a full project folder only the bare file name is returned.
    return (IsFullFolder(m_strProjectFolder) ? m_strProjectFolder : CString()) + m_strProjectFile;
}

CString CPlexrunApp::GetScreensFolder() const
{
    return (IsFullFolder(m_strProjectFolder) ? m_strProjectFolder : CString()) + L"XdgFiles/";
}

CString CPlexrunApp::GetScriptsFolder() const
{
    return (IsFullFolder(m_strProjectFolder) ? m_strProjectFolder : CString()) + L"ScriptFiles/";
}

CString CPlexrunApp::GetScreenFilePath(const CString& strName) const
{
    return strName.IsEmpty() ? CString() : GetScreensFolder() + strName;
}

// --- Project names ---------------------------------------------------------------------------------

BOOL CPlexrunApp::IsBareProjectName(const CString& strText)
{
    // A '/' at index 0 marks a full path. ".dcp" must come after the first character (> 0) to
    // count as a file name.
    return strText.Find(L'/') < 0 && strText.Find(L".dcp") < 0;
}

BOOL CPlexrunApp::IsProjectFileName(const CString& strText)
{
    return strText.Find(L'/') < 0 && strText.Find(L".dcp") > 0;
}

BOOL CPlexrunApp::IsFullFolder(const CString& strText)
{
    return strText.Find(L'/') == 0 && strText.Find(L".dcp") < 0;
}

BOOL CPlexrunApp::IsFullProjectPath(const CString& strText)
{
    return strText.Find(L'/') == 0 && strText.Find(L".dcp") > 0;
}

void CPlexrunApp::SetProjectFolder(const CString& strFolder)
{
    m_strProjectFolder = strFolder;
    m_strProjectFolder.Trim();
    m_strProjectFolder.MakeLower();
}

void CPlexrunApp::SetProjectFile(const CString& strFile)
{
    m_strProjectFile = strFile;
    m_strProjectFile.Trim();
    m_strProjectFile.MakeLower();
}

BOOL CPlexrunApp::ParseProjectArgument(const CString& strArgument)
{
    CString folder;
    CString file;
    if (!CProjectArgument::Parse(strArgument, GetUserFolder(), folder, file))
        return FALSE;
    SetProjectFolder(folder);
    SetProjectFile(file);
    return TRUE;
}

BOOL CPlexrunApp::ReadLastProject()
{
    // Before the project is chosen, the file field holds the command-line argument, which takes
    // precedence over main.dat.
    if (!m_strProjectFile.IsEmpty())
        return ParseProjectArgument(m_strProjectFile);

    const CString path = GetProgramFolder() + kLastProjectFile;
    CString last;
    CString reason;
    CString msg;
    // Only a found but unusable line and an unreadable file are reported. Any other state returns
    // FALSE silently, so the demo opens.
    switch (CProjectArgument::ReadLastProjectLineState(path, last, TRUE, &reason))
    {
    case CProjectArgument::lastLineFound:
    {
        CString folder;
        CString file;
        if (CProjectArgument::Split(last, GetUserFolder(), folder, file))
        {
            SetProjectFolder(folder);
            SetProjectFile(file);
            return TRUE;
        }
        msg.Format(L"Invalid argument = %s\n\nThe last line of %s names no project. The demo project opens; "
                   L"the file is left as it is.",
                   static_cast<LPCWSTR>(CProjectArgument::Printable(last)), static_cast<LPCWSTR>(path));
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    case CProjectArgument::lastLineUnreadable:
        msg.Format(L"Cannot read %s (%s)!\n\nThe demo project opens; the file is left as it is.",
                   static_cast<LPCWSTR>(path), static_cast<LPCWSTR>(reason));
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    default:
        return FALSE;
    }
}

void CPlexrunApp::OpenDefaultProject()
{
    CString demo = GetDemoFolder();
    // GetDemoFolder ends "/Demo/". Cutting at its last '/' and appending gives, for root "/opt/q",
    // "/opt/q/Demo/demo/demo.dcp", which the parse then lower-cases.
    demo = demo.Left(demo.ReverseFind(L'/'));
    ParseProjectArgument(demo + L"/demo/demo.dcp");
    CString line;
    const CProjectArgument::LastLineState state = CProjectArgument::ReadLastProjectLineState(
        GetProgramFolder() + kLastProjectFile, line, TRUE, nullptr);
    // The demo is recorded only when main.dat is missing or names nothing, so a line the player
    // could not use stays untouched.
    m_bRecordProject = state == CProjectArgument::lastLineMissing || state == CProjectArgument::lastLineNone;
}

void CPlexrunApp::WriteLastProject()
{
    // Only a full folder with a bare file name is written. modeCreate truncates the file, so it
    // holds one line, folder + file.
    if (!IsFullFolder(m_strProjectFolder) || !IsProjectFileName(m_strProjectFile))
        return;
    CStdioFileEx file;
    if (!file.Open(GetProgramFolder() + kLastProjectFile,
                   CFile::modeCreate | CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode))
        return;
    try
    {
        file.WriteString(m_strProjectFolder + m_strProjectFile);
    }
    catch (CException* e)
    {
        // A failed write is dropped, and the file is still closed below.
        e->Delete();
    }
    file.Close();
}

BOOL CPlexrunApp::LoadProject()
{
    // Library set-up and the random seed come before the project choice; the seed changes with
    // each second of start time.
    FOInit(RUNTIME_CLASS(CRunVisualProxy), 0);
    FOEnableXPStyle(TRUE);
    std::srand(unsigned(std::time(nullptr)));
    FO_GLOBAL::InitGUIType(0);

    if (!ReadLastProject())
        OpenDefaultProject();

    // When no full folder and file name came out of either choice, nothing is loaded and start-up
    // still succeeds.
    if (IsFullFolder(m_strProjectFolder) && IsProjectFileName(m_strProjectFile))
    {
        const CString path = GetProjectFilePath();
        // The folder is held lower-cased; a person is shown the spelling on disk.
        const CString shown(Win32ResolvePath(path.str()));
        CString msg;
        if (!FileExists(path))
        {
            msg.Format(L"Project file missing (%s)!", static_cast<LPCWSTR>(shown));
            AfxMessageBox(msg, MB_OK);
            return FALSE;
        }
        CWorkSpaceObj* ws = GetWorkSpace();
        // One box that names the file and why it is no project; nothing is written to it.
        CString reason;
        if (!ws || !ws->LoadDocument(path, &reason))
        {
            msg.Format(L"Cannot open project file (%s)!", static_cast<LPCWSTR>(shown));
            if (!reason.IsEmpty())
                msg += L"\n" + reason;
            AfxMessageBox(msg, MB_OK);
            return FALSE;
        }
        if (m_bRecordProject)
            WriteLastProject();
        // Cleared whether or not it was written, so a later load does not write main.dat again.
        m_bRecordProject = FALSE;
    }
    FOEnableXPStyle(TRUE);
    return TRUE;
}

// --- Scripts and screens ---------------------------------------------------------------------------

CString CPlexrunApp::ReadScriptFile(const CString& strName) const
{
    // The suffix is checked first, so a name of another type never reaches the file system.
    if (strName.IsEmpty() || !HasTypeSuffix(strName, L"uscp"))
        return CString();
    const CString path = GetScriptsFolder() + strName;
    if (!FileExists(path) || GetFileExtension(path) != L"uscp")
        return CString();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return CString();
    std::u16string units;
    try
    {
        const ULONGLONG length = file.GetLength();
        // The length is rounded down to an even byte count, and so is the count actually read. A
        // 7-byte file yields 3 code units.
        std::string bytes(size_t(length / 2 * 2), '\0');
        if (!bytes.empty())
            bytes.resize(file.Read(bytes.data(), UINT(bytes.size())) / 2 * 2);
        units.resize(bytes.size() / 2);
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = char16_t(static_cast<unsigned char>(bytes[2 * i]) |
                                (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    catch (CException* e)
    {
        e->Delete();
        units.clear();
    }
    file.Close();
    return CString(Utf16ToWide(units).c_str());
}

BOOL CPlexrunApp::IsScreenFileValid(const CString& strName) const
{
    // Compares against the screen the application last showed.
    return IsScreenFileValid(strName, m_strCurrentScreen);
}

BOOL CPlexrunApp::IsScreenFileValid(const CString& strName, const CString& strShown) const
{
    if (!HasTypeSuffix(strName, L"xdg"))
        return FALSE;
    const CString path = GetScreensFolder() + strName;
    // The shown screen is refused, so a switch to the screen already showing does nothing.
    return FileExists(path) && GetFileExtension(path).CompareNoCase(L"xdg") == 0 && strName != strShown;
}

BOOL CPlexrunApp::IsMissingScreen(const CString& strName, const CString& strShown) const
{
    // A name that is not ".xdg", or that is the shown screen, never counts as missing, even when
    // the file is absent.
    return HasTypeSuffix(strName, L"xdg") && strName != strShown && !FileExists(GetScreensFolder() + strName);
}

CString CPlexrunApp::GetLinkFilePath(const CString& strTarget) const
{
    CString path = strTarget;
    path.Trim();
    path.Replace(L'\\', L'/');
    if (path.IsEmpty())
        return path;
    // A relative target names a file of the project.
    if (path[0] != L'/')
    {
        if (!IsFullFolder(m_strProjectFolder))
            return CString();
        path = m_strProjectFolder + path;
    }
    return CString(QDir::cleanPath(QString::fromStdWString(path.GetString())).toStdWString().c_str());
}

CDocument* CPlexrunApp::OpenScreenDocument(const CString& strPath)
{
    POSITION pos = GetFirstDocTemplatePosition();
    // Only the first document template is used. Without one, or with an empty path, null is
    // returned.
    CDocTemplate* pTemplate = pos ? GetNextDocTemplate(pos) : nullptr;
    if (!pTemplate || strPath.IsEmpty())
        return nullptr;
    const CString name = GetFileName(strPath);
    for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;)
    {
        CDocument* pDoc = pTemplate->GetNextDoc(docPos);
        // The title is matched case-insensitively against the file name, so an already open screen
        // is reused instead of opened a second time.
        if (pDoc && pDoc->GetTitle().CompareNoCase(name) == 0)
            return pDoc;
    }
    return pTemplate->OpenDocumentFile(strPath);
}

BOOL CPlexrunApp::FileExists(const CString& strPath)
{
    // An empty path is false without a system call.
    return !strPath.IsEmpty() && GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES;
}

CString CPlexrunApp::GetFileName(const CString& strPath)
{
    // With no separator, cut is -1 and the whole text is returned.
    const int cut = std::max(strPath.ReverseFind(L'/'), strPath.ReverseFind(L'\\'));
    return strPath.Mid(cut + 1);
}

CString CPlexrunApp::GetFileExtension(const CString& strPath)
{
    const CString name = GetFileName(strPath);
    const int dot = name.ReverseFind(L'.');
    // "a.b.xdg" gives "xdg", and "name." gives an empty extension.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}
