// A program started for the stop-signal test: the program's own start with a driver added. The
// driver brings the program to the moment that QYR_PROBE_MOMENT names and says so on its standard
// output ("moment <name>"), and says "box after stop" should a modal window open, or be asked for,
// once the program is stopping.
#pragma once

#include "KernelHold.h"

#include "mfc/ModalHook.h"
#include "mfc/Terminate.h"
#include "mfc/WinApp.h"
#include "symbols/StopSignals.h"
#include "symbols/HeadlessAnswers.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace stop_probe
{
using stop_hold::HoldInKernel;

inline void Say(const std::string& text)
{
    const std::string line = text + "\n";
    [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, line.data(), line.size());
}

inline QByteArray Moment()
{
    return qgetenv("QYR_PROBE_MOMENT");
}

// Started with QYR_PROBE_SERVE set, the process waits at the start of main and makes a fresh start of
// the program for each line of its input: "<moment> <home folder> <project file>". It says
// "pid <n>" once that process runs and "status <n> <wait status>" once it has ended; the new process
// returns from here, as the program started with that project, in that home and for that moment.
// Without QYR_PROBE_SERVE it returns at once. What it saves is the loading of the program, which is
// not what the test looks at.
inline void ServeFreshStarts(int& argc, char**& argv)
{
    // The program's last act that the test can see: "ended <CLOCK_MONOTONIC ns>", as the process
    // exits after main (the sanitizers' own checks and the system's teardown come after it).
    const auto sayEnded = []
    {
        std::atexit(
            []
            {
                timespec now = {};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                Say("ended " +
                    std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec));
            });
    };
    if (!std::getenv("QYR_PROBE_SERVE"))
    {
        sayEnded();
        return;
    }
    static std::string program = argv[0];
    static std::string project;
    static char* args[3] = {};
    char line[4096];
    while (std::fgets(line, sizeof line, stdin))
    {
        char moment[64], home[1024], file[2048];
        if (std::sscanf(line, "%63s %1023s %2047s", moment, home, file) != 3)
            continue;
        const pid_t pid = ::fork();
        if (pid < 0)
            break;
        if (pid == 0)
        {
            const int none = ::open("/dev/null", O_RDONLY);
            ::dup2(none, STDIN_FILENO);
            ::close(none);
            ::unsetenv("QYR_PROBE_SERVE");
            ::setenv("QYR_PROBE_MOMENT", moment, 1);
            const std::string h = home;
            ::setenv("HOME", h.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (h + "/config").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", (h + "/run").c_str(), 1);
            ::setenv("XDG_DOCUMENTS_DIR", (h + "/Documents").c_str(), 1);
            project = file;
            args[0] = program.data();
            args[1] = project.data();
            argc = 2;
            argv = args;
            sayEnded();
            return;
        }
        Say("pid " + std::to_string(pid));
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        Say("status " + std::to_string(pid) + " " + std::to_string(status));
    }
    std::exit(0);
}

// Drives the program: step runs every few milliseconds with the moment's name until it returns true;
// it acts (a click, a close) and says the moment. Moments whose names begin with "real-" get the real
// modal windows rather than the headless answers.
class CProbe : public QObject
{
public:
    using Step = std::function<bool(const QByteArray& moment)>;

    CProbe(const char* program, Step step) : m_step(std::move(step)), m_moment(Moment())
    {
        if (!m_moment.startsWith("real-"))
        {
            // The platform asks nobody once the program stops; a request that reaches the
            // answers then is a box the program tried to open.
            AfxSetModalHook(
                [name = std::string(program)](const AfxModalRequest& request)
                {
                    if (AfxIsStopping())
                        Say("box after stop: " + request.strText.ToUtf8());
                    return AfxAnswerHeadless(name.c_str(), request);
                });
        }
        qApp->installEventFilter(this);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_done = m_done || m_step(m_moment); });
        m_timer.start(5);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && AfxIsStopping())
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow() && w->isModal())
                Say("box after stop: " + w->windowTitle().toStdString());
        return false;
    }

private:
    Step m_step;
    QByteArray m_moment;
    QTimer m_timer;
    bool m_done = false;
};
// The main of a probe: the program's own start (its application object TApp) with the driver.
template <class TApp> int RunProbe(int argc, char** argv, const char* program, CProbe::Step step)
{
    ServeFreshStarts(argc, argv);
    QyrEndOnStopSignals();
    QApplication qtApp(argc, argv);
    qtApp.setQuitOnLastWindowClosed(false);
    CProbe probe(program, std::move(step));
    TApp theApp;
    return AfxWinMain(argc, argv);
}

} // namespace stop_probe
