/*
 * Keeps one CStandInClass per server CLSID, holding that class's injected faults, call and scan
 * counters, async delay, browsing switch, update thread and list of live servers, each guarded by
 * the class's own mutex. Server objects ask it on every call through Enter, at creation through
 * CreationResult and for status through State. The update thread reports finished scans through
 * NoteScan. Below that, the file registers the server list and the three servers with COM and the
 * class registry when the library loads, and forwards the OpcStandIn test functions to the
 * matching class. The class objects, and what they hold, outlive Unregister and Reset.
 */
#include "opcsdk/servers/StandInClass.h"

#include "opcsdk/servers/AddressSpace.h"
#include "opcsdk/servers/StandInUtil.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
struct ClassTable
{
    std::mutex mutex;
    std::vector<CStandInClass*> classes;
};

// Allocated once and never freed, so the table stays valid through static destruction.
ClassTable& Classes()
{
    // Kept for the process: server threads may still look here while statics are destroyed.
    static auto* table = new ClassTable;
    return *table;
}
} // namespace

// Creates the entry on first lookup, so even a query such as CallCount on an unseen CLSID adds a
// class. Entries are heap objects that are never deleted, so the returned reference stays valid
// for the process even when the vector grows.
CStandInClass& CStandInClass::Get(REFCLSID clsid)
{
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    for (CStandInClass* c : t.classes)
    {
        if (c->m_clsid == clsid)
            return *c;
    }
    t.classes.push_back(new CStandInClass(clsid));
    return *t.classes.back();
}

// Returns a copy of the pointer list so callers can go through the classes without holding the
// table lock.
std::vector<CStandInClass*> CStandInClass::All()
{
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    return t.classes;
}

const CStandInClass::Fault* CStandInClass::FindLocked(OpcStandIn::FaultKind kind) const
{
    for (const Fault& f : m_faults)
    {
        if (f.kind == kind)
            return &f;
    }
    return nullptr;
}

// Every call is counted, failing or not. Precedence: FAULT_DISCONNECT returns its own hr, then
// FAULT_UNREACHABLE returns RPC_S_SERVER_UNAVAILABLE, then the first matching FAULT_CALL.
HRESULT CStandInClass::Enter(const char* call)
{
    std::lock_guard lock(m_mutex);
    ++m_calls[call];
    if (const Fault* f = FindLocked(OpcStandIn::FAULT_DISCONNECT))
        return f->hr;
    if (FindLocked(OpcStandIn::FAULT_UNREACHABLE))
        return RPC_S_SERVER_UNAVAILABLE;
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it)
    {
        if (it->kind != OpcStandIn::FAULT_CALL || it->call != call)
            continue;
        HRESULT hr = it->hr;
        // A positive count is used up call by call. With count 2 the first call fails and leaves
        // 1, the second fails and erases the fault, and the third succeeds. A count of -1 never
        // reaches 0, so the fault stays.
        if (it->count > 0 && --it->count == 0)
            m_faults.erase(it);
        return hr;
    }
    return S_OK;
}

