// The player's choice of project: the command-line argument, else the last line of "main.dat",
// else the demo project, which is then recorded.
#include "PlayerTestSupport.h"

#include "foundation/StdioFileEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>
#include <random>
#include <string>

using namespace player_test;

namespace
{
void WriteMainDat(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE", 2);
    const std::u16string units = text.toStdU16String();
    file.write(reinterpret_cast<const char*>(units.data()), qint64(units.size() * 2));
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Utf16WithMark(const QString& text)
{
    const std::u16string units = text.toStdU16String();
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(units.data()), qsizetype(units.size() * 2));
}
} // namespace

TEST(ProjectChoice, ArgumentMainDatAndDemoFallback)
{
    struct Case
    {
        const char* name;
        const char* argument; // null: none
        const char* mainDat;  // null: no "main.dat"; lines separated by \r\n
        const char* folder;   // below the install root ("User/...") or, with a leading '/', absolute
        const char* file;
        const char* message; // null: none
        bool recorded;       // the chosen project goes into "main.dat" once it has opened
    };
    const Case cases[] = {
        {"bare name", "Plant1", nullptr, "User/plant1/", "plant1.dcp", nullptr, false},
        {"name with .dcp", "Plant1.dcp", nullptr, "User/plant1/", "plant1.dcp", nullptr, false},
        {"dotted name", "My.Plant.dcp", nullptr, "User/my/", "my.plant.dcp", nullptr, false},
        {"full path", "/P/Plant1.dcp", nullptr, "/p/", "plant1.dcp", nullptr, false},
        {"typed backslashes", "\\P\\Sub\\Plant1.dcp", nullptr, "/p/sub/", "plant1.dcp", nullptr, false},
        {".DCP is a bare name", "Plant1.DCP", nullptr, "User/plant1.dcp/", "plant1.dcp.dcp", nullptr, false},
        {"folder without project", "/P/", nullptr, "Demo/demo/", "demo.dcp", "Invalid argument = /P/", true},
        {"relative path", "../Plant1.dcp", nullptr, "Demo/demo/", "demo.dcp",
         "Invalid argument = ../Plant1.dcp", true},
        {"main.dat last non-empty line", nullptr, "a\r\n\r\nb\r\n", "User/b/", "b.dcp", nullptr, false},
        {"main.dat one line, no line end", nullptr, "/Plants/Line1/Line1.dcp", "/plants/line1/", "line1.dcp",
         nullptr, false},
        {"main.dat trailing line end", nullptr, "a\r\n", "User/a/", "a.dcp", nullptr, false},
        {"main.dat trailing line of blanks", nullptr, "a\r\n  \r\n", "User/a/", "a.dcp", nullptr, false},
        {"main.dat trailing line of a tab", nullptr, "a\r\n\t", "User/a/", "a.dcp", nullptr, false},
        {"main.dat trailing blank lines, bare line ends", nullptr, "a\nb\n \n\n", "User/b/", "b.dcp", nullptr,
         false},
        {"main.dat blanks around the project", nullptr, "  Plant1 \r\n", "User/plant1/", "plant1.dcp",
         nullptr, false},
        {"main.dat blank lines only", nullptr, "\r\n\r\n", "Demo/demo/", "demo.dcp", nullptr, true},
        {"main.dat lines of blanks only", nullptr, "  \r\n\t\r\n", "Demo/demo/", "demo.dcp", nullptr, true},
        {"main.dat empty", nullptr, "", "Demo/demo/", "demo.dcp", nullptr, true},
        {"main.dat blanks before the project", nullptr, "  \r\n\r\nb", "User/b/", "b.dcp", nullptr, false},
        {"main.dat full path", nullptr, "C:\\x\r\n/Proj/One.dcp", "/proj/", "one.dcp", nullptr, false},
        {"no argument, no main.dat", nullptr, nullptr, "Demo/demo/", "demo.dcp", nullptr, true},
        {"command-line project over main.dat", "Plant2", "b", "User/plant2/", "plant2.dcp", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstallRoot root;
        if (c.mainDat)
            WriteMainDat(root.MainDat(), QString::fromUtf8(c.mainDat));
        const QByteArray before = ReadBytes(root.MainDat());
        MessageLog messages;
        PlayerApp player(root, {});
        CQYRViewApp& app = player.app;
        if (c.argument)
            app.m_strProjectFile = CString::FromUtf8(c.argument);
        if (!app.ReadLastProject())
            app.OpenDefaultProject();

        QString folder = QString::fromUtf8(c.folder);
        if (!folder.startsWith('/'))
            folder = root.root + "/" + folder;
        EXPECT_EQ(app.m_strProjectFolder, ToCString(folder.toLower()));
        EXPECT_EQ(app.m_strProjectFile, CString::FromUtf8(c.file));
        if (c.message)
        {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(messages.texts[0], CString::FromUtf8(c.message));
        }
        else
        {
            EXPECT_TRUE(messages.texts.empty());
        }
        EXPECT_EQ(bool(app.m_bRecordProject), c.recorded);
        // Choosing writes nothing: only a project that has opened is recorded (see the start-up table).
        EXPECT_EQ(ReadBytes(root.MainDat()), before);
    }
}

TEST(ProjectChoice, FoldersFollowTheProgramAndTheProject)
{
    InstallRoot root;
    PlayerApp player(root, {});
    CQYRViewApp& app = player.app;
    EXPECT_EQ(app.GetProgramFolder(), ToCString(root.root + "/bin/"));
    EXPECT_EQ(app.GetUserFolder(), ToCString(root.root + "/User/"));
    EXPECT_EQ(app.GetDemoFolder(), ToCString(root.root + "/Demo/"));
    // Before a project is chosen the folders are relative.
    EXPECT_EQ(app.GetScreensFolder(), CString(L"XdgFiles/"));
    EXPECT_EQ(app.GetScreenFilePath(CString()), CString());

    app.OpenDefaultProject();
    const CString demo = ToCString((root.root + "/Demo/demo/").toLower());
    EXPECT_EQ(app.GetProjectFilePath(), demo + L"demo.dcp");
    EXPECT_EQ(app.GetScreensFolder(), demo + L"XdgFiles/");
    EXPECT_EQ(app.GetScriptsFolder(), demo + L"ScriptFiles/");
    EXPECT_EQ(app.GetScreenFilePath(L"Main.xdg"), demo + L"XdgFiles/Main.xdg");

    // Screens: an existing ".xdg" of the screens folder that is not the current one.
    EXPECT_TRUE(app.IsScreenFileValid(L"Main.xdg"));
    EXPECT_TRUE(app.IsScreenFileValid(L"main.xdg")); // the file layer matches the case
    EXPECT_FALSE(app.IsScreenFileValid(L"Other.xdg"));
    EXPECT_FALSE(app.IsScreenFileValid(L"xdg"));
    app.m_strCurrentScreen = L"Main.xdg";
    EXPECT_FALSE(app.IsScreenFileValid(L"Main.xdg"));

    // Scripts: the text as UTF-16 with its mark; bad names and missing files give nothing.
    const CString script = app.ReadScriptFile(L"system.uscp");
    ASSERT_FALSE(script.IsEmpty());
    EXPECT_EQ(script[0], wchar_t(0xFEFF));
    EXPECT_GE(script.Find(L"function OnStart("), 0);
    EXPECT_EQ(app.ReadScriptFile(L"system.txt"), CString());
    EXPECT_EQ(app.ReadScriptFile(L"uscp"), CString());
    EXPECT_EQ(app.ReadScriptFile(L"missing.uscp"), CString());
    EXPECT_EQ(app.ReadScriptFile(CString()), CString());

    EXPECT_EQ(CPlexrunApp::GetFileName(L"/p/XdgFiles/Main.xdg"), CString(L"Main.xdg"));
    EXPECT_EQ(CPlexrunApp::GetFileName(L"C:\\P\\Main.xdg"), CString(L"Main.xdg"));
    EXPECT_EQ(CPlexrunApp::GetFileExtension(L"/p.q/name"), CString());
    EXPECT_EQ(CPlexrunApp::GetFileExtension(L"/p/name."), CString());
    EXPECT_EQ(CPlexrunApp::GetFileExtension(L"/p/a.b.uscp"), CString(L"uscp"));
}

TEST(ProjectChoice, MissingOrUnreadableProjectFileEndsStartUp)
{
    InstallRoot root;
    {
        MessageLog messages;
        PlayerApp player(root, {"/nowhere/Plant1.dcp"});
        EXPECT_FALSE(player.Start());
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0], CString(L"Project file missing (/nowhere/plant1.dcp)!"));
        EXPECT_EQ(player.app.m_pMainWnd, nullptr);
    }
    {
        QDir().mkpath(root.root + "/User/Broken");
        QFile broken(root.root + "/User/Broken/Broken.dcp");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a project");
        broken.close();
        MessageLog messages;
        PlayerApp player(root, {"Broken"});
        EXPECT_FALSE(player.Start());
        // One box; the project is held lower-cased, the message spells it as on disk.
        ASSERT_EQ(messages.texts.size(), 1u);
        const CString expected = L"Cannot open project file (" +
                                 ToCString(root.root + "/User/Broken/Broken.dcp") +
                                 L")!\nUnexpected file format.";
        EXPECT_EQ(messages.texts[0], expected);
        EXPECT_EQ(player.app.m_pMainWnd, nullptr);
    }
}

