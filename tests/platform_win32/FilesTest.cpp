/*
 * Exercises the Win32 file calls as they behave on a POSIX file system: path components are
 * matched to the disk without regard to case, dots fold, temporary names are made and created, and
 * each failure leaves its Win32 error code in GetLastError. Most tests build their files inside a
 * CTestDir and compare results against its Path() and WPath() spellings. The last tests cover
 * module file names and the documents folder, which comes from the XDG_DOCUMENTS_DIR or HOME
 * variables that CScopedEnv sets for one scope.
 */
#include "win32/Files.h"
#include "win32/System.h"

#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace
{

// Writes the text without a newline, replacing whatever the file held.
void Touch(const std::filesystem::path& p, const char* text = "x")
{
    std::ofstream(p) << text;
}

// Reads only the first line, which is all that Touch writes.
std::string Read(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::string s;
    std::getline(in, s);
    return s;
}

} // namespace

// Components found on disk take their stored case, components not found keep the spelling given
// ("new.xdg", "nothing/here"), backslashes become slashes, and a trailing slash survives.
TEST(FilesTest, ResolvePathMatchesComponentsWithoutCase)
{
    CTestDir dir;
    std::filesystem::create_directories(dir.Path() / "Plant1" / "XdgFiles");
    Touch(dir.Path() / "Plant1" / "XdgFiles" / "Main.xdg");
    // Two names that differ only in case: the first in byte order is taken, whatever the folder's order.
    std::filesystem::create_directories(dir.Path() / "plantB");
    std::filesystem::create_directories(dir.Path() / "PlantB");
    const std::wstring base = dir.WPath();

    struct Case
    {
        std::wstring in;
        std::wstring out;
    } cases[] = {
        {base + L"/plant1/xdgfiles/main.xdg", base + L"/Plant1/XdgFiles/Main.xdg"},
        {base + L"\\PLANT1\\XdgFiles\\MAIN.XDG", base + L"/Plant1/XdgFiles/Main.xdg"},
        {base + L"/plant1/xdgfiles/new.xdg", base + L"/Plant1/XdgFiles/new.xdg"},
        {base + L"/plant1/nothing/here", base + L"/Plant1/nothing/here"},
        {base + L"/Plant1/XdgFiles/Main.xdg", base + L"/Plant1/XdgFiles/Main.xdg"},
        {base + L"/plant1/", base + L"/Plant1/"},
        {base + L"/PLANTB/x", base + L"/PlantB/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Win32ResolvePath(c.in));

    // The other file calls accept the lower-case spelling too, so they resolve case before
    // touching the disk.
    const std::wstring lower = base + L"/plant1/xdgfiles/main.xdg";
    EXPECT_TRUE(PathFileExistsW(lower.c_str()));
    // A plain file reports only FILE_ATTRIBUTE_ARCHIVE and a folder only FILE_ATTRIBUTE_DIRECTORY.
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_ARCHIVE), GetFileAttributesW(lower.c_str()));
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesW((base + L"/PLANT1").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((base + L"/none").c_str()));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

    wchar_t buf[MAX_PATH];
    // The return value is the length of the on-disk spelling without its terminator; a missing
    // path gives 0.
    EXPECT_EQ(cases[0].out.size(), GetLongPathNameW(lower.c_str(), buf, MAX_PATH));
    EXPECT_EQ(cases[0].out, buf);
    EXPECT_EQ(0u, GetLongPathNameW((base + L"/none").c_str(), buf, MAX_PATH));
}