// Precedence is FAULT_UNREACHABLE, then FAULT_DISCONNECT, then FAULT_CREATE.
HRESULT CStandInClass::CreationResult()
{
    HRESULT hr = S_OK;
    bool wait = false;
    {
        std::lock_guard lock(m_mutex);
        if (FindLocked(OpcStandIn::FAULT_UNREACHABLE))
        {
            hr = RPC_S_SERVER_UNAVAILABLE;
            wait = true;
        }
        else if (FindLocked(OpcStandIn::FAULT_DISCONNECT))
            hr = RPC_S_SERVER_UNAVAILABLE;
        else if (const Fault* f = FindLocked(OpcStandIn::FAULT_CREATE))
            hr = f->hr;
    }
    // The wait happens after the lock is released, so other calls on the class are not held up by
    // it.
    if (wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return hr;
}

// FAULT_NEVER_RUNNING wins over FAULT_SLOW_START. With ms 500 and createdMs 1000, the fault state
// is reported until tick 1500 and RUNNING after that.
OPCSERVERSTATE CStandInClass::State(ULONGLONG createdMs)
{
    std::lock_guard lock(m_mutex);
    if (const Fault* f = FindLocked(OpcStandIn::FAULT_NEVER_RUNNING))
        return f->state;
    if (const Fault* f = FindLocked(OpcStandIn::FAULT_SLOW_START))
    {
        if (StandIn::TickMs() < createdMs + f->ms)
            return f->state;
    }
    return OPC_STATUS_RUNNING;
}

HRESULT CStandInClass::ItemFault(const std::wstring& itemId)
{
    std::lock_guard lock(m_mutex);
    for (const Fault& f : m_faults)
    {
        if (f.kind == OpcStandIn::FAULT_ITEM && f.itemId == itemId)
            return f.hr;
    }
    return S_OK;
}

// With a limit of 100, an AddItems of 101 items gets hr and one of 100 gets S_OK. A negative count
// never limits.
HRESULT CStandInClass::ItemLimit(DWORD count)
{
    std::lock_guard lock(m_mutex);
    const Fault* f = FindLocked(OpcStandIn::FAULT_ITEM_LIMIT);
    return f && f->count >= 0 && count > DWORD(f->count) ? f->hr : S_OK;
}

BOOL CStandInClass::IsDown()
{
    std::lock_guard lock(m_mutex);
    return FindLocked(OpcStandIn::FAULT_DISCONNECT) || FindLocked(OpcStandIn::FAULT_UNREACHABLE);
}

DWORD CStandInClass::AsyncDelay()
{
    std::lock_guard lock(m_mutex);
    return m_asyncDelay;
}

void CStandInClass::Inject(const OpcStandIn::FAULT& fault)
{
    Fault f{
        fault.kind, fault.hr,   fault.call ? fault.call : "", fault.count, fault.itemId ? fault.itemId : L"",
        fault.ms,   fault.state};
    std::shared_ptr<CUpdateThread> thread;
    {
        std::lock_guard lock(m_mutex);
        // A fault with the same kind, call and item replaces the old one.
        std::erase_if(m_faults, [&](const Fault& o)
                      { return o.kind == f.kind && o.call == f.call && o.itemId == f.itemId; });
        // A FAULT_CALL with count 0 only removes the earlier fault, so FailCall with count 0
        // clears that call.
        if (f.kind == OpcStandIn::FAULT_CALL && f.count == 0)
            return;
        m_faults.push_back(f);
        // The thread is taken under the lock but called only after the lock is released. Its
        // current task may itself need m_mutex, for example through Enter or NoteScan.
        if (f.kind == OpcStandIn::FAULT_DISCONNECT || f.kind == OpcStandIn::FAULT_UNREACHABLE)
            thread = m_thread.lock();
    }
    // A scan or request that began before the class went down may still be sending: its end is
    // awaited, so that no callback comes once this returns. The thread does one thing at a time.
    if (thread)
        thread->Call([] {});
}

void CStandInClass::ClearFault(OpcStandIn::FaultKind kind)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_faults, [&](const Fault& o) { return o.kind == kind; });
}

void CStandInClass::Reset()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    m_calls.clear();
    m_scans.clear();
    m_asyncDelay = 0;
    m_canBrowse = true;
}

void CStandInClass::SetAsyncDelay(DWORD ms)
{
    std::lock_guard lock(m_mutex);
    m_asyncDelay = ms;
}

int CStandInClass::CallCount(const char* call)
{
    std::lock_guard lock(m_mutex);
    auto it = m_calls.find(call ? call : "");
    return it == m_calls.end() ? 0 : it->second;
}

void CStandInClass::NoteScan(const std::wstring& group)
{
    std::lock_guard lock(m_mutex);
    ++m_scans[group];
}

int CStandInClass::ScanCount(const std::wstring* group)
{
    std::lock_guard lock(m_mutex);
    if (group)
    {
        auto it = m_scans.find(*group);
        return it == m_scans.end() ? 0 : it->second;
    }
    int total = 0;
    for (const auto& [name, count] : m_scans)
        total += count;
    return total;
}

// Holds the thread only weakly: one thread is shared while anyone holds it, and a new one is made
// once every holder has let it go.
std::shared_ptr<CUpdateThread> CStandInClass::Thread()
{
    std::lock_guard lock(m_mutex);
    std::shared_ptr<CUpdateThread> thread = m_thread.lock();
    if (!thread)
    {
        thread = std::make_shared<CUpdateThread>();
        m_thread = thread;
    }
    return thread;
}

