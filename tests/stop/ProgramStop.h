// A program started afresh, brought to a moment, sent a stop signal, and timed from the signal to its
// end; and busy loops that load every processor the test may run on.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace program_stop
{
using Clock = std::chrono::steady_clock;

// `perCore` threads that spin on every processor of the test's affinity mask (the programs it starts
// inherit the mask), until destroyed.
class CBusyLoops
{
public:
    explicit CBusyLoops(int perCore)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
        for (int i = 0; i < perCore * cores; ++i)
            m_threads.emplace_back(
                [this]
                {
                    while (!m_stop.load(std::memory_order_relaxed))
                    {
                    }
                });
    }
    ~CBusyLoops()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
    }
    int Count() const { return int(m_threads.size()); }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

struct CStopOutcome
{
    // The program reached the moment, was sent the signal, and ended (within a minute).
    bool reached = false;
    bool signalled = false;
    bool ended = false;
    // As waitpid gives it.
    int status = 0;
    // From kill() to the end.
    double ms = 0;
    std::string out;
    std::string err;
};

class CProgramRun
{
public:
    CProgramRun(const std::string& path, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv)
    {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        for (const std::string& add : extraEnv)
        {
            const std::string key = add.substr(0, add.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; });
            env.push_back(add);
        }
        std::vector<char*> argv{const_cast<char*>(path.c_str())}, envp;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        m_out = out[0];
        m_err = err[0];
        if (m_pid > 0)
            m_pidfd = int(::syscall(SYS_pidfd_open, m_pid, 0));
    }
    ~CProgramRun()
    {
        if (m_pid > 0 && !m_reaped)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_out, m_err, m_pidfd})
            if (fd >= 0)
                ::close(fd);
    }
    CProgramRun(const CProgramRun&) = delete;
    CProgramRun& operator=(const CProgramRun&) = delete;

    bool Started() const { return m_pid > 0 && m_pidfd >= 0; }

    // Reads what the program writes until `until` holds, it ends, or the time is up; TRUE when
    // `until` held.
    bool PumpUntil(const std::function<bool()>& until, std::chrono::milliseconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (!until())
        {
            if (m_exited)
                return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0)
                return false;
            Poll(int(std::min<long long>(left.count(), 5)));
        }
        return true;
    }

    // Waits until the program has said "moment <name>".
    bool WaitForMoment(const std::string& moment, std::chrono::milliseconds limit)
    {
        const std::string line = "moment " + moment + "\n";
        return PumpUntil([&] { return m_outcome.out.find(line) != std::string::npos; }, limit);
    }

    // Waits until the program catches SIGTERM (its handler is in place).
    bool WaitForHandler(std::chrono::milliseconds limit)
    {
        return PumpUntil([&] { return CatchesTerm(); }, limit);
    }

    // Sends SIGTERM after `delay` and times the program's end.
    CStopOutcome& Stop(std::chrono::milliseconds delay)
    {
        const Clock::time_point at = Clock::now() + delay;
        PumpUntil([&] { return Clock::now() >= at; }, delay + std::chrono::milliseconds(1));
        if (m_exited)
            return Finish();
        const Clock::time_point sent = Clock::now();
        m_outcome.signalled = ::kill(m_pid, SIGTERM) == 0;
        PumpUntil([] { return false; }, std::chrono::seconds(60));
        if (m_exited)
        {
            m_outcome.ended = true;
            m_outcome.ms = std::chrono::duration<double, std::milli>(m_exitedAt - sent).count();
        }
        return Finish();
    }

    CStopOutcome& Outcome() { return m_outcome; }

private:
    bool CatchesTerm() const
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/status", int(m_pid));
        FILE* f = std::fopen(path, "r");
        if (!f)
            return false;
        char line[256];
        unsigned long long caught = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "SigCgt:", 7) == 0)
                caught = std::strtoull(line + 7, nullptr, 16);
        std::fclose(f);
        return caught & (1ULL << (SIGTERM - 1));
    }

    void Poll(int timeoutMs)
    {
        pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {m_pidfd, POLLIN, 0}};
        if (::poll(fds, 3, timeoutMs) <= 0)
            return;
        char buf[4096];
        for (int i = 0; i < 2; ++i)
            if (fds[i].revents & (POLLIN | POLLHUP))
            {
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n > 0)
                    (i == 0 ? m_outcome.out : m_outcome.err).append(buf, size_t(n));
            }
        if ((fds[2].revents & POLLIN) && !m_exited)
        {
            m_exited = true;
            m_exitedAt = Clock::now();
        }
    }

    CStopOutcome& Finish()
    {
        if (m_exited && !m_reaped)
        {
            // What is still in the pipes.
            for (int fd : {m_out, m_err})
            {
                char buf[4096];
                ssize_t n;
                ::fcntl(fd, F_SETFL, O_NONBLOCK);
                while ((n = ::read(fd, buf, sizeof buf)) > 0)
                    (fd == m_out ? m_outcome.out : m_outcome.err).append(buf, size_t(n));
            }
            ::waitpid(m_pid, &m_outcome.status, 0);
            m_reaped = true;
        }
        return m_outcome;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    int m_pidfd = -1;
    bool m_exited = false;
    bool m_reaped = false;
    Clock::time_point m_exitedAt;
    CStopOutcome m_outcome;
};
} // namespace program_stop
