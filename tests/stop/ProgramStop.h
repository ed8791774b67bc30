// Fresh starts of a program, each brought to a moment, sent a stop signal, and timed from the signal
// to its end; and busy loops that load every processor the test may run on.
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace program_stop
{
// On Linux its clock is CLOCK_MONOTONIC, which the programs' word of their end is given in.
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// `perCore` threads spinning for each processor of the test's affinity mask (the programs it starts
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
    CBusyLoops(const CBusyLoops&) = delete;
    CBusyLoops& operator=(const CBusyLoops&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

struct CStopOutcome
{
    // The program still ran when the signal was sent, and ended within a minute of it.
    bool signalled = false;
    // Each signal after the first was taken by the program, or came once it had ended.
    bool taken = true;
    bool ended = false;
    // As waitpid gives it.
    int status = 0;
    // From kill() to the end.
    double ms = 0;
    // When kill() was called (CLOCK_MONOTONIC nanoseconds).
    long long signalledAt = 0;
    // What the program wrote from its start on.
    std::string out;
    std::string err;
};

// The program's own part of the stop, from its word: to its exit ("ended <ns>"), or to the deadline
// that cut its shut-down short; -1 when it said neither.
inline double OwnPartMs(const CStopOutcome& o)
{
    const size_t cut = o.err.find(" ms after the stop signal, before its shut-down ended");
    if (cut != std::string::npos)
    {
        const size_t number = o.err.rfind("stopped ", cut);
        return number == std::string::npos ? -1 : std::atof(o.err.c_str() + number + 8);
    }
    const size_t ended = o.out.find("ended ");
    if (ended == std::string::npos)
        return -1;
    return double(std::atoll(o.out.c_str() + ended + 6) - o.signalledAt) / 1e6;
}

// A program started with pipes for its output, or a server of fresh starts of it (StopProbe.h):
// one run at a time is watched, from its start to the end that a stop signal brings.
class CProgramRuns
{
public:
    // bServer: the program makes a fresh start of itself for each Start, rather than being the run.
    CProgramRuns(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv, bool bServer)
        : m_server(bServer)
    {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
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
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int fd : {in[0], out[1], err[1]})
            ::close(fd);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
        ::fcntl(m_out, F_SETFL, O_NONBLOCK);
        ::fcntl(m_err, F_SETFL, O_NONBLOCK);
        if (!m_server && m_pid > 0)
            Watch(m_pid);
    }
    ~CProgramRuns()
    {
        if (m_run > 0 && !m_runEnded)
            ::kill(m_run, SIGKILL);
        ::close(m_in);
        if (m_pid > 0)
        {
            if (!m_server || (m_run > 0 && !m_runEnded))
                ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_out, m_err, m_pidfd})
            if (fd >= 0)
                ::close(fd);
    }
    CProgramRuns(const CProgramRuns&) = delete;
    CProgramRuns& operator=(const CProgramRuns&) = delete;

    // A fresh start by the server for that moment, home folder and project; TRUE once it runs.
    bool Start(const std::string& moment, const std::string& home, const std::string& project)
    {
        if (!m_server || m_pid <= 0)
            return false;
        m_outFrom = m_outcome.out.size();
        m_errFrom = m_outcome.err.size();
        m_runEnded = false;
        const std::string line = moment + " " + home + " " + project + "\n";
        if (::write(m_in, line.data(), line.size()) != ssize_t(line.size()))
            return false;
        pid_t pid = 0;
        const bool started = PumpUntil(
            [&]
            {
                const size_t at = m_outcome.out.find("pid ", m_outFrom);
                const size_t end = at == std::string::npos ? at : m_outcome.out.find('\n', at);
                if (end == std::string::npos)
                    return false;
                pid = pid_t(std::atoi(m_outcome.out.c_str() + at + 4));
                return true;
            },
            milliseconds(60000));
        return started && pid > 0 && Watch(pid);
    }

    // Reads what the program writes until `until` holds, the run ends, or the time is up; TRUE when
    // `until` held.
    bool PumpUntil(const std::function<bool()>& until, milliseconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (!until())
        {
            if (m_runEnded)
                return false;
            const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                return false;
            Poll(int(std::min<long long>(left, 5)));
        }
        return true;
    }

    // Waits until the run has said "moment <name>".
    bool WaitForMoment(const std::string& moment, milliseconds limit)
    {
        const std::string line = "moment " + moment + "\n";
        return PumpUntil([&] { return m_outcome.out.find(line, m_outFrom) != std::string::npos; }, limit);
    }

    // Waits until the run catches SIGTERM (its handler is in place).
    bool WaitForHandler(milliseconds limit)
    {
        return PumpUntil([&] { return CatchesTerm(); }, limit);
    }

    // Sends the run SIGTERM after `delay`, with `perCore` busy loops on every processor from then to
    // its end, and times the end. With `further`, once the run has taken the signal (and said
    // `secondAfter` when given), that many more SIGTERMs follow, each once the run has taken the one
    // before (two of a kind pending at once are one), and the end is timed from the first of them.
    CStopOutcome Stop(milliseconds delay, int perCore, const std::string& secondAfter = {}, int further = 0)
    {
        {
            const CBusyLoops load(perCore);
            const Clock::time_point at = Clock::now() + delay;
            PumpUntil([&] { return Clock::now() >= at; }, delay + milliseconds(1));
            if (!m_runEnded)
            {
                const Clock::time_point sent = Clock::now();
                m_outcome.signalledAt =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(sent.time_since_epoch()).count();
                m_outcome.signalled = ::kill(m_run, SIGTERM) == 0;
                Clock::time_point timedFrom = sent;
                if (further > 0)
                {
                    const size_t from = m_outcome.out.size();
                    m_outcome.taken = PumpUntil([&] { return !TermPending(); }, milliseconds(10000));
                    if (!secondAfter.empty())
                        m_outcome.signalled =
                            m_outcome.signalled &&
                            PumpUntil([&]
                                      { return m_outcome.out.find(secondAfter, from) != std::string::npos; },
                                      milliseconds(60000));
                    timedFrom = Clock::now();
                    m_outcome.signalledAt =
                        std::chrono::duration_cast<std::chrono::nanoseconds>(timedFrom.time_since_epoch())
                            .count();
                    for (int i = 0; i < further && m_outcome.signalled && !m_runEnded; ++i)
                    {
                        m_outcome.signalled = ::kill(m_run, SIGTERM) == 0;
                        m_outcome.taken =
                            m_outcome.taken && PumpUntil([&] { return !TermPending(); }, milliseconds(10000));
                    }
                }
                PumpUntil([] { return false; }, milliseconds(60000));
                if (m_runEnded)
                {
                    m_outcome.ended = true;
                    m_outcome.ms = std::chrono::duration<double, std::milli>(m_endedAt - timedFrom).count();
                }
            }
        }
        if (m_runEnded)
            Reap();
        CStopOutcome outcome = m_outcome;
        outcome.out.erase(0, m_outFrom);
        outcome.err.erase(0, m_errFrom);
        m_outcome.signalled = m_outcome.ended = false;
        m_outcome.taken = true;
        return outcome;
    }

    // The output of the run so far.
    std::string Output() const { return m_outcome.out.substr(m_outFrom) + m_outcome.err.substr(m_errFrom); }

private:
    bool Watch(pid_t pid)
    {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
        m_run = pid;
        m_runEnded = false;
        m_pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
        return m_pidfd >= 0;
    }

    // SIGTERM waits for the run to take it (as /proc shows the process's pending signals); false once
    // it has ended.
    bool TermPending() const { return !m_runEnded && (StatusMask("ShdPnd:") & (1ULL << (SIGTERM - 1))); }

    bool CatchesTerm() const { return StatusMask("SigCgt:") & (1ULL << (SIGTERM - 1)); }

    // A signal mask of the run's /proc status line (ShdPnd:, SigCgt:, ...); 0 when it cannot be read.
    unsigned long long StatusMask(const char* key) const
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/status", int(m_run));
        FILE* f = std::fopen(path, "r");
        if (!f)
            return 0;
        char line[256];
        unsigned long long mask = 0;
        const size_t keyLen = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, keyLen) == 0)
                mask = std::strtoull(line + keyLen, nullptr, 16);
        std::fclose(f);
        return mask;
    }

    void Poll(int timeoutMs)
    {
        pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {m_pidfd, POLLIN, 0}};
        if (::poll(fds, 3, timeoutMs) <= 0)
            return;
        char buf[4096];
        for (int i = 0; i < 2; ++i)
            if (fds[i].revents & POLLIN)
            {
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n > 0)
                    (i == 0 ? m_outcome.out : m_outcome.err).append(buf, size_t(n));
            }
        if ((fds[2].revents & POLLIN) && !m_runEnded)
        {
            m_runEnded = true;
            m_endedAt = Clock::now();
        }
    }

    // The run's wait status: from waitpid for the program itself, from the server's word for a fresh
    // start of it; then what is left of its output.
    void Reap()
    {
        if (m_server)
        {
            const std::string word = "status " + std::to_string(m_run) + " ";
            ::close(m_pidfd);
            m_pidfd = -1;
            m_runEnded = false;
            PumpUntil(
                [&]
                {
                    const size_t at = m_outcome.out.find(word, m_outFrom);
                    return at != std::string::npos && m_outcome.out.find('\n', at) != std::string::npos;
                },
                milliseconds(60000));
            m_runEnded = true;
            const size_t at = m_outcome.out.find(word, m_outFrom);
            m_outcome.status =
                at == std::string::npos ? -1 : std::atoi(m_outcome.out.c_str() + at + word.size());
        }
        else
            ::waitpid(m_run, &m_outcome.status, 0);
        // What the run wrote is in the pipes by now.
        for (int fd : {m_out, m_err})
        {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(fd, buf, sizeof buf)) > 0)
                (fd == m_out ? m_outcome.out : m_outcome.err).append(buf, size_t(n));
        }
    }

    bool m_server = false;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    // The run watched now: the program itself, or the server's fresh start.
    pid_t m_run = -1;
    int m_pidfd = -1;
    bool m_runEnded = false;
    Clock::time_point m_endedAt;
    // Where this run's output begins.
    size_t m_outFrom = 0;
    size_t m_errFrom = 0;
    CStopOutcome m_outcome;
};
} // namespace program_stop