// Drops expired entries on each add, so the list grows only with servers that are still alive.
void CStandInClass::AddServer(const std::shared_ptr<CShutdownSource>& server)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_servers, [](const std::weak_ptr<CShutdownSource>& w) { return w.expired(); });
    m_servers.push_back(server);
}

// Turns the weak entries into strong ones, so the servers stay alive while the caller uses them
// outside the lock.
std::vector<std::shared_ptr<CShutdownSource>> CStandInClass::LiveServers()
{
    std::vector<std::shared_ptr<CShutdownSource>> live;
    std::lock_guard lock(m_mutex);
    for (const auto& w : m_servers)
    {
        if (auto s = w.lock())
            live.push_back(std::move(s));
    }
    return live;
}

// ---- Registration and the test interface ----------------------------------------------------

namespace
{
struct Registration
{
    std::mutex mutex;
    std::vector<DWORD> cookies;
};

// Never freed, like the class table.
Registration& Registered()
{
    static auto* r = new Registration;
    return *r;
}

// The registry entry is added even if COM registration fails, but only a successful cookie is kept
// for Unregister.
void AddClass(REFCLSID clsid, LPCWSTR progId, LPCWSTR userType, std::vector<CATID> categories,
              CClassFactory::Creator create, std::vector<DWORD>* cookies)
{
    CClassRegistry::Instance().AddClass(CLASSREGINFO{clsid, progId, userType, std::move(categories)});
    CComPtr<CClassFactory> factory = QyrNewObject<CClassFactory>(std::move(create));
    DWORD cookie = 0;
    if (SUCCEEDED(
            CoRegisterClassObject(clsid, factory->GetUnknown(), CLSCTX_ALL, REGCLS_MULTIPLEUSE, &cookie)))
        cookies->push_back(cookie);
}

// The injected creation result is checked before any object is built, so a failing creation
// constructs nothing.
HRESULT CreateChecked(REFCLSID clsid, const std::function<HRESULT(REFIID, void**)>& create, REFIID riid,
                      void** ppv)
{
    HRESULT hr = CStandInClass::Get(clsid).CreationResult();
    if (FAILED(hr))
        return hr;
    return create(riid, ppv);
}
} // namespace

void OpcStandInServers_Register()
{
    Registration& r = Registered();
    std::lock_guard lock(r.mutex);
    // A non-empty cookie list means the servers are already registered, which makes a second call
    // a no-op.
    if (!r.cookies.empty())
        return;
    CStandInClass& da = CStandInClass::Get(CLSID_QuendrelOpcDaServer);
    // The address space is set only when missing, so registering again after Unregister keeps the
    // memory tags' values.
    if (!da.GetAddressSpace())
        da.SetAddressSpace(CreateHierarchicalSpace());
    CStandInClass& da10 = CStandInClass::Get(CLSID_QuendrelOpcTestDa10);
    if (!da10.GetAddressSpace())
        da10.SetAddressSpace(CreateFlatSpace());

    AddClass(CLSID_OpcServerList, L"OPC.ServerList.1", L"OPC Server List", {}, &CreateOpcServerList,
             &r.cookies);
    AddClass(
        CLSID_QuendrelOpcDaServer, QUENDREL_OPCDASERVER_PROGID, L"Quendrel OPC DA Server",
        {CATID_OPCDAServer10, CATID_OPCDAServer20, CATID_OPCDAServer30},
        [](REFIID riid, void** ppv)
        {
            return CreateChecked(
                CLSID_QuendrelOpcDaServer,
                [](REFIID iid, void** out) { return CreateOpcDaServer(CLSID_QuendrelOpcDaServer, iid, out); },
                riid, ppv);
        },
        &r.cookies);
    AddClass(
        CLSID_QuendrelOpcTestDa10, QUENDREL_OPCTESTDA10_PROGID, L"Quendrel OPC DA 1.0 Test Server",
        {CATID_OPCDAServer10},
        [](REFIID riid, void** ppv)
        {
            return CreateChecked(
                CLSID_QuendrelOpcTestDa10,
                [](REFIID iid, void** out) { return CreateOpcDaServer(CLSID_QuendrelOpcTestDa10, iid, out); },
                riid, ppv);
        },
        &r.cookies);
    AddClass(
        CLSID_QuendrelOpcEventServer, QUENDREL_OPCEVENTSERVER_PROGID, L"Quendrel OPC Event Server",
        {CATID_OPCAEServer10},
        [](REFIID riid, void** ppv)
        { return CreateChecked(CLSID_QuendrelOpcEventServer, &CreateOpcEventServer, riid, ppv); },
        &r.cookies);
}

