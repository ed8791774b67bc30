/*
 * Runs the application and thread objects on top of Qt. The CWinApp constructor records itself in
 * one module state, which AfxGetApp and AfxGetThread read, and the destructor clears it again.
 * AfxWinMain creates a QApplication if none exists yet. AfxWinInit then fills in the exe name,
 * help path, title, profile file and command line, and InitInstance runs; on success, Run pumps Qt
 * events with idle passes until AfxPostQuitMessage sets the shared quit flag. Profile settings go
 * to the registry under Software\key\profile once SetRegistryKey is called, and to an INI file in
 * the user's config folder otherwise. Documents open through the registered templates: the
 * template whose MatchDocType returns the highest confidence wins.
 */
#include "mfc/WinApp.h"
#include "mfc/Terminate.h"

#include "mfc/OleServer.h"

#include "mfc/CommandIcons.h"
#include "mfc/CommandLine.h"
#include "mfc/DocPrivate.h"
#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/FileDialog.h"
#include "mfc/Gdi.h"
#include "mfc/View.h"
#include "mfc/ModalHook.h"
#include "mfc/PrintSetupDlg.h"
#include "mfc/RecentFileList.h"
#include "mfc/ResourceModule.h"
#include "mfc/Wnd.h"
#include "mfc/WndPrivate.h"
#include "win32/Files.h"
#include "win32/Profile.h"
#include "win32/Registry.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>

namespace
{
// The single module state. m_pCurrentWinApp points at the most recently constructed CWinApp that
// is still alive.
AFX_MODULE_STATE g_moduleState;
// Set by AfxPostQuitMessage and polled by Run. It is atomic, so it may be set from a thread other
// than the one running Run.
std::atomic<bool> g_bQuit{false};
// The code given to AfxPostQuitMessage, returned by CWinThread::ExitInstance. AfxWinInit and
// AfxWinTerm reset it to 0.
std::atomic<int> g_nExitCode{0};

// Makes a heap copy with malloc so that Free and std::free can release it. Null input gives null,
// and so does a failed allocation.
LPCWSTR Dup(LPCWSTR s)
{
    if (!s)
        return nullptr;
    const size_t n = std::wcslen(s);
    auto* p = static_cast<wchar_t*>(std::malloc((n + 1) * sizeof(wchar_t)));
    if (p)
        std::wmemcpy(p, s, n + 1);
    return p;
}

// Nulls the reference after freeing it, so a later Free of the same member frees nothing.
void Free(LPCWSTR& s)
{
    std::free(const_cast<wchar_t*>(s));
    s = nullptr;
}

// Picks XDG_CONFIG_HOME when it is set and non-empty, then $HOME/.config, then the current folder.
// With only HOME=/home/u set, the result is /home/u/.config.
CString ConfigFolder()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return CString::FromUtf8(xdg);
    if (const char* home = std::getenv("HOME"); home && *home)
        return CString::FromUtf8(home) + L"/.config";
    return CString(L".");
}

// The profile file's folder may not exist yet on a fresh account.
void EnsureFolderOf(LPCWSTR lpszFile)
{
    if (!lpszFile)
        return;
    // The error_code overload reports a failed creation without throwing; the profile write that
    // follows then fails on its own.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(CString(lpszFile).ToUtf8()).parent_path();
    // A bare file name has an empty parent path, and nothing is created for it.
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
}

