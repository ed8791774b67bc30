/*
 * Reads and writes line-based text as UTF-16 or in a code page, on a CStdioFile stream opened in
 * binary mode. Open sniffs the file's start to choose the encoding, and the first read after Open
 * or Seek skips a byte-order mark that is really there. ReadRawLine gathers raw bytes up to LF and
 * decodes them. The two ReadString overloads share m_pending, where the buffer overload leaves the
 * rest of a long line, and each overload drains it first. Writes put a mark only at position 0 and
 * always emit little-endian UTF-16. The static converters wrap the Win32 conversions with a length
 * query followed by the real conversion.
 */
#include "foundation/StdioFileEx.h"

#include "win32/System.h"
#include "win32/Utf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace
{

// Both UTF-16 marks are two bytes, so SkipMark takes this array's size for either order.
const unsigned char kUtf16Mark[] = {0xFF, 0xFE};
const unsigned char kUtf16BigEndianMark[] = {0xFE, 0xFF};
// How much of a file's start tells its encoding.
constexpr size_t kSniffBytes = 512;
const unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

// -1 and CP_ACP both resolve to the system ANSI page at the time of the call; any other value,
// CP_UTF8 included, passes through.
UINT ResolveCodePage(int codePage)
{
    return codePage == -1 || codePage == CP_ACP ? GetACP() : UINT(codePage);
}

} // namespace

CStdioFileEx::CStdioFileEx() = default;

