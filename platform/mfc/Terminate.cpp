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
#include <fcntl.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace
{
int g_pipe[2] = {-1, -1};
// Wakes the interrupting thread, which does not depend on the program's own thread being free.
int g_wakePipe[2] = {-1, -1};
std::atomic<void (*)()> g_interrupt{nullptr};
bool g_ending = false;

void OnSignal(int)
{
    const char c = 1;
    // Only async-signal-safe work here; the event loop and the interrupting thread do the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    if (g_wakePipe[1] >= 0) [[maybe_unused]]
        const ssize_t w = ::write(g_wakePipe[1], &c, 1);
}

void StartInterruptThread()
{
    if (::pipe2(g_wakePipe, O_CLOEXEC) != 0)
    {
        g_wakePipe[0] = g_wakePipe[1] = -1;
        return;
    }
    // Blocked in read for the life of the process; it holds nothing that needs freeing.
    std::thread(
        []
        {
            char c;
            while (true)
            {
                const ssize_t n = ::read(g_wakePipe[0], &c, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return;
                if (void (*interrupt)() = g_interrupt.load())
                    interrupt();
            }
        })
        .detach();
}

// Rejects the modal windows from the top down; TRUE when one was open.
bool CancelModalWindows()
{
    bool any = false;
    // A window that refuses to go would be met again: each is asked once.
    std::vector<QPointer<QWidget>> asked;
    while (QWidget* modal = QApplication::activeModalWidget())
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

void EndSessionWhenUnwound(int attempt)
{
    // The session ends from the program's own loop, not from inside a modal loop whose caller
    // still holds the windows: cancel what is open, let its loop return, then end.
    const bool nested = QThread::currentThread()->loopLevel() > 0;
    const bool cancelled = CancelModalWindows();
    if ((cancelled || nested) && attempt < 100)
    {
        QTimer::singleShot(10, [attempt] { EndSessionWhenUnwound(attempt + 1); });
        return;
    }
    g_ending = false;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
    {
        PostQuitMessage(0);
        return;
    }
    const BOOL bEnding = main->SendMessage(WM_QUERYENDSESSION, 0, 0) != 0;
    main->SendMessage(WM_ENDSESSION, WPARAM(bEnding), 0);
}
} // namespace

void AfxEndSession()
{
    if (g_ending)
        return;
    g_ending = true;
    QTimer::singleShot(0, [] { EndSessionWhenUnwound(0); });
}

namespace
{
void InstallTerminateHandler(void (*onTerminate)())
{
    if (g_pipe[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    StartInterruptThread();
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated,
                     [onTerminate]
                     {
                         char buf[16];
                         while (::read(g_pipe[0], buf, sizeof buf) > 0)
                         {
                         }
                         onTerminate();
                     });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
} // namespace

void AfxSetTerminateInterrupt(void (*interrupt)())
{
    g_interrupt = interrupt;
}

void AfxCloseMainWindowOnTerminate()
{
    InstallTerminateHandler(
        []
        {
            if (CWnd* main = AfxGetMainWnd())
                main->PostMessage(WM_CLOSE, 0, 0);
            else
                PostQuitMessage(0);
        });
}

void AfxEndSessionOnTerminate()
{
    InstallTerminateHandler(&AfxEndSession);
}
