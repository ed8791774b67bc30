// The player starts on a project, shows its frame and closes cleanly.
#include "mfc/Menu.h"
#include "mfc/Messages.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"
#include "player/MainFrm.h"
#include "player/QYRViewApp.h"
#include "PlayerTestSupport.h"
#include "support/InstallCopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

TEST(PlayerStart, ShowsItsFrameAndClosesThroughTheLoop)
{
    player_test::InstallRoot root;
    player_test::PlayerApp player(root, {});
    CQYRViewApp& app = player.app;
    ASSERT_TRUE(player.Start());

    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 3);
    EXPECT_NE(app.GetWorkSpace(), nullptr);
    EXPECT_FALSE(app.GetCommandLineInfo().GetOption(L"silent"));

    // Closing the frame ends the loop, as File/Exit would.
    QTimer::singleShot(50, [frame] { frame->PostMessage(WM_COMMAND, ID_APP_EXIT, 0); });
    EXPECT_EQ(app.Run(), 0);
    player.started = false; // Run has ended the application
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

namespace
{
// bSettle: the stop request waits until the program has run for half a second; otherwise it comes as
// soon as the program listens for it, before the screens are up.
void TerminateRunningProgram(const char* program, const QString& project, bool bSettle = true)
{
    QTemporaryDir home;
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("HOME", home.path());
    // A runtime folder of its own, so that a player running elsewhere does not count.
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    player.setProcessEnvironment(env);
    // The demo project that the build writes beside the programs.
    // From a copy of the install root: the program records the project it opens beside itself.
    const QString root = home.path() + "/Plexrun";
    ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root, QString::fromLatin1(program)));
    player.start(root + "/bin/" + QString::fromLatin1(program), {project});
    ASSERT_TRUE(player.waitForStarted(60000));
    // Start-up has reached the options store once the registry file appears; by then the
    // player listens for the stop request. It must still run: the frame is up and the loop waits.
    const QString store = home.path() + "/config/Quendrel/registry.dat";
    for (int i = 0; i < 300 && !QFile::exists(store) && player.state() == QProcess::Running; ++i)
        player.waitForFinished(100);
    EXPECT_TRUE(QFile::exists(store));
    if (bSettle)
    {
        EXPECT_FALSE(player.waitForFinished(500));
    }
    ASSERT_EQ(player.state(), QProcess::Running);
    ::kill(pid_t(player.processId()), SIGTERM);
    ASSERT_TRUE(player.waitForFinished(120000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    const QByteArray err = player.readAllStandardError();
    EXPECT_FALSE(err.contains("AddressSanitizer")) << err.toStdString();
    EXPECT_FALSE(err.contains("runtime error")) << err.toStdString();
    EXPECT_FALSE(err.contains("LeakSanitizer")) << err.toStdString();
    EXPECT_FALSE(err.contains("Quit application?")) << err.toStdString();
}

// The demo project, copied, with a start procedure that never returns (the player runs scripts
// without a time limit).
QString CopyDemoWithRunawayStart(const QTemporaryDir& dir)
{
    const QString from = QStringLiteral(QYR_BIN_DIR "/../Demo/demo");
    const QString to = dir.path() + "/demo";
    for (const char* sub : {"", "/ScriptFiles", "/XdgFiles"})
    {
        QDir().mkpath(to + sub);
        for (const QString& name : QDir(from + sub).entryList(QDir::Files))
            QFile::copy(from + sub + "/" + name, to + sub + "/" + name);
    }
    QFile script(to + "/ScriptFiles/system.uscp");
    if (!script.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = script.readAll();
    script.close();
    // UTF-16 with its byte-order mark.
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const QString start = QStringLiteral("function OnStart(text, n)\r\n{");
    if (!text.contains(start))
        return {};
    text.replace(start, start + QStringLiteral(" while (true) {} "));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    script.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return to + "/demo.dcp";
}
} // namespace

// Both runtime programs end on SIGTERM as at the end of a session: no question (a headless program
// prints each box's text), exit code 0.
TEST(PlayerStart, ProgramsRunOffscreenAndStopCleanlyOnTerminateWithoutAQuestion)
{
    for (const char* program : {"QYRView", "QYRMView"})
    {
        SCOPED_TRACE(program);
        TerminateRunningProgram(program, QStringLiteral(QYR_BIN_DIR "/../Demo/demo/demo.dcp"));
    }
}

// A script procedure that never returns holds the program's own thread; the stop request still
// ends the program, whether it comes while the procedure runs or before it begins.
TEST(PlayerStart, ProgramsStopOnTerminateWhileAScriptProcedureNeverReturns)
{
    QTemporaryDir dir;
    const QString project = CopyDemoWithRunawayStart(dir);
    ASSERT_FALSE(project.isEmpty());
    for (const char* program : {"QYRView", "QYRMView"})
        for (const bool settle : {true, false})
        {
            SCOPED_TRACE(std::string(program) + (settle ? " while it runs" : " before it begins"));
            TerminateRunningProgram(program, project, settle);
        }
}
