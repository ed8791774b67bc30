/*
 * Turns a program's project argument into a folder and a ".dcp" file name, and reads the project
 * line of a "main.dat". Split classifies the argument with the three Is* tests, each of which
 * first turns '\' into '/'. Parse adds a message when Split fails, and that message shows the
 * argument through Printable. ReadLastProjectLineState opens the file with CStdioFileEx and keeps
 * the last non-blank trimmed line. ReadLastProjectLine reduces that state to TRUE or FALSE.
 */
#include "foundation/ProjectArgument.h"

#include "foundation/StdioFileEx.h"
#include "mfc/Exceptions.h"
#include "mfc/ModalHook.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <string>

namespace
{
// Longer than any path the system opens.
constexpr int kLongestPath = 4096;

CString Slashed(const CString& strText)
{
    CString s = strText;
    s.Replace(L'\\', L'/');
    return s;
}

// C0 controls and DEL only; characters above 0x7F are never counted as controls.
BOOL IsControl(wchar_t c)
{
    return c < 0x20 || c == 0x7F;
}

// Blanks, line ends and the NUL bytes that some tools pad a file with.
BOOL IsBlankOrNul(wchar_t c)
{
    return c == L'\0' || std::iswspace(wint_t(c));
}

// Both ends are found by index and cut with a single Mid; all-blank text ends with first equal to
// last and becomes empty.
void TrimBlanks(CString& strText)
{
    int first = 0;
    int last = strText.GetLength();
    while (first < last && IsBlankOrNul(strText[first]))
        ++first;
    while (last > first && IsBlankOrNul(strText[last - 1]))
        --last;
    strText = strText.Mid(first, last - first);
}
} // namespace

// "Demo" gives TRUE; "Demo.dcp" and "a/Demo" give FALSE.
BOOL CProjectArgument::IsBareProjectName(const CString& strText)
{
    const CString s = Slashed(strText);
    return s.Find(L'/') < 0 && s.Find(L".dcp") < 0;
}

// Find > 0 needs at least one character before ".dcp", so ".dcp" alone matches none of the three
// shapes.
BOOL CProjectArgument::IsProjectFileName(const CString& strText)
{
    const CString s = Slashed(strText);
    return s.Find(L'/') < 0 && s.Find(L".dcp") > 0;
}

// The slashed text must begin with '/'. "C:\p.dcp" becomes "C:/p.dcp", which starts with 'C', so
// Split returns FALSE for it.
BOOL CProjectArgument::IsFullProjectPath(const CString& strText)
{
    const CString s = Slashed(strText);
    return s.Find(L'/') == 0 && s.Find(L".dcp") > 0;
}

BOOL CProjectArgument::Split(const CString& strArgument, const CString& strUserFolder, CString& strFolder,
                             CString& strFile)
{
    // No path is longer, and no file name holds a control character.
    if (strArgument.GetLength() > kLongestPath)
        return FALSE;
    // Slashed changes no control character, so checking the text before slashing gives the same
    // result.
    for (int i = 0; i < strArgument.GetLength(); ++i)
        if (IsControl(strArgument[i]))
            return FALSE;
    const CString text = Slashed(strArgument);
    if (IsBareProjectName(text))
    {
        // strUserFolder is joined as given, with no separator added. With "U/" and "Demo": folder
        // "U/Demo/", file "Demo.dcp".
        strFolder = strUserFolder + text + L"/";
        strFile = text + L".dcp";
        return TRUE;
    }
    if (IsProjectFileName(text))
    {
        // The folder is the name up to its first '.'. "Demo.dcp" gives "U/Demo/", and "a.b.dcp"
        // gives "U/a/".
        strFolder = strUserFolder + text.Left(text.Find(L'.')) + L"/";
        strFile = text;
        return TRUE;
    }
    if (IsFullProjectPath(text))
    {
        // "/home/u/p.dcp" splits after its last '/' into "/home/u/" and "p.dcp".
        const int slash = text.ReverseFind(L'/');
        strFolder = text.Left(slash + 1);
        strFile = text.Mid(slash + 1);
        return TRUE;
    }
    return FALSE;
}

