/*
 * Emulates Win32 handles, mutexes, waits, interlocked operations and sleeps on a POSIX system.
 * Kernel objects sit in a process-wide table keyed by handle value; a caller that fetched an
 * object holds a shared_ptr, so CloseHandle during a wait does not destroy it mid-call. A named
 * mutex spans processes through two files per name: a ".lock" file that the owning process holds
 * an exclusive flock on, and a ".ref" file on which every process using the name holds a shared
 * flock, so an open can tell whether anyone still has the name. Within one process a name maps to
 * one object through a weak map, so every handle to that name shares one owner thread and
 * recursion count.
 */
#include "win32/Sync.h"

#include "win32/System.h"
#include "win32/Utf.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

// Handle values are never reused: next only counts up, and each value is kSyncHandleBase + (next
// << 2), so the first handle is 0x200000004 and the low two bits stay clear.
struct HandleTable
{
    std::mutex mutex;
    std::map<uintptr_t, std::shared_ptr<CKernelObject>> objects;
    uintptr_t next = 1;
};

HandleTable& Handles()
{
    // The table is never deleted, so calls made during static destruction still find it.
    static HandleTable* table = new HandleTable;
    return *table;
}

// Apart from registry key handles and far from INVALID_HANDLE_VALUE.
constexpr uintptr_t kSyncHandleBase = uintptr_t(2) << 32;

// Ownership is two-staged: a thread first claims m_owner under m_mutex, and only then competes
// with other processes for the flock on m_lockFd.
class CMutexObject : public CKernelObject
{
public:
    // lockFd < 0: an unnamed mutex, only for this process.
    CMutexObject(int lockFd, int refFd) : m_lockFd(lockFd), m_refFd(refFd), m_pid(getpid()) {}
    ~CMutexObject() override
    {
        // Closing the descriptors drops the cross-process lock and the presence mark.
        if (m_lockFd >= 0)
            close(m_lockFd);
        if (m_refFd >= 0)
            close(m_refFd);
    }

    DWORD Wait(DWORD ms) override
    {
        using Clock = std::chrono::steady_clock;
        const DWORD me = GetCurrentThreadId();
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms == INFINITE ? 0 : ms);
        std::unique_lock lock(m_mutex);
        // A recursive acquire by the owner only counts up; the file lock is already held.
        if (m_owner == me)
        {
            ++m_count;
            return WAIT_OBJECT_0;
        }
        // The loop re-checks after every wakeup, and a timed-out wait still succeeds if the owner
        // let go just in time.
        while (m_owner != 0)
        {
            if (ms == INFINITE)
                m_cv.wait(lock);
            else if (m_cv.wait_until(lock, deadline) == std::cv_status::timeout && m_owner != 0)
                return WAIT_TIMEOUT;
        }
        m_owner = me;
        m_count = 1;
        if (m_lockFd < 0)
            return WAIT_OBJECT_0;
        // The mutex is dropped before polling so that Release and waiting threads are not blocked
        // through the sleeps; m_owner stays set, so other threads of this process keep waiting on
        // m_cv.
        lock.unlock();
        // This thread holds the process's claim; now poll for the other processes' lock.
        auto pause = std::chrono::milliseconds(1);
        for (;;)
        {
            if (flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
                return WAIT_OBJECT_0;
            // EWOULDBLOCK means another process holds it and EINTR means try again; any other
            // error gives up the whole claim.
            if (errno != EWOULDBLOCK && errno != EINTR)
            {
                const DWORD err = Win32ErrorFromErrno(errno);
                // Abandon clears the in-process claim and wakes a waiter, so a failed or timed-out
                // cross-process attempt leaves the mutex takeable by other threads here.
                Abandon();
                SetLastError(err);
                return WAIT_FAILED;
            }
            const auto now = Clock::now();
            if (ms != INFINITE && now >= deadline)
            {
                Abandon();
                return WAIT_TIMEOUT;
            }
            // Sleeps back off 1, 2, 4, 8, then 10 ms; a timed wait sleeps at most the time left
            // plus 1 ms, e.g. 3 ms left with pause 8 sleeps 4 ms, so the last try falls at or
            // after the deadline.
            auto step = pause;
            if (ms != INFINITE)
                step = std::min(step, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                                          std::chrono::milliseconds(1));
            std::this_thread::sleep_for(step);
            pause = std::min(pause * 2, std::chrono::milliseconds(10));
        }
    }

