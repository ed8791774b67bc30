/*
 * Starts programs and opens documents for the Windows-style shell calls. Every launch goes through
 * Start, which either passes the program and arguments to a hook installed with Win32SetStartHook
 * or starts a detached process with QProcess. ShellExecuteW runs absolute executable files
 * directly and hands everything else to the desktop's opener from Win32FindOpener. ShellExecuteExW
 * only starts executables. Success is reported as 33 in the ShellExecute manner, and failure as an
 * SE_ERR code or the last error.
 */
#include "win32/Shell.h"

#include "win32/DesktopOpener.h"
#include "win32/Files.h"
#include "win32/System.h"
#include "win32/Utf.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace
{
// Guards g_startHook. Start copies the hook under this lock and calls it after releasing it.
std::mutex g_hookLock;
Win32StartHookFn g_startHook;

// With a hook, the hook's result decides and *pPid is left untouched. Otherwise a failed QProcess
// start is always reported as ERROR_ACCESS_DENIED.
BOOL Start(const QString& program, const QStringList& args, DWORD* pPid)
{
    Win32StartHookFn hook;
    {
        std::lock_guard<std::mutex> guard(g_hookLock);
        hook = g_startHook;
    }
    if (hook)
    {
        std::vector<std::wstring> list;
        for (const QString& a : args)
            list.push_back(a.toStdWString());
        const BOOL ok = hook(program.toStdWString(), list);
        if (!ok)
            SetLastError(ERROR_FILE_NOT_FOUND);
        return ok;
    }
    qint64 pid = 0;
    if (!QProcess::startDetached(program, args, QString(), &pid))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (pPid)
        *pPid = DWORD(pid);
    return TRUE;
}
} // namespace

// Returns the previous hook so that a caller can put it back.
Win32StartHookFn Win32SetStartHook(Win32StartHookFn hook)
{
    std::lock_guard<std::mutex> guard(g_hookLock);
    Win32StartHookFn old = std::move(g_startHook);
    g_startHook = std::move(hook);
    return old;
}

BOOL Win32StartProcess(const std::wstring& program, const std::vector<std::wstring>& args, DWORD* pPid)
{
    QString path = QString::fromStdWString(program);
    if (path.isEmpty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Only names containing a slash are resolved as paths, and bare program names pass unchanged.
    if (path.contains(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        path = QString::fromStdWString(Win32ResolvePath(program));
    QStringList list;
    for (const std::wstring& a : args)
        list << QString::fromStdWString(a);
    return Start(path, list, pPid);
}

// Quotes toggle grouping and are dropped; backslashes are not escapes. `a "b c" ""` gives "a", "b
// c" and an empty word. An unclosed quote runs to the end.
std::vector<std::wstring> Win32SplitCommandLine(const std::wstring& line)
{
    std::vector<std::wstring> words;
    std::wstring word;
    bool inQuotes = false;
    bool hasWord = false;
    for (wchar_t c : line)
    {
        if (c == L'"')
        {
            inQuotes = !inQuotes;
            hasWord = true;
        }
        else if ((c == L' ' || c == L'\t') && !inQuotes)
        {
            if (hasWord)
                words.push_back(word);
            word.clear();
            hasWord = false;
        }
        else
        {
            word += c;
            hasWord = true;
        }
    }
    if (hasWord)
        words.push_back(word);
    return words;
}

// Only the verb "open", an empty verb or a null verb is accepted. The direct start needs the path
// as given to begin with '/', so relative or Windows-shaped paths go to the opener.
HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR, int)
{
    auto result = [](intptr_t code) { return reinterpret_cast<HINSTANCE>(code); };
    if (!lpFile || !*lpFile)
        return result(SE_ERR_FNF);
    const std::wstring verb = lpOperation ? lpOperation : L"open";
    if (!verb.empty() && verb != L"open")
        return result(SE_ERR_NOASSOC);
    const std::wstring file(lpFile);
    const QFileInfo info(QString::fromStdWString(Win32ResolvePath(file)));
    if (!file.empty() && file[0] == L'/' && info.isFile() && info.isExecutable())
    {
        if (!Win32StartProgram(file, lpParameters ? lpParameters : L""))
            return result(GetLastError() == ERROR_FILE_NOT_FOUND ? SE_ERR_FNF : SE_ERR_ACCESSDENIED);
        return result(33);
    }
    // Addresses and documents: what the desktop opens them with gets the text as one argument, no
    // shell between. Nothing to open them is said as such, not left to fail unseen later.
    std::vector<std::wstring> command = Win32FindOpener(file);
    {
        // A test's start hook stands for the desktop, which has an opener for everything.
        std::lock_guard<std::mutex> guard(g_hookLock);
        if (g_startHook && command.empty())
            command = {L"xdg-open", file};
    }
    if (command.empty())
        return result(SE_ERR_NOASSOC);
    QStringList args;
    for (size_t i = 1; i < command.size(); ++i)
        args << QString::fromStdWString(command[i]);
    // Failing to start the opener is always reported as SE_ERR_NOASSOC.
    if (!Start(QString::fromStdWString(command[0]), args, nullptr))
        return result(SE_ERR_NOASSOC);
    return result(33);
}

// The argument is passed as one word, never split, and an empty argument passes none. A missing
// program gives ERROR_FILE_NOT_FOUND; a folder or a non-executable file gives ERROR_ACCESS_DENIED.
BOOL Win32StartProgram(const std::wstring& program, const std::wstring& argument, DWORD* pPid)
{
    const QString path = QString::fromStdWString(Win32ResolvePath(program));
    const QFileInfo info(path);
    if (program.empty() || !info.exists())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (!info.isFile() || !info.isExecutable())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    QStringList args;
    if (!argument.empty())
        args << QString::fromStdWString(argument);
    return Start(path, args, pPid);
}

// Entries are sorted by the bytes of their UTF-8 names, so "B" comes before "a". An error partway
// through stops the listing but still returns TRUE with what was found. An unreadable size keeps
// nSize's default.
BOOL Win32ListFolder(const std::wstring& folder, std::vector<Win32FolderEntry>& entries)
{
    namespace fs = std::filesystem;
    entries.clear();
    std::error_code ec;
    fs::directory_iterator it(fs::path(Win32NativePath(folder)), ec);
    if (ec)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::vector<std::pair<std::string, Win32FolderEntry>> found;
    for (; it != fs::directory_iterator(); it.increment(ec))
    {
        if (ec)
            break;
        Win32FolderEntry e;
        const std::string name = it->path().filename().string();
        e.name = Utf8ToWide(name);
        std::error_code ec2;
        e.bDirectory = it->is_directory(ec2);
        if (!e.bDirectory)
            e.nSize = ULONGLONG(it->file_size(ec2));
        found.emplace_back(name, std::move(e));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.reserve(found.size());
    for (auto& f : found)
        entries.push_back(std::move(f.second));
    return TRUE;
}

// dwProcessId is set even on failure, and it stays 0 when a start hook ran. hInstApp holds 33, or
// the last error reduced to file-not-found or access-denied.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* pExecInfo)
{
    if (!pExecInfo || !pExecInfo->lpFile)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD pid = 0;
    const BOOL ok =
        Win32StartProgram(pExecInfo->lpFile, pExecInfo->lpParameters ? pExecInfo->lpParameters : L"", &pid);
    pExecInfo->dwProcessId = pid;
    const DWORD err = ok ? 0 : GetLastError();
    pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(
        ok ? 33 : (err == ERROR_FILE_NOT_FOUND ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED)));
    return ok;
}
