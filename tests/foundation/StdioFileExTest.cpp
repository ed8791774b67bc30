/*
 * Checks CStdioFileEx against files written byte by byte into a CTestDir. On reading it tells
 * UTF-16 (either byte order, with or without a mark) from multibyte text by the first bytes and
 * the chosen code page, and splits lines on LF and CR LF. On writing it puts a mark only at
 * position zero. Helpers turn u16 strings into UTF-16 bytes in either order and collect the lines
 * ReadString gives until it returns false. Further cases cover fixed-buffer reads, open failures
 * and the static conversion helpers.
 */
#include "foundation/StdioFileEx.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

namespace
{

// Lines come back without their terminators; the loop ends on the first false from ReadString.
std::vector<CString> ReadLines(CStdioFileEx& file)
{
    std::vector<CString> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line);
    return lines;
}

// Low byte first for each code unit. A character outside the BMP is already two surrogate units in
// the u16string, so it becomes four bytes.
std::string Utf16Le(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
    {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

std::string Utf16Be(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
    {
        out += char(c >> 8);
        out += char(c & 0xFF);
    }
    return out;
}

} // namespace

// Code page -1 leaves the default, which OpenFailuresAndConversions expects to be 65001. The cases
// show the rules kept. A trailing odd byte after UTF-16 is dropped. Under 1252, EF BB BF is not a
// mark and reads as three characters. A lone CR stays inside its line. A final CR LF yields no
// empty last line. An empty file yields no lines.
TEST(StdioFileExTest, ReadingFollowsTheFirstBytes)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int codePage;
        bool unicode;
        std::vector<CString> lines;
    };
    const std::string bigLine(5000, 'z');
    const Case cases[] = {
        {"UTF-16 with mark",
         "\xFF\xFE" + Utf16Le(u"Main\r\nSecond 🔥\n\nlast"),
         -1,
         true,
         {L"Main", L"Second 🔥", L"", L"last"}},
        {"UTF-16 odd last byte", "\xFF\xFE" + Utf16Le(u"ab") + "\x41", -1, true, {L"ab"}},
        {"UTF-8 with mark", "\xEF\xBB\xBFW\xC3\xA4rme\r\nx\r\n", 65001, false, {L"Wärme", L"x"}},
        {"UTF-8 without mark keeps its first bytes", "W\xC3\xA4rme\nabc", 65001, false, {L"Wärme", L"abc"}},
        {"system code page is UTF-8",
         "\xEF\xBB\xBF"
         "abc",
         -1,
         false,
         {L"abc"}},
        {"Latin-1 keeps EF BB BF as text",
         "\xEF\xBB\xBF"
         "a\xE4",
         1252,
         false,
         {L"\u00EF\u00BB\u00BFa\u00E4"}},
        {"CR LF and lone CR", "a\r\nb\rc\r\n", -1, false, {L"a", L"b\rc"}},
        {"one byte", "x", -1, false, {L"x"}},
        {"one FF byte", "\xFF", 1252, false, {L"\u00FF"}},
        {"empty", "", -1, false, {}},
        {"long line", bigLine + "\r\nshort", -1, false, {CString(bigLine.c_str()), L"short"}},
    };
    CTestDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto path = dir / "case.txt";
        CTestDir::WriteAll(path, c.bytes);
        // The static check on a path must agree with what Open decides for the same bytes.
        EXPECT_EQ(CStdioFileEx::IsFileUnicode(path.wstring().c_str()), c.unicode);
        CStdioFileEx file;
        file.SetCodePage(c.codePage);
        ASSERT_TRUE(file.Open(path.wstring().c_str(), CFile::modeRead | CFile::typeText));
        EXPECT_EQ(file.IsFileUnicodeText(), c.unicode);
        EXPECT_EQ(ReadLines(file), c.lines);
        // After the last line ReadString keeps returning false and also clears the string passed
        // in.
        CString line = L"stale";
        EXPECT_FALSE(file.ReadString(line));
        EXPECT_TRUE(line.IsEmpty());
    }
}

