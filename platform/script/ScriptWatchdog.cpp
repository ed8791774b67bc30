#include "script/ScriptWatchdog.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace
{
// How often the memory of a running call is looked at.
constexpr std::chrono::milliseconds kMemoryPoll(10);
} // namespace

CScriptWatchdog::CScriptWatchdog(std::function<void()> onFire, size_t memoryBound)
    : m_onFire(std::move(onFire)), m_memoryBound(memoryBound)
{
}

CScriptWatchdog::~CScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

size_t CScriptWatchdog::ResidentBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return read == 2 && page > 0 ? size_t(resident) * size_t(page) : 0;
}

void CScriptWatchdog::Arm(long milliseconds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        m_armed = true;
        m_fired = false;
        m_firedForMemory = false;
        m_baseline = 0;
        if (!m_thread.joinable())
            m_thread = std::thread(&CScriptWatchdog::Loop, this);
    }
    m_cv.notify_all();
}

bool CScriptWatchdog::Disarm(bool* pMemory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = false;
    const bool fired = m_fired;
    if (pMemory)
        *pMemory = fired && m_firedForMemory;
    m_fired = false;
    m_firedForMemory = false;
    return fired;
}

void CScriptWatchdog::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop)
    {
        if (!m_armed || m_fired)
        {
            m_cv.wait(lock);
            continue;
        }
        // Read here, not by the caller, so that a call pays nothing for it (0: memory not watched).
        if (m_memoryBound && !m_baseline)
            m_baseline = ResidentBytes();
        const auto now = std::chrono::steady_clock::now();
        const auto until = m_memoryBound ? std::min(m_deadline, now + kMemoryPoll) : m_deadline;
        if (m_cv.wait_until(lock, until) != std::cv_status::timeout || !m_armed || m_fired || m_stop)
            continue;
        if (std::chrono::steady_clock::now() >= m_deadline)
            m_fired = true;
        // A call armed while this thread waited for the call before has no baseline yet.
        else if (m_memoryBound && m_baseline && ResidentBytes() > m_baseline + m_memoryBound)
            m_fired = m_firedForMemory = true;
        if (m_fired)
            m_onFire();
    }
}
