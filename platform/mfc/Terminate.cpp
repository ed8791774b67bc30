#include "mfc/Terminate.h"

#include "mfc/Messages.h"
#include "mfc/WinApp.h"
#include "mfc/Wnd.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace
{
// Read by the event loop: its notifier turns a signal into AfxEndSession, also one that came before
// the loop listened.
int g_pipe[2] = {-1, -1};
// Wakes the interrupting thread, which does not depend on the program's own thread being free.
int g_wakePipe[2] = {-1, -1};
std::atomic<void (*)()> g_interrupt{nullptr};
std::atomic<unsigned> g_deadlineMs{0};
// A stop signal came: for the rest of the process.
std::atomic<bool> g_signalled{false};
// The session of the running application ends (AfxEndSession).
std::atomic<bool> g_sessionEnding{false};
// CLOCK_MONOTONIC nanoseconds of the first stop signal.
std::atomic<long long> g_signalTime{0};
// Signals caught, and of them those whose interrupt has been given.
std::atomic<unsigned> g_signals{0};
std::atomic<unsigned> g_interrupted{0};
bool g_ending = false;
std::atomic<bool> g_startingUp{false};
// The program saves its work when it stops (AfxSetTerminateSavesFirst), and has not yet been asked
// to: the deadline waits.
std::atomic<bool> g_savesFirst{false};
std::atomic<bool> g_savesAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long long>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

long long MonotonicNow()
{
    timespec ts = {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void OnSignal(int)
{
    // Only async-signal-safe work here; the event loop and the interrupting thread do the rest.
    const int savedErrno = errno;
    // The time first: whoever sees the signal sees its time.
    long long none = 0;
    g_signalTime.compare_exchange_strong(none, MonotonicNow());
    g_signalled = true;
    ++g_signals;
    const char c = 1;
    if (g_pipe[1] >= 0) [[maybe_unused]]
        const ssize_t n = ::write(g_pipe[1], &c, 1);
    if (g_wakePipe[1] >= 0) [[maybe_unused]]
        const ssize_t w = ::write(g_wakePipe[1], &c, 1);
    errno = savedErrno;
}

// Past the deadline the process ends at once: what keeps its own thread (a native call that does not
// return, a loop that nothing interrupts) cannot keep it running.
[[noreturn]] void EndAtDeadline(unsigned deadlineMs)
{
    char text[160];
    const int n = std::snprintf(text, sizeof text,
                                "%s: stopped %u ms after the stop signal, before its shut-down ended\n",
                                program_invocation_short_name, deadlineMs);
    if (n > 0) [[maybe_unused]]
        const ssize_t w = ::write(STDERR_FILENO, text, std::min(size_t(n), sizeof text - 1));
    ::_exit(0);
}

// Past start-up, whose windows hold nothing to save yet, a program that saves its work when it stops
// is not cut before it has saved: however long the saves take, none is cut halfway.
bool SavesPending()
{
    return g_savesFirst.load() && !g_savesAsked.load() && !g_startingUp.load();
}

// Milliseconds to wait for the next signal: until the deadline once a signal came, else for ever.
int WaitBeforeDeadline()
{
    const unsigned deadlineMs = g_deadlineMs.load();
    if (!deadlineMs || !g_signalled.load() || SavesPending())
        return -1;
    const long long left =
        g_signalTime.load() + static_cast<long long>(deadlineMs) * 1000000LL - MonotonicNow();
    if (left <= 0)
        EndAtDeadline(deadlineMs);
    return static_cast<int>((left + 999999) / 1000000);
}

void StartInterruptThread()
{
    if (::pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        g_wakePipe[0] = g_wakePipe[1] = -1;
        return;
    }
    // Waits for the signals for the life of the process; it holds nothing that needs freeing.
    std::thread(
        []
        {
            while (true)
            {
                pollfd wake = {g_wakePipe[0], POLLIN, 0};
                const int ready = ::poll(&wake, 1, WaitBeforeDeadline());
                if (ready < 0 && errno != EINTR)
                    return;
                if (ready <= 0)
                    continue;
                char buf[16];
                while (::read(g_wakePipe[0], buf, sizeof buf) > 0)
                {
                }
                const unsigned seen = g_signals.load();
                if (void (*interrupt)() = g_interrupt.load())
                    interrupt();
                g_interrupted = seen;
            }
        })
        .detach();
}

// Rejects the modal windows and closes the popups from the top down; TRUE when one was open.
bool CancelModalWindows()
{
    bool any = false;
    // A window that refuses to go would be met again: each is asked once.
    std::vector<QPointer<QWidget>> asked;
    while (QWidget* modal = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : QApplication::activeModalWidget())
    {
        if (std::find(asked.begin(), asked.end(), modal) != asked.end())
            break;
        asked.emplace_back(modal);
        any = true;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    return any;
}

// The session ends from the program's own loop, not from inside a modal loop whose caller still
// holds the windows: cancel what is open, let its loop return, then end. The work a stop signal
// interrupts is interrupted first, so that what the shut-down itself runs is not cut short by it.
constexpr int kUnwindStepMs = 5;
constexpr int kUnwindAttempts = 200;

void EndSessionWhenUnwound(int attempt)
{
    // Start-up pumps the loop now and then; the windows it is making are not torn down under it.
    const bool nested = QThread::currentThread()->loopLevel() > 0 || g_startingUp;
    const bool cancelled = CancelModalWindows();
    const bool interrupting = g_interrupt.load() && g_interrupted.load() != g_signals.load();
    if ((cancelled || nested || interrupting) && attempt < kUnwindAttempts)
    {
        QTimer::singleShot(kUnwindStepMs, [attempt] { EndSessionWhenUnwound(attempt + 1); });
        return;
    }
    g_ending = false;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
    {
        AfxStopSavesDone();
        PostQuitMessage(0);
        return;
    }
    // The stop is not a question: the session ends whatever the window answers. Asked, the window
    // saves what it saves at a stop; the rest of the shut-down keeps the deadline.
    main->SendMessage(WM_QUERYENDSESSION, 0, 0);
    AfxStopSavesDone();
    main->SendMessage(WM_ENDSESSION, WPARAM(TRUE), 0);
}

void CreateNotifier()
{
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated,
                     []
                     {
                         char buf[16];
                         while (::read(g_pipe[0], buf, sizeof buf) > 0)
                         {
                         }
                         AfxEndSession();
                     });
}
} // namespace

void AfxEndSession()
{
    g_sessionEnding = true;
    if (g_ending)
        return;
    g_ending = true;
    QTimer::singleShot(0, [] { EndSessionWhenUnwound(0); });
}

BOOL AfxIsStopping()
{
    return g_signalled.load() || g_sessionEnding.load();
}

void AfxResetSessionEnd()
{
    g_sessionEnding = false;
    // A later application saves again at its stop; after a signal there is no later one.
    if (!g_signalled.load())
        g_savesAsked = false;
}

void AfxSetStartingUp(BOOL bStartingUp)
{
    g_startingUp = bStartingUp != FALSE;
}

BOOL AfxIsStartingUp()
{
    return g_startingUp.load();
}

void AfxSetTerminateInterrupt(void (*interrupt)())
{
    g_interrupt = interrupt;
}

void AfxSetTerminateDeadline(UINT nMilliseconds)
{
    g_deadlineMs = nMilliseconds;
}

void AfxSetTerminateSavesFirst(BOOL bSavesFirst)
{
    g_savesFirst = bSavesFirst != FALSE;
}

void AfxStopSavesDone()
{
    if (g_savesAsked.exchange(true) || !g_savesFirst.load())
        return;
    // The deadline counts again: the interrupting thread looks at it anew.
    const char c = 1;
    if (g_wakePipe[1] >= 0) [[maybe_unused]]
        const ssize_t n = ::write(g_wakePipe[1], &c, 1);
}

void AfxEndSessionOnTerminate()
{
    if (g_pipe[0] >= 0)
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    StartInterruptThread();
    if (QCoreApplication::instance())
        CreateNotifier();
    else
        // Made once the application object is complete.
        qAddPreRoutine(
            [] {
                QMetaObject::invokeMethod(QCoreApplication::instance(), &CreateNotifier,
                                          Qt::QueuedConnection);
            });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
