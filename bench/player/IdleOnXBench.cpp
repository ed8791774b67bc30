// What the players cost while an operator only watches, on a real X server: QYRView on the demo's
// main screen, QYRMView with the demo's Main, Trends and Details open (Details on top), and a reference
// Qt program, all three at once on an Xvfb of their own, each one's CPU over 60 s after 10 s of settling
// (goal: each player under 1% of a core).
//
// The demo's main screen animates: its motor steps every 50 ms and its tank every 100 ms, so the player
// repaints 20 times a second. The reference repaints a small moving block 20 times a second and a line
// of text 4 times a second and does nothing else: its figure is what Qt, the X server's round trips
// and the kernel's wake-ups cost at that frame rate on the machine, which the player cannot go below.
// Running them at once gives every program the same machine load.
//
// Needs Xvfb on the PATH; without it the benchmark says so and skips.
#include "mfc/Terminate.h"
#include "mfc/WinApp.h"
#include "multiview/FileView.h"
#include "multiview/MainFrm.h"
#include "multiview/QYRMViewApp.h"

#include "ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace
{
using bench_screens::CpuSeconds;

const QString kBinDir = QStringLiteral(QYR_BIN_DIR);

QString DemoProject()
{
    return kBinDir + "/../Demo/demo/demo.dcp";
}

// --- The reference program (this binary started with --reference) ----------------------------------

// A block as large as the demo motor's moving part steps 4 pixels every 50 ms across a band, drawn
// with a gradient and a letter; a line of text changes every 250 ms, as the demo's values do.
class CReferenceWidget : public QWidget
{
public:
    CReferenceWidget()
    {
        m_step.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_step, &QTimer::timeout, this,
                         [this]
                         {
                             update(Block());
                             m_x = (m_x + 4) % 80;
                             update(Block());
                         });
        m_step.start(50);
        QObject::connect(&m_text, &QTimer::timeout, this,
                         [this]
                         {
                             ++m_count;
                             update(TextBox());
                         });
        m_text.start(250);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        QLinearGradient g(0, 0, 0, 40);
        g.setColorAt(0, QColor(0, 160, 80));
        g.setColorAt(1, QColor(0, 80, 40));
        p.fillRect(Block().adjusted(2, 2, -2, -2), g);
        p.drawText(Block(), Qt::AlignCenter, QStringLiteral("M"));
        p.drawText(TextBox(), Qt::AlignCenter, QString::number(m_count));
    }

private:
    QRect Block() const { return QRect(440 + 80 - m_x, 100, 30, 50); }
    static QRect TextBox() { return QRect(20, 20, 120, 24); }

    QTimer m_step;
    QTimer m_text;
    int m_x = 0;
    int m_count = 0;
};

int RunReference(int argc, char** argv)
{
    QApplication qt(argc, argv);
    CReferenceWidget widget;
    widget.resize(640, 400);
    widget.show();
    return qt.exec();
}

// --- QYRMView with three children (this binary started with --viewer) ------------------------------

int RunViewerWithThreeChildren(int argc, char** argv)
{
    QApplication qt(argc, argv);
    CQYRMViewApp app;
    std::string program = (kBinDir + "/QYRMView").toStdString();
    std::string project = DemoProject().toStdString();
    char* args[] = {program.data(), project.data(), nullptr};
    AfxWinInit(2, args);
    AfxEndSessionOnTerminate();
    auto* frame = app.InitInstance() ? dynamic_cast<CMainFrame*>(app.m_pMainWnd) : nullptr;
    if (!frame || frame->GetFileView().OpenScreen(L"Trends") != 0 ||
        frame->GetFileView().OpenScreen(L"Details") != 0)
    {
        std::fprintf(stderr, "the viewer did not start with three children\n");
        return 2;
    }
    const int code = app.Run();
    app.ExitInstance();
    AfxWinTerm();
    return code;
}

// --- The benchmark ------------------------------------------------------------------------------

// An Xvfb on the first free display from :90; stopped with the object.
class CPrivateXServer
{
public:
    bool Start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return false;
        for (int n = 90; n < 190; ++n)
        {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_server.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), "-screen", "0",
                                                    "1400x1000x24", "-nolisten", "tcp"});
            QElapsedTimer clock;
            clock.start();
            while (m_server.state() != QProcess::NotRunning && clock.elapsed() < 10000)
            {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                {
                    m_display = QStringLiteral(":%1").arg(n);
                    return true;
                }
                m_server.waitForFinished(100);
            }
            Stop();
        }
        return false;
    }
    void Stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
        {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    ~CPrivateXServer() { Stop(); }
    const QString& Display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

struct Measured
{
    const char* counter = "";
    QString program;
    QStringList args;
    QProcess process;
    double before = -1.0;
};

void BM_IdleCostOnXvfb(benchmark::State& state)
{
    CPrivateXServer x;
    if (!x.Start())
    {
        state.SkipWithError("no Xvfb to run on");
        return;
    }
    QTemporaryDir home;
    const QString self = QCoreApplication::applicationFilePath();
    Measured runs[3];
    runs[0].counter = "reference_cpu_percent";
    runs[0].program = self;
    runs[0].args = {QStringLiteral("--reference")};
    runs[1].counter = "qyrview_cpu_percent";
    runs[1].program = kBinDir + "/QYRView";
    runs[1].args = {DemoProject()};
    runs[2].counter = "qyrmview_cpu_percent";
    runs[2].program = self;
    runs[2].args = {QStringLiteral("--viewer")};
    const int seconds = int(state.range(0));
    for (auto _ : state)
    {
        int i = 0;
        for (Measured& run : runs)
        {
            // Each program its own settings and runtime folders, so none finds another running.
            const QString own = home.path() + "/" + QString::number(i++);
            QDir().mkpath(own + "/run");
            QFile::setPermissions(own + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("DISPLAY", x.Display());
            env.insert("QT_QPA_PLATFORM", "xcb");
            env.insert("HOME", own);
            env.insert("XDG_CONFIG_HOME", own + "/config");
            env.insert("XDG_RUNTIME_DIR", own + "/run");
            run.process.setProcessEnvironment(env);
            run.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.process.start(run.program, run.args);
        }
        for (Measured& run : runs)
            if (!run.process.waitForStarted(10000))
            {
                state.SkipWithError("a program did not start");
                return;
            }
        QThread::msleep(10000);
        for (Measured& run : runs)
            run.before = CpuSeconds(run.process.processId());
        QElapsedTimer clock;
        clock.start();
        QThread::msleep(1000UL * seconds);
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        bool allRan = true;
        for (Measured& run : runs)
        {
            const double after = CpuSeconds(run.process.processId());
            allRan = allRan && run.process.state() == QProcess::Running && run.before >= 0.0 &&
                     after >= run.before;
            state.counters[run.counter] = 100.0 * (after - run.before) / wall;
        }
        for (Measured& run : runs)
            ::kill(pid_t(run.process.processId()), SIGTERM);
        for (Measured& run : runs)
            if (!run.process.waitForFinished(10000))
            {
                run.process.kill();
                run.process.waitForFinished();
            }
        state.SetIterationTime(wall);
        if (!allRan)
        {
            state.SkipWithError("a program ended while it was measured");
            return;
        }
    }
}
BENCHMARK(BM_IdleCostOnXvfb)->Arg(60)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--reference") == 0)
        return RunReference(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--viewer") == 0)
        return RunViewerWithThreeChildren(argc, argv);
    QCoreApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