// Removes a key with everything under it.
LONG DeleteTree(HKEY hParent, LPCWSTR lpSubKey, int depth = 0)
{
    HKEY hKey = nullptr;
    // If the key cannot be opened, that error is returned as is. Callers treat
    // ERROR_FILE_NOT_FOUND as success.
    LONG rc = RegOpenKeyExW(hParent, lpSubKey, 0, KEY_ALL_ACCESS, &hKey);
    if (rc != ERROR_SUCCESS)
        return rc;
    // At depth 64 the subkeys are no longer walked; only RegDeleteKeyW on the key itself is tried.
    if (depth < 64)
    {
        for (;;)
        {
            wchar_t name[256];
            DWORD cch = 256;
            // Always enumerates index 0, because each deleted subkey moves the rest down. The loop
            // ends when no subkey is left.
            if (RegEnumKeyExW(hKey, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            // A subkey that cannot be deleted ends the loop; otherwise index 0 would return it
            // forever.
            if (DeleteTree(hKey, name, depth + 1) != ERROR_SUCCESS)
                break;
        }
    }
    RegCloseKey(hKey);
    // The returned code is that of deleting the key itself, after its children were tried.
    return RegDeleteKeyW(hParent, lpSubKey);
}
} // namespace

AFX_MODULE_STATE* AfxGetModuleState()
{
    return &g_moduleState;
}
CWinApp* AfxGetApp()
{
    return g_moduleState.m_pCurrentWinApp;
}
// The application object doubles as the thread object, so this is the same pointer as AfxGetApp.
CWinThread* AfxGetThread()
{
    return g_moduleState.m_pCurrentWinApp;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->GetMainWnd() : nullptr;
}

LPCWSTR AfxGetAppName()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->m_pszAppName : nullptr;
}

void PostQuitMessage(int nExitCode)
{
    AfxPostQuitMessage(nExitCode);
}

// The exit code is stored before the flag, so a Run that sees the flag also sees the code.
void AfxPostQuitMessage(int nExitCode)
{
    g_nExitCode = nExitCode;
    g_bQuit = true;
    // Wakes the dispatcher of the application's thread, so a Run blocked waiting for events
    // returns and sees the flag. Without an application only the two values are set.
    if (QCoreApplication* app = QCoreApplication::instance())
    {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(app->thread()))
            d->wakeUp();
    }
}

// --- CWinThread ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance()
{
    return FALSE;
}
// Returns 0 unless a quit was posted with another code since the last reset.
int CWinThread::ExitInstance()
{
    return g_nExitCode;
}
CWnd* CWinThread::GetMainWnd()
{
    return m_pMainWnd;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    CWnd* pMainWnd = GetMainWnd();
    // Pre-translation walks from the main window's handle, or from a null handle when there is no
    // main window.
    return CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : nullptr, pMsg);
}

