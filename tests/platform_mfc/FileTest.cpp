/*
 * Tests CFile, CStdioFile, CMemFile and AfxResolvePathCase inside a fresh folder that mkdtemp
 * makes for each test and TearDown removes. The fixture's Put and Get write and read raw bytes
 * with the standard streams, so what the classes wrote is checked without going through them.
 * Failures arrive in two ways: as a CFileException passed to Open, or as a thrown exception
 * pointer that each catch block releases with Delete.
 */
#include "mfc/File.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so after the call tmpl holds the created
        // folder's path.
        char tmpl[] = "/tmp/qyrfileXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    // remove_all also takes the symlinks and the pipe some tests leave behind.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    CString Path(const char* rel) const { return CString::FromUtf8(m_dir + "/" + rel); }
    void Put(const char* rel, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(m_dir + "/" + rel).parent_path());
        // Parent folders are made first, so a relative path with folders writes in one call.
        std::ofstream(m_dir + "/" + rel, std::ios::binary) << bytes;
    }
    std::string Get(const char* rel) const
    {
        std::ifstream in(m_dir + "/" + rel, std::ios::binary);
        // Reads the whole file in binary, so line ends and NUL bytes come back unchanged.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_dir;
};
} // namespace

TEST_F(FileTest, ReadWriteSeekAndLength)
{
    CFile f;
    ASSERT_TRUE(f.Open(Path("data.bin"), CFile::modeCreate | CFile::modeReadWrite));
    EXPECT_EQ(f.GetFilePath(), Path("data.bin"));
    EXPECT_EQ(f.GetFileName(), L"data.bin");
    EXPECT_EQ(f.GetFileTitle(), L"data");
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.GetPosition(), 11u);
    // Five bytes back from the end of the 11 bytes is position 6; the read then gets the 5 bytes
    // of "world" and the next read gets 0 at the end.
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 0u);
    f.SeekToBegin();
    f.Seek(2, CFile::current);
    EXPECT_EQ(f.GetPosition(), 2u);
    // Truncating to 4 bytes leaves "hell", which the check after Close reads from disk.
    f.SetLength(4);
    EXPECT_EQ(f.SeekToEnd(), 4u);
    try
    {
        // A seek that would land before byte 0 throws a CFileException with badSeek instead of
        // clamping.
        f.Seek(-10, CFile::begin);
        ADD_FAILURE() << "seek before the start";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    f.Close();
    EXPECT_EQ(Get("data.bin"), "hell");

    // modeNoTruncate keeps the content, modeCreate alone empties it.
    CFile keep(Path("data.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(keep.GetLength(), 4u);
    keep.Close();
    CFile empty(Path("data.bin"), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(empty.GetLength(), 0u);
}

TEST_F(FileTest, OpenFailuresReportCauseAndName)
{
    struct Case
    {
        const char* rel;
        UINT flags;
        int cause;
        const wchar_t* reason; // a part of the message that names the cause
    };
    Put("file.txt", "x");
    // Two links pointing at each other make a loop that no open can resolve.
    std::filesystem::create_symlink("loop-b", m_dir + "/loop-a");
    std::filesystem::create_symlink("loop-a", m_dir + "/loop-b");
    // A FIFO in the folder is what the two notRegularFile cases open.
    ASSERT_EQ(::mkfifo((m_dir + "/pipe").c_str(), 0600), 0);
    const Case cases[] = {
        {"missing.txt", CFile::modeRead, CFileException::fileNotFound, L"was not found"},
        {"nofolder/new.txt", CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound,
         L"was not found"},
        {"file.txt/below", CFile::modeRead, CFileException::badPath, L"is not valid"},
        {"", CFile::modeRead, CFileException::accessDenied, L"is a folder"},
        {"loop-a", CFile::modeRead, CFileException::badPath, L"too many levels of symbolic links"},
        // Neither open waits for the other end of the pipe.
        {"pipe", CFile::modeRead, CFileException::notRegularFile, L"not a regular file"},
        {"pipe", CFile::modeWrite, CFileException::notRegularFile, L"not a regular file"},
    };
    for (const Case& c : cases)
    {
        CFile f;
        CFileException e(CFileException::none);
        // The exception object lives on the stack here, so its auto-delete flag is cleared.
        e.m_bAutoDelete = FALSE;
        // An empty relative name stands for the test folder itself, which must fail as
        // accessDenied with "is a folder".
        const CString path = *c.rel ? Path(c.rel) : CString::FromUtf8(m_dir);
        EXPECT_FALSE(f.Open(path, c.flags, &e)) << c.rel;
        EXPECT_EQ(e.m_cause, c.cause) << c.rel;
        EXPECT_EQ(e.m_strFileName, path);
        // ReportError must name the cause; on failure the whole message is printed.
        EXPECT_NE(e.ReportError().Find(c.reason), -1) << e.ReportError().ToUtf8();
    }
    // A path held lower-cased is named in the message as it is spelled on disk.
    std::filesystem::create_directories(m_dir + "/Plant1/Plant1.dcp");
    const struct
    {
        const char* given;
        const char* shown;
    } named[] = {
        {"plant1/plant1.dcp", "Plant1/Plant1.dcp"},
        {"PLANT1/gone/new.txt", "Plant1/gone/new.txt"},
    };
    for (const auto& n : named)
    {
        CFile f;
        CFileException e(CFileException::none);
        e.m_bAutoDelete = FALSE;
        // The second case's missing "gone" folder makes the open fail, yet the existing first
        // component is still shown in its on-disk spelling.
        EXPECT_FALSE(f.Open(Path(n.given), CFile::modeCreate | CFile::modeWrite, &e)) << n.given;
        EXPECT_NE(e.ReportError().Find(Path(n.shown)), -1) << e.ReportError().ToUtf8();
    }
    try
    {
        // The constructor form cannot return false, so a failed open throws; the catch takes the
        // base CException and checks the real type with IsKindOf.
        CFile f(Path("missing.txt"), CFile::modeRead);
        ADD_FAILURE() << "no exception";
    }
    catch (CException* e)
    {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        EXPECT_EQ(static_cast<CFileException*>(e)->m_cause, CFileException::fileNotFound);
        wchar_t text[256];
        // The message written to the caller's 256-character buffer names the file.
        EXPECT_TRUE(e->GetErrorMessage(text, 256));
        EXPECT_NE(std::wcsstr(text, L"missing.txt"), nullptr);
        e->Delete();
    }
}

TEST_F(FileTest, PathsResolveWithoutRegardToCase)
{
    Put("Plant1/XdgFiles/Main.xdg", "screen");
    const std::string base = m_dir;
    struct Case
    {
        std::string in;
        std::string out;
    };
    // Backslashes become slashes, "." and ".." and a trailing slash stay, and an empty path stays
    // empty.
    const Case cases[] = {
        {base + "/plant1/xdgfiles/main.xdg", base + "/Plant1/XdgFiles/Main.xdg"},
        {base + "\\PLANT1\\xdgFILES\\MAIN.XDG", base + "/Plant1/XdgFiles/Main.xdg"},
        {base + "/Plant1/XdgFiles/Main.xdg", base + "/Plant1/XdgFiles/Main.xdg"},
        // Components that match nothing stay as written.
        {base + "/plant1/newdir/New.xdg", base + "/Plant1/newdir/New.xdg"},
        {base + "/plant1/./xdgfiles/../XDGFILES/", base + "/Plant1/./XdgFiles/../XdgFiles/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfxResolvePathCase(CString::FromUtf8(c.in)).ToUtf8(), c.out) << c.in;

    CFile f;
    ASSERT_TRUE(f.Open(Path("plant1/xdgfiles/main.xdg"), CFile::modeRead));
    EXPECT_EQ(f.GetFilePath(), Path("Plant1/XdgFiles/Main.xdg"));
    f.Close();
    // A new file in a lower-cased folder lands in the existing folder.
    CFile n(Path("PLANT1/xdgfiles/added.xdg"), CFile::modeCreate | CFile::modeWrite);
    n.Write("a", 1);
    n.Close();
    EXPECT_EQ(Get("Plant1/XdgFiles/added.xdg"), "a");
    // And writing a name that exists in another case replaces that file.
    CFile w(Path("plant1/xdgfiles/MAIN.XDG"), CFile::modeCreate | CFile::modeWrite);
    w.Write("new", 3);
    w.Close();
    EXPECT_EQ(Get("Plant1/XdgFiles/Main.xdg"), "new");

    CFileStatus st;
    // GetStatus resolves case as well, and tells files from folders through the directory
    // attribute.
    ASSERT_TRUE(CFile::GetStatus(Path("PLANT1/XDGFILES/MAIN.XDG"), st));
    EXPECT_EQ(st.m_size, 3u);
    EXPECT_FALSE(st.m_attribute & CFile::directory);
    ASSERT_TRUE(CFile::GetStatus(Path("plant1"), st));
    EXPECT_TRUE(st.m_attribute & CFile::directory);
    EXPECT_FALSE(CFile::GetStatus(Path("nothing"), st));
}

TEST_F(FileTest, RemoveAndRename)
{
    Put("a.txt", "a");
    Put("b.txt", "b");
    try
    {
        // B.TXT matches the existing b.txt once case is ignored, so the rename is refused with
        // accessDenied.
        CFile::Rename(Path("a.txt"), Path("B.TXT"));
        ADD_FAILURE() << "rename over an existing file";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        e->Delete();
    }
    // A.TXT resolves to a.txt, so this rename succeeds.
    CFile::Rename(Path("A.TXT"), Path("c.txt"));
    EXPECT_EQ(Get("c.txt"), "a");
    // A change of case only is allowed.
    CFile::Rename(Path("c.txt"), Path("C.txt"));
    EXPECT_EQ(Get("C.txt"), "a");
    // c.TXT resolves to the file now spelled C.txt.
    CFile::Remove(Path("c.TXT"));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/C.txt"));
    try
    {
        CFile::Remove(Path("gone.txt"));
        ADD_FAILURE() << "removed a missing file";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        e->Delete();
    }
}

TEST_F(FileTest, StdioFileLinesInUtf8)
{
    {
        CStdioFile f(Path("lines.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        // Text is written as UTF-8 and line ends go out as given: "\n" stays one byte and "\r\n"
        // stays two.
        f.WriteString(L"Grüße\n");
        f.WriteString(L"\U0001F600 two\r\n");
        f.WriteString(L"\n");
        f.WriteString(L"last without end");
    }
    EXPECT_EQ(Get("lines.txt"), "Grüße\n\xF0\x9F\x98\x80 two\r\n\nlast without end");

    CStdioFile f;
    ASSERT_TRUE(f.Open(Path("LINES.TXT"), CFile::modeRead | CFile::typeText));
    CString line;
    const wchar_t* expected[] = {L"Grüße", L"\U0001F600 two", L"", L"last without end"};
    for (const wchar_t* e : expected)
    {
        // In text mode ReadString strips the line end, the "\r" included, and an empty line reads
        // as an empty string.
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, e);
    }
    // At the end ReadString returns false and leaves the line empty.
    EXPECT_FALSE(f.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());

    // The buffer form keeps the line feed and stops when the buffer is full.
    f.SeekToBegin();
    wchar_t buf[4];
    // The buffer form reads at most 3 characters plus the terminator, and a read that reaches the
    // line feed keeps it and stops there.
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, L"Grü");
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, L"ße\n");
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, L"\U0001F600 t");
    // The last five bytes are "t end", read as "t e" and then "nd"; the next call gets nullptr at
    // the end of the file.
    f.Seek(-5, CFile::end);
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, L"t e");
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, L"nd");
    EXPECT_EQ(f.ReadString(buf, 4), nullptr);
    f.Close();

    // Binary mode keeps the CR; raw reads see the bytes.
    CStdioFile b(Path("lines.txt"), CFile::modeRead | CFile::typeBinary);
    ASSERT_TRUE(b.ReadString(line));
    ASSERT_TRUE(b.ReadString(line));
    // Binary mode keeps the "\r" before the line feed.
    EXPECT_EQ(line, L"\U0001F600 two\r");
    char raw[3] = {};
    EXPECT_EQ(b.Read(raw, 2), 2u);
    // A raw Read goes on right after the consumed line: the empty third line's "\n" and the first
    // letter of the last line.
    EXPECT_STREQ(raw, "\nl");
    // 8 bytes for the first line, 10 for the second, 1 for the empty line and 16 for the last make
    // 35.
    EXPECT_EQ(b.GetLength(), 35u);
}

TEST_F(FileTest, StdioFileReadsLongLinesAndBadBytes)
{
    std::string text(10000, 'x');
    // 0xFF is never valid UTF-8 and 0xC3 starts a sequence that the line feed cuts off; each
    // becomes one U+FFFD.
    text += "\na\xFF";
    text += "b\xC3\n";
    Put("long.txt", text);
    CStdioFile f(Path("long.txt"), CFile::modeRead);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    // The 10000-character line comes back whole.
    EXPECT_EQ(line.GetLength(), 10000);
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, L"a\uFFFDb\uFFFD");
    EXPECT_FALSE(f.ReadString(line));
}

