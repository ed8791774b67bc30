// The stop signals are taken by a thread of their own: a program whose own thread is held inside the
// kernel, where no handler of its would run, takes a first SIGTERM at once and ends at a second (and
// a third and fourth) within the first one's deadline, with code 0; a process it starts gets the
// signals unblocked and dies of SIGTERM.
#include "ProgramStop.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace program_stop;

namespace
{
// Generous, for a loaded machine and the sanitizers' own end: the signals' thread ends it at once.
const double kEndLimitMs = 5000;
const milliseconds kReach(60000);

unsigned long long BlockedSignals(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return ~0ULL;
    char line[256];
    unsigned long long mask = ~0ULL;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "SigBlk:", 7) == 0)
            mask = std::strtoull(line + 7, nullptr, 16);
    std::fclose(f);
    return mask;
}

std::unique_ptr<CProgramRuns> StartHelper(const char* mode)
{
    return std::make_unique<CProgramRuns>(QYR_STOP_CHILD, std::vector<std::string>{mode},
                                          std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"}, false);
}

void ExpectEndedWell(const CStopOutcome& o)
{
    ASSERT_TRUE(o.signalled) << o.out << o.err;
    ASSERT_TRUE(o.ended) << o.out << o.err;
    EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << "wait status " << o.status << "\n"
                                                                   << o.err;
    EXPECT_LE(o.ms, kEndLimitMs) << o.err;
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer", "runtime error"})
        EXPECT_EQ(o.err.find(report), std::string::npos) << o.err;
}
} // namespace

// Its stop waits ten seconds for saves, its own thread held: the first SIGTERM is taken at once, the
// next ones end it, whatever the held thread does; the word of its end is counted from the first, well
// before the ten seconds.
TEST(StopSignalThread, FurtherSignalsEndAProgramWhoseThreadIsHeld)
{
    for (const int further : {1, 3})
    {
        SCOPED_TRACE(std::to_string(further + 1) + " signals");
        const std::unique_ptr<CProgramRuns> run = StartHelper("held");
        ASSERT_TRUE(run->WaitForMoment("held", kReach)) << run->Output();
        const CStopOutcome o = run->Stop(milliseconds(0), 0, {}, further);
        EXPECT_TRUE(o.taken) << "a signal was left pending\n" << o.err;
        ExpectEndedWell(o);
        const double own = OwnPartMs(o);
        EXPECT_GE(own, 0) << o.err;
        EXPECT_LT(own, 10000) << "it ended at the saves' bound, not at the signal\n" << o.err;
        std::printf("%d signals to a held program: gone %.1f ms after the second\n", further + 1, o.ms);
    }
}

// A process started as the programs start one (the platform's start of a program) gets the stop
// signals unblocked: SIGTERM ends it. The program itself, held, ends at its deadline.
TEST(StopSignalThread, AStartedProcessDiesOfTheStopSignal)
{
    const std::unique_ptr<CProgramRuns> run = StartHelper("child");
    ASSERT_TRUE(run->WaitForMoment("held", kReach)) << run->Output();
    const std::string out = run->Output();
    const size_t at = out.find("child ");
    ASSERT_NE(at, std::string::npos) << out;
    const pid_t child = pid_t(std::atoi(out.c_str() + at + 6));
    ASSERT_GT(child, 0);
    const int pidfd = int(::syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(pidfd, 0);
    const unsigned long long stopSignals =
        (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGHUP - 1));
    EXPECT_EQ(BlockedSignals(child) & stopSignals, 0ULL);
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    pollfd gone = {pidfd, POLLIN, 0};
    EXPECT_EQ(::poll(&gone, 1, 10000), 1) << "the started process outlived SIGTERM";
    ::close(pidfd);

    const CStopOutcome o = run->Stop(milliseconds(0), 0);
    ExpectEndedWell(o);
    EXPECT_GE(OwnPartMs(o), 0) << o.err;
}