TEST(FilesTest, FullPathFoldsDots)
{
    wchar_t buf[MAX_PATH];
    LPWSTR part = nullptr;
    // 10 is the length of "/a/c/d.txt" without the terminator, and part points at its file name.
    EXPECT_EQ(10u, GetFullPathNameW(L"/a/b/../c/./d.txt", MAX_PATH, buf, &part));
    EXPECT_STREQ(L"/a/c/d.txt", buf);
    EXPECT_STREQ(L"d.txt", part);
    GetFullPathNameW(L"\\x\\y\\", MAX_PATH, buf, &part);
    EXPECT_STREQ(L"/x/y/", buf);
    // With a trailing separator there is no file name, so part is null.
    EXPECT_EQ(nullptr, part);
    wchar_t cwd[MAX_PATH];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
    GetFullPathNameW(L"rel.txt", MAX_PATH, buf, nullptr);
    // A relative name is joined to the current directory with a slash.
    EXPECT_EQ(std::wstring(cwd, n) + L"/rel.txt", buf);
    // A 4-character buffer is too small, so the call returns the size it needs: 11 characters for
    // "/abcdefghij" plus the terminator, 12.
    EXPECT_EQ(12u, GetFullPathNameW(L"/abcdefghij", 4, buf, nullptr));
}

TEST(FilesTest, TempFileNamesAreUniqueAndCreated)
{
    CTestDir dir;
    wchar_t name[MAX_PATH];
    std::set<std::wstring> seen;
    for (int i = 0; i < 20; ++i)
    {
        // With unique 0 the function picks the number itself and creates the empty file; only the
        // first three characters of the prefix are used.
        const UINT n = GetTempFileNameW(dir.WPath().c_str(), L"Quendrel_LOG", 0, name);
        ASSERT_NE(0u, n);
        const std::filesystem::path p(name);
        EXPECT_EQ(dir.Path(), p.parent_path());
        EXPECT_EQ(11u, p.filename().string().size()); // "Que" + 4 hex digits + ".tmp"
        EXPECT_EQ("Que", p.filename().string().substr(0, 3));
        EXPECT_EQ(".tmp", p.extension().string());
        EXPECT_TRUE(std::filesystem::exists(p));
        EXPECT_EQ(0u, std::filesystem::file_size(p));
        // insert fails on a repeat, so all 20 names must differ.
        EXPECT_TRUE(seen.insert(name).second);
    }
    // A nonzero unique number is returned as given and written as hex ("1234"), and a prefix
    // shorter than three characters is kept whole.
    EXPECT_EQ(0x1234u, GetTempFileNameW(dir.WPath().c_str(), L"ab", 0x1234, name));
    EXPECT_EQ(dir.WPath() + L"/ab1234.tmp", name);
    // A folder that does not exist gives 0 and ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(0u, GetTempFileNameW((dir.WPath() + L"/missing").c_str(), L"x", 0, name));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
    wchar_t tmp[MAX_PATH];
    const DWORD len = GetTempPathW(MAX_PATH, tmp);
    ASSERT_GT(len, 0u);
    // The temp path always ends with a slash, so a file name can be appended directly.
    EXPECT_EQ(L'/', tmp[len - 1]);
}