// Only the first pass after a burst of messages (lCount 0 or less) sends WM_IDLEUPDATECMDUI to the
// visible main window and its descendants. It returns TRUE only for 0, so Run makes two idle calls
// (0 then 1) and then waits.
BOOL CWinThread::OnIdle(LONG lCount)
{
    if (lCount <= 0)
    {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible())
        {
            // The handle is kept because the update handlers may destroy the main window.
            // FromHandlePermanent looks it up again, and the descendants are skipped if it is
            // gone.
            const HWND h = pMainWnd->m_hWnd;
            AfxCallWndProc(pMainWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            if (CWnd* again = CWnd::FromHandlePermanent(h))
                again->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    return lCount == 0;
}

int CWinThread::Run()
{
    // Without a Qt application nothing can be pumped, so the loop ends straight away through
    // ExitInstance.
    if (!AfxEnsureApplication())
        return ExitInstance();
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    while (!g_bQuit)
    {
        // The serial is compared after pumping to tell whether any message was handled in this
        // round.
        const unsigned long before = AfxQtEntry::MessageSerial();
        if (bIdle)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // Objects queued with deleteLater are delivered explicitly, as processEvents called
            // outside a running event loop does not delete them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (g_bQuit)
                break;
            // New messages arrived, so idle work starts over at count 0 once the burst is done.
            if (AfxQtEntry::MessageSerial() != before)
            {
                lIdleCount = 0;
                continue;
            }
            // When OnIdle wants no more passes, the loop switches to blocking waits.
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        else
        {
            // Blocks until an event arrives or AfxPostQuitMessage wakes the dispatcher.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Only a handled message returns to idle mode; a wake-up with no message keeps the
            // loop waiting.
            if (AfxQtEntry::MessageSerial() != before)
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        }
    }
    // The flag is cleared so a later Run does not stop at once.
    g_bQuit = false;
    return ExitInstance();
}

// --- CWinApp ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCWSTR lpszAppName)
{
    m_pszAppName = Dup(lpszAppName);
    // The last constructed application becomes the current one.
    g_moduleState.m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* pTemplate : m_templateList)
    {
        // Only templates marked auto-delete are freed here; the others stay with whoever made
        // them.
        if (pTemplate->m_bAutoDelete)
            delete pTemplate;
    }
    m_templateList.clear();
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    // The module state is cleared only if it still points at this object, not at a newer
    // application.
    if (g_moduleState.m_pCurrentWinApp == this)
    {
        g_moduleState.m_pCurrentWinApp = nullptr;
        g_moduleState.m_lpszCurrentAppName = nullptr;
    }
    Free(m_pszAppName);
    Free(m_pszExeName);
    Free(m_pszHelpFilePath);
    Free(m_pszProfileName);
    Free(m_pszRegistryKey);
    // m_lpCmdLine comes from Dup in AfxWinInit, so it is released with free.
    std::free(m_lpCmdLine);
    m_lpCmdLine = nullptr;
}

void CWinApp::SetStringMember(LPCWSTR& member, LPCWSTR value)
{
    // The copy is made before the old value is freed, so value may be the member's own string.
    LPCWSTR copy = Dup(value);
    Free(member);
    member = copy;
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}
BOOL CWinApp::InitInstance()
{
    return TRUE;
}
int CWinApp::ExitInstance()
{
    // The recent file list is saved before the exit code is returned.
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // Replaces any earlier list. 0 means no list, so the recent-file commands are disabled, and
    // values above 16 are cut to 16.
    m_nMaxMRU = nMaxMRU;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0)
        return;
    m_pRecentFileList = new CRecentFileList(0, L"Recent File List", L"File%d", int(std::min(nMaxMRU, 16u)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    // Written only when documents changed it, so a program that never kept a file writes nothing.
    if (m_pRecentFileList && m_pRecentFileList->IsChanged())
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCWSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    // ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE16 map to indexes 0 to 15, so ID_FILE_MRU_FILE1 + 2
    // opens the third entry. An out-of-range index or empty entry returns FALSE, leaving the
    // command unhandled.
    const int n = int(nID) - ID_FILE_MRU_FILE1;
    if (!m_pRecentFileList || n < 0 || n >= m_pRecentFileList->GetSize())
        return FALSE;
    const CString path = (*m_pRecentFileList)[n];
    if (path.IsEmpty())
        return FALSE;
    // An entry that fails to open is dropped from the list; TRUE still marks the command as
    // handled.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(n);
    return TRUE;
}
int CWinApp::Run()
{
    return CWinThread::Run();
}
BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}
BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    return CWinThread::PreTranslateMessage(pMsg);
}

int CWinApp::DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    CWnd* pParent = GetMainWnd();
    // A hidden main window is not used as the box's parent, and a missing app name gives an empty
    // title.
    if (pParent && !pParent->IsWindowVisible())
        pParent = nullptr;
    return AfxShowMessageBox(pParent, lpszPrompt, m_pszAppName ? m_pszAppName : L"", nType, nIDPrompt);
}