    BOOL Release()
    {
        std::lock_guard lock(m_mutex);
        if (m_owner != GetCurrentThreadId())
        {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        // Only the outermost release unlocks the file, then frees the in-process claim and wakes
        // one waiter.
        if (--m_count == 0)
        {
            if (m_lockFd >= 0)
                flock(m_lockFd, LOCK_UN);
            m_owner = 0;
            m_cv.notify_one();
        }
        return TRUE;
    }

    // FindNamed compares this with getpid() to tell apart objects inherited across a fork.
    pid_t Pid() const { return m_pid; }

private:
    void Abandon()
    {
        std::lock_guard lock(m_mutex);
        m_owner = 0;
        m_count = 0;
        m_cv.notify_one();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    DWORD m_owner = 0;
    unsigned m_count = 0;
    int m_lockFd;
    int m_refFd;
    pid_t m_pid;
};

struct NamedMutexes
{
    std::mutex mutex;
    // Weak pointers: the map never keeps a mutex alive, so once the last handle closes, its
    // descriptors close and the name is dropped here on the next lookup.
    std::map<std::string, std::weak_ptr<CMutexObject>> byName;
};

NamedMutexes& Named()
{
    static NamedMutexes* named = new NamedMutexes;
    return *named;
}

std::string LockDir()
{
    // The runtime directory is used only when it is absolute and writable and searchable;
    // otherwise /tmp.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && access(runtime, W_OK | X_OK) == 0)
        return runtime;
    return "/tmp";
}

// A file name part for a mutex name: safe characters kept, others as %XX of their UTF-8 bytes.
std::string EncodeName(const std::wstring& name)
{
    std::wstring n = name;
    // Both prefixes are removed, so "Global\X", "Local\X" and "X" share one lock file.
    for (const wchar_t* prefix : {L"Global\\", L"Local\\"})
        if (n.rfind(prefix, 0) == 0)
            n.erase(0, wcslen(prefix));
    const std::string utf8 = WideToUtf8(n);
    std::string out;
    for (unsigned char c : utf8)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-' || c == '.')
            out += char(c);
        else
        {
            // Each unsafe byte becomes three characters, e.g. "a b" encodes as "a%20b".
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // Long encodings are cut to 120 characters plus "~" and a 16-digit 64-bit FNV-1a hash of the
    // whole UTF-8 name, 137 characters in all, keeping distinct long names apart.
    if (out.size() > 180)
    {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : utf8)
            h = (h ^ c) * 1099511628211ull;
        char buf[20];
        snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(h));
        out = out.substr(0, 120) + "~" + buf;
    }
    return out;
}

std::string LockPath(const std::wstring& name, const char* suffix)
{
    // The user id keeps users' names apart, e.g. "/tmp/qyr-mutex-1000-a%20b.lock" for user 1000.
    return LockDir() + "/qyr-mutex-" + std::to_string(getuid()) + "-" + EncodeName(name) + suffix;
}

int OpenLockFile(const std::string& path, bool create)
{
    // O_NOFOLLOW refuses a symbolic link as the file itself; files are created readable and
    // writable by the owner only.
    return open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
}

// The live object of a name in this process (one made before a fork belongs to the parent).
std::shared_ptr<CMutexObject> FindNamed(NamedMutexes& named, const std::string& key)
{
    auto it = named.byName.find(key);
    if (it == named.byName.end())
        return nullptr;
    auto obj = it->second.lock();
    // Expired entries and ones from a parent process are erased, so the caller opens the files
    // afresh.
    if (!obj || obj->Pid() != getpid())
    {
        named.byName.erase(it);
        return nullptr;
    }
    return obj;
}

// Takes the shared presence mark. Returns whether another process already had one.
bool MarkPresent(int refFd)
{
    bool existed = false;
    // An exclusive try fails exactly when some other descriptor holds a lock on the ref file; the
    // lock is then turned into, or taken as, a shared one, retrying on interruption.
    if (flock(refFd, LOCK_EX | LOCK_NB) != 0)
        existed = true;
    while (flock(refFd, LOCK_SH) != 0 && errno == EINTR)
    {
    }
    return existed;
}

} // namespace

// Objects without a wait of their own fail as invalid handles.
DWORD CKernelObject::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE Win32AddHandle(std::shared_ptr<CKernelObject> object)
{
    if (!object)
        return nullptr;
    HandleTable& t = Handles();
    std::lock_guard lock(t.mutex);
    // Every call gives a new handle, even for an object already in the table.
    const uintptr_t v = kSyncHandleBase + (t.next++ << 2);
    t.objects.emplace(v, std::move(object));
    return reinterpret_cast<HANDLE>(v);
}