CStdioFileEx::CStdioFileEx(LPCWSTR fileName, UINT openFlags)
{
    CFileException e(CFileException::none, -1, nullptr);
    // The exception lives on the stack, so auto-delete is off; its fields are rethrown as a new
    // heap exception.
    e.m_bAutoDelete = FALSE;
    if (!Open(fileName, openFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFileEx::~CStdioFileEx() = default;

BOOL CStdioFileEx::Open(LPCWSTR fileName, UINT openFlags, CFileException* error)
{
    m_bIsUnicodeText = (openFlags & modeWriteUnicode) != 0;
    m_bBigEndian = FALSE;
    // The Unicode flag and typeText are stripped and typeBinary is forced, so the base class
    // neither translates CR LF nor sees the extra bit.
    m_nFlags = ((openFlags & ~modeWriteUnicode) & ~UINT(typeText)) | typeBinary;
    m_pending.clear();
    if (!CStdioFile::Open(fileName, m_nFlags, error))
        return FALSE;
    // Only a file opened for reading is sniffed; one created or write-only keeps the choice made
    // by the flag.
    if (!(m_nFlags & modeCreate) && (m_nFlags & 3) != modeWrite)
    {
        unsigned char head[kSniffBytes] = {};
        const size_t n = std::fread(head, 1, sizeof(head), m_pStream);
        int order = 0;
        if (n >= 2 && std::memcmp(head, kUtf16Mark, 2) == 0)
            order = 1;
        else if (n >= 2 && std::memcmp(head, kUtf16BigEndianMark, 2) == 0)
            order = 2;
        else if (!(n >= 3 && std::memcmp(head, kUtf8Mark, 3) == 0))
            order = GuessUtf16Order(head, n);
        m_bIsUnicodeText = order != 0;
        m_bBigEndian = order == 2;
        // A short fread of a small file sets end-of-file, so the flag is cleared before rewinding
        // to byte 0; the mark itself is left for SkipMark.
        std::clearerr(m_pStream);
        std::fseek(m_pStream, 0, SEEK_SET);
    }
    m_bAtStart = true;
    return TRUE;
}

ULONGLONG CStdioFileEx::Seek(LONGLONG offset, UINT from)
{
    // Pending text belongs to the old position and is dropped. m_bAtStart lets a seek back to 0
    // skip the mark again, while SkipMark's ftell test ignores any other position.
    const ULONGLONG position = CStdioFile::Seek(offset, from);
    m_pending.clear();
    m_bAtStart = true;
    return position;
}

UINT CStdioFileEx::EffectiveCodePage() const
{
    return ResolveCodePage(m_nFileCodePage);
}

int CStdioFileEx::GuessUtf16Order(const unsigned char* bytes, size_t size)
{
    // An odd last byte is ignored.
    const size_t units = size / 2;
    if (units == 0)
        return 0;
    // Text of the Latin range has a zero high byte in each unit; a zero in the other byte is rare
    // (a NUL character, or a character such as U+0100). Multibyte text with stray NUL bytes has
    // them on both sides.
    size_t lowZero = 0;
    size_t highZero = 0;
    for (size_t i = 0; i < units; ++i)
    {
        lowZero += bytes[2 * i] == 0;
        highZero += bytes[2 * i + 1] == 0;
    }
    // "AB" as 41 00 42 00 gives units 2, highZero 2, lowZero 0: at least half the units have a
    // zero high byte and at most an eighth a zero low byte, so 1. 00 41 00 42 gives 2.
    if (highZero * 2 >= units && lowZero * 8 <= units)
        return 1;
    if (lowZero * 2 >= units && highZero * 8 <= units)
        return 2;
    return 0;
}

void CStdioFileEx::SkipMark()
{
    const bool atStart = m_bAtStart;
    // Cleared before any return, so the mark test runs at most once per open or seek.
    m_bAtStart = false;
    if (!atStart || std::ftell(m_pStream) != 0)
        return;
    const unsigned char* mark = nullptr;
    size_t size = 0;
    if (m_bIsUnicodeText)
    {
        mark = m_bBigEndian ? kUtf16BigEndianMark : kUtf16Mark;
        size = sizeof(kUtf16Mark);
    }
    else if (EffectiveCodePage() == CP_UTF8)
    {
        mark = kUtf8Mark;
        size = sizeof(kUtf8Mark);
    }
    else
        return;
    unsigned char head[3] = {};
    const size_t n = std::fread(head, 1, size, m_pStream);
    // On a match the stream stays past the mark; otherwise it rewinds so no text bytes are lost.
    if (n == size && std::memcmp(head, mark, size) == 0)
        return;
    std::clearerr(m_pStream);
    std::fseek(m_pStream, 0, SEEK_SET);
}

bool CStdioFileEx::ReadRawLine(std::wstring& line, bool& hadLineFeed)
{
    hadLineFeed = false;
    line.clear();
    bool any = false;
    if (m_bIsUnicodeText)
    {
        m_wideLine.clear();
        for (;;)
        {
            const int lo = std::fgetc(m_pStream);
            if (lo == EOF)
                break;
            const int hi = std::fgetc(m_pStream);
            if (hi == EOF)
                break; // half a character at the end is dropped
            any = true;
            // Big-endian bytes 00 41 give 0x0041. LF is tested on the whole unit, so a 0A byte
            // inside another character does not end the line.
            const char16_t unit = m_bBigEndian ? char16_t((lo << 8) | hi) : char16_t(lo | (hi << 8));
            if (unit == u'\n')
            {
                hadLineFeed = true;
                break;
            }
            m_wideLine.push_back(unit);
        }
        // Decoding waits for the whole line, so a surrogate pair is never split between calls.
        line = Utf16ToWide(m_wideLine);
    }
    else
    {
        m_byteLine.clear();
        for (;;)
        {
            const int c = std::fgetc(m_pStream);
            if (c == EOF)
                break;
            any = true;
            if (c == '\n')
            {
                hadLineFeed = true;
                break;
            }
            m_byteLine.push_back(char(c));
        }
        line = MultiByteToWide(m_byteLine, m_nFileCodePage);
    }
    if (std::ferror(m_pStream))
        CheckStreamError();
    // Only one CR is removed, also on a last line without LF.
    if (!line.empty() && line.back() == L'\r')
        line.pop_back();
    // True when any byte was read, so an empty line ("\n") differs from end of file.
    return any;
}

BOOL CStdioFileEx::ReadString(CString& line)
{
    ThrowIfNoStream();
    if (!m_pending.empty())
    {
        std::wstring rest;
        rest.swap(m_pending);
        // The pending text keeps the LF the buffer overload appended; this overload returns lines
        // without it.
        if (!rest.empty() && rest.back() == L'\n')
            rest.pop_back();
        line = CString(std::move(rest));
        return TRUE;
    }
    SkipMark();
    std::wstring text;
    bool lineFeed = false;
    if (!ReadRawLine(text, lineFeed))
    {
        line.Empty();
        return FALSE;
    }
    line = CString(std::move(text));
    return TRUE;
}

LPWSTR CStdioFileEx::ReadString(LPWSTR buffer, UINT maxChars)
{
    ThrowIfNoStream();
    if (!buffer || maxChars == 0)
        AfxThrowInvalidArgException();
    std::wstring text;
    if (!m_pending.empty())
        text.swap(m_pending);
    else
    {
        SkipMark();
        bool lineFeed = false;
        if (!ReadRawLine(text, lineFeed))
        {
            buffer[0] = L'\0';
            return nullptr;
        }
        if (lineFeed)
            text += L'\n';
    }
    // maxChars 4 with "abcdef\n" copies "abc" and keeps "def\n" pending; maxChars 1 copies nothing
    // and keeps it all.
    const size_t take = std::min<size_t>(text.size(), size_t(maxChars) - 1);
    std::wmemcpy(buffer, text.data(), take);
    buffer[take] = L'\0';
    m_pending = text.substr(take);
    return buffer;
}

void CStdioFileEx::WriteString(LPCWSTR text)
{
    ThrowIfNoStream();
    if (!text)
        AfxThrowInvalidArgException();
    // The mark is written only at the very start, so appending to an existing file adds none.
    if (m_bWriteBOM && GetPosition() == 0)
    {
        if (m_bIsUnicodeText)
            Write(kUtf16Mark, sizeof(kUtf16Mark));
        else if (EffectiveCodePage() == CP_UTF8)
            Write(kUtf8Mark, sizeof(kUtf8Mark));
    }
    if (m_bIsUnicodeText)
    {
        // Output is little-endian even when the file was read as big-endian.
        const std::u16string units = WideToUtf16(text);
        std::vector<unsigned char> bytes;
        bytes.reserve(units.size() * 2);
        for (char16_t u : units)
        {
            bytes.push_back((unsigned char)(u & 0xFF));
            bytes.push_back((unsigned char)(u >> 8));
        }
        if (!bytes.empty())
            Write(bytes.data(), UINT(bytes.size()));
        return;
    }
    const std::string bytes = WideToMultiByte(std::wstring(text), m_nFileCodePage, m_cFillerChar);
    if (!bytes.empty())
        Write(bytes.data(), UINT(bytes.size()));
}

BOOL CStdioFileEx::IsFileUnicode(LPCWSTR fileName)
{
    CFile file;
    // Only FF FE counts; a big-endian or unmarked UTF-16 file gives FALSE.
    if (!file.Open(fileName, CFile::modeRead | CFile::typeBinary))
        return FALSE;
    unsigned char head[2] = {};
    UINT n = 0;
    try
    {
        n = file.Read(head, 2);
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    return n == 2 && std::memcmp(head, kUtf16Mark, 2) == 0;
}

UINT CStdioFileEx::GetCurrentLocaleCodePage()
{
    wchar_t buf[16] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, buf, 16) <= 0)
        return GetACP();
    // The last slot is forced to NUL so wcstoul always stops inside the buffer; text without
    // digits yields 0.
    buf[15] = L'\0';
    return UINT(std::wcstoul(buf, nullptr, 10));
}

int CStdioFileEx::MultiByteToWide(LPCSTR text, int bytes, LPWSTR out, int outChars, int codePage)
{
    if (!text || bytes <= 0)
        return 0;
    const UINT cp = ResolveCodePage(codePage);
    // Code page 65001 takes no flags, so MB_PRECOMPOSED goes only to other pages.
    const DWORD flags = cp == CP_UTF8 ? 0 : MB_PRECOMPOSED;
    // A null output passes size 0, which makes the call return the length needed.
    return MultiByteToWideChar(cp, flags, text, bytes, out, out ? outChars : 0);
}

int CStdioFileEx::WideToMultiByte(LPCWSTR text, int chars, LPSTR out, int outBytes, int codePage, char filler)
{
    if (!text || chars <= 0)
        return 0;
    const UINT cp = ResolveCodePage(codePage);
    const char fillerText[2] = {filler, '\0'};
    // Code page 65001 accepts neither the composite flags nor a default character, so both are
    // left out.
    if (cp == CP_UTF8)
        return WideCharToMultiByte(cp, 0, text, chars, out, out ? outBytes : 0, nullptr, nullptr);
    return WideCharToMultiByte(cp, WC_COMPOSITECHECK | WC_SEPCHARS, text, chars, out, out ? outBytes : 0,
                               fillerText, nullptr);
}

std::wstring CStdioFileEx::MultiByteToWide(const std::string& text, int codePage)
{
    const int bytes = int(text.size());
    // The first call measures and the second converts; a failed conversion returns 0 and leaves
    // the result empty.
    const int needed = MultiByteToWide(text.data(), bytes, nullptr, 0, codePage);
    if (needed <= 0)
        return std::wstring();
    std::wstring out(size_t(needed), L'\0');
    const int got = MultiByteToWide(text.data(), bytes, out.data(), needed, codePage);
    out.resize(size_t(got > 0 ? got : 0));
    return out;
}

std::string CStdioFileEx::WideToMultiByte(const std::wstring& text, int codePage, char filler)
{
    const int chars = int(text.size());
    const int needed = WideToMultiByte(text.data(), chars, nullptr, 0, codePage, filler);
    if (needed <= 0)
        return std::string();
    std::string out(size_t(needed), '\0');
    const int got = WideToMultiByte(text.data(), chars, out.data(), needed, codePage, filler);
    out.resize(size_t(got > 0 ? got : 0));
    return out;
}
