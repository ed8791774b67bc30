/*
 * Implements three file classes behind one CFile interface. CFile reads and writes a raw POSIX
 * descriptor, and CStdioFile wraps a stdio stream opened on a descriptor from the same
 * OpenDescriptor. CMemFile keeps its data in a growable heap block. Paths turn backslashes into
 * slashes and are looked up through Win32ResolveNative before each system call. Failures are
 * thrown as heap CFileException pointers that carry the errno and the file name. Close and Abort
 * set the handle back to hFileNull, and any descriptor operation on a closed object throws
 * invalidFile.
 */
#include "mfc/File.h"

#include "win32/Files.h"
#include "win32/Utf.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace
{
std::string JoinPath(const std::string& folder, const std::string& name)
{
    // Examples: "" and "a" give "a", "/" and "a" give "/a", "x" and "a" give "x/a".
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string ToNativePath(const CString& path)
{
    std::string p = path.ToUtf8();
    // Example: "dir\sub\a.txt" becomes "dir/sub/a.txt".
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string AbsolutePath(const std::string& p)
{
    std::error_code ec;
    const std::filesystem::path abs = std::filesystem::absolute(std::filesystem::path(p), ec);
    // If the path cannot be made absolute it is returned unchanged. Otherwise "." and ".." are
    // removed as text, so "/u/./a/../b" becomes "/u/b".
    return ec ? p : abs.lexically_normal().string();
}

void FillStatus(const struct stat& st, const std::string& path, CFileStatus& rStatus)
{
    rStatus.m_ctime = st.st_ctime;
    rStatus.m_mtime = st.st_mtime;
    rStatus.m_atime = st.st_atime;
    rStatus.m_size = ULONGLONG(st.st_size);
    rStatus.m_attribute = CFile::normal;
    if (S_ISDIR(st.st_mode))
        rStatus.m_attribute |= CFile::directory;
    // The file is marked readOnly only when no one, neither owner, group nor others, has write
    // permission.
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        rStatus.m_attribute |= CFile::readOnly;
    const std::string name = std::filesystem::path(path).filename().string();
    // A name that starts with a dot counts as hidden.
    if (!name.empty() && name[0] == '.')
        rStatus.m_attribute |= CFile::hidden;
    const std::wstring full = Utf8ToWide(AbsolutePath(path));
    // The full name is cut to MAX_PATH - 1 characters so the terminator always fits.
    const size_t n = std::min(full.size(), size_t(MAX_PATH - 1));
    std::wmemcpy(rStatus.m_szFullName, full.data(), n);
    rStatus.m_szFullName[n] = L'\0';
}

// A wide character decoded from the UTF-8 bytes of a stream; a broken sequence gives U+FFFD.
int GetWideChar(FILE* f, wchar_t& out)
{
    const int c = std::getc(f);
    if (c == EOF)
        return EOF;
    if (c < 0x80)
    {
        out = wchar_t(c);
        return 1;
    }
    int len = 0;
    uint32_t cp = 0;
    // The lead byte sets the length and its payload bits. Example: C3 A9 gives 0x03 << 6 | 0x29 =
    // 0xE9. A stray continuation byte or a byte of F8 and above yields U+FFFD for that one byte.
    if ((c & 0xE0) == 0xC0)
        len = 2, cp = uint32_t(c & 0x1F);
    else if ((c & 0xF0) == 0xE0)
        len = 3, cp = uint32_t(c & 0x0F);
    else if ((c & 0xF8) == 0xF0)
        len = 4, cp = uint32_t(c & 0x07);
    else
    {
        out = wchar_t(0xFFFD);
        return 1;
    }
    for (int k = 1; k < len; ++k)
    {
        const int cc = std::getc(f);
        if (cc == EOF || (cc & 0xC0) != 0x80)
        {
            // A byte that is not a continuation is pushed back so it starts the next character and
            // is not swallowed.
            if (cc != EOF)
                std::ungetc(cc, f);
            out = wchar_t(0xFFFD);
            return 1;
        }
        cp = (cp << 6) | uint32_t(cc & 0x3F);
    }
    // Overlong forms such as C0 80, which encodes 0 in two bytes, become U+FFFD. So do code points
    // above U+10FFFF and surrogate halves.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    out = (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ? wchar_t(0xFFFD) : wchar_t(cp);
    return 1;
}
} // namespace

CString AfxResolvePathCase(const CString& path)
{
    return CString::FromUtf8(Win32ResolveNative(ToNativePath(path)));
}

// CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCWSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    // Open fills this stack exception, whose Delete does nothing, and its fields are then rethrown
    // as a new heap exception that the catcher can Delete.
    CFileException e(CFileException::none, -1, nullptr);
    e.m_bAutoDelete = FALSE;
    if (!CFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    // Only a descriptor this object opened is closed here.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::close(m_hFile);
}

int CFile::OpenDescriptor(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError, CString& fullPath)
{
    // Records the cause, the errno and the name as the caller gave it, not the resolved one, and
    // returns -1 as the failed descriptor.
    auto failAs = [&](int cause, int err)
    {
        if (pError)
        {
            pError->m_cause = cause;
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return -1;
    };
    auto fail = [&](int err) { return failAs(CFileException::ErrnoToException(err), err); };
    // A null or empty name fails as ENOENT, which gives fileNotFound.
    if (!lpszFileName || !*lpszFileName)
        return fail(ENOENT);
    // A pipe in a file's place must not hold the program in open() waiting for a writer.
    int oflags = O_CLOEXEC | O_NONBLOCK;
    // The low two bits select the access mode; the value 3 fails with EINVAL.
    switch (nOpenFlags & 3)
    {
    case modeRead:
        oflags |= O_RDONLY;
        break;
    case modeWrite:
        oflags |= O_WRONLY;
        break;
    case modeReadWrite:
        oflags |= O_RDWR;
        break;
    default:
        return fail(EINVAL);
    }
    if (nOpenFlags & modeCreate)
    {
        oflags |= O_CREAT;
        // modeCreate truncates an existing file unless modeNoTruncate is also given.
        if (!(nOpenFlags & modeNoTruncate))
            oflags |= O_TRUNC;
    }
    const std::string path = Win32ResolveNative(ToNativePath(lpszFileName));
    int fd;
    // An open cut short by a signal is retried.
    do
        fd = ::open(path.c_str(), oflags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == ENXIO ? failAs(CFileException::notRegularFile, ENXIO) : fail(errno);
    struct stat st;
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode))
    {
        ::close(fd);
        // Pipes, sockets and devices are streams that may never end: no file of ours is one.
        return S_ISDIR(st.st_mode) ? fail(EISDIR) : failAs(CFileException::notRegularFile, 0);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The absolute path becomes m_strFileName, so later errors and GetFileName use it rather than
    // the name passed in.
    fullPath = CString::FromUtf8(AbsolutePath(path));
    if (pError)
        pError->m_cause = CFileException::none;
    return fd;
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Opening over an open file drops the old descriptor without raising errors.
    if (m_hFile != hFileNull)
        Abort();
    CString full;
    const int fd = OpenDescriptor(lpszFileName, nOpenFlags, pError, full);
    if (fd < 0)
        return FALSE;
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    m_strFileName = full;
    return TRUE;
}

void CFile::ThrowIfClosed() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    ThrowIfClosed();
    if (nCount == 0)
        return 0;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    UINT done = 0;
    // Loops until all bytes arrive or the file ends. Example: asking for 100 with 40 left returns
    // 40, and a result short of nCount means end of file.
    while (done < nCount)
    {
        const ssize_t n = ::read(m_hFile, static_cast<char*>(lpBuf) + done, nCount - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        if (n == 0)
            break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    ThrowIfClosed();
    if (nCount == 0)
        return;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    UINT done = 0;
    while (done < nCount)
    {
        const ssize_t n = ::write(m_hFile, static_cast<const char*>(lpBuf) + done, nCount - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        // A write that makes no progress is reported as a full disk so the loop cannot spin
        // forever.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += UINT(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    ThrowIfClosed();
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (whence < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    const off_t pos = ::lseek(m_hFile, off_t(lOff), whence);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return ULONGLONG(pos);
}

ULONGLONG CFile::GetPosition() const
{
    ThrowIfClosed();
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const
{
    ThrowIfClosed();
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    ThrowIfClosed();
    // Lengths above LLONG_MAX would turn negative as off_t, so they are refused with EINVAL before
    // ftruncate runs.
    if (dwNewLen > ULONGLONG(LLONG_MAX) || ::ftruncate(m_hFile, off_t(dwNewLen)) != 0)
        CFileException::ThrowErrno(dwNewLen > ULONGLONG(LLONG_MAX) ? EINVAL : errno, m_strFileName);
}

// Nothing is buffered in user space, so there is nothing to hand on.
void CFile::Flush()
{
    ThrowIfClosed();
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    // The handle is cleared before close, so a throw still leaves the object closed and the
    // destructor does not close it again. EINTR from close is not reported.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (::close(fd) != 0 && errno != EINTR)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Abort()
{
    // Errors from close are ignored, so Abort never throws.
    if (m_hFile != hFileNull)
        ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

CString CFile::GetFileName() const
{
    const int slash = m_strFileName.ReverseFind(L'/');
    // Example: "/home/u/a.txt" gives "a.txt".
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    // Examples: "a.tar.gz" gives "a.tar", while ".profile" and "README" stay whole.
    return dot <= 0 ? name : name.Left(dot);
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Returns FALSE rather than throwing when the file is closed or fstat fails.
    if (m_hFile == hFileNull)
        return FALSE;
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        return FALSE;
    FillStatus(st, m_strFileName.ToUtf8(), rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(LPCWSTR lpszFileName, CFileStatus& rStatus)
{
    if (!lpszFileName)
        return FALSE;
    const std::string path = Win32ResolveNative(ToNativePath(lpszFileName));
    struct stat st;
    // stat follows symbolic links, so the status describes the target.
    if (::stat(path.c_str(), &st) != 0)
        return FALSE;
    FillStatus(st, path, rStatus);
    return TRUE;
}

void CFile::Remove(LPCWSTR lpszFileName)
{
    if (!lpszFileName)
        AfxThrowInvalidArgException();
    const std::string path = Win32ResolveNative(ToNativePath(lpszFileName));
    // The error names the path as given, not the resolved one.
    if (::unlink(path.c_str()) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
}

void CFile::Rename(LPCWSTR lpszOldName, LPCWSTR lpszNewName)
{
    if (!lpszOldName || !lpszNewName)
        AfxThrowInvalidArgException();
    const std::string from = Win32ResolveNative(ToNativePath(lpszOldName));
    // The new name keeps its own case; only its folder is looked up.
    const std::filesystem::path given(ToNativePath(lpszNewName));
    // Only the new name's folder is resolved; the final name is joined as typed.
    const std::string folder =
        given.has_parent_path() ? Win32ResolveNative(given.parent_path().string()) : "";
    const std::string to = JoinPath(folder, given.filename().string());
    // existing is the target looked up on disk, which may be spelled in a different case from to.
    const std::string existing = Win32ResolveNative(to);
    struct stat a, b;
    // lstat does not follow links, so a link is compared as itself. Example: renaming "A.txt" to
    // "a.txt" finds the same device and inode and is allowed.
    if (::lstat(from.c_str(), &a) != 0)
        CFileException::ThrowErrno(errno, lpszOldName);
    // An existing target is refused, unless it is the same file under another case.
    if (::lstat(existing.c_str(), &b) == 0 && !(a.st_dev == b.st_dev && a.st_ino == b.st_ino))
        CFileException::ThrowErrno(EEXIST, lpszNewName);
    if (::rename(from.c_str(), to.c_str()) != 0)
        CFileException::ThrowErrno(errno, lpszOldName);
}

// CStdioFile

CStdioFile::CStdioFile() : m_pStream(nullptr), m_bTextMode(TRUE) {}

CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_bTextMode(TRUE)
{
    // The stream is borrowed: its descriptor is taken from fileno, and m_bCloseOnDelete FALSE
    // keeps it open when the object goes away.
    if (m_pStream)
        m_hFile = ::fileno(m_pStream);
    m_bCloseOnDelete = FALSE;
}

CStdioFile::CStdioFile(LPCWSTR lpszFileName, UINT nOpenFlags) : CStdioFile()
{
    CFileException e(CFileException::none, -1, nullptr);
    e.m_bAutoDelete = FALSE;
    if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile()
{
    // fclose also closes the descriptor, so clearing m_hFile stops the CFile destructor, which
    // runs next, from closing it twice.
    if (m_pStream && m_bCloseOnDelete)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull;
}

BOOL CStdioFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_pStream || m_hFile != hFileNull)
        Abort();
    CString full;
    const int fd = OpenDescriptor(lpszFileName, nOpenFlags, pError, full);
    if (fd < 0)
        return FALSE;
    const UINT access = nOpenFlags & 3;
    // The fdopen mode follows the access bits. If fdopen fails it has not taken the descriptor, so
    // it is closed here.
    FILE* f = ::fdopen(fd, access == modeRead ? "rb" : access == modeWrite ? "wb" : "r+b");
    if (!f)
    {
        const int err = errno;
        ::close(fd);
        if (pError)
        {
            pError->m_cause = CFileException::ErrnoToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_pStream = f;
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    // Text mode only changes how ReadString treats a carriage return.
    m_bTextMode = !(nOpenFlags & typeBinary);
    m_strFileName = full;
    return TRUE;
}

void CStdioFile::ThrowIfNoStream() const
{
    if (!m_pStream)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

void CStdioFile::CheckStreamError() const
{
    if (std::ferror(m_pStream))
    {
        // errno is zeroed before each stdio call, so zero here means the stream set no errno, and
        // EIO is used instead. clearerr stops the next call from throwing the same error again.
        const int err = errno ? errno : EIO;
        std::clearerr(m_pStream);
        CFileException::ThrowErrno(err, m_strFileName);
    }
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    ThrowIfNoStream();
    if (nCount == 0)
        return 0;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    errno = 0;
    const size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    // A short read with no stream error is end of file, and the count read is returned.
    if (n < nCount)
        CheckStreamError();
    return UINT(n);
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    ThrowIfNoStream();
    if (nCount == 0)
        return;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    errno = 0;
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount)
    {
        // A stream error throws its own errno. A short write without one is reported as a full
        // disk.
        CheckStreamError();
        AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    }
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    ThrowIfNoStream();
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
    if (whence < 0 || ::fseeko(m_pStream, off_t(lOff), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, whence < 0 ? EINVAL : errno, m_strFileName);
    // The new position is read back with ftello rather than computed.
    return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const
{
    ThrowIfNoStream();
    const off_t pos = ::ftello(m_pStream);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return ULONGLONG(pos);
}

ULONGLONG CStdioFile::GetLength() const
{
    ThrowIfNoStream();
    // Flushing first makes buffered writes count in st_size.
    std::fflush(m_pStream);
    struct stat st;
    if (::fstat(::fileno(m_pStream), &st) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
    return ULONGLONG(st.st_size);
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    ThrowIfNoStream();
    std::fflush(m_pStream);
    if (dwNewLen > ULONGLONG(LLONG_MAX) || ::ftruncate(::fileno(m_pStream), off_t(dwNewLen)) != 0)
        CFileException::ThrowErrno(dwNewLen > ULONGLONG(LLONG_MAX) ? EINVAL : errno, m_strFileName);
}

void CStdioFile::Flush()
{
    if (m_pStream && std::fflush(m_pStream) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::Close()
{
    if (!m_pStream)
        return;
    FILE* f = m_pStream;
    m_pStream = nullptr;
    m_hFile = hFileNull;
    // A borrowed stream is only detached. The fields are cleared before fclose, so a throw still
    // leaves the object closed.
    const BOOL owned = m_bCloseOnDelete;
    m_bCloseOnDelete = FALSE;
    if (owned && std::fclose(f) != 0)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CStdioFile::Abort()
{
    if (m_pStream && m_bCloseOnDelete)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

void CStdioFile::WriteString(LPCWSTR lpsz)
{
    if (!lpsz)
        AfxThrowInvalidArgException();
    // The text is written as UTF-8 with no newline translation.
    const std::string bytes = WideToUtf8(lpsz);
    Write(bytes.data(), UINT(bytes.size()));
}

LPWSTR CStdioFile::ReadString(LPWSTR lpsz, UINT nMax)
{
    ThrowIfNoStream();
    if (!lpsz || nMax == 0)
        AfxThrowInvalidArgException();
    errno = 0;
    UINT n = 0;
    bool any = false;
    // At most nMax - 1 characters are stored, leaving room for the terminator. Example: nMax 4 on
    // "abcdef" gives "abc".
    while (n + 1 < nMax)
    {
        wchar_t wc;
        if (GetWideChar(m_pStream, wc) == EOF)
            break;
        any = true;
        // In text mode a CR followed by LF is stored as one '\n'; a lone CR is kept.
        if (wc == L'\r' && m_bTextMode)
        {
            const int next = std::getc(m_pStream);
            if (next == '\n')
                wc = L'\n';
            else if (next != EOF)
                std::ungetc(next, m_pStream);
        }
        lpsz[n++] = wc;
        // The newline stays in the buffer and ends the line.
        if (wc == L'\n')
            break;
    }
    lpsz[n] = L'\0';
    // nullptr means nothing was read; a partial last line without a newline is still returned.
    if (!any)
    {
        CheckStreamError();
        return nullptr;
    }
    return lpsz;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    ThrowIfNoStream();
    rString.Empty();
    errno = 0;
    char* buf = nullptr;
    size_t cap = 0;
    // getline allocates buf, which is freed on every path, and the length n keeps any embedded
    // zero bytes.
    const ssize_t n = ::getline(&buf, &cap, m_pStream);
    std::string line(buf && n > 0 ? buf : "", n > 0 ? size_t(n) : 0);
    std::free(buf);
    if (n < 0)
    {
        CheckStreamError();
        return FALSE;
    }
    // Example: "ab\r\n" gives "ab" in text mode and "ab\r" in binary mode.
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (m_bTextMode && !line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString::FromUtf8(line);
    return TRUE;
}

// CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    FreeBuffer();
}

void CMemFile::FreeBuffer()
{
    // Only a block this object owns is freed. The object then becomes empty and owns its next
    // block.
    if (m_bAutoDelete)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    FreeBuffer();
    m_lpBuffer = lpBuffer;
    // A null buffer counts as size 0. With nGrowBytes 0 the buffer is fixed and its whole content
    // counts as file data; otherwise the file starts empty.
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nPosition = 0;
    // An attached block is never freed here; it stays with whoever passed it in.
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* p = m_lpBuffer;
    // The object forgets the block without freeing it and starts empty.
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return p;
}

BOOL CMemFile::Open(LPCWSTR, UINT, CFileException* pError)
{
    // A memory file cannot be opened by name, so this always fails with genericException.
    if (pError)
        pError->m_cause = CFileException::genericException;
    return FALSE;
}

void CMemFile::GrowFile(size_t nNewLen)
{
    // Kept within what a 32-bit length can say, so a wild position cannot ask for a huge block.
    constexpr size_t kMaxSize = 0x7FFFFFFF;
    if (nNewLen <= m_nBufferSize)
        return;
    // A fixed buffer, with nGrowBytes 0, cannot grow, so writing past it fails as out of memory.
    if (m_nGrowBytes == 0 || nNewLen > kMaxSize)
        AfxThrowMemoryException();
    size_t size = std::max(nNewLen, std::min(kMaxSize, m_nBufferSize * 2));
    // Example: a 1000-byte buffer, nGrowBytes 1024 and a need of 1500 gives max(1500, 2000) =
    // 2000, rounded up to 2048.
    size = std::min(kMaxSize, (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes);
    BYTE* p;
    if (m_bAutoDelete)
        p = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
    else
    {
        // A borrowed block cannot be reallocated, so its file data is copied into a new block. The
        // old block is left to its owner.
        p = static_cast<BYTE*>(std::malloc(size));
        if (p && m_nFileSize)
            std::memcpy(p, m_lpBuffer, m_nFileSize);
    }
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = size;
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    // Reading at or past the end returns 0 rather than throwing.
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    const size_t n = std::min(size_t(nCount), m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return UINT(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (!lpBuf)
        AfxThrowInvalidArgException();
    const size_t endPos = m_nPosition + nCount;
    GrowFile(endPos);
    // A gap left by seeking past the end is zero-filled. Example: size 10, Seek to 20 and write 5
    // zeroes bytes 10 to 19 and gives size 25.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = endPos;
    m_nFileSize = std::max(m_nFileSize, endPos);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base;
    switch (nFrom)
    {
    case begin:
        base = 0;
        break;
    case current:
        base = LONGLONG(m_nPosition);
        break;
    case end:
        base = LONGLONG(m_nFileSize);
        break;
    default:
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    }
    // A result below zero or past LLONG_MAX is refused. The position may still go past the end of
    // the file.
    if ((lOff < 0 && -lOff > base) || (lOff > 0 && lOff > LLONG_MAX - base))
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    m_nPosition = size_t(base + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    // Growing zero-fills the new tail, and shrinking pulls the position back. Example: size 100,
    // position 80, SetLength(50) leaves position 50.
    if (dwNewLen > m_nBufferSize)
        GrowFile(size_t(dwNewLen));
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, size_t(dwNewLen) - m_nFileSize);
    m_nFileSize = size_t(dwNewLen);
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

void CMemFile::Close()
{
    // Closing releases the data like the destructor; the object can be written again as an empty
    // file.
    FreeBuffer();
}