std::shared_ptr<CKernelObject> Win32GetHandleObject(HANDLE h)
{
    HandleTable& t = Handles();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.objects.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCWSTR lpName)
{
    if (!lpName || !lpName[0])
    {
        auto obj = std::make_shared<CMutexObject>(-1, -1);
        if (bInitialOwner)
            obj->Wait(0);
        SetLastError(ERROR_SUCCESS);
        return Win32AddHandle(obj);
    }
    const std::string key = EncodeName(lpName);
    NamedMutexes& named = Named();
    // The name map's lock is held through lookup and creation, so two threads creating one name
    // end with one object.
    std::lock_guard lock(named.mutex);
    if (auto obj = FindNamed(named, key))
    {
        HANDLE h = Win32AddHandle(obj);
        SetLastError(ERROR_ALREADY_EXISTS);
        // An in-process hit reports ERROR_ALREADY_EXISTS and does not take initial ownership.
        return h;
    }
    const int lockFd = OpenLockFile(LockPath(lpName, ".lock"), true);
    // The ref file is opened only after the lock file succeeds, so errno still describes the
    // failing open.
    const int refFd = lockFd >= 0 ? OpenLockFile(LockPath(lpName, ".ref"), true) : -1;
    if (lockFd < 0 || refFd < 0)
    {
        const DWORD err = Win32ErrorFromErrno(errno);
        if (lockFd >= 0)
            close(lockFd);
        SetLastError(err);
        return nullptr;
    }
    const bool existed = MarkPresent(refFd);
    auto obj = std::make_shared<CMutexObject>(lockFd, refFd);
    named.byName[key] = obj;
    // Initial ownership is taken only when no other process had the name; Wait(0) tries the file
    // lock once.
    if (bInitialOwner && !existed)
        obj->Wait(0);
    HANDLE h = Win32AddHandle(obj);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR lpName)
{
    if (!lpName || !lpName[0])
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string key = EncodeName(lpName);
    NamedMutexes& named = Named();
    std::lock_guard lock(named.mutex);
    if (auto obj = FindNamed(named, key))
        return Win32AddHandle(obj);
    // Without create: a missing ref file means the name was never made.
    const int refFd = OpenLockFile(LockPath(lpName, ".ref"), false);
    if (refFd < 0)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Taking the exclusive lock proves no other holder has a shared mark, so a leftover file alone
    // does not count as an existing mutex.
    if (flock(refFd, LOCK_EX | LOCK_NB) == 0)
    {
        // Nobody holds the name.
        close(refFd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // The mark is kept shared so later opens and creates see this process as a holder.
    while (flock(refFd, LOCK_SH) != 0 && errno == EINTR)
    {
    }
    const int lockFd = OpenLockFile(LockPath(lpName, ".lock"), true);
    if (lockFd < 0)
    {
        const DWORD err = Win32ErrorFromErrno(errno);
        close(refFd);
        SetLastError(err);
        return nullptr;
    }
    auto obj = std::make_shared<CMutexObject>(lockFd, refFd);
    named.byName[key] = obj;
    return Win32AddHandle(obj);
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    auto obj = Win32GetHandleObject(hMutex);
    // dynamic_cast turns a handle to any other kind of object into ERROR_INVALID_HANDLE.
    auto* mutex = dynamic_cast<CMutexObject*>(obj.get());
    if (!mutex)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return mutex->Release();
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    auto obj = Win32GetHandleObject(hHandle);
    if (!obj)
        return WAIT_FAILED;
    return obj->Wait(dwMilliseconds);
}

BOOL CloseHandle(HANDLE hObject)
{
    // The object's last reference may go here, and its destructor closes the descriptors after the
    // table's lock has been released.
    std::shared_ptr<CKernelObject> doomed; // destroyed outside the table's lock
    {
        HandleTable& t = Handles();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(hObject));
        if (it == t.objects.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        doomed = std::move(it->second);
        t.objects.erase(it);
    }
    return TRUE;
}

LONG InterlockedIncrement(volatile LONG* addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedDecrement(volatile LONG* addend)
{
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchangeAdd(volatile LONG* addend, LONG value)
{
    return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(volatile LONG* destination, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    // comparand ends holding the value seen at the destination, whether or not the exchange
    // happened, which is the initial value Win32 returns.
    return comparand;
}

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0)
    {
        std::this_thread::yield();
        return;
    }
    // An infinite sleep never returns.
    if (dwMilliseconds == INFINITE)
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD GetCurrentThreadId()
{
    // The kernel thread id is read once per thread; these ids are positive, so 0 in m_owner can
    // mean unowned.
    static thread_local const DWORD id = DWORD(syscall(SYS_gettid));
    return id;
}
DWORD GetCurrentProcessId()
{
    return DWORD(getpid());
}