namespace
{
enum class Encoding
{
    Utf8,
    Utf8Mark,
    Utf16Le,
    Utf16LeMark,
    Utf16Be,
    Utf16BeMark,
};

QByteArray Encode(const QString& text, Encoding encoding)
{
    const std::u16string units = text.toStdU16String();
    QByteArray le, be;
    for (char16_t u : units)
    {
        le += char(u & 0xFF);
        le += char(u >> 8);
        be += char(u >> 8);
        be += char(u & 0xFF);
    }
    switch (encoding)
    {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Mark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16Le:
        return le;
    case Encoding::Utf16LeMark:
        return QByteArray("\xFF\xFE", 2) + le;
    case Encoding::Utf16Be:
        return be;
    case Encoding::Utf16BeMark:
        return QByteArray("\xFE\xFF", 2) + be;
    }
    return {};
}
} // namespace

// "main.dat" as other tools leave it, through the player's whole start-up: what opens, what the
// operator is told, and what "main.dat" holds afterwards. A line the player cannot use is reported
// as written and stays; only a "main.dat" that names nothing gets the demo project once it opened.
TEST(ProjectChoice, MainDatOfEveryFormThroughStartUp)
{
    enum class Place
    {
        File,
        Nothing,
        Folder,
        NoReadPermission,
    };
    enum class After
    {
        Kept,
        DemoRecorded,
    };
    struct Case
    {
        const char* name;
        Place place;
        QByteArray bytes;
        const char* opens;   // the project file that opened; null: start-up ends
        const char* message; // the start of the one message; null: none
        After after;
    };
    const QString plant = "/User/Plant1/Plant1.dcp";
    auto line = [&](Encoding e, const QString& suffix = QString())
    { return Encode("@ROOT@" + plant + suffix, e); };
    const QByteArray hundredKb = "/" + QByteArray(100 * 1024, 'p') + ".dcp";
    const Case cases[] = {
        {"UTF-8", Place::File, line(Encoding::Utf8), "plant1.dcp", nullptr, After::Kept},
        {"UTF-8 with mark", Place::File, line(Encoding::Utf8Mark), "plant1.dcp", nullptr, After::Kept},
        {"UTF-16 LE", Place::File, line(Encoding::Utf16Le), "plant1.dcp", nullptr, After::Kept},
        {"UTF-16 LE with mark", Place::File, line(Encoding::Utf16LeMark, "\r\n"), "plant1.dcp", nullptr,
         After::Kept},
        {"UTF-16 BE", Place::File, line(Encoding::Utf16Be, "\r\n"), "plant1.dcp", nullptr, After::Kept},
        {"UTF-16 BE with mark", Place::File, line(Encoding::Utf16BeMark), "plant1.dcp", nullptr, After::Kept},
        {"UTF-8, NUL bytes padding the end", Place::File, line(Encoding::Utf8) + QByteArray(64, '\0'),
         "plant1.dcp", nullptr, After::Kept},
        {"UTF-8, a NUL byte inside the name", Place::File, "/User/Pla" + QByteArray(1, '\0') + "nt1.dcp",
         "demo.dcp", "Invalid argument = /User/Pla\u2400nt1.dcp\n", After::Kept},
        {"a 100 KB line", Place::File, hundredKb, "demo.dcp", "Invalid argument = /ppp", After::Kept},
        {"a relative name", Place::File, "../Plant1.dcp", "demo.dcp", "Invalid argument = ../Plant1.dcp\n",
         After::Kept},
        {"a folder only", Place::File, "/User/", "demo.dcp", "Invalid argument = /User/\n", After::Kept},
        {"a project that is not there", Place::File, "/nowhere/Plant1.dcp", nullptr, "Project file missing (",
         After::Kept},
        {"a folder in its place", Place::Folder, {}, "demo.dcp", "Cannot read ", After::Kept},
        {"no read permission", Place::NoReadPermission, line(Encoding::Utf16LeMark), "demo.dcp",
         "Cannot read ", After::Kept},
        {"blank lines only", Place::File, "\r\n  \r\n", "demo.dcp", nullptr, After::DemoRecorded},
        {"empty", Place::File, "", "demo.dcp", nullptr, After::DemoRecorded},
        {"none", Place::Nothing, {}, "demo.dcp", nullptr, After::DemoRecorded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstallRoot root;
        root.AddUserProject("Plant1", [](CWorkSpaceObj&) {});
        QByteArray bytes = c.bytes;
        // The install root is known only now: the path is put in in the case's own encoding.
        for (Encoding e : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be})
            bytes.replace(Encode("@ROOT@", e), Encode(root.root, e));
        const QString mainDat = root.MainDat();
        bool unreadable = false;
        if (c.place == Place::Folder)
            ASSERT_TRUE(QDir().mkpath(mainDat));
        else if (c.place != Place::Nothing)
        {
            QFile file(mainDat);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            if (c.place == Place::NoReadPermission)
            {
                QFile::setPermissions(mainDat, QFileDevice::WriteOwner);
                // Permissions do not hold for a superuser: the file is read as any other.
                unreadable = !QFile(mainDat).open(QIODevice::ReadOnly);
            }
        }
        // What was written, read back before the permission is taken away.
        const QByteArray before =
            c.place == Place::File || c.place == Place::NoReadPermission ? bytes : QByteArray();
        const bool readsAnyway = c.place == Place::NoReadPermission && !unreadable;

        MessageLog messages;
        PlayerApp player(root, {});
        const BOOL started = player.Start();
        const CString opened = started ? player.app.m_strProjectFile : CString();
        const char* opens = readsAnyway ? "plant1.dcp" : c.opens;
        const char* message = readsAnyway ? nullptr : c.message;
        EXPECT_EQ(bool(started), opens != nullptr);
        EXPECT_EQ(opened, CString::FromUtf8(opens ? opens : ""));
        if (message)
        {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(messages.texts[0].Find(CString::FromUtf8(message)), 0) << messages.texts[0].ToUtf8();
            // A message quotes a long line only in part.
            EXPECT_LT(messages.texts[0].GetLength(), 600);
            if (c.place != Place::File || std::string(message).rfind("Invalid", 0) == 0)
            {
                EXPECT_GE(messages.texts[0].Find(L"the file is left as it is"), 0);
            }
        }
        else
            EXPECT_TRUE(messages.texts.empty()) << messages.texts[0].ToUtf8();

        QFile::setPermissions(mainDat, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString demo = (root.root + "/Demo/demo/").toLower() + "demo.dcp";
        if (c.place == Place::Folder)
            EXPECT_TRUE(QFileInfo(mainDat).isDir());
        else if (c.after == After::DemoRecorded)
            EXPECT_EQ(ReadBytes(mainDat), Utf16WithMark(demo));
        else
            EXPECT_EQ(ReadBytes(mainDat), before);
        std::printf("| %-34s | %-10s | %-24.24s | %s |\n", c.name, opens ? opens : "(ends)",
                    messages.texts.empty() ? "" : messages.texts[0].Left(24).ToUtf8().c_str(),
                    c.place == Place::Folder         ? "the folder"
                    : c.after == After::DemoRecorded ? "demo written"
                                                     : "as before");
    }
}

namespace
{
// Project files that are not projects, as a power cut, a broken copy or another program leaves
// them, made from the demo's own project file.
struct DamagedProject
{
    std::string name;
    QByteArray bytes;
};

QByteArray LittleEndian(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

std::vector<DamagedProject> DamagedProjects(const QByteArray& demo, const QByteArray& noVariables)
{
    std::vector<DamagedProject> out;
    out.push_back({"zeros at the full size", QByteArray(demo.size(), '\0')});
    out.push_back({"its first 8 bytes, then zeros", demo.left(8) + QByteArray(demo.size() - 8, '\0')});
    out.push_back({"its version, then zeros", demo.left(4) + QByteArray(demo.size() - 4, '\0')});
    // Just as long as the records need when every text is empty and every number 0.
    out.push_back({"its version, then zeros that fill every record", demo.left(4) + QByteArray(84, '\0')});
    for (quint32 version : {0u, 5u, 99u, 0xFFFFFFFFu})
        out.push_back({"version " + std::to_string(version), LittleEndian(version) + demo.mid(4)});
    // A text of 2^31 characters where the first one stands, and the variables' count at 2^31.
    out.push_back({"a text of 2^31 characters", demo.left(4) + QByteArray("\xFF\xFE\xFF\xFF\xFF\xFF", 6) +
                                                    LittleEndian(0x80000000u) + demo.mid(4)});
    // A project without variables ends with their two-byte count.
    out.push_back({"2^31 variables", noVariables.left(noVariables.size() - 2) + QByteArray("\xFF\xFF", 2) +
                                         LittleEndian(0x80000000u)});
    std::mt19937 rng(53);
    for (int i = 0; i < 4; ++i)
    {
        QByteArray noise(demo.size(), '\0');
        for (char& c : noise)
            c = char(rng() & 0xFF);
        out.push_back({"random bytes " + std::to_string(i), noise});
    }
    for (int n = 0; n < demo.size(); ++n)
        out.push_back({"the first " + std::to_string(n) + " bytes", demo.left(n)});
    return out;
}
} // namespace

// A project file that is not a project ends the start-up with one message that names it and says
// why; no window opens on a blank station, and neither the file nor "main.dat" is written.
TEST(ProjectChoice, DamagedProjectFilesThroughStartUp)
{
    InstallRoot root;
    const QString project = root.root + "/Demo/demo/demo.dcp";
    const QByteArray demo = ReadBytes(project);
    ASSERT_GT(demo.size(), 100);
    const QString empty = root.root + "/empty.dcp";
    ASSERT_TRUE(CWorkSpaceObj().SaveDocument(ToCString(empty)));
    const CString expected = L"Cannot open project file (" + ToCString(project) + L")!\n";
    for (const DamagedProject& c : DamagedProjects(demo, ReadBytes(empty)))
    {
        SCOPED_TRACE(c.name);
        {
            QFile file(project);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        MessageLog messages;
        PlayerApp player(root, {});
        EXPECT_FALSE(player.Start());
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0].Left(expected.GetLength()), expected) << messages.texts[0].ToUtf8();
        EXPECT_GT(messages.texts[0].GetLength(), expected.GetLength()) << "the cause is told";
        EXPECT_EQ(player.app.m_pMainWnd, nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
        EXPECT_EQ(ReadBytes(project), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(root.MainDat()));
    }
    // The demo itself still opens, and only then is it recorded.
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(demo);
    }
    MessageLog messages;
    PlayerApp player(root, {});
    EXPECT_TRUE(player.Start());
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(QFileInfo::exists(root.MainDat()));
}
