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
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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
// The program saves its work when it stops (AfxSetTerminateSavesFirst): the bound of the hold.
std::atomic<unsigned> g_savesBoundMs{0};
// Its start-up has been over once: a signal from then on holds for the saves.
std::atomic<bool> g_startedUp{false};
// The first signal came once started up: the deadline holds until the saves have been asked for.
std::atomic<bool> g_holdForSaves{false};
std::atomic<bool> g_savesAsked{false};
std::atomic<void (*)()> g_sayUnsaved{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long long>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

long long MonotonicNow()
{
    timespec ts = {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Takes a stop signal, on the signals' own thread (or, as a handler, on a thread that does not block
// them). Only async-signal-safe work here; the event loop and the interrupting thread do the rest.
void OnSignal(int)
{
    const int savedErrno = errno;
    // The time first: whoever sees the signal sees its time.
    long long none = 0;
    if (g_signalTime.compare_exchange_strong(none, MonotonicNow()))
        // Start-up holds nothing to save yet: a signal then keeps the plain deadline.
        g_holdForSaves = g_savesBoundMs.load() && g_startedUp.load() && !g_startingUp.load();
    g_signalled = true;
    ++g_signals;
    const char c = 1;
    if (g_pipe[1] >= 0) [[maybe_unused]]
        const ssize_t n = ::write(g_pipe[1], &c, 1);
    if (g_wakePipe[1] >= 0) [[maybe_unused]]
        const ssize_t w = ::write(g_wakePipe[1], &c, 1);
    errno = savedErrno;
}

// The program says what its stop did not save; it is not waited for long, since its own thread may
// hold what it needs (the log's lock, on a disk that hangs).
constexpr auto kSayUnsavedTime = std::chrono::milliseconds(200);

void SayUnsaved()
{
    void (*say)() = g_sayUnsaved.load();
    if (!say)
        return;
    struct CSaid
    {
        std::mutex lock;
        std::condition_variable done;
        bool said = false;
    };
    auto said = std::make_shared<CSaid>();
    std::thread(
        [said, say]
        {
            say();
            const std::lock_guard<std::mutex> guard(said->lock);
            said->said = true;
            said->done.notify_all();
        })
        .detach();
    std::unique_lock<std::mutex> wait(said->lock);
    said->done.wait_for(wait, kSayUnsavedTime, [&] { return said->said; });
}

// Past the deadline the process ends at once: what keeps its own thread (a native call that does not
// return, a loop that nothing interrupts) cannot keep it running.
[[noreturn]] void EndAtDeadline(unsigned afterMs, bool savesCut)
{
    char text[160];
    const int n = std::snprintf(text, sizeof text,
                                "%s: stopped %u ms after the stop signal, before its shut-down ended\n",
                                program_invocation_short_name, afterMs);
    if (n > 0) [[maybe_unused]]
        const ssize_t w = ::write(STDERR_FILENO, text, std::min(size_t(n), sizeof text - 1));
    if (savesCut)
        SayUnsaved();
    ::_exit(0);
}

// A program that saves its work when it stops is not cut before it has saved, within the bound and
// until a second signal.
bool SavesPending()
{
    return g_holdForSaves.load() && !g_savesAsked.load();
}

// Milliseconds to wait for the next signal: until the deadline (or the bound of a hold for the saves)
// once a signal came, else for ever.
int WaitBeforeDeadline()
{
    const unsigned deadlineMs = g_deadlineMs.load();
    if (!deadlineMs || !g_signalled.load())
        return -1;
    const bool pending = SavesPending();
    const bool holding = pending && g_signals.load() < 2;
    const unsigned limitMs = holding ? std::max(g_savesBoundMs.load(), deadlineMs) : deadlineMs;
    const long long elapsed = MonotonicNow() - g_signalTime.load();
    const long long left = static_cast<long long>(limitMs) * 1000000LL - elapsed;
    if (left <= 0)
        // A second signal that ends a hold past the deadline: the end says when it really came.
        EndAtDeadline(pending && !holding && left < 0 ? static_cast<unsigned>(elapsed / 1000000) : limitMs,
                      pending);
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

// The stop signals, blocked in every thread but taken by one of their own (sigwaitinfo): the kernel
// gives a signal to a thread that does not block it, and one held inside a call (a write to a disk
// that hangs) would never hear it, nor would the process hear a second signal of that kind.
sigset_t StopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// A child process starts with the signal mask of the thread that forked it: it gets the stop signals
// back, as a program expects them.
void UnblockStopSignalsInChild()
{
    const sigset_t set = StopSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void StartSignalThread()
{
    // Takes each stop signal for the life of the process; it holds nothing that needs freeing.
    std::thread(
        []
        {
            const sigset_t set = StopSignalSet();
            while (true)
            {
                const int taken = ::sigwaitinfo(&set, nullptr);
                if (taken > 0)
                    OnSignal(taken);
                else if (errno != EINTR)
                    return;
            }
        })
        .detach();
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
    if (!bStartingUp)
        g_startedUp = true;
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

void AfxSetTerminateSavesFirst(UINT nBoundMs)
{
    g_savesBoundMs = nBoundMs;
}

void AfxSetTerminateSavesCut(void (*sayUnsaved)())
{
    g_sayUnsaved = sayUnsaved;
}

void AfxStopSavesDone()
{
    if (g_savesAsked.exchange(true) || !g_holdForSaves.load())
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
    // Blocked first, on the program's own thread before it starts any other: every thread made from
    // now on inherits the mask, so the signals' own thread is the only one that takes them.
    const sigset_t stopSignals = StopSignalSet();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    pthread_atfork(nullptr, nullptr, &UnblockStopSignalsInChild);
    StartInterruptThread();
    StartSignalThread();
    if (QCoreApplication::instance())
        CreateNotifier();
    else
        // Made once the application object is complete.
        qAddPreRoutine(
            [] {
                QMetaObject::invokeMethod(QCoreApplication::instance(), &CreateNotifier,
                                          Qt::QueuedConnection);
            });
    // Still caught on a thread that does not block them (one made before this call, or a forked child
    // that has not yet replaced itself): it takes them as the signals' own thread does.
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