TEST(FilesTest, MoveCopyDeleteAndFolders)
{
    CTestDir dir;
    const auto a = dir.Path() / "a.txt", b = dir.Path() / "b.txt";
    Touch(a, "first");
    Touch(b, "second");
    // MoveFileW and MoveFileExW without flags never replace an existing target; only
    // MOVEFILE_REPLACE_EXISTING overwrites, and the source is then gone.
    EXPECT_FALSE(MoveFileW(a.wstring().c_str(), b.wstring().c_str()));
    EXPECT_EQ(DWORD(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_FALSE(MoveFileExW(a.wstring().c_str(), b.wstring().c_str(), 0));
    EXPECT_TRUE(MoveFileExW(a.wstring().c_str(), b.wstring().c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ("first", Read(b));
    EXPECT_FALSE(std::filesystem::exists(a));

    // TRUE is the fail-if-exists flag. The second copy fails with ERROR_FILE_EXISTS, a different
    // code from the move's ERROR_ALREADY_EXISTS.
    EXPECT_TRUE(CopyFileW(b.wstring().c_str(), a.wstring().c_str(), TRUE));
    EXPECT_FALSE(CopyFileW(b.wstring().c_str(), a.wstring().c_str(), TRUE));
    EXPECT_EQ(DWORD(ERROR_FILE_EXISTS), GetLastError());
    Touch(b, "changed");
    EXPECT_TRUE(CopyFileW(b.wstring().c_str(), a.wstring().c_str(), FALSE));
    EXPECT_EQ("changed", Read(a));

    const std::wstring sub = dir.WPath() + L"/Sub";
    EXPECT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_EQ(DWORD(ERROR_ALREADY_EXISTS), GetLastError());
    // Only the last component is created; a missing parent fails with ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CreateDirectoryW((dir.WPath() + L"/x/y").c_str(), nullptr));
    EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());
    Touch(dir.Path() / "Sub" / "f");
    // A folder that still holds a file is not removed, and DeleteFileW refuses a folder at all.
    EXPECT_FALSE(RemoveDirectoryW(sub.c_str()));
    EXPECT_EQ(DWORD(ERROR_DIR_NOT_EMPTY), GetLastError());
    EXPECT_FALSE(DeleteFileW(sub.c_str()));
    // The upper-case "/SUB/F" still finds Sub/f, because the path is resolved without case first.
    EXPECT_TRUE(DeleteFileW((dir.WPath() + L"/SUB/F").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(sub.c_str()));
    EXPECT_FALSE(DeleteFileW(sub.c_str()));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(FilesTest, ModuleFileNames)
{
    wchar_t buf[MAX_PATH];
    // A null module stands for the running executable.
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(L"platform_win32_tests", std::filesystem::path(buf).filename().wstring());

    // An address inside the library's code maps to that library's module.
    HMODULE lib = Win32ModuleFromAddress(reinterpret_cast<const void*>(&GetModuleFileNameW));
    ASSERT_NE(nullptr, lib);
    ASSERT_GT(GetModuleFileNameW(lib, buf, MAX_PATH), 0u);
    EXPECT_EQ(L"libQyrWin32.so", std::filesystem::path(buf).filename().wstring());

    wchar_t tiny[5];
    // A buffer that is too short returns its own size, 5, ends the truncated name with a
    // terminator at tiny[4] and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(5u, GetModuleFileNameW(nullptr, tiny, 5));
    EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(L'\0', tiny[4]);
    int onTheStack = 0;
    // A stack address lies in no loaded module.
    EXPECT_EQ(nullptr, Win32ModuleFromAddress(&onTheStack));
}

TEST(FilesTest, DocumentsFolder)
{
    CTestDir dir;
    const std::string docs = (dir.Path() / "Docs").string();
    CScopedEnv env("XDG_DOCUMENTS_DIR", docs);
    // The variable's value is used as given; the folder does not have to exist yet.
    EXPECT_EQ(dir.WPath() + L"/Docs", Win32GetDocumentsFolder());

    LPITEMIDLIST pidl = nullptr;
    // The shell route through an item list reaches the same folder; ILFree releases the list the
    // call allocated.
    ASSERT_EQ(S_OK, SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &pidl));
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(SHGetPathFromIDListW(pidl, path));
    EXPECT_EQ(dir.WPath() + L"/Docs", path);
    ILFree(pidl);

    // TRUE asks for the folder to be created, which the next check confirms on disk.
    EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_TRUE(std::filesystem::is_directory(docs));
    {
        // An empty XDG_DOCUMENTS_DIR counts as unset, and the folder falls back to HOME plus
        // "/Documents".
        CScopedEnv noDocs("XDG_DOCUMENTS_DIR", "");
        CScopedEnv home("HOME", dir.Path().string());
        EXPECT_EQ(dir.WPath() + L"/Documents", Win32GetDocumentsFolder());
    }
    // A CSIDL value the layer does not know gives E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, SHGetSpecialFolderLocation(nullptr, 0x7777, &pidl));
}
