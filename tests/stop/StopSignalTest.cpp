// A stop signal (SIGTERM) always ends QYRView, QYRMView and QYRDraw: within half a second, with code
// 0, and no box opens once it has come, whatever the program was doing: starting, switching screens,
// running its timer procedure, closing (its close procedure in a loop that never ends), behind an open
// box, keypad or question. Each signal goes to a fresh start of the program, while four busy loops per
// processor load the machine. The editor's stop waits only for its saves: with modified screens and a
// script it saves each, whole; a save that never returns (held inside the kernel, where no signal
// handler of its thread runs) holds it ten seconds, or until a second signal, and leaves its file as
// it was.
#include "ProgramStop.h"
#include "StopEdits.h"

#include "PlayerTestSupport.h"
#include "ScriptFailureCases.h"
#include "figkit/FODrawShape.h"
#include "player/ExtDataModel.h"
#include "support/InstallCopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace program_stop;
using namespace player_test;

namespace
{
// From the signal to the program's end: what the program must keep to.
const double kStopBoundMs = 500;
// From the signal to the process gone. In the sanitizer builds that takes the sanitizers' own end
// (the leak check, their shadow memory given back) on top, which under these busy loops took from
// 200 ms to 4 s: there the program's own part is held to the half second, and the whole only
// checked for a hang. The whole against the half second, in any build: bench/player/StopSignalBench.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const double kGoneBoundMs = 5000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
const double kGoneBoundMs = 5000;
#else
const double kGoneBoundMs = kStopBoundMs;
#endif
#else
const double kGoneBoundMs = kStopBoundMs;
#endif

// For a start under the busy loops to reach its moment.
const std::chrono::milliseconds kReachLimit(120000);

// The demo project, with procedures declared over the demo's own (the later declaration counts).
enum class Project
{
    Demo,
    // The main screen's timer procedure keeps the program busy 200 ms of every 220.
    BusyTimer,
    // The Trends screen's start procedure runs 300 ms, or never ends.
    BusySwitch,
    EndlessSwitch,
    // The main screen's close procedure never ends.
    EndlessClose,
    // The main screen's start procedure fails: its box opens once the window shows.
    FailingStart,
};

QString Procedures(Project project)
{
    const QString busy = "{ var t = Date.now(); while (Date.now() - t < %1) {} }\r\n";
    switch (project)
    {
    case Project::BusyTimer:
        return "function OnTimer(text, n) " + busy.arg(200);
    case Project::BusySwitch:
        return "function OnTrendsStart(text, n) " + busy.arg(300);
    case Project::EndlessSwitch:
        return "function OnTrendsStart(text, n) { while (true) {} }\r\n";
    case Project::EndlessClose:
        return "function OnClose(text, n) { while (true) {} }\r\n";
    case Project::FailingStart:
        return "function OnStart(text, n) { throw new Error('valve stuck'); }\r\n";
    case Project::Demo:
        break;
    }
    return {};
}

class CProjects
{
public:
    // The install root of the variant (its project and a copy of the programs), made on first use.
    QString Root(Project project)
    {
        Path(project);
        return m_roots[project]->root;
    }
    // The project file of the variant, written on first use.
    std::string Path(Project project)
    {
        std::unique_ptr<InstallRoot>& root = m_roots[project];
        if (!root)
        {
            root = std::make_unique<InstallRoot>();
            QFile file(ScriptPath(*root));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll().mid(2);
            file.close();
            const QString text =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
            WriteScript(*root, Utf16(text + "\r\n" + Procedures(project)));
            if (project == Project::BusyTimer)
                WriteMainScreenAs(*root, "Main", {"OnStart", "OnTimer", 20, "OnClose", "OnReset"});
        }
        return (root->root + "/Demo/demo/demo.dcp").toStdString();
    }

private:
    std::map<Project, std::unique_ptr<InstallRoot>> m_roots;
};

// Signals sent at one moment of one program: `runs` fresh starts, the signal `0 .. window` ms after
// the moment is reached (spread evenly). The moment "start" is reached once the program catches the
// signal; the others the program's driver says. "start" with `real` set runs the program itself
// rather than its copy with the driver.
struct CMoment
{
    const char* moment;
    Project project;
    int runs;
    int windowMs;
    bool real = false;
};

struct CTally
{
    int runs = 0;
    double worstMs = 0;
    double worstOwnMs = 0;
    int cutShort = 0;
};

void StopAtMoments(const char* program, const std::vector<CMoment>& moments)
{
    CProjects projects;
    // The server of fresh starts runs from a copy of the install root too: each start records its
    // project beside the program.
    QTemporaryDir serverHome;
    const QString serverRoot = serverHome.path() + "/Plexrun";
    const QString probe = QString::fromLatin1(program) + "Probe";
    ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), serverRoot, probe));
    CProgramRuns server((serverRoot + "/bin/" + probe).toStdString(), {},
                        {"QT_QPA_PLATFORM=offscreen", "QYR_PROBE_SERVE=1"}, true);
    std::map<std::string, CTally> tally;
    for (const CMoment& m : moments)
        for (int k = 0; k < m.runs; ++k)
        {
            const std::string name = std::string(m.moment) + (m.real ? " (the program itself)" : "");
            SCOPED_TRACE(std::string(program) + " " + name + " #" + std::to_string(k));
            QTemporaryDir home;
            QDir().mkpath(home.path() + "/run");
            QFile::setPermissions(home.path() + "/run",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            const std::string h = home.path().toStdString();
            const std::string project = projects.Path(m.project);
            std::unique_ptr<CProgramRuns> itself;
            CProgramRuns* run = &server;
            if (m.real)
            {
                // From a copy of the install root: the program records the project beside itself.
                const QString root = projects.Root(m.project);
                ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root, QString::fromLatin1(program)));
                itself = std::make_unique<CProgramRuns>(
                    (root + "/bin/" + program).toStdString(), std::vector<std::string>{project},
                    std::vector<std::string>{
                        "QT_QPA_PLATFORM=offscreen", "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config",
                        "XDG_RUNTIME_DIR=" + h + "/run", "XDG_DOCUMENTS_DIR=" + h + "/Documents"},
                    false);
                run = itself.get();
            }
            else
            {
                ASSERT_TRUE(server.Start(m.moment, h, project));
            }
            const bool start = std::string(m.moment) == "start";
            const bool reached =
                start ? run->WaitForHandler(kReachLimit) : run->WaitForMoment(m.moment, kReachLimit);
            ASSERT_TRUE(reached) << run->Output();
            const CStopOutcome o = run->Stop(std::chrono::milliseconds(m.windowMs * k / m.runs), 4);
            ASSERT_TRUE(o.signalled) << "it ended before the signal\n" << o.out << o.err;
            ASSERT_TRUE(o.ended) << o.out << o.err;
            EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0)
                << "wait status " << o.status << "\n"
                << o.err;
            const double own = OwnPartMs(o);
            if (!m.real)
            {
                EXPECT_GE(own, 0) << "it said neither that it ended nor that it was cut short\n"
                                  << o.out << o.err;
            }
            EXPECT_LE(own, kStopBoundMs) << o.err;
            EXPECT_LE(o.ms, kGoneBoundMs) << o.err;
            EXPECT_EQ(o.out.find("box after stop"), std::string::npos) << o.out;
            for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error"})
                EXPECT_EQ(o.err.find(report), std::string::npos) << o.err;
            CTally& t = tally[name];
            ++t.runs;
            t.worstMs = std::max(t.worstMs, o.ms);
            t.worstOwnMs = std::max(t.worstOwnMs, own);
            t.cutShort += o.err.find("before its shut-down ended") != std::string::npos;
        }
    for (const auto& [name, t] : tally)
        std::printf("%s %-32s %3d signals; slowest: its own part %6.1f ms, gone %6.1f ms; %d cut short at "
                    "the deadline\n",
                    program, name.c_str(), t.runs, t.worstOwnMs, t.worstMs, t.cutShort);
}
} // namespace