// Only the COM registrations and the registry entries go. The CStandInClass objects, with their
// faults and address spaces, remain.
void OpcStandInServers_Unregister()
{
    Registration& r = Registered();
    std::lock_guard lock(r.mutex);
    for (DWORD cookie : r.cookies)
        CoRevokeClassObject(cookie);
    r.cookies.clear();
    for (const CLSID* c : {&CLSID_OpcServerList, &CLSID_QuendrelOpcDaServer, &CLSID_QuendrelOpcTestDa10,
                           &CLSID_QuendrelOpcEventServer})
        CClassRegistry::Instance().RemoveClass(*c);
}

// Registered when the library is loaded.
static const bool s_registered = []
{
    OpcStandInServers_Register();
    return true;
}();

namespace OpcStandIn
{
void Inject(REFCLSID server, const FAULT& fault)
{
    CStandInClass::Get(server).Inject(fault);
}

void ClearFault(REFCLSID server, FaultKind kind)
{
    CStandInClass::Get(server).ClearFault(kind);
}

void Reset()
{
    // Covers only the classes looked up so far. It also resets the event-server settings and the
    // DA 1.0 listing.
    for (CStandInClass* c : CStandInClass::All())
        c->Reset();
    ResetEventServerSettings();
    ListDa10AsDa20(FALSE);
}

// Replaces the category list instead of adding to it, so FALSE removes the DA 2.0 category again.
// Does nothing while the class is not registered.
void ListDa10AsDa20(BOOL list)
{
    CLASSREGINFO info;
    if (!CClassRegistry::Instance().FindClass(CLSID_QuendrelOpcTestDa10, &info))
        return;
    info.categories = {CATID_OPCDAServer10};
    if (list)
        info.categories.push_back(CATID_OPCDAServer20);
    CClassRegistry::Instance().AddClass(info);
}

void SetBrowsing(REFCLSID server, BOOL browse)
{
    CStandInClass::Get(server).SetBrowsing(browse);
}

int RequestShutdown(REFCLSID server, LPCWSTR reason)
{
    CStandInClass& c = CStandInClass::Get(server);
    int called = 0;
    // Goes through a snapshot of the live servers and adds up the number of sinks each server
    // reports calling. A null reason is sent as an empty string.
    for (const auto& s : c.LiveServers())
        called += s->SendShutdown(reason ? reason : L"");
    return called;
}

int LiveServerCount(REFCLSID server)
{
    // Reads an atomic counter that is separate from the weak server list.
    return CStandInClass::Get(server).m_liveServers.load();
}

int CallCount(REFCLSID server, const char* call)
{
    return CStandInClass::Get(server).CallCount(call);
}

int ScanCount(REFCLSID server, LPCWSTR group)
{
    if (!group)
        return CStandInClass::Get(server).ScanCount(nullptr);
    std::wstring name(group);
    return CStandInClass::Get(server).ScanCount(&name);
}

void SetAsyncDelay(REFCLSID server, DWORD ms)
{
    CStandInClass::Get(server).SetAsyncDelay(ms);
}

BOOL SetTagValue(REFCLSID server, LPCWSTR itemId, const VARIANT& value)
{
    std::shared_ptr<CAddressSpace> space = CStandInClass::Get(server).GetAddressSpace();
    if (!space || !itemId)
        return FALSE;
    // An unknown item gives a negative index and FALSE.
    int tag = space->Find(itemId);
    return tag >= 0 && SUCCEEDED(space->Write(tag, value, TRUE));
}
} // namespace OpcStandIn
