// Interrupts a script that runs past its time, or that makes the process's resident memory grow past
// a bound while it runs: a thread that watches the running call and then calls the interrupt it was
// given.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

class CScriptWatchdog
{
public:
    // onFire runs on the watchdog's thread, under its lock, at most once per armed call. With
    // memoryBound above 0, a call is also stopped once the process's resident memory has grown by
    // more than that many bytes since early in the call (looked at every few milliseconds).
    explicit CScriptWatchdog(std::function<void()> onFire, size_t memoryBound = 0);
    ~CScriptWatchdog();
    CScriptWatchdog(const CScriptWatchdog&) = delete;
    CScriptWatchdog& operator=(const CScriptWatchdog&) = delete;

    // Starts the clock for one call; the thread starts on first use.
    void Arm(long milliseconds);
    // Stops the clock; true when the interrupt was called, and then *pMemory tells whether it was for
    // the memory.
    bool Disarm(bool* pMemory = nullptr);

    // The process's resident memory in bytes; 0 when it cannot be read.
    static size_t ResidentBytes();

private:
    void Loop();

    std::function<void()> m_onFire;
    size_t m_memoryBound;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    std::chrono::steady_clock::time_point m_deadline;
    // The resident memory early in the armed call (after its first poll); 0 until then.
    size_t m_baseline = 0;
    // Counts the armed calls, so that a memory read made for one call is not taken for the next.
    unsigned long m_call = 0;
    // Whether the thread waits for a call to be armed (and must be woken for it).
    bool m_idle = false;
    bool m_armed = false;
    bool m_fired = false;
    bool m_firedForMemory = false;
    bool m_stop = false;
};