void CWinApp::SetRegistryKey(LPCWSTR lpszRegistryKey)
{
    SetStringMember(m_pszRegistryKey, lpszRegistryKey);
    // From now on the profile name is the app name (or exe name) instead of the INI path, and
    // settings live under HKCU\Software\key\name.
    SetStringMember(m_pszProfileName, m_pszAppName ? m_pszAppName : m_pszExeName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

HKEY CWinApp::GetAppRegistryKey()
{
    // Returns null when the key or profile name is missing or empty. Otherwise it opens or creates
    // the key, and the caller must close it.
    if (!m_pszRegistryKey || !*m_pszRegistryKey || !m_pszProfileName || !*m_pszProfileName)
        return nullptr;
    const CString path = CString(L"Software\\") + m_pszRegistryKey + L"\\" + m_pszProfileName;
    HKEY hKey = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &hKey, &disposition) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

HKEY CWinApp::GetSectionKey(LPCWSTR lpszSection)
{
    if (!lpszSection || !*lpszSection)
        return nullptr;
    // The app key is only needed to reach the section, so it is closed here. The caller closes the
    // returned section key.
    HKEY hApp = GetAppRegistryKey();
    if (!hApp)
        return nullptr;
    HKEY hSection = nullptr;
    DWORD disposition = 0;
    const LONG rc = RegCreateKeyExW(hApp, lpszSection, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                    nullptr, &hSection, &disposition);
    RegCloseKey(hApp);
    return rc == ERROR_SUCCESS ? hSection : nullptr;
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadIcon(LPCWSTR lpszResourceName) const
{
    return ::LoadIconW(AfxFindResourceHandle(lpszResourceName, RT_ICON), lpszResourceName);
}

UINT CWinApp::GetProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nDefault)
{
    if (!lpszSection || !lpszEntry)
        return UINT(nDefault);
    // A registry key, once set, decides the store for every read and write.
    if (m_pszRegistryKey)
    {
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return UINT(nDefault);
        DWORD value = 0;
        DWORD type = 0;
        DWORD size = sizeof(value);
        const LONG rc =
            RegQueryValueExW(hSection, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(hSection);
        // Only a REG_DWORD of exactly four bytes counts; any other value gives the default.
        return (rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value)) ? UINT(value)
                                                                                   : UINT(nDefault);
    }
    // Here m_pszProfileName is the INI path that AfxWinInit set.
    return GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR lpszSection, LPCWSTR lpszEntry, int nValue)
{
    if (!lpszSection || !lpszEntry)
        return FALSE;
    if (m_pszRegistryKey)
    {
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return FALSE;
        // A negative value is stored as its 32-bit pattern, so GetProfileInt returns it as a large
        // UINT.
        const DWORD value = DWORD(nValue);
        const LONG rc = RegSetValueExW(hSection, lpszEntry, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(hSection);
        return rc == ERROR_SUCCESS;
    }
    CString text;
    text.Format(L"%d", nValue);
    // The INI file's folder is created before the first write to it.
    EnsureFolderOf(m_pszProfileName);
    return WritePrivateProfileStringW(lpszSection, lpszEntry, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault)
{
    const CString fallback = lpszDefault ? lpszDefault : L"";
    if (!lpszSection || !lpszEntry)
        return fallback;
    if (m_pszRegistryKey)
    {
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return fallback;
        DWORD type = 0;
        DWORD size = 0;
        CString result = fallback;
        // The first query asks only for the size in bytes. Values of 16 MiB or more, and
        // non-string types, give the default.
        if (RegQueryValueExW(hSection, lpszEntry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ) && size < (1u << 24))
        {
            // One wide character more than the stored size, so a value saved without a terminator
            // still fits. 10 bytes give a buffer of 5 + 1 characters.
            std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
            DWORD got = DWORD(buf.size() * sizeof(wchar_t));
            if (RegQueryValueExW(hSection, lpszEntry, nullptr, &type, reinterpret_cast<LPBYTE>(buf.data()),
                                 &got) == ERROR_SUCCESS)
            {
                buf.resize(std::min<size_t>(got / sizeof(wchar_t), buf.size()));
                // The stored size counts the terminator, so trailing nulls are dropped.
                while (!buf.empty() && buf.back() == L'\0')
                    buf.pop_back();
                result = CString(std::move(buf));
            }
        }
        RegCloseKey(hSection);
        return result;
    }
    std::wstring buf(256, L'\0');
    for (;;)
    {
        const DWORD n = GetPrivateProfileStringW(lpszSection, lpszEntry, fallback, buf.data(),
                                                 DWORD(buf.size()), m_pszProfileName);
        // A return of buffer size minus one means the value may have been cut, so the buffer
        // doubles, up to 1M characters. A 300-character value first returns 255 in 256 characters,
        // then 300 in 512, which is kept.
        if (n + 1 < buf.size() || buf.size() >= (1u << 20))
        {
            buf.resize(std::min<size_t>(n, buf.size()));
            return CString(std::move(buf));
        }
        buf.assign(buf.size() * 2, L'\0');
    }
}

BOOL CWinApp::WriteProfileString(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    if (m_pszRegistryKey)
    {
        // A null entry deletes the whole section with its subkeys; a section that does not exist
        // also counts as success.
        if (!lpszEntry)
        {
            HKEY hApp = GetAppRegistryKey();
            if (!hApp)
                return FALSE;
            const LONG rc = DeleteTree(hApp, lpszSection);
            RegCloseKey(hApp);
            return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
        }
        HKEY hSection = GetSectionKey(lpszSection);
        if (!hSection)
            return FALSE;
        LONG rc;
        if (!lpszValue)
        {
            // A null value deletes the entry, and a missing entry is not an error.
            rc = RegDeleteValueW(hSection, lpszEntry);
            if (rc == ERROR_FILE_NOT_FOUND)
                rc = ERROR_SUCCESS;
        }
        else
        {
            // The byte count includes the terminator.
            const DWORD bytes = DWORD((std::wcslen(lpszValue) + 1) * sizeof(wchar_t));
            rc = RegSetValueExW(hSection, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                bytes);
        }
        RegCloseKey(hSection);
        return rc == ERROR_SUCCESS;
    }
    EnsureFolderOf(m_pszProfileName);
    // For the INI file, null entry and value go through to WritePrivateProfileStringW unchanged.
    return WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    AfxParseCommandLine(rCmdInfo, m_args);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    // TRUE tells the caller to go on starting up. The print and register commands return FALSE, so
    // the program stops after doing them.
    switch (rCmdInfo.m_nShellCommand)
    {
    case CCommandLineInfo::FileNew:
        OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
        // FileNew counts as done only if a main window now exists.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Printing is requested only when the document opened and there is a main window.
        if (OpenDocumentFile(rCmdInfo.m_strFileName) && m_pMainWnd)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        return FALSE;
    case CCommandLineInfo::AppRegister:
    {
        // A registration started by a client (embedded) is silent; a person is told the outcome.
        const BOOL bDone = Register();
        if (!rCmdInfo.m_bRunEmbedded)
            AfxMessageBox(bDone ? L"The program was registered." : L"The program could not be registered.",
                          MB_OK | (bDone ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        return FALSE;
    }
    case CCommandLineInfo::AppUnregister:
    {
        const BOOL bDone = Unregister();
        if (!rCmdInfo.m_bRunEmbedded)
            AfxMessageBox(bDone ? L"The program's registration was removed."
                                : L"The program's registration could not be removed.",
                          MB_OK | (bDone ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
        return FALSE;
    }
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
    default:
        return TRUE;
    }
}

BOOL CWinApp::Register()
{
    return TRUE;
}

BOOL CWinApp::Unregister()
{
    // The automation classes' entries go, then the application's own settings.
    COleObjectFactory::UpdateRegistryAll(FALSE);
    if (!m_pszRegistryKey || !*m_pszRegistryKey || !m_pszProfileName || !*m_pszProfileName)
        return TRUE;
    const CString company = CString(L"Software\\") + m_pszRegistryKey;
    HKEY hCompany = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, company, 0, KEY_ALL_ACCESS, &hCompany) != ERROR_SUCCESS)
        return TRUE;
    const LONG rc = DeleteTree(hCompany, m_pszProfileName);
    RegCloseKey(hCompany);
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Null and duplicate templates are ignored. The order of adding is the order of matching, and
    // OnFileNew uses the first template.
    if (pTemplate &&
        std::find(m_templateList.begin(), m_templateList.end(), pTemplate) == m_templateList.end())
        m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return AfxVectorHeadPosition(m_templateList);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    return AfxVectorGetNext(m_templateList, rPosition);
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR lpszFileName)
{
    // Without templates there is nothing to open documents with (and nothing to report).
    if (!lpszFileName || !*lpszFileName || m_templateList.empty())
        return nullptr;
    CDocTemplate* pBest = nullptr;
    CDocument* pOpen = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    for (CDocTemplate* pTemplate : m_templateList)
    {
        CDocument* pMatch = nullptr;
        const CDocTemplate::Confidence match = pTemplate->MatchDocType(lpszFileName, pMatch);
        // Strictly greater, so on equal confidence the earlier template is kept.
        if (match > best)
        {
            best = match;
            pBest = pTemplate;
            // The document from the best match; it is non-null only when that match found an open
            // document.
            pOpen = pMatch;
        }
        // A document already open cannot be beaten, so the search stops.
        if (match == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (pOpen)
    {
        // Already open: bring its frame forward.
        POSITION pos = pOpen->GetFirstViewPosition();
        if (CView* pView = pOpen->GetNextView(pos))
        {
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->ActivateFrame();
        }
        return pOpen;
    }
    // No template returned more than noAttempt.
    if (!pBest)
    {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return pBest->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* pTemplate : m_templateList)
    {
        // Stops at the first template that refuses, and the later templates are not asked.
        if (!pTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* pTemplate : m_templateList)
        pTemplate->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    AfxModalRequest request;
    request.kind = AfxModalKind::FileDialog;
    request.bOpenFileDialog = TRUE;
    CString path;
    int answer = IDCANCEL;
    // When a modal hook answers, its answer and its first path replace the Qt dialog.
    if (AfxCallModalHook(request, answer))
    {
        if (answer != IDOK || request.paths.empty())
            return;
        path = request.paths.front();
    }
    else
    {
        const QString chosen = QFileDialog::getOpenFileName(nullptr);
        if (chosen.isEmpty())
            return;
        // toStdString gives UTF-8, which FromUtf8 reads back.
        path = CString::FromUtf8(chosen.toStdString());
    }
    OpenDocumentFile(path);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    return PromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

BOOL CWinApp::PromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                             CDocTemplate* pTemplate)
{
    CString filter, ext, name;
    if (pTemplate && pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty())
    {
        // Only the first of several ';'-separated extensions is used. ".txt;.log" named "Text"
        // gives the filter "Text|*.txt|All Files (*.*)|*.*||" and the default extension "txt".
        const int semi = ext.Find(L';');
        if (semi >= 0)
            ext = ext.Left(semi);
        pTemplate->GetDocString(name, CDocTemplate::filterName);
        filter = (name.IsEmpty() ? ext : name) + L"|*" + ext + L"|";
        if (ext.Left(1) == L".")
            ext = ext.Mid(1);
    }
    filter += L"All Files (*.*)|*.*||";
    CString title;
    if (nIDSTitle)
        title.LoadString(nIDSTitle);
    CFileDialog dlg(bOpenFileDialog, ext.IsEmpty() ? nullptr : ext.GetString(), fileName, lFlags, filter,
                    AfxGetMainWnd());
    if (!title.IsEmpty())
        dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return !fileName.IsEmpty();
}

void CWinApp::OnFilePrintSetup()
{
    // The dialog starts from the current setup, which is replaced only on OK.
    CPrintSetupDialog dialog(AfxGetPrinterSetup(), m_pMainWnd);
    if (dialog.DoModal() == IDOK)
        AfxGetPrinterSetup() = dialog.m_setup;
}

void CWinApp::OnClosingMainFrame(CFrameImpl*) {}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // Help goes through the main window when there is one. Otherwise it is shown directly, with
    // HELP_FINDER turned into HH_HELP_FINDER.
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->WinHelp(dwData, nCmd);
    else
        AfxShowHelp(nullptr, m_pszHelpFilePath, nCmd == HELP_FINDER ? HH_HELP_FINDER : nCmd, dwData);
}

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->HtmlHelp(dwData, nCmd);
    else
        AfxShowHelp(nullptr, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::WinHelpInternal(DWORD_PTR dwData, UINT nCmd)
{
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->WinHelpInternal(dwData, nCmd);
    else
        AfxShowHelp(nullptr, m_pszHelpFilePath, nCmd == HELP_FINDER ? HH_HELP_FINDER : nCmd, dwData);
}

void CWinApp::OnAppExit()
{
    // Exits by closing the main window, so its WM_CLOSE handling runs. With no main window this
    // does nothing.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp()
{
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->OnHelp();
    else
        WinHelpInternal(0, HELP_FINDER);
}

void CWinApp::OnHelpIndex()
{
    WinHelpInternal(0, HELP_INDEX);
}
void CWinApp::OnHelpFinder()
{
    WinHelpInternal(0, HELP_FINDER);
}
void CWinApp::OnHelpUsing()
{
    WinHelpInternal(0, HELP_HELPONHELP);
}

// --- CWinAppEx -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)

BEGIN_MESSAGE_MAP(CWinAppEx, CWinApp)
END_MESSAGE_MAP()

CWinAppEx::CWinAppEx(BOOL) {}
CWinAppEx::~CWinAppEx() = default;

BOOL CWinAppEx::InitContextMenuManager()
{
    // The manager is made once; later calls keep the same one. GetContextMenuManager creates it on
    // demand.
    if (!m_pContextMenuManager)
        m_pContextMenuManager = std::make_unique<CContextMenuManager>();
    return TRUE;
}

CContextMenuManager* CWinAppEx::GetContextMenuManager()
{
    InitContextMenuManager();
    return m_pContextMenuManager.get();
}

BOOL CWinAppEx::InitKeyboardManager()
{
    m_bKeyboardManager = TRUE;
    return TRUE;
}

BOOL CWinAppEx::InitTooltipManager()
{
    if (!m_pTooltipManager)
        m_pTooltipManager = std::make_unique<CTooltipManager>();
    return TRUE;
}

CTooltipManager* CWinAppEx::GetTooltipManager()
{
    // Unlike the context menu manager, this stays null until InitTooltipManager is called.
    return m_pTooltipManager.get();
}

BOOL CWinAppEx::LoadState(CFrameImpl*)
{
    // PreLoadState runs only on the first LoadState of the application object.
    if (!m_bStateLoaded)
    {
        m_bStateLoaded = TRUE;
        PreLoadState();
    }
    return TRUE;
}

void CTooltipManager::SetTooltipParams(UINT nTypes, CRuntimeClass* pRTC, CMFCToolTipInfo* pParams)
{
    m_nTypes = nTypes;
    m_pClass = pRTC;
    // Without parameters, the earlier ones are kept.
    if (pParams)
        m_params = *pParams;
}

void CWinAppEx::OnClosingMainFrame(CFrameImpl* pFrameImpl)
{
    CWinApp::OnClosingMainFrame(pFrameImpl);
}

// --- Start and end ---------------------------------------------------------------------------------

BOOL AfxWinInit(int argc, char** argv)
{
    CWinApp* pApp = AfxGetApp();
    // A CWinApp must already have been constructed, and a Qt application must be available.
    if (!pApp || !AfxEnsureApplication())
        return FALSE;
    // The program made the application object itself: its icons look for the desktop's theme now.
    AfxInitIconTheme();
    // The quit state is reset so that Run starts fresh.
    g_bQuit = false;
    g_nExitCode = 0;

    wchar_t path[4096];
    const DWORD n = GetModuleFileNameW(nullptr, path, 4096);
    // A failed or cut path lookup gives the name "program". ".exe" is stripped without regard to
    // case, and only from names longer than four characters. /opt/app/Foo.EXE gives the folder
    // /opt/app/, the name Foo and the help file /opt/app/Foo.CHM.
    CString exePath = (n > 0 && n < 4096) ? CString(path, int(n)) : CString(L"program");
    const int slash = exePath.ReverseFind(L'/');
    const CString folder = slash >= 0 ? exePath.Left(slash + 1) : CString();
    CString exeName = slash >= 0 ? exePath.Mid(slash + 1) : exePath;
    if (exeName.GetLength() > 4 && exeName.Right(4).CompareNoCase(L".exe") == 0)
        exeName = exeName.Left(exeName.GetLength() - 4);

    // Only members the program has not set already are filled in.
    if (!pApp->m_pszExeName)
        pApp->SetStringMember(pApp->m_pszExeName, exeName);
    if (!pApp->m_pszHelpFilePath)
        pApp->SetStringMember(pApp->m_pszHelpFilePath, folder + exeName + L".CHM");
    pApp->m_hInstance = AfxGetInstanceHandle();
    if (!pApp->m_pszAppName)
    {
        CString title;
        if (title.LoadString(AFX_IDS_APP_TITLE) && !title.IsEmpty())
            pApp->SetStringMember(pApp->m_pszAppName, title);
        else
            pApp->SetStringMember(pApp->m_pszAppName, exeName);
    }
    // The INI file is named after the exe inside the config folder, as in <config>/Foo.INI.
    if (!pApp->m_pszProfileName)
        pApp->SetStringMember(pApp->m_pszProfileName, ConfigFolder() + L"/" + exeName + L".INI");
    // The module state shares the app's string instead of copying it. The application's destructor
    // clears it.
    g_moduleState.m_lpszCurrentAppName = pApp->m_pszAppName;

    pApp->m_args.clear();
    CString line;
    // argv[0] is skipped. The arguments are joined with single spaces and no quoting, so "a b" and
    // "c" give "a b c".
    for (int i = 1; i < argc && argv && argv[i]; ++i)
    {
        pApp->m_args.push_back(CString::FromUtf8(argv[i]));
        if (i > 1)
            line += L' ';
        line += pApp->m_args.back();
    }
    std::free(pApp->m_lpCmdLine);
    pApp->m_lpCmdLine = const_cast<LPWSTR>(Dup(line));
    return pApp->InitApplication();
}

void AfxWinTerm()
{
    AfxResetSessionEnd();
    g_bQuit = false;
    g_nExitCode = 0;
}

int AfxWinMain(int argc, char** argv)
{
    std::unique_ptr<QApplication> ownApp;
    // An existing QApplication is reused. One made here does not quit when its last window closes,
    // so only the quit flag ends Run.
    if (!QCoreApplication::instance())
    {
        ownApp = std::make_unique<QApplication>(argc, argv);
        ownApp->setQuitOnLastWindowClosed(false);
    }
    int code = -1;
    if (AfxWinInit(argc, argv))
    {
        CWinApp* pApp = AfxGetApp();
        // The starting-up flag is on only while InitInstance runs.
        AfxSetStartingUp(TRUE);
        const BOOL started = pApp->InitInstance();
        AfxSetStartingUp(FALSE);
        if (!started)
        {
            // After a failed start, the main window is destroyed and ExitInstance still runs.
            if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd)
                pApp->m_pMainWnd->DestroyWindow();
            code = pApp->ExitInstance();
        }
        else
            code = pApp->Run();
    }
    AfxWinTerm();
    // Windows still open go before Qt does.
    for (HWND h : AfxAllWindows())
    {
        QWidget* w = AfxWidgetFromHandle(h);
        if (w && w->isWindow() && !AfxWindowAtOrAbove(w->parentWidget()))
            ::DestroyWindow(h);
    }
    // Pending messages are handled before returning, which destroys any QApplication created here.
    AfxPumpMessages();
    return code;
}