// Other tools write UTF-16 big-endian or without a mark: read as text all the same, while
// multibyte text with stray NUL bytes stays multibyte.
TEST(StdioFileExTest, Utf16WithoutMarkOrBigEndianReadsAsText)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool unicode;
        bool bigEndian;
        std::vector<CString> lines;
    };
    // The non-ASCII character makes a wrong byte order or encoding show up in the compared lines.
    const std::u16string path = u"/Plants/W\u00e4rme/Line1.dcp\r\nsecond";
    const std::vector<CString> pathLines = {L"/Plants/W\u00e4rme/Line1.dcp", L"second"};
    const Case cases[] = {
        {"big-endian with mark", "\xFE\xFF" + Utf16Be(path), true, true, pathLines},
        {"little-endian without mark", Utf16Le(path), true, false, pathLines},
        {"big-endian without mark", Utf16Be(path), true, true, pathLines},
        {"big-endian, odd last byte", "\xFE\xFF" + Utf16Be(u"ab") + "\x41", true, true, {L"ab"}},
        {"one character without mark", Utf16Le(u"a"), true, false, {L"a"}},
        {"Korean little-endian with mark",
         "\xFF\xFE" + Utf16Le(u"\uD55C\uAE00"),
         true,
         false,
         {L"\uD55C\uAE00"}},
        {"UTF-8 with NUL bytes at the end",
         std::string("/p/x.dcp\0\0\0\0", 12),
         false,
         false,
         {CString(std::wstring(L"/p/x.dcp\0\0\0\0", 12))}},
        {"UTF-8 with a NUL byte inside",
         std::string("/p/a\0b.dcp", 10),
         false,
         false,
         {CString(std::wstring(L"/p/a\0b.dcp", 10))}},
        {"NUL bytes only", std::string(6, '\0'), false, false, {CString(std::wstring(6, L'\0'))}},
    };
    CTestDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = dir / "case.txt";
        CTestDir::WriteAll(file, c.bytes);
        CStdioFileEx text;
        ASSERT_TRUE(text.Open(file.wstring().c_str(), CFile::modeRead | CFile::typeText));
        // Byte order is detected even without a mark. Text with NUL bytes but no UTF-16 pattern
        // stays multibyte, and each NUL is kept as a wide NUL inside the line.
        EXPECT_EQ(bool(text.IsFileUnicodeText()), c.unicode);
        EXPECT_EQ(bool(text.IsFileBigEndian()), c.bigEndian);
        EXPECT_EQ(ReadLines(text), c.lines);
        // Back at the start, the same lines again.
        text.Seek(0, CFile::begin);
        EXPECT_EQ(ReadLines(text), c.lines);
    }
}

TEST(StdioFileExTest, LongUtf16LineAndSeekBackToTheStart)
{
    CTestDir dir;
    const auto path = dir / "long.txt";
    const std::u16string big(9000, u'q');
    CTestDir::WriteAll(path, "\xFF\xFE" + Utf16Le(big + u"\r\nend"));
    // The constructor opens without typeText and still reads the mark-led UTF-16 as lines.
    CStdioFileEx file(path.wstring().c_str(), CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line.GetLength(), 9000);
    file.Seek(0, CFile::begin);
    ASSERT_TRUE(file.ReadString(line)); // the mark is skipped again
    EXPECT_EQ(line.GetLength(), 9000);
    EXPECT_EQ(line[0], L'q');
}