// QYRView: a hundred signals over start-up, its timer procedure, a screen switch (a start procedure
// that runs a while, or for ever), its close (a close procedure that never ends), a script error box
// and the operator's keypad.
TEST(StopSignal, QYRViewEndsAtOnceAtEveryMoment)
{
    StopAtMoments("QYRView", {
                                 {"start", Project::Demo, 4, 1500, true},
                                 {"start", Project::Demo, 16, 1500},
                                 {"timer", Project::BusyTimer, 16, 200},
                                 {"switch", Project::BusySwitch, 8, 300},
                                 {"switch", Project::EndlessSwitch, 8, 300},
                                 {"close", Project::EndlessClose, 16, 300},
                                 {"real-box", Project::FailingStart, 16, 100},
                                 {"real-keypad", Project::Demo, 16, 100},
                             });
}

// QYRMView: start-up, the main screen's timer procedure, a second screen opening, its close (the
// question answered, a close procedure that never ends) and "Quit application?" open.
TEST(StopSignal, QYRMViewEndsAtOnceAtEveryMoment)
{
    StopAtMoments("QYRMView", {
                                  {"start", Project::Demo, 2, 1500, true},
                                  {"start", Project::Demo, 2, 1500},
                                  {"timer", Project::BusyTimer, 4, 200},
                                  {"child", Project::BusySwitch, 4, 300},
                                  {"close", Project::EndlessClose, 4, 300},
                                  {"real-quit", Project::Demo, 4, 100},
                              });
}

