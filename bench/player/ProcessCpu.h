// The CPU time another process has taken, for the benchmarks that run the programs as processes.
#pragma once

#include <QtGlobal>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <unistd.h>

namespace bench_screens
{
// User and system CPU time of a process so far, in seconds; -1 once it is gone.
inline double CpuSeconds(qint64 pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the name, which is in parentheses and may hold blanks.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}
} // namespace bench_screens
