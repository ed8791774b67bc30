/*
 * Carries out Windows-style file, path and folder calls with POSIX calls and std::filesystem,
 * reporting failure through SetLastError with errno translated by Win32ErrorFromErrno. Incoming
 * paths pass through Win32ResolvePath, which turns backslashes into slashes and, when the path
 * does not exist as given, matches each missing component against its folder without regard to
 * case. Strings go back to caller buffers by StoreString's rule: length on success, needed size on
 * shortfall. Special folders map to XDG variables and the home folder, and id lists are single
 * malloc'd blocks holding a path. The last part names per-process temporaries of whole-file saves
 * and removes those whose process has ended.
 */
#include "win32/Files.h"

#include "win32/System.h"
#include "win32/Utf.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Uses lstat, so a dangling symbolic link counts as existing and is kept as given.
bool Exists(const std::string& p)
{
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// Both names are compared as UTF-8 text, so letters beyond ASCII also match across case.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

// The entry of dir whose name matches name without regard to case (the first in name order). The
// least match is kept as the entries are read, with no list of them to sort.
bool FindNoCase(const std::string& dir, const std::string& name, std::string& found)
{
    // An empty dir means the current folder. The least match by byte order wins: for name "readme"
    // with entries README and Readme, README is found.
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool any = false;
    while (dirent* e = readdir(d))
    {
        if (!SameNoCase(e->d_name, name))
            continue;
        if (!any || found > e->d_name)
            found = e->d_name;
        any = true;
    }
    closedir(d);
    return any;
}

std::wstring Slashes(std::wstring s)
{
    std::replace(s.begin(), s.end(), L'\\', L'/');
    return s;
}

// Stores text into a caller's buffer: the length without terminator when it fits, else the size
// needed with it.
DWORD StoreString(const std::wstring& text, LPWSTR buf, DWORD size)
{
    // Text "abc" with size 4 is copied with its terminator and gives 3; with size 3 or a null
    // buffer it gives 4 and the buffer is untouched.
    if (!buf || size <= text.size())
        return DWORD(text.size() + 1);
    std::wmemcpy(buf, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

BOOL Fail(DWORD err)
{
    SetLastError(err);
    return FALSE;
}

BOOL FailErrno()
{
    return Fail(Win32ErrorFromErrno(errno));
}

std::wstring EnvOr(const char* var, const std::wstring& fallback)
{
    // Only an absolute value is taken; an unset, empty or relative variable gives the fallback.
    const char* v = std::getenv(var);
    if (v && v[0] == '/')
        return Utf8ToWide(v);
    return fallback;
}

std::wstring Home()
{
    // Falls back to /tmp when HOME is unset or empty.
    const char* h = std::getenv("HOME");
    return Utf8ToWide(h && h[0] ? h : "/tmp");
}

// Succeeds when the folder exists afterwards, so a folder that was already there is success.
bool MakeDirsW(const std::wstring& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(WideToUtf8(dir)), ec);
    return std::filesystem::is_directory(std::filesystem::path(WideToUtf8(dir)), ec);
}

bool SpecialFolder(int csidl, std::wstring& out)
{
    // CSIDL_FLAG_CREATE is masked off so a create request maps to the same folder; creating it is
    // up to the caller. Local and common application data both map to the user's XDG data folder.
    switch (csidl & ~CSIDL_FLAG_CREATE)
    {
    case CSIDL_PERSONAL:
        out = Win32GetDocumentsFolder();
        return true;
    case CSIDL_APPDATA:
        out = EnvOr("XDG_CONFIG_HOME", Home() + L"/.config");
        return true;
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA:
        out = EnvOr("XDG_DATA_HOME", Home() + L"/.local/share");
        return true;
    case CSIDL_PROFILE:
        out = Home();
        return true;
    case CSIDL_DESKTOP:
        out = EnvOr("XDG_DESKTOP_DIR", Home() + L"/Desktop");
        return true;
    default:
        return false;
    }
}

// Marks blocks built by SHGetSpecialFolderLocation so that SHGetPathFromIDListW rejects any other
// pointer.
constexpr uint32_t kIdListMagic = 0x51494C31; // "QIL1"

} // namespace

// In its malloc'd block the header is followed by length wide characters of path and a terminator;
// ILFree releases the whole block.
struct ITEMIDLIST
{
    uint32_t magic;
    uint32_t length; // characters of the path that follows the header, without its terminator
};

std::string Win32ResolveNative(std::string native)
{
    std::replace(native.begin(), native.end(), '\\', '/');
    // A path that exists as given, or an empty one, is returned without reading any folder.
    if (native.empty() || Exists(native))
        return native;
    const bool absolute = native[0] == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < native.size())
    {
        size_t end = native.find('/', pos);
        if (end == std::string::npos)
            end = native.size();
        if (end > pos)
            parts.push_back(native.substr(pos, end - pos));
        pos = end + 1;
    }
    auto join = [](const std::string& a, const std::string& b)
    {
        if (a.empty())
            return b;
        return a.back() == '/' ? a + b : a + "/" + b;
    };
    // out collects the result while dir is the folder searched, starting at "." for a relative
    // path so out gets no "./" prefix. For /home/u/DOCS/a.txt where /home/u/docs/a.txt exists,
    // home and u are kept, docs is found in /home/u, then a.txt in /home/u/docs.
    std::string out = absolute ? "/" : "";
    std::string dir = absolute ? "/" : ".";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        std::string use = parts[i];
        // "." and ".." pass through, and a component that exists in its given case is kept, so
        // folders are read only for missing components.
        if (use != "." && use != ".." && !Exists(join(dir, use)))
        {
            std::string found;
            if (!FindNoCase(dir, use, found))
            {
                // Nothing matches: the rest stays as given.
                for (size_t k = i; k < parts.size(); ++k)
                    out = join(out, parts[k]);
                break;
            }
            use = found;
        }
        out = join(out, use);
        dir = join(dir, use);
    }
    // A trailing slash of the input is restored, since splitting dropped the empty last part.
    if (native.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

std::wstring Win32ResolvePath(const std::wstring& path)
{
    // A path that exists after the slash change comes back as given; only a missing one goes
    // through the case search.
    const std::wstring given = Slashes(path);
    const std::string native = WideToUtf8(given);
    if (native.empty() || Exists(native))
        return given;
    return Utf8ToWide(Win32ResolveNative(native));
}

std::string Win32NativePath(const std::wstring& path)
{
    return WideToUtf8(Win32ResolvePath(path));
}

// The address itself becomes the handle once dladdr places it in a loaded object, so
// GetModuleFileNameW can look the object up from it.
HMODULE Win32ModuleFromAddress(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return nullptr;
    return reinterpret_cast<HMODULE>(const_cast<void*>(address));
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    if (!lpFilename || nSize == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    // A null handle means the running executable; readlink writes no terminator, so its returned
    // length sets the string.
    if (!hModule)
    {
        char buf[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
        if (n <= 0)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path.assign(buf, size_t(n));
    }
    else
    {
        Dl_info info{};
        if (!dladdr(hModule, &info) || !info.dli_fname)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        char buf[PATH_MAX];
        // The object's path is made absolute and link-free when realpath succeeds, else used as
        // dladdr gave it.
        path = realpath(info.dli_fname, buf) ? buf : info.dli_fname;
    }
    const std::wstring wide = Utf8ToWide(path);
    // When it does not fit, the name is cut to nSize-1 characters, terminated, and nSize is
    // returned with ERROR_INSUFFICIENT_BUFFER: a 10-character path with nSize 8 leaves 7
    // characters.
    if (wide.size() >= nSize)
    {
        std::wmemcpy(lpFilename, wide.c_str(), nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::wmemcpy(lpFilename, wide.c_str(), wide.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return DWORD(wide.size());
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    // TMPDIR counts only when absolute, and the result always ends in a slash.
    std::wstring dir = EnvOr("TMPDIR", L"/tmp");
    if (dir.empty() || dir.back() != L'/')
        dir += L'/';
    return StoreString(dir, lpBuffer, nBufferLength);
}

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring dir = Win32ResolvePath(lpPathName);
    if (dir.empty())
        dir = L".";
    if (dir.back() != L'/')
        dir += L'/';
    // At most three prefix characters are used and the number becomes four uppercase hex digits:
    // folder /tmp, prefix "abcdef" and number 0x1A2B give /tmp/abc1A2B.tmp.
    const std::wstring prefix = std::wstring(lpPrefixString ? lpPrefixString : L"").substr(0, 3);
    auto build = [&](UINT number)
    {
        wchar_t hex[8];
        swprintf(hex, 8, L"%04X", number & 0xFFFF);
        return dir + prefix + hex + L".tmp";
    };
    // A nonzero number only builds the name; no file is created or checked, and only its low 16
    // bits are used and returned.
    if (uUnique != 0)
    {
        const std::wstring name = build(uUnique);
        if (name.size() >= MAX_PATH)
        {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        std::wmemcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return uUnique & 0xFFFF;
    }
    std::random_device rd;
    // The search starts at a random odd number and walks through all 65536 values with
    // wrap-around, skipping 0, which as a return value means failure.
    UINT number = (rd() & 0xFFFF) | 1;
    for (int tries = 0; tries < 0x10000; ++tries, number = (number + 1) & 0xFFFF)
    {
        if (number == 0)
            continue;
        const std::wstring name = build(number);
        if (name.size() >= MAX_PATH)
        {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        // O_EXCL fails with EEXIST when the name is taken, so testing and claiming the name are
        // one step; the created file is left empty on disk.
        const int fd = open(WideToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            close(fd);
            std::wmemcpy(lpTempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        // Any error other than a taken name ends the search at once, a missing folder as
        // ERROR_PATH_NOT_FOUND.
        if (errno != EEXIST)
        {
            SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    if (!lpFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::string p = Win32NativePath(lpFileName);
    struct stat st;
    // A folder is refused with ERROR_ACCESS_DENIED instead of reaching unlink; with lstat, a link
    // to a folder is removed as a link.
    if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (unlink(p.c_str()) != 0)
        return FailErrno();
    return TRUE;
}

namespace
{

// Without failIfExists the target is overwritten. A failure leaves its error in errno, EIO when
// the library gave none, so callers can use FailErrno.
bool CopyContents(const std::string& from, const std::string& to, bool failIfExists)
{
    std::error_code ec;
    const auto opt = failIfExists ? std::filesystem::copy_options::none
                                  : std::filesystem::copy_options::overwrite_existing;
    if (!std::filesystem::copy_file(from, to, opt, ec))
    {
        errno = ec.value() ? ec.value() : EIO;
        return false;
    }
    return true;
}

} // namespace

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags)
{
    if (!lpExistingFileName || !lpNewFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::string from = Win32NativePath(lpExistingFileName);
    const std::string to = Win32NativePath(lpNewFileName);
    struct stat src;
    if (lstat(from.c_str(), &src) != 0)
        return FailErrno();
    struct stat dst;
    const bool targetExists = lstat(to.c_str(), &dst) == 0;
    // An existing target needs MOVEFILE_REPLACE_EXISTING unless both names lead to the same file,
    // judged by device and inode.
    if (targetExists && !(dwFlags & MOVEFILE_REPLACE_EXISTING) &&
        !(src.st_dev == dst.st_dev && src.st_ino == dst.st_ino))
        return Fail(ERROR_ALREADY_EXISTS);
    // A file is never moved over a folder; that gives ERROR_ACCESS_DENIED.
    if (targetExists && S_ISDIR(dst.st_mode) && !S_ISDIR(src.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (rename(from.c_str(), to.c_str()) == 0)
    {
        if (dwFlags & MOVEFILE_WRITE_THROUGH)
            sync();
        return TRUE;
    }
    // Across file systems (EXDEV) a file is copied and the source then unlinked when copying is
    // allowed; folders are never copied, and a failed unlink of the source is not reported.
    if (errno == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(src.st_mode))
    {
        if (!CopyContents(from, to, false))
            return FailErrno();
        unlink(from.c_str());
        return TRUE;
    }
    return FailErrno();
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    // Allows the copy fallback but not replacing an existing target.
    return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists)
{
    if (!lpExistingFileName || !lpNewFileName)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::string from = Win32NativePath(lpExistingFileName);
    const std::string to = Win32NativePath(lpNewFileName);
    struct stat st;
    // stat follows links, so a link is copied as the file it points to and a link to a folder is
    // refused.
    if (stat(from.c_str(), &st) != 0)
        return FailErrno();
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    // The early check and copy_file's own EEXIST both end as ERROR_FILE_EXISTS.
    if (bFailIfExists && Exists(to))
        return Fail(ERROR_FILE_EXISTS);
    if (!CopyContents(from, to, bFailIfExists))
        return errno == EEXIST ? Fail(ERROR_FILE_EXISTS) : FailErrno();
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    if (!lpPathName)
        return Fail(ERROR_INVALID_PARAMETER);
    // Creates one level only; a missing parent gives ERROR_PATH_NOT_FOUND.
    if (mkdir(Win32NativePath(lpPathName).c_str(), 0777) != 0)
        return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailErrno();
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName)
{
    if (!lpPathName)
        return Fail(ERROR_INVALID_PARAMETER);
    // rmdir removes only an empty folder; a path that is not a folder gives ERROR_DIRECTORY.
    if (rmdir(Win32NativePath(lpPathName).c_str()) != 0)
        return errno == ENOTDIR ? Fail(ERROR_DIRECTORY) : FailErrno();
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    if (!lpFileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    const std::string p = Win32NativePath(lpFileName);
    struct stat st;
    if (stat(p.c_str(), &st) != 0)
    {
        SetLastError(errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    // Only directory, archive, read-only and hidden are reported: read-only when this process
    // cannot write the entry, hidden for a dot name of two or more characters other than "..", so
    // ".profile" is hidden and "." is not.
    DWORD attrs = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (access(p.c_str(), W_OK) != 0)
        attrs |= FILE_ATTRIBUTE_READONLY;
    const size_t slash = p.find_last_of('/');
    const std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    if (base.size() > 1 && base[0] == '.' && base != "..")
        attrs |= FILE_ATTRIBUTE_HIDDEN;
    return attrs;
}

BOOL PathFileExistsW(LPCWSTR pszPath)
{
    // An empty string counts as missing without any lookup.
    return pszPath && pszPath[0] && GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES;
}

DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart)
{
    if (!lpFileName || !lpFileName[0])
    {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // The path is made absolute against the current folder without resolving case or links, so the
    // named file need not exist.
    std::filesystem::path p(WideToUtf8(Slashes(lpFileName)));
    if (p.is_relative())
    {
        std::error_code ec;
        p = std::filesystem::current_path(ec) / p;
    }
    std::string norm = p.lexically_normal().string();
    // lexically_normal leaves a trailing slash on forms such as "a/b/."; it is removed unless the
    // input ended in a separator. With cwd /home/u, "docs/./x/.." gives /home/u/docs.
    if (norm.size() > 1 && norm.back() == '/' &&
        !(lpFileName[wcslen(lpFileName) - 1] == L'/' || lpFileName[wcslen(lpFileName) - 1] == L'\\'))
        norm.pop_back();
    const std::wstring full = Utf8ToWide(norm);
    const DWORD rc = StoreString(full, lpBuffer, nBufferLength);
    // The file part is set only when the name was stored, and is null when the path ends in a
    // slash.
    if (lpFilePart && rc == full.size())
    {
        const size_t slash = full.find_last_of(L'/');
        *lpFilePart =
            (slash == std::wstring::npos || slash + 1 == full.size()) ? nullptr : lpBuffer + slash + 1;
    }
    return rc;
}

DWORD GetLongPathNameW(LPCWSTR lpszShortPath, LPWSTR lpszLongPath, DWORD cchBuffer)
{
    if (!lpszShortPath)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring resolved = Win32ResolvePath(lpszShortPath);
    // The case-resolved path must exist; one matched only partly fails with ERROR_FILE_NOT_FOUND.
    if (!Exists(WideToUtf8(resolved)))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    return StoreString(resolved, lpszLongPath, cchBuffer);
}

DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer)
{
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (ec)
    {
        SetLastError(Win32ErrorFromErrno(ec.value()));
        return 0;
    }
    return StoreString(Utf8ToWide(cwd.string()), lpBuffer, nBufferLength);
}

BOOL SetCurrentDirectoryW(LPCWSTR lpPathName)
{
    if (!lpPathName)
        return Fail(ERROR_INVALID_PARAMETER);
    if (chdir(Win32NativePath(lpPathName).c_str()) != 0)
        return FailErrno();
    return TRUE;
}

std::wstring Win32GetDocumentsFolder()
{
    return EnvOr("XDG_DOCUMENTS_DIR", Home() + L"/Documents");
}

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR pszPath, int csidl, BOOL fCreate)
{
    std::wstring path;
    // A null buffer, an unknown folder or a path of MAX_PATH characters or more all give
    // ERROR_INVALID_PARAMETER, so a buffer of MAX_PATH characters always suffices.
    if (!pszPath || !SpecialFolder(csidl, path) || path.size() >= MAX_PATH)
        return Fail(ERROR_INVALID_PARAMETER);
    // Creation is asked for by fCreate or by CSIDL_FLAG_CREATE in csidl, and an existing folder
    // counts as created.
    if ((fCreate || (csidl & CSIDL_FLAG_CREATE)) && !MakeDirsW(path))
        return Fail(ERROR_PATH_NOT_FOUND);
    std::wmemcpy(pszPath, path.c_str(), path.size() + 1);
    return TRUE;
}

HRESULT SHGetSpecialFolderLocation(HWND, int nFolder, LPITEMIDLIST* ppidl)
{
    if (!ppidl)
        return E_INVALIDARG;
    *ppidl = nullptr;
    std::wstring path;
    if (!SpecialFolder(nFolder, path))
        return E_INVALIDARG;
    // One block holds header, path and terminator, so ILFree's single free releases it all.
    const size_t bytes = sizeof(ITEMIDLIST) + (path.size() + 1) * sizeof(wchar_t);
    auto* pidl = static_cast<ITEMIDLIST*>(std::malloc(bytes));
    if (!pidl)
        return E_OUTOFMEMORY;
    pidl->magic = kIdListMagic;
    pidl->length = uint32_t(path.size());
    std::memcpy(reinterpret_cast<char*>(pidl) + sizeof(ITEMIDLIST), path.c_str(),
                (path.size() + 1) * sizeof(wchar_t));
    *ppidl = pidl;
    return S_OK;
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR pszPath)
{
    // A pointer without the magic, or a path too long for a MAX_PATH buffer, fails and leaves an
    // empty string when there is a buffer.
    if (!pidl || !pszPath || pidl->magic != kIdListMagic || pidl->length >= MAX_PATH)
    {
        if (pszPath)
            pszPath[0] = 0;
        return FALSE;
    }
    std::memcpy(pszPath, reinterpret_cast<const char*>(pidl) + sizeof(ITEMIDLIST),
                (size_t(pidl->length) + 1) * sizeof(wchar_t));
    return TRUE;
}

void ILFree(LPITEMIDLIST pidl)
{
    std::free(pidl);
}

// --- Temporaries of whole-file saves ---------------------------------------------------------------

namespace
{
const char kSaveTempMarker[] = ".~save";

// The pid of a temporary's name "<base>.~save<digits>", or 0 when the name is not one of `base`.
pid_t SaveTempPid(const std::string& name, const std::string& base)
{
    // For base "notes.txt", "notes.txt.~save1234" gives 1234; "notes.txt.~save", a non-digit, zero
    // or a value above INT_MAX gives 0.
    const std::string prefix = base + kSaveTempMarker;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    long long pid = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i)
    {
        // Stopping once pid passes INT_MAX keeps the long long from overflowing on a long run of
        // digits.
        if (name[i] < '0' || name[i] > '9' || pid > INT_MAX)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid > 0 && pid <= INT_MAX ? pid_t(pid) : 0;
}

// Signal 0 sends nothing and only tests; only ESRCH counts as gone.
bool ProcessIsGone(pid_t pid)
{
    // EPERM means the process exists but belongs to someone else: it is alive.
    return kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

std::string Win32SaveTempPath(const std::string& target)
{
    // The temporary sits beside the target and carries this process's id, so saves by different
    // processes use different names.
    return target + kSaveTempMarker + std::to_string(int(getpid()));
}

int Win32RemoveStaleSaveTemps(const std::string& target)
{
    const size_t slash = target.rfind('/');
    // A bare name searches the current folder; a target directly under the root searches "/".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return 0;
    // Names are gathered first and unlinked after closedir, so the folder is not changed while it
    // is being read.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(d))
    {
        const pid_t pid = SaveTempPid(entry->d_name, base);
        // This process's own temporary and those of processes still running are kept.
        if (pid > 0 && pid != getpid() && ProcessIsGone(pid))
            stale.push_back(dir + "/" + entry->d_name);
    }
    closedir(d);
    int removed = 0;
    for (const std::string& path : stale)
    {
        if (unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}
