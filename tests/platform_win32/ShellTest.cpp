// Starting programs without a shell, and folder walks in name order.
#include "win32/DesktopOpener.h"
#include "win32/Shell.h"
#include "win32/System.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// mkdtemp creates a folder with a unique name; if that fails, path stays empty, which each test
// asserts against. The destructor removes the whole tree and passes an error_code so that it never
// throws.
struct TempFolder
{
    fs::path path;
    TempFolder()
    {
        // mkdtemp fills the six X's in place, through the string's writable buffer.
        std::string tmpl = (fs::temp_directory_path() / "qyrshell-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            path = tmpl;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
} // namespace

// Win32StartProgram hands the text to the program as exactly one argv entry and writes the new
// process id.
TEST(Shell, TheOneArgumentReachesTheProgramWholeWithoutAShell)
{
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    // Blanks, quotes and shell characters stay part of the one argument: touch makes one file.
    const fs::path target = dir.path / "a b 'c' \"d\" $(x) ;e";
    DWORD pid = 0;
    ASSERT_TRUE(Win32StartProgram(L"/usr/bin/touch", target.wstring(), &pid));
    EXPECT_NE(pid, 0u);
    // The program runs on its own, so the test polls for the file for up to 100 × 50 ms = 5 s.
    for (int i = 0; i < 100 && !fs::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(fs::exists(target));
    // Exactly one entry in the folder shows that the argument was not split or interpreted.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // A program that does not exist fails with ERROR_FILE_NOT_FOUND; a file without the execute
    // bit, like plain.txt, fails with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(Win32StartProgram((dir.path / "missing").wstring(), L""));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    std::ofstream(dir.path / "plain.txt") << "x";
    EXPECT_FALSE(Win32StartProgram((dir.path / "plain.txt").wstring(), L""));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

    SHELLEXECUTEINFOW sei;
    sei.fMask = SEE_MASK_INVOKEIDLIST;
    sei.lpFile = L"/no/such/program";
    EXPECT_FALSE(ShellExecuteExW(&sei));
    // ShellExecute's convention: an hInstApp of 32 or less means failure.
    EXPECT_LE(reinterpret_cast<intptr_t>(sei.hInstApp), 32);
}

// Names are compared byte by byte, so "C.xdg" (0x43) comes before "a.xdg" (0x61); folders are
// sorted in with the files.
TEST(Shell, FolderWalksComeSortedByName)
{
    TempFolder dir;
    for (const char* name : {"b.xdg", "a.xdg", "C.xdg", "sub"})
        if (std::string(name) == "sub")
            fs::create_directory(dir.path / name);
        else
            std::ofstream(dir.path / name) << "12345";
    std::vector<Win32FolderEntry> entries;
    ASSERT_TRUE(Win32ListFolder(dir.path.wstring(), entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, L"C.xdg");
    EXPECT_EQ(entries[1].name, L"a.xdg");
    EXPECT_EQ(entries[2].name, L"b.xdg");
    EXPECT_EQ(entries[3].name, L"sub");
    EXPECT_TRUE(entries[3].bDirectory);
    // nSize counts the bytes written, the five of "12345".
    EXPECT_EQ(entries[0].nSize, 5u);
    // A folder that does not exist fails and leaves the vector empty instead of holding the
    // earlier entries.
    EXPECT_FALSE(Win32ListFolder((dir.path / "none").wstring(), entries));
    EXPECT_TRUE(entries.empty());
}

// Blanks and tabs separate words; quotes group blanks and are removed, even in mid-word, so a"b
// c"d gives "ab cd". A pair of quotes gives an empty word, while trailing blanks and an all-blank
// line add none.
TEST(Shell, RegisteredCommandLinesSplitAtBlanksWithQuotesGrouping)
{
    struct Case
    {
        std::wstring line;
        std::vector<std::wstring> words;
    } cases[] = {
        {L"\"/opt/web browser/browse\" -nohome ", {L"/opt/web browser/browse", L"-nohome"}},
        {L"/usr/bin/browse  --new-tab\t-x", {L"/usr/bin/browse", L"--new-tab", L"-x"}},
        {L"a\"b c\"d \"\"", {L"ab cd", L""}},
        {L"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.words, Win32SplitCommandLine(c.line));
}

TEST(Shell, OpenHandsAddressesToTheDesktopOpenerAsOneArgument)
{
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> starts;
    BOOL answer = TRUE;
    // The hook receives every start in place of a real process; it captures answer by reference,
    // so changing answer later changes what the hook reports.
    Win32SetStartHook(
        [&](const std::wstring& program, const std::vector<std::wstring>& args)
        {
            starts.emplace_back(program, args);
            return answer;
        });
    const std::wstring address = L"https://example.com/a b?q=\"x\";ls";
    // 33 is above 32, so it signals success; the parameters are dropped for an address.
    EXPECT_EQ(33, reinterpret_cast<intptr_t>(
                      ShellExecuteW(nullptr, L"open", address.c_str(), L"ignored", nullptr, 1)));
    ASSERT_EQ(1u, starts.size());
    // Only the file name is compared, because the opener's folder depends on PATH.
    EXPECT_EQ(L"xdg-open", fs::path(starts[0].first).filename().wstring());
    EXPECT_EQ(std::vector<std::wstring>{address}, starts[0].second);

    // A program file is started with its parameters as one argument.
    starts.clear();
    // A null verb is treated as "open".
    EXPECT_EQ(33, reinterpret_cast<intptr_t>(
                      ShellExecuteW(nullptr, nullptr, L"/usr/bin/touch", L"x y", nullptr, 1)));
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(L"/usr/bin/touch", starts[0].first);
    EXPECT_EQ(std::vector<std::wstring>{L"x y"}, starts[0].second);

    // Failures: the opener refusing, another verb, no file.
    answer = FALSE;
    // A start refused by the hook gives SE_ERR_NOASSOC, and so does any verb other than "open".
    EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<intptr_t>(
                                  ShellExecuteW(nullptr, L"open", L"mailto:a@b", nullptr, nullptr, 1)));
    EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<intptr_t>(
                                  ShellExecuteW(nullptr, L"print", L"/tmp/x.txt", nullptr, nullptr, 1)));
    // An empty file name gives SE_ERR_FNF before any start is tried.
    EXPECT_EQ(SE_ERR_FNF,
              reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, L"open", L"", nullptr, nullptr, 1)));
    // Clearing the hook lets later tests start real processes again.
    Win32SetStartHook(nullptr);
}

namespace
{
// A desktop of the test's own: its folders in the XDG variables, its programs alone on the path.
struct FakeDesktop
{
    // root is declared first, so it is built before the environment points at it and is removed
    // only after the destructor has restored the variables.
    TempFolder root;
    std::map<std::string, std::string> saved;
    FakeDesktop()
    {
        // The system's MIME database stays in reach (file types), its applications do not.
        const QString mime = QStandardPaths::locate(QStandardPaths::GenericDataLocation, "mime",
                                                    QStandardPaths::LocateDirectory);
        // A variable that was unset and one that was empty are both saved as "" and are restored
        // as unset.
        for (const char* var : {"PATH", "BROWSER", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME",
                                "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
        {
            const char* v = std::getenv(var);
            saved[var] = v ? v : "";
            unsetenv(var);
        }
        // PATH holds only root/bin, so only programs made by Program() can be found.
        setenv("PATH", (root.path / "bin").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root.path / "config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root.path / "etc").c_str(), 1);
        setenv("XDG_DATA_HOME", (root.path / "home").c_str(), 1);
        // share is listed before system, so share's entries and cache are searched first.
        setenv("XDG_DATA_DIRS",
               ((root.path / "share").string() + ":" + (root.path / "system").string()).c_str(), 1);
        for (const char* dir : {"bin", "config", "etc", "home/applications", "share/applications", "system"})
            fs::create_directories(root.path / dir);
        // The link is made only if the system has a MIME folder; without it, the file-type cases
        // would find no type for notes.txt.
        if (!mime.isEmpty())
            fs::create_directory_symlink(mime.toStdString(), root.path / "system" / "mime");
    }
    ~FakeDesktop()
    {
        for (const auto& [var, value] : saved)
            if (value.empty())
                unsetenv(var.c_str());
            else
                setenv(var.c_str(), value.c_str(), 1);
    }
    void Write(const std::string& file, const std::string& text) const
    {
        std::ofstream(root.path / file) << text;
    }
    // A shell script with the owner's read, write and execute bits, which is enough to count as
    // installed on PATH.
    void Program(const std::string& name) const
    {
        Write("bin/" + name, "#!/bin/sh\n");
        fs::permissions(root.path / "bin" / name, fs::perms::owner_all);
    }
    std::wstring Path(const std::string& file) const { return (root.path / file).wstring(); }
};
} // namespace

// The opener of an address follows the desktop's associations: defaults before added ones before
// the applications' cache, removed ones left out, entries whose program is missing passed over; a
// browser takes web addresses and files that nothing else opens; with nothing there the shell's open
// says so and starts nothing.
TEST(Shell, TheDesktopsOpenerIsFoundByItsAssociationsAndNothingIsSaidAsSuch)
{
    FakeDesktop d;
    for (const char* program : {"mailer", "webber", "viewer", "ircer"})
        d.Program(program);
    // ghost's program is not on PATH, so although mailto lists it first as a default, mailer is
    // taken.
    d.Write("share/applications/ghost.desktop", "[Desktop Entry]\nExec=not-installed %u\n");
    d.Write("share/applications/mailer.desktop",
            "[Desktop Entry]\nType=Application\nExec=mailer --compose %u\n");
    // The "env A=1" prefix is dropped and %U becomes the address, giving webber, the address and
    // then --new.
    d.Write("share/applications/webber.desktop", "[Desktop Entry]\nExec=env A=1 webber %U --new\n");
    d.Write("share/applications/viewer.desktop", "[Desktop Entry]\nExec=\"viewer\" %f\n");
    d.Write("share/applications/ircer.desktop", "[Desktop Entry]\nExec=ircer %u\n");
    // Hidden=true keeps this entry out, even though the cache names it for news.
    d.Write("share/applications/hidden.desktop", "[Desktop Entry]\nExec=mailer %u\nHidden=true\n");
    // This list sits in XDG_CONFIG_HOME; its Removed Associations drop ircer for irc even though
    // the cache still lists it.
    d.Write("config/mimeapps.list",
            "[Default Applications]\nx-scheme-handler/mailto=ghost.desktop;mailer.desktop;\n"
            "[Removed Associations]\nx-scheme-handler/irc=ircer.desktop;\n");
    // This list sits in XDG_CONFIG_DIRS and adds webber for https addresses.
    d.Write("etc/mimeapps.list", "[Added Associations]\nx-scheme-handler/https=webber.desktop;\n");
    d.Write("share/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=viewer.desktop;\n"
                                                 "x-scheme-handler/irc=ircer.desktop;\n"
                                                 "x-scheme-handler/news=hidden.desktop;\n");
    d.Write("notes.txt", "text");
    const std::wstring notes = d.Path("notes.txt");

    struct Case
    {
        const char* what;
        std::wstring address;
        std::vector<std::wstring> command;
    };
    // An empty command means nothing was found to open the address.
    const Case cases[] = {
        {"a default after one not installed",
         L"mailto:ann@example.com",
         {L"mailer", L"--compose", L"mailto:ann@example.com"}},
        {"an added association, env dropped",
         L"https://example.com/a",
         {L"webber", L"https://example.com/a", L"--new"}},
        {"a file by its type", notes, {L"viewer", notes}},
        {"a file address", L"file://" + notes, {L"viewer", notes}},
        {"a missing file", d.Path("gone.txt"), {}},
        {"a removed association", L"irc://example.com", {}},
        {"a hidden entry", L"news://example.com", {}},
        {"no association and no browser", L"http://example.com", {}},
        {"an unknown scheme", L"gopher://example.com", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32FindOpener(c.address), c.command) << c.what;

    // Nothing opens it: the shell's open says so and starts nothing.
    EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<intptr_t>(
                                  ShellExecuteW(nullptr, L"open", L"gopher://x", nullptr, nullptr, 1)));

    // A browser takes web addresses and files, not mail; the desktop's opener, once installed, is
    // handed whatever something opens.
    setenv("BROWSER", "webber", 1);
    // BROWSER supplies a web opener for http, but not for a scheme it does not handle, such as
    // gopher.
    EXPECT_EQ(Win32FindOpener(L"http://example.com"),
              (std::vector<std::wstring>{L"webber", L"http://example.com"}));
    EXPECT_EQ(Win32FindOpener(L"gopher://example.com"), std::vector<std::wstring>{});
    // Once xdg-open is on PATH, it receives the address under its full path; an address that
    // nothing opens, like irc here, still gets no command.
    d.Program("xdg-open");
    const std::wstring opener = d.Path("bin/xdg-open");
    EXPECT_EQ(Win32FindOpener(L"mailto:ann@example.com"),
              (std::vector<std::wstring>{opener, L"mailto:ann@example.com"}));
    EXPECT_EQ(Win32FindOpener(L"irc://example.com"), std::vector<std::wstring>{});
    // The handler for a MIME type is given as the full path of its .desktop file.
    EXPECT_EQ(Win32FindMimeHandler(L"text/plain"), d.Path("share/applications/viewer.desktop"));
}