// modeWriteUnicode writes UTF-16 LE. With code page 65001 and the mark on, EF BB BF leads the
// file. Under 1252 the emoji cannot be represented and becomes a single '#', and no mark is
// written. Line ends are written as given, not expanded.
TEST(StdioFileExTest, WritingPutsTheMarkOnlyAtPositionZero)
{
    struct Case
    {
        const char* what;
        UINT extraFlags;
        int codePage;
        bool writeBOM;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-16", CStdioFileEx::modeWriteUnicode, -1, true, "\xFF\xFE" + Utf16Le(u"a\r\n🔥b\r\n")},
        {"UTF-16 without mark", CStdioFileEx::modeWriteUnicode, -1, false, Utf16Le(u"a\r\n🔥b\r\n")},
        {"UTF-8", 0, 65001, true,
         "\xEF\xBB\xBF"
         "a\r\n\xF0\x9F\x94\xA5"
         "b\r\n"},
        {"Latin-1 with filler", 0, 1252, true, "a\r\n#b\r\n"},
    };
    CTestDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto path = dir / "out.txt";
        {
            CStdioFileEx file;
            file.SetCodePage(c.codePage);
            file.SetWriteBOM(c.writeBOM);
            ASSERT_TRUE(
                file.Open(path.wstring().c_str(), CFile::modeCreate | CFile::modeWrite | c.extraFlags));
            // The file counts as Unicode text only when opened with modeWriteUnicode.
            EXPECT_EQ(file.IsFileUnicodeText(), c.extraFlags != 0);
            file.WriteString(L"a\r\n");
            file.WriteString(L"🔥b\r\n");
            file.Close();
        }
        EXPECT_EQ(CTestDir::ReadAll(path), c.expected);

        // And it reads back line by line without the mark; without a mark UTF-16 is not recognised.
        if (c.extraFlags != 0 && !c.writeBOM)
            continue;
        CStdioFileEx in;
        in.SetCodePage(c.codePage);
        ASSERT_TRUE(in.Open(path.wstring().c_str(), CFile::modeRead | CFile::typeText));
        const std::vector<CString> lines = ReadLines(in);
        // The read-back must split the two written lines; under 1252 the second one reads "#b".
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], L"a");
    }

    // Appending to an existing UTF-16 file writes no second mark.
    const auto path = dir / "append.txt";
    CTestDir::WriteAll(path, "\xFF\xFE" + Utf16Le(u"one\r\n"));
    CStdioFileEx file;
    // The existing file is kept. Writing starts after SeekToEnd, away from position zero, so no
    // second mark is added.
    ASSERT_TRUE(file.Open(path.wstring().c_str(), CFile::modeWrite | CFile::modeNoTruncate |
                                                      CFile::modeCreate | CStdioFileEx::modeWriteUnicode));
    file.SeekToEnd();
    file.WriteString(L"two\r\n");
    file.Close();
    EXPECT_EQ(CTestDir::ReadAll(path), "\xFF\xFE" + Utf16Le(u"one\r\ntwo\r\n"));
}

// With a 5-element buffer each call returns at most 4 characters plus the terminator, and a long
// line continues on the next call. CR LF comes back as a single "\n" kept in the buffer. The final
// "last" has no terminator, and the call after it returns nullptr.
TEST(StdioFileExTest, BufferReadsKeepTheLineFeedAndContinueLongLines)
{
    CTestDir dir;
    const auto path = dir / "buf.txt";
    CTestDir::WriteAll(path, "abcdefgh\r\nxy\nlast");
    CStdioFileEx file(path.wstring().c_str(), CFile::modeRead);
    wchar_t buf[5];
    ASSERT_NE(file.ReadString(buf, 5), nullptr);
    EXPECT_STREQ(buf, L"abcd");
    ASSERT_NE(file.ReadString(buf, 5), nullptr);
    EXPECT_STREQ(buf, L"efgh");
    ASSERT_NE(file.ReadString(buf, 5), nullptr);
    EXPECT_STREQ(buf, L"\n");
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, L"xy");
    ASSERT_NE(file.ReadString(buf, 5), nullptr);
    EXPECT_STREQ(buf, L"last");
    EXPECT_EQ(file.ReadString(buf, 5), nullptr);
}

TEST(StdioFileExTest, OpenFailuresAndConversions)
{
    CTestDir dir;
    CStdioFileEx file;
    CFileException error;
    // A missing file fails Open with fileNotFound and makes the static Unicode check return false.
    EXPECT_FALSE(file.Open(dir.W("missing.txt").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_FALSE(CStdioFileEx::IsFileUnicode(dir.W("missing.txt").c_str()));

    EXPECT_EQ(CStdioFileEx::GetCurrentLocaleCodePage(), 65001u);
    EXPECT_EQ(CStdioFileEx::MultiByteToWide(std::string("W\xC3\xA4rme")), L"Wärme");
    // With no output buffer the conversions return the size they need: 5 wide characters for the
    // 1252 bytes and 3 UTF-8 bytes for the euro sign. Ł is not in code page 1252, so it becomes
    // the given default '?'.
    EXPECT_EQ(CStdioFileEx::MultiByteToWide("W\xE4rme", 5, nullptr, 0, 1252), 5);
    EXPECT_EQ(CStdioFileEx::WideToMultiByte(std::wstring(L"aŁb"), 1252, '?'), "a?b");
    EXPECT_EQ(CStdioFileEx::WideToMultiByte(L"€", 1, nullptr, 0, 65001), 3);
    EXPECT_EQ(CStdioFileEx::MultiByteToWide(std::string()), L"");
}