// QYRDraw with a project open: start-up (also held inside the kernel, as by a write to a disk that
// hangs), idle, the About box open, and the question whether to save the changed project.
TEST(StopSignal, QYRDrawEndsAtOnceAtEveryMoment)
{
    StopAtMoments("QYRDraw", {
                                 {"start", Project::Demo, 2, 1500, true},
                                 {"start", Project::Demo, 2, 1500},
                                 {"held-start", Project::Demo, 2, 100},
                                 {"idle", Project::Demo, 2, 100},
                                 {"real-dialog", Project::Demo, 3, 100},
                                 {"real-question", Project::Demo, 3, 100},
                             });
}

namespace
{
QString ReadScriptText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    return QString::fromUtf8(bytes);
}
} // namespace

namespace
{
// The editor's probe in an install root of its own, its log on the error output too (its
// configuration is named after the program).
struct CEditorRoot
{
    InstallRoot root;
    QString project = root.root + "/Demo/demo";
    bool ready = CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root.root, "QYRDrawProbe") && WriteLogConfig();

    bool WriteLogConfig() const
    {
        QFile log(root.root + "/bin/QYRDrawProbe.xml");
        return log.open(QIODevice::WriteOnly) &&
               log.write(
                   "<logvane><output file=\"Logvane.log\" level=\"info\" console=\"true\"/></logvane>\n") > 0;
    }
};

// The probe on the project at a moment, in a home of its own.
struct CEditorRun
{
    QTemporaryDir home;
    std::unique_ptr<CProgramRuns> run;

