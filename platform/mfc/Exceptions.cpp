/*
 * Implements the message text and the throw helpers for the framework's exception classes. Each
 * AfxThrow helper allocates the exception with new and throws the pointer; the catcher frees it
 * with Delete. GetErrorMessage and ReportError both read the virtual GetMessageText, so a subclass
 * only supplies its text. File and archive texts go through WithName, which puts the file's name
 * into a one-%s format. CFileException also maps errno values to its causes and keeps the raw
 * errno, which GetMessageText checks before the cause.
 */
#include "mfc/Exceptions.h"

#include "win32/Files.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)

namespace
{
// A person reads the file as it is spelled on disk: callers may hold it lower-cased.
CString WithName(LPCWSTR format, const CString& name)
{
    CString text;
    // An empty name skips the path lookup. An empty name, or one that resolves to empty text, both
    // show as "an unnamed file".
    const CString shown = name.IsEmpty() ? CString() : CString(Win32ResolvePath(name.GetString()).c_str());
    text.Format(format, shown.IsEmpty() ? L"an unnamed file" : shown.GetString());
    return text;
}
} // namespace

void CException::Delete()
{
    // After a heap exception deletes itself the caller's pointer dangles. An object built with
    // m_bAutoDelete FALSE, like the one a CFile constructor fills, stays alive.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    const CString text = GetMessageText();
    // The nMaxError > 0 test also keeps nMaxError - 1 from wrapping round as an unsigned value.
    if (lpszError && nMaxError > 0)
    {
        // Example: a 30-character message and nMaxError 10 copy 9 characters and then the
        // terminator.
        const size_t n = std::min<size_t>(size_t(text.GetLength()), nMaxError - 1);
        std::wmemcpy(lpszError, text.GetString(), n);
        lpszError[n] = L'\0';
    }
    // The result depends only on whether a message exists, so it is TRUE even when no buffer was
    // given.
    return !text.IsEmpty();
}

CString CException::ReportError(UINT, UINT)
{
    const CString text = GetMessageText();
    // Both arguments are ignored; the text is returned, not shown.
    return text.IsEmpty() ? CString(L"No error message is available.") : text;
}

int CFileException::ErrnoToException(int nErrno)
{
    // Several errno values share one cause. Zero gives none and any value not listed gives
    // genericException; directoryFull, endOfFile and notRegularFile never come from here.
    switch (nErrno)
    {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return removeCurrentDir;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case ETXTBSY:
        return sharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    default:
        return genericException;
    }
}

void CFileException::ThrowErrno(int nErrno, LPCWSTR lpszFileName)
{
    // The errno is kept as m_lOsError next to the mapped cause, so GetMessageText can still tell
    // ELOOP or EISDIR apart.
    AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

void CFileException::ThrowOsError(LONG lOsError, LPCWSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

CString CFileException::GetMessageText() const
{
    // Causes that the older texts would hide: a link loop is no missing path, a folder no lock.
    if (m_lOsError == ELOOP)
        return WithName(L"%s cannot be opened: too many levels of symbolic links.", m_strFileName);
    // EISDIR maps to accessDenied, so ThrowErrno(EISDIR, name) reads "name is a folder, not a
    // file." rather than an access message.
    if (m_lOsError == EISDIR)
        return WithName(L"%s is a folder, not a file.", m_strFileName);
    switch (m_cause)
    {
    case none:
        // Only this cause and its archive twin leave the file name out.
        return L"No error occurred.";
    case fileNotFound:
        return WithName(L"%s was not found.", m_strFileName);
    case badPath:
        return WithName(L"All or part of the path %s is not valid.", m_strFileName);
    case tooManyOpenFiles:
        return WithName(L"%s could not be opened because too many files are open.", m_strFileName);
    case accessDenied:
        return WithName(L"Access to %s was denied.", m_strFileName);
    case invalidFile:
        return WithName(L"An invalid file handle was used with %s.", m_strFileName);
    case removeCurrentDir:
        return WithName(L"%s is in use and cannot be removed.", m_strFileName);
    case directoryFull:
        return WithName(L"%s could not be created because the folder is full.", m_strFileName);
    case badSeek:
        return WithName(L"The position in %s could not be set.", m_strFileName);
    case hardIO:
        return WithName(L"A device error occurred while accessing %s.", m_strFileName);
    case sharingViolation:
        return WithName(L"%s is in use by another process.", m_strFileName);
    case lockViolation:
        return WithName(L"A part of %s is locked.", m_strFileName);
    case diskFull:
        return WithName(L"The disk is full while writing %s.", m_strFileName);
    case endOfFile:
        return WithName(L"An attempt was made to read past the end of %s.", m_strFileName);
    case notRegularFile:
        return WithName(L"%s is not a regular file (a pipe, socket or device).", m_strFileName);
    default:
        return WithName(L"An unexpected error occurred while accessing %s.", m_strFileName);
    }
}

CString CArchiveException::GetMessageText() const
{
    switch (m_cause)
    {
    case none:
        return L"No error occurred.";
    case readOnly:
        return WithName(L"%s was opened for reading and cannot be written.", m_strFileName);
    case endOfFile:
        return WithName(L"Unexpected end of file while reading %s.", m_strFileName);
    case writeOnly:
        return WithName(L"%s was opened for writing and cannot be read.", m_strFileName);
    case badIndex:
        return WithName(L"%s has an invalid format.", m_strFileName);
    case badClass:
        return WithName(L"%s contains an unexpected object.", m_strFileName);
    case badSchema:
        return WithName(L"%s contains an object of an unsupported version.", m_strFileName);
    default:
        return WithName(L"An unexpected error occurred while reading or writing %s.", m_strFileName);
    }
}

CString CMemoryException::GetMessageText() const
{
    return L"Out of memory.";
}

CString CNotSupportedException::GetMessageText() const
{
    return L"The operation is not supported.";
}

CString CInvalidArgException::GetMessageText() const
{
    return L"An invalid argument was encountered.";
}

void AfxThrowFileException(int cause, LONG lOsError, LPCWSTR lpszFileName)
{
    // The object keeps the default m_bAutoDelete of TRUE, so the catcher's Delete frees it.
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowMemoryException()
{
    throw new CMemoryException();
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException();
}

CString CResourceException::GetMessageText() const
{
    return L"A required resource was unavailable.";
}

void AfxThrowResourceException()
{
    throw new CResourceException();
}

void AfxThrowInvalidArgException()
{
    throw new CInvalidArgException();
}
