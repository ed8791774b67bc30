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
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        m_armed = true;
        m_fired = false;
        m_firedForMemory = false;
        m_baseline = 0;
        ++m_call;
        if (!m_thread.joinable())
            m_thread = std::thread(&CScriptWatchdog::Loop, this);
        // A thread that waits for a time looks again by then (the new deadline is never earlier),
        // so only an idle one is woken: calls in quick succession cost no wake each.
        wake = m_idle;
    }
    if (wake)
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
            m_idle = true;
            m_cv.wait(lock);
            m_idle = false;
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        const auto until = m_memoryBound ? std::min(m_deadline, now + kMemoryPoll) : m_deadline;
        if (m_cv.wait_until(lock, until) != std::cv_status::timeout || !m_armed || m_fired || m_stop)
            continue;
        if (std::chrono::steady_clock::now() >= m_deadline)
        {
            m_fired = true;
            m_onFire();
            continue;
        }
        if (!m_memoryBound)
            continue;
        // The call has run for a while: its memory is read outside the lock, so that the call's end
        // never waits for it. A call shorter than a poll costs no read at all.
        const unsigned long call = m_call;
        lock.unlock();
        const size_t resident = ResidentBytes();
        lock.lock();
        if (!m_armed || m_fired || m_stop || call != m_call || !resident)
            continue;
        if (!m_baseline)
            m_baseline = resident;
        else if (resident > m_baseline + m_memoryBound)
        {
            m_fired = m_firedForMemory = true;
            m_onFire();
        }
    }
}