BOOL CProjectArgument::Parse(const CString& strArgument, const CString& strUserFolder, CString& strFolder,
                             CString& strFile)
{
    if (Split(strArgument, strUserFolder, strFolder, strFile))
        return TRUE;
    CString msg;
    msg.Format(L"Invalid argument = %s", static_cast<LPCWSTR>(Printable(strArgument)));
    AfxMessageBox(msg, MB_OK);
    return FALSE;
}

CString CProjectArgument::Printable(const CString& strText, int nMaxChars)
{
    // A negative nMaxChars counts as 0, so any non-empty text becomes just "...". Example: "a\tb"
    // shows as "a", U+2409, "b".
    const int n = std::min(strText.GetLength(), std::max(nMaxChars, 0));
    std::wstring out;
    out.reserve(size_t(n) + 3);
    for (int i = 0; i < n; ++i)
    {
        const wchar_t c = strText[i];
        // The control pictures: NUL shows as U+2400, DEL as U+2421.
        if (c < 0x20)
            out += wchar_t(0x2400 + c);
        else if (c == 0x7F)
            out += wchar_t(0x2421);
        else
            out += c;
    }
    if (strText.GetLength() > n)
        out += L"...";
    return CString(std::move(out));
}

BOOL CProjectArgument::ReadLastProjectLine(const CString& strPath, CString& strLine, BOOL bSharedRead)
{
    return ReadLastProjectLineState(strPath, strLine, bSharedRead, nullptr) == lastLineFound;
}

CProjectArgument::LastLineState CProjectArgument::ReadLastProjectLineState(const CString& strPath,
                                                                           CString& strLine, BOOL bSharedRead,
                                                                           CString* pstrReason)
{
    // Emptied first, so every result other than lastLineFound leaves strLine empty.
    strLine.Empty();
    auto unreadable = [pstrReason](int nErrno)
    {
        if (pstrReason)
            *pstrReason = CString::FromUtf8(std::strerror(nErrno));
        return lastLineUnreadable;
    };
    std::error_code ec;
    const std::string path = strPath.ToUtf8();
    // A folder opens for reading here, and only its first read fails.
    if (std::filesystem::is_directory(path, ec))
        return unreadable(EISDIR);
    CStdioFileEx file;
    // bSharedRead TRUE lets other processes keep writing the file; FALSE refuses to open while a
    // writer holds it.
    const UINT share = bSharedRead ? CFile::shareDenyNone : CFile::shareDenyWrite;
    CFileException error(CFileException::none, -1, nullptr);
    error.m_bAutoDelete = FALSE;
    // For a read, Open's sniff of the file's start replaces what modeWriteUnicode asks for.
    if (!file.Open(strPath, CFile::modeRead | share | CFile::typeText | CStdioFileEx::modeWriteUnicode,
                   &error))
    {
        // Either the MFC cause or the OS error ENOENT counts as a missing file.
        if (error.m_cause == CFileException::fileNotFound || error.m_lOsError == ENOENT)
            return lastLineMissing;
        // EIO stands in when no OS error was recorded.
        return unreadable(error.m_lOsError > 0 ? int(error.m_lOsError) : EIO);
    }
    LastLineState state = lastLineNone;
    try
    {
        CString line;
        while (file.ReadString(line))
        {
            CString trimmed = line;
            TrimBlanks(trimmed);
            // Lines "Demo", "" and "  " leave strLine at "Demo".
            if (!trimmed.IsEmpty())
                strLine = trimmed;
        }
        if (!strLine.IsEmpty())
            state = lastLineFound;
    }
    catch (CFileException* e)
    {
        // The file exception is caught before the general one so its OS error reaches the reason.
        // A partly read line is dropped.
        const int err = e->m_lOsError > 0 ? int(e->m_lOsError) : EIO;
        e->Delete();
        strLine.Empty();
        state = unreadable(err);
    }
    catch (CException* e)
    {
        e->Delete();
        strLine.Empty();
        state = unreadable(EIO);
    }
    // Reached on each path after a successful open, since both catches only set the state.
    file.Close();
    return state;
}