    CEditorRun(const CEditorRoot& root, const char* moment)
    {
        QDir().mkpath(home.path() + "/run");
        QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const std::string h = home.path().toStdString();
        run = std::make_unique<CProgramRuns>(
            (root.root.root + "/bin/QYRDrawProbe").toStdString(),
            std::vector<std::string>{(root.project + "/demo.dcp").toStdString()},
            std::vector<std::string>{"QT_QPA_PLATFORM=offscreen", std::string("QYR_PROBE_MOMENT=") + moment,
                                     "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config",
                                     "XDG_RUNTIME_DIR=" + h + "/run", "XDG_DATA_HOME=" + h + "/data",
                                     "XDG_DOCUMENTS_DIR=" + h + "/Documents"},
            false);
    }
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each document of `before` (its bytes before the stop) was saved whole, with all of the probe's
// edits, or, only when the stop's bound cut the saves (`cut`), said not saved with its file as it was.
// Returns how many were saved.
int ExpectSavedWholeOrKept(const CStopOutcome& o, const std::map<QString, QByteArray>& before,
                           const QString& script, bool cut)
{
    int savedCount = 0;
    for (const auto& [path, bytes] : before)
    {
        SCOPED_TRACE(path.toStdString());
        const bool saved =
            o.err.find("QYRDraw stopped: saved " + path.toStdString() + ".") != std::string::npos;
        // Cut before its saves began, the editor says so for them all.
        const bool unsaved = o.err.find("QYRDraw stopped: the changes to " + path.toStdString() +
                                        " were not saved.") != std::string::npos ||
                             o.err.find("QYRDraw stopped before it could save: the changes to any modified "
                                        "screen or script were not saved.") != std::string::npos;
        EXPECT_NE(saved, unsaved) << "each document is said saved or not saved\n" << o.err;
        if (unsaved)
        {
            EXPECT_TRUE(cut) << "only the bound leaves a document unsaved\n" << o.err;
            EXPECT_EQ(FileBytes(path), bytes) << "a document not saved keeps its file";
        }
        if (!saved)
            continue;
        ++savedCount;
        if (path == script)
        {
            const QStringList lines = ReadScriptText(script).split(QStringLiteral("\r\n"));
            int edits = 0;
            for (const QString& line : lines)
                edits += line == QString::fromStdWString(StopEditLine(edits));
            EXPECT_EQ(edits, kStopEditLines);
            EXPECT_EQ(lines.value(lines.size() - 1).trimmed(),
                      QString::fromStdWString(StopEditLine(kStopEditLines - 1)));
            continue;
        }
        CExtDataModel model;
        EXPECT_TRUE(model.OpenDocument(CString(path.toStdWString().c_str())));
        int edits = 0;
        for (CFODrawShape* shape : *model.GetShapes())
            edits += shape->GetObjectName() == CString(StopEditName(edits).c_str());
        EXPECT_EQ(edits, kStopEditShapes) << "a saved screen is whole";
    }
    return savedCount;
}
} // namespace

// QYRDraw with five modified screens and a modified script, whose third screen's save never returns
// (held inside the kernel, as on a disk that hangs). One SIGTERM: the process ends ten seconds after
// it; a second SIGTERM while the save hangs (and a third and fourth after it): at once. Either way
// with code 0, the hanging screen's file as it was, every other document either saved whole or, like
// the hanging one, logged as not saved.
TEST(StopSignal, QYRDrawWhoseSaveHangsEndsWithinItsBoundOrAtASecondSignal)
{
    // Ten seconds, with what a loaded two-processor machine and the sanitizers' own end add.
    const double boundMs = 10000 + std::max(kGoneBoundMs, 3000.0);
    // The second signal ends it at once: within a second, and what the sanitizers' end adds.
    const double secondBoundMs = std::max(kGoneBoundMs, 1000.0);
    for (const int further : {0, 1, 3})
    {
        const bool second = further > 0;
        SCOPED_TRACE(std::to_string(further + 1) + " signals");
        CEditorRoot root;
        ASSERT_TRUE(root.ready);
        const QString script = ScriptPath(root.root);
        const QString screens = root.project + "/XdgFiles/";
        ASSERT_TRUE(QFile::copy(screens + "Main.xdg", screens + "Extra.xdg"));
        const QStringList names = QDir(screens).entryList({"*.xdg"}, QDir::Files, QDir::Name);
        ASSERT_EQ(names.size(), 5);
        std::map<QString, QByteArray> before;
        for (const QString& name : names)
            before[screens + name] = FileBytes(screens + name);
        before[script] = FileBytes(script);

        CEditorRun editor(root, "hung-save");
        CProgramRuns& run = *editor.run;
        ASSERT_TRUE(run.WaitForMoment("hung-save", kReachLimit)) << run.Output();
        const CStopOutcome o = run.Stop(std::chrono::milliseconds(0), 0, "save hangs", further);
        ASSERT_TRUE(o.signalled) << o.out << o.err;
        EXPECT_TRUE(o.taken) << "a signal was left pending while the save hung\n" << o.err;
        ASSERT_TRUE(o.ended) << o.out << o.err;
        EXPECT_NE(o.out.find("save hangs"), std::string::npos) << o.out;
        EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << "wait status " << o.status << "\n"
                                                                       << o.err;
        EXPECT_LE(o.ms, second ? secondBoundMs : boundMs) << o.err;
        std::printf("QYRDraw with a save that never returns: gone %.1f ms after the %s signal\n", o.ms,
                    second ? "second" : "first");
        if (!second)
        {
            EXPECT_NE(o.err.find("stopped 10000 ms after the stop signal"), std::string::npos) << o.err;
        }
        else
        {
            const double own = OwnPartMs(o);
            EXPECT_GE(own, 0) << o.err;
            EXPECT_LT(own, 10000) << "the second signal was not heard: it ended at the bound\n" << o.err;
        }
        for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error"})
            EXPECT_EQ(o.err.find(report), std::string::npos) << o.err;

        const QString hung = screens + names[2];
        EXPECT_EQ(FileBytes(hung), before[hung]) << "the file whose save was cut is as it was";
        ExpectSavedWholeOrKept(o, before, script, true);
        EXPECT_EQ(o.err.find("saved " + hung.toStdString()), std::string::npos);
    }
}