TEST_F(FileTest, MemFileGrowsAttachesAndDetaches)
{
    CMemFile m(16);
    m.Write("abc", 3);
    m.Seek(10, CFile::begin);
    // Writing at position 10 after 3 bytes grows the file to 11 and fills the gap with zeros.
    m.Write("z", 1);
    EXPECT_EQ(m.GetLength(), 11u);
    m.SeekToBegin();
    char buf[16] = {};
    EXPECT_EQ(m.Read(buf, 16), 11u);
    EXPECT_EQ(std::string(buf, 11), std::string("abc\0\0\0\0\0\0\0z", 11));
    std::string big(5000, 'q');
    // The 5000 bytes go in at position 11, giving 5011, far past the initial 16.
    m.Write(big.data(), UINT(big.size()));
    EXPECT_EQ(m.GetLength(), 5011u);
    m.SetLength(2);
    // Shrinking below the position moves the position down to the new length.
    EXPECT_EQ(m.GetPosition(), 2u);
    const ULONGLONG len = m.GetLength();
    // Detach hands the block to the caller, who frees it with std::free, and leaves the file
    // empty.
    BYTE* p = m.Detach();
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
    std::free(p);
    EXPECT_EQ(m.GetLength(), 0u);

    // A fixed buffer is the file; it cannot grow.
    BYTE fixed[4] = {'w', 'x', 'y', 'z'};
    // A buffer attached without a grow size is the file's whole content from the start, so the
    // length is 4.
    CMemFile f(fixed, 4);
    EXPECT_EQ(f.GetLength(), 4u);
    f.Seek(2, CFile::begin);
    f.Write("YZ", 2);
    // The write changes the caller's array in place.
    EXPECT_EQ(fixed[3], 'Z');
    try
    {
        f.Write("!", 1);
        ADD_FAILURE() << "a fixed buffer grew";
    }
    catch (CMemoryException* e)
    {
        e->Delete();
    }
    // A buffer attached with a grow size starts empty and moves to a block of its own when full.
    BYTE small[2];
    // With a grow size the attached 2 bytes start as an empty file, and writing 5 bytes past them
    // still succeeds.
    CMemFile g(small, 2, 8);
    EXPECT_EQ(g.GetLength(), 0u);
    g.Write("12345", 5);
    EXPECT_EQ(g.GetLength(), 5u);
    try
    {
        g.Seek(-1, CFile::begin);
        ADD_FAILURE() << "seek before the start";
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
}
