// A thread held where no signal handler of its runs, as by a call to a file system that never
// answers.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#if defined(__SANITIZE_THREAD__)
#define QYR_HOLD_BY_FORK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QYR_HOLD_BY_FORK 1
#endif
#endif

namespace stop_hold
{
// Holds the calling thread inside the kernel, where no signal handler of its runs, as a write to a
// file system that never answers would: it makes a child with CLONE_VFORK, and the kernel keeps the
// thread in the call until the child ends. The child says `said` (the thread is held by then) and
// sleeps; it goes with the process. Returns when the child has ended, after some minutes.
inline void HoldInKernel(const std::string& said)
{
    struct CHold
    {
        std::string line;
        pid_t parent;
    };
    static CHold hold;
    hold = {said + "\n", ::getpid()};
    const auto sayAndSleep = [](void*) -> int
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != hold.parent)
            ::_exit(0);
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, hold.line.data(), hold.line.size());
        timespec left = {300, 0};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR)
        {
        }
        ::_exit(0);
    };
#if QYR_HOLD_BY_FORK
    // ThreadSanitizer's clone keeps its own locks until the call returns, which would hold every other
    // thread too: here the thread waits for a forked child instead, with the signals blocked in it as
    // the program blocks them.
    const pid_t child = ::fork();
    if (child == 0)
        sayAndSleep(nullptr);
#else
    // The child runs on a stack of its own in a copy of the memory, so the held thread's stack is
    // left as it is.
    alignas(16) static char stack[256 * 1024];
    const pid_t child = ::clone(sayAndSleep, stack + sizeof stack, CLONE_VFORK | SIGCHLD, nullptr);
#endif
    if (child > 0)
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR)
        {
        }
}
} // namespace stop_hold