// QYRDraw with five modified screens and a modified script, stopped while four busy loops per
// processor run: it saves each of them to its own path before it ends, within the ten seconds its
// saves may take, and logs each; every file is whole, with all of its edits.
TEST(StopSignal, QYRDrawSavesEveryModifiedDocumentBeforeItEnds)
{
    InstallRoot root;
    ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root.root, "QYRDrawProbe"));
    // The log, on the error output too: its configuration is named after the program.
    QFile log(root.root + "/bin/QYRDrawProbe.xml");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("<logvane><output file=\"Logvane.log\" level=\"info\" console=\"true\"/></logvane>\n");
    log.close();
    const QString project = root.root + "/Demo/demo";
    ASSERT_TRUE(QFile::copy(project + "/XdgFiles/Main.xdg", project + "/XdgFiles/Extra.xdg"));
    const QStringList screens = QDir(project + "/XdgFiles").entryList({"*.xdg"}, QDir::Files, QDir::Name);
    ASSERT_EQ(screens.size(), 5) << screens.join(' ').toStdString();
    const QString script = ScriptPath(root);
    std::map<QString, QByteArray> before;
    for (const QString& name : screens)
        before[project + "/XdgFiles/" + name] = FileBytes(project + "/XdgFiles/" + name);
    before[script] = FileBytes(script);

    QTemporaryDir home;
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string h = home.path().toStdString();
    CProgramRuns run((root.root + "/bin/QYRDrawProbe").toStdString(), {(project + "/demo.dcp").toStdString()},
                     {"QT_QPA_PLATFORM=offscreen", "QYR_PROBE_MOMENT=modified", "HOME=" + h,
                      "XDG_CONFIG_HOME=" + h + "/config", "XDG_RUNTIME_DIR=" + h + "/run",
                      "XDG_DATA_HOME=" + h + "/data", "XDG_DOCUMENTS_DIR=" + h + "/Documents"},
                     false);
    ASSERT_TRUE(run.WaitForMoment("modified", kReachLimit)) << run.Output();
    const CStopOutcome o = run.Stop(std::chrono::milliseconds(0), 4);
    ASSERT_TRUE(o.signalled) << o.out << o.err;
    ASSERT_TRUE(o.ended) << o.out << o.err;
    EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << "wait status " << o.status << "\n"
                                                                   << o.err;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error"})
        EXPECT_EQ(o.err.find(report), std::string::npos) << o.err;
    std::printf("QYRDraw stopped with five modified screens and a script: gone %.1f ms after the signal%s\n",
                o.ms,
                o.err.find("before its shut-down ended") != std::string::npos
                    ? " (its shut-down after the saves cut at the deadline)"
                    : "");

    // On a machine loaded beyond that, the ten seconds the saves may hold the end can run out: what
    // they leave unsaved is said so, its file as it was.
    const bool cut = o.err.find("stopped 10000 ms after the stop signal") != std::string::npos;
    const int saved = ExpectSavedWholeOrKept(o, before, script, cut);
    std::printf("QYRDraw saved %d of its six modified documents before it ended\n", saved);
}
