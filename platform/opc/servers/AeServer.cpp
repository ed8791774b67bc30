// The stand-in alarms and events server "Quendrel.OpcEventServer.1": the server object, its event
// subscriptions, and the event source that raises events and keeps the conditions.
#include "com/ComUtil.h"
#include "opcsdk/OpcAe.h"
#include "opcsdk/servers/StandInClass.h"
#include "opcsdk/servers/StandInUtil.h"

#include <algorithm>
#include <atomic>

namespace
{
// ---- Categories, attributes, conditions -----------------------------------------------------

struct Category
{
    DWORD id;
    DWORD type;
    const wchar_t* name;
    const wchar_t* condition; // null for simple and tracking events
};
// Ids 1 to 4. Only the condition categories carry a condition name, which MakeEvent and
// QueryConditionNames use.
const Category kCategories[] = {
    {1, OPC_SIMPLE_EVENT, L"System", nullptr},
    {2, OPC_TRACKING_EVENT, L"Operator action", nullptr},
    {3, OPC_CONDITION_EVENT, L"Level", L"LevelAlarm"},
    {4, OPC_CONDITION_EVENT, L"Deviation", L"DeviationAlarm"},
};

// Every category offers the same attributes, by id.
struct Attribute
{
    DWORD id;
    const wchar_t* name;
    VARTYPE vt;
};
// Each id equals its index: SelectReturnedAttributes accepts ids below kAttributeCount, and
// Deliver indexes EventRecord::attributes by id.
const Attribute kAttributes[] = {
    {0, L"Current value", VT_R8},
    {1, L"High limit", VT_R8},
    {2, L"Low limit", VT_R8},
    {3, L"Area", VT_BSTR},
};
// Must match both the number of kAttributes rows and the size of EventRecord::attributes.
constexpr DWORD kAttributeCount = 4;

// Scan cycles through these, and QuerySourceConditions accepts only these names.
const wchar_t* const kSources[] = {L"Plant.Area1.Tank1", L"Plant.Area1.Tank2", L"Plant.Area2.Pump1"};

const Category* FindCategory(DWORD id)
{
    for (const Category& c : kCategories)
    {
        if (c.id == id)
            return &c;
    }
    // An unknown id gives null, which callers treat as invalid input.
    return nullptr;
}

// Milliseconds between automatic events. 0 pauses them, and Scan then checks again every 100 ms.
std::atomic<DWORD> g_eventInterval{2000};
// Each stop of the server starts a new generation: objects of an older one are lost for good.
std::atomic<unsigned> g_generation{0};
// Set by StopEventServer and cleared by StartEventServer and ResetEventServerSettings. While it is
// set, no server can be created and every existing object counts as lost.
std::atomic<bool> g_stopped{false};

bool IsLost(unsigned generation)
{
    // Example: a subscription made at generation 0 is lost once a stop raises the generation to 1.
    // It stays lost after a start clears g_stopped, while objects made afterwards carry generation
    // 1.
    return generation != g_generation.load() || g_stopped.load();
}

// One event as kept and delivered. Deliver points ONEVENTSTRUCT fields into these strings, so the
// record must outlive the OnEvent call.
struct EventRecord
{
    std::wstring source, message, condition, subcondition, actor;
    WORD changeMask = 0;
    WORD newState = 0;
    FILETIME time{};
    FILETIME activeTime{};
    DWORD type = OPC_SIMPLE_EVENT;
    DWORD category = 1;
    DWORD severity = 1;
    WORD quality = OPC_QUALITY_GOOD;
    BOOL ackRequired = FALSE;
    DWORD cookie = 0;
    // Indexed by attribute id.
    _variant_t attributes[kAttributeCount];
};

EventRecord MakeEvent(LPCWSTR source, LPCWSTR message, DWORD category, DWORD severity, DWORD cookie)
{
    EventRecord e;
    const Category* c = FindCategory(category);
    e.source = source ? source : L"";
    e.message = message ? message : L"";
    e.category = category;
    // An unknown category keeps its id but becomes a simple event without a condition.
    e.type = c ? c->type : OPC_SIMPLE_EVENT;
    // Severity 0 becomes 1, and 5000 becomes 1000.
    e.severity = std::clamp<DWORD>(severity, 1, 1000);
    e.time = StandIn::Now();
    e.cookie = cookie;
    if (c && c->condition)
    {
        e.condition = c->condition;
        // Category 3 gets sub-condition HI, and category 4 gets DEV.
        e.subcondition = category == 3 ? L"HI" : L"DEV";
        e.changeMask = OPC_CHANGE_ACTIVE_STATE | OPC_CHANGE_SEVERITY | OPC_CHANGE_MESSAGE;
        e.newState = OPC_CONDITION_ENABLED | OPC_CONDITION_ACTIVE;
        e.ackRequired = TRUE;
        e.activeTime = e.time;
    }
    e.actor = category == 2 ? L"Operator" : L"";
    // Current value is the severity argument divided by 10, so 700 gives 70.0.
    e.attributes[0] = double(severity) / 10.0;
    e.attributes[1] = 90.0;
    e.attributes[2] = 10.0;
    // The area is the source up to its last dot: "Plant.Area1.Tank1" gives "Plant.Area1". A name
    // without a dot, such as "System", stays whole because rfind returns npos.
    std::wstring area = e.source.substr(0, e.source.rfind(L'.'));
    e.attributes[3] = area.c_str();
    return e;
}

class CAeSubscriptionCore;

// Raises the automatic events and keeps the conditions, for all servers of the class.
class CAeSource : public CScanTarget, public std::enable_shared_from_this<CAeSource>
{
public:
    explicit CAeSource(std::shared_ptr<CUpdateThread> thread) : m_thread(std::move(thread)) {}
    // A source that dies removes itself from the update thread's scan targets.
    ~CAeSource() override { m_thread->RemoveTarget(this); }

    ULONGLONG Scan(ULONGLONG now) override;
    void Raise(EventRecord event);
    void Add(const std::shared_ptr<CAeSubscriptionCore>& subscription);
    std::vector<EventRecord> Conditions();
    DWORD NextCookie() { return ++m_cookie; }

    // The update thread also runs posted refreshes and the calls made by FireEvent and
    // SendShutdown.
    const std::shared_ptr<CUpdateThread> m_thread;

private:
    std::mutex m_mutex;
    // Held weakly, so a subscription goes with its last owner; Raise prunes expired entries.
    std::vector<std::weak_ptr<CAeSubscriptionCore>> m_subscriptions;
    // At most one record per source and condition pair; a newer event replaces the older one.
    std::vector<EventRecord> m_conditions; // active ones, by source and condition
    // Cookies start at 1. Events raised with cookie 0, such as the heartbeat, have none.
    std::atomic<DWORD> m_cookie{0};
    unsigned m_step = 0;
};

struct SourceSlot
{
    std::mutex mutex;
    std::weak_ptr<CAeSource> source;
};

SourceSlot& Slot()
{
    // Allocated once and never deleted, so it is still valid during static destruction.
    static auto* slot = new SourceSlot;
    return *slot;
}

// While the server is stopped its source (and with it the plant's active conditions) is kept, so
// that the server finds them again when it comes back. Reset lets go of it.
std::shared_ptr<CAeSource>& KeptSource()
{
    static auto* kept = new std::shared_ptr<CAeSource>;
    return *kept;
}

// Returns the living source, if any. With create set and none alive, it makes one on the class's
// update thread, with its first scan about 100 ms later. The slot holds only a weak reference, so
// servers and subscriptions keep the source alive.
std::shared_ptr<CAeSource> Source(bool create)
{
    SourceSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    std::shared_ptr<CAeSource> source = slot.source.lock();
    if (!source && create)
    {
        source = std::make_shared<CAeSource>(CStandInClass::Get(CLSID_QuendrelOpcEventServer).Thread());
        source->m_thread->AddTarget(source, StandIn::TickMs() + 100);
        slot.source = source;
    }
    return source;
}

// ---- Subscription -----------------------------------------------------------------------------

class CAeSubscriptionCore
{
public:
    // The generation at creation, checked by IsLost on every call and delivery.
    explicit CAeSubscriptionCore(CStandInClass& cls) : m_class(cls), m_generation(g_generation.load()) {}

    HRESULT Enter(const char* call)
    {
        HRESULT hr = m_class.Enter(call);
        // A failure from the class passes through, and a success on a lost object becomes
        // RPC_E_DISCONNECTED.
        return SUCCEEDED(hr) && IsLost(m_generation) ? RPC_E_DISCONNECTED : hr;
    }

    // The event for this subscription, or FALSE when its filter or state keeps it out.
    bool Passes(const EventRecord& e)
    {
        std::lock_guard lock(m_mutex);
        // Example: with low 500 and high 700, a severity 800 event is kept out. An inactive
        // subscription, or a type outside the mask, rejects the event as well.
        if (!m_active || !(m_eventType & e.type) || e.severity < m_low || e.severity > m_high)
            return false;
        // An empty category or source list lets all through; sources match as wildcard patterns.
        if (!m_categories.empty() &&
            std::find(m_categories.begin(), m_categories.end(), e.category) == m_categories.end())
            return false;
        if (!m_sources.empty() &&
            std::none_of(m_sources.begin(), m_sources.end(),
                         [&](const std::wstring& s) { return StandIn::MatchWildcard(e.source, s.c_str()); }))
            return false;
        return true;
    }
    void Deliver(const std::vector<EventRecord>& events, BOOL refresh, BOOL lastRefresh);

    CStandInClass& m_class;
    const unsigned m_generation;
    std::mutex m_mutex;
    BOOL m_active = TRUE;
    // Buffer time and maximum size are stored and echoed back, and delivery does not use them.
    DWORD m_bufferTime = 0;
    DWORD m_maxSize = 0;
    OPCHANDLE m_hClient = 0;
    DWORD m_eventType = OPC_ALL_EVENTS;
    std::vector<DWORD> m_categories;
    DWORD m_low = 1;
    DWORD m_high = 1000;
    std::vector<std::wstring> m_sources;
    // Categories never selected return no attributes.
    std::map<DWORD, std::vector<DWORD>> m_returned; // category -> attribute ids
    // Allows one pending refresh; cleared when it delivers or by CancelRefresh.
    bool m_refreshing = false;

    CConnectionPointList m_points;
    // Owned by m_points, and null until the subscription object registers it.
    CConnectionPoint* m_sink = nullptr;
};

void CAeSubscriptionCore::Deliver(const std::vector<EventRecord>& events, BOOL refresh, BOOL lastRefresh)
{
    // A class that is down, a lost generation or a missing sink delivers nothing.
    if (m_class.IsDown() || IsLost(m_generation) || !m_sink)
        return;
    OPCHANDLE hClient;
    std::vector<ONEVENTSTRUCT> records(events.size());
    // pEventAttributes points into these vectors, so they live until after OnEvent and are cleared
    // at the end.
    std::vector<std::vector<VARIANT>> attributes(events.size());
    {
        std::lock_guard lock(m_mutex);
        hClient = m_hClient;
        for (size_t i = 0; i < events.size(); ++i)
        {
            const EventRecord& e = events[i];
            auto it = m_returned.find(e.category);
            if (it != m_returned.end())
            {
                for (DWORD id : it->second)
                {
                    VARIANT v;
                    VariantInit(&v);
                    // VariantCopy makes a deep copy, for example of the area BSTR, so the clears
                    // below free only these copies.
                    VariantCopy(&v, &e.attributes[id]);
                    attributes[i].push_back(v);
                }
            }
            ONEVENTSTRUCT& r = records[i];
            r.wChangeMask = e.changeMask;
            r.wNewState = e.newState;
            r.szSource = const_cast<LPWSTR>(e.source.c_str());
            r.ftTime = e.time;
            r.szMessage = const_cast<LPWSTR>(e.message.c_str());
            r.dwEventType = e.type;
            r.dwEventCategory = e.category;
            r.dwSeverity = e.severity;
            r.szConditionName = const_cast<LPWSTR>(e.condition.c_str());
            r.szSubconditionName = const_cast<LPWSTR>(e.subcondition.c_str());
            r.wQuality = e.quality;
            r.bAckRequired = e.ackRequired;
            r.ftActiveTime = e.activeTime;
            r.dwCookie = e.cookie;
            r.dwNumEventAttrs = DWORD(attributes[i].size());
            r.pEventAttributes = attributes[i].empty() ? nullptr : attributes[i].data();
            r.szActorID = const_cast<LPWSTR>(e.actor.c_str());
        }
    }
    // The mutex is released first, so a sink that calls back into this subscription's methods does
    // not block on m_mutex.
    m_sink->Fire<IOPCEventSink>(
        [&](IOPCEventSink* sink)
        {
            sink->OnEvent(hClient, refresh, lastRefresh, DWORD(records.size()),
                          records.empty() ? nullptr : records.data());
        });
    for (auto& list : attributes)
    {
        for (VARIANT& v : list)
            VariantClear(&v);
    }
}

// ---- Event source -------------------------------------------------------------------------------

ULONGLONG CAeSource::Scan(ULONGLONG now)
{
    DWORD interval = g_eventInterval.load();
    if (interval == 0)
        return now + 100;
    // Example: step 0 raises Tank1 level (category 3, severity 500), step 1 Tank2 deviation (4,
    // 600), step 2 Pump1 level (3, 700), step 3 a heartbeat (category 1, severity 100, cookie 0),
    // and step 4 Tank2 level (3, 600).
    unsigned step = m_step++;
    const wchar_t* source = kSources[step % 3];
    if (step % 4 == 3)
        Raise(MakeEvent(L"System", L"Heartbeat", 1, 100, 0));
    else
    {
        DWORD category = step % 2 ? 4 : 3;
        std::wstring message = std::wstring(source) + (category == 3 ? L" level high" : L" deviation");
        Raise(MakeEvent(source, message.c_str(), category, 500 + 100 * (step % 3), NextCookie()));
    }
    return now + interval;
}

void CAeSource::Raise(EventRecord event)
{
    std::vector<std::shared_ptr<CAeSubscriptionCore>> subscriptions;
    {
        std::lock_guard lock(m_mutex);
        // Condition events update the kept conditions before delivery, so a refresh that runs
        // later sees them.
        if (event.type == OPC_CONDITION_EVENT)
        {
            // Raising the Tank1 LevelAlarm twice leaves one record, the later one.
            std::erase_if(m_conditions, [&](const EventRecord& c)
                          { return c.source == event.source && c.condition == event.condition; });
            m_conditions.push_back(event);
        }
        // Live subscriptions are copied under the lock and served after it, so delivery runs
        // without m_mutex held.
        for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();)
        {
            if (auto s = it->lock())
            {
                subscriptions.push_back(std::move(s));
                ++it;
            }
            else
                it = m_subscriptions.erase(it);
        }
    }
    for (const auto& s : subscriptions)
    {
        // Each subscription applies its own filter and gets a batch of one event, with both
        // refresh flags FALSE.
        if (s->Passes(event))
            s->Deliver({event}, FALSE, FALSE);
    }
}

void CAeSource::Add(const std::shared_ptr<CAeSubscriptionCore>& subscription)
{
    std::lock_guard lock(m_mutex);
    m_subscriptions.push_back(subscription);
}

std::vector<EventRecord> CAeSource::Conditions()
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, so the caller iterates without the lock.
    return m_conditions;
}

// Shares its core with the source's weak list and with any posted refresh, and holds the source
// strongly.
class COpcEventSubscription : public CComObjectImpl<IOPCEventSubscriptionMgt, IConnectionPointContainer>
{
public:
    COpcEventSubscription(std::shared_ptr<CAeSubscriptionCore> core, std::shared_ptr<CAeSource> source)
        : m_core(std::move(core)), m_source(std::move(source))
    {
        // The sink connection point is owned by the core's list, and Deliver fires through it.
        m_core->m_sink = m_core->m_points.Add(QyrNewObject<CStandInConnectionPoint>(
            m_core->m_class, static_cast<IConnectionPointContainer*>(this), IID_IOPCEventSink, 1));
    }
    ~COpcEventSubscription() override
    {
        {
            std::lock_guard lock(m_core->m_mutex);
            // Once inactive, Passes rejects every event for this core, even while a Raise or
            // refresh still holds it.
            m_core->m_active = FALSE;
        }
        // The core can outlive this object, so its connection points are detached here.
        m_core->m_points.Detach();
    }

    HRESULT STDMETHODCALLTYPE SetFilter(DWORD dwEventType, DWORD dwNumCategories, DWORD* pdwEventCategories,
                                        DWORD dwLowSeverity, DWORD dwHighSeverity, DWORD dwNumAreas, LPWSTR*,
                                        DWORD dwNumSources, LPWSTR* pszSourceList) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::SetFilter");
        if (FAILED(hr))
            return hr;
        // Rejected: no known type bit, low above high, high above 1000, a count with a null array,
        // or any area.
        if (!(dwEventType & OPC_ALL_EVENTS) || dwLowSeverity > dwHighSeverity || dwHighSeverity > 1000 ||
            (dwNumCategories && !pdwEventCategories) || (dwNumSources && !pszSourceList) || dwNumAreas)
            return E_INVALIDARG;
        for (DWORD i = 0; i < dwNumCategories; ++i)
        {
            // One unknown category rejects the whole filter before anything is changed.
            if (!FindCategory(pdwEventCategories[i]))
                return E_INVALIDARG;
        }
        std::lock_guard lock(m_core->m_mutex);
        m_core->m_eventType = dwEventType & OPC_ALL_EVENTS;
        m_core->m_categories.assign(pdwEventCategories, pdwEventCategories + dwNumCategories);
        // Unknown type bits are dropped, and a low severity of 0 is stored as 1.
        m_core->m_low = std::max<DWORD>(dwLowSeverity, 1);
        m_core->m_high = dwHighSeverity;
        m_core->m_sources.clear();
        for (DWORD i = 0; i < dwNumSources; ++i)
            m_core->m_sources.push_back(pszSourceList[i] ? pszSourceList[i] : L"");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFilter(DWORD* pdwEventType, DWORD* pdwNumCategories,
                                        DWORD** ppdwEventCategories, DWORD* pdwLowSeverity,
                                        DWORD* pdwHighSeverity, DWORD* pdwNumAreas, LPWSTR** ppszAreaList,
                                        DWORD* pdwNumSources, LPWSTR** ppszSourceList) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::GetFilter");
        if (FAILED(hr))
            return hr;
        if (!pdwEventType || !pdwNumCategories || !ppdwEventCategories || !pdwLowSeverity ||
            !pdwHighSeverity || !pdwNumAreas || !ppszAreaList || !pdwNumSources || !ppszSourceList)
            return E_INVALIDARG;
        std::lock_guard lock(m_core->m_mutex);
        *pdwEventType = m_core->m_eventType;
        *pdwNumCategories = DWORD(m_core->m_categories.size());
        *ppdwEventCategories = StandIn::TaskArray<DWORD>(m_core->m_categories.size());
        std::copy(m_core->m_categories.begin(), m_core->m_categories.end(),
                  *ppdwEventCategories ? *ppdwEventCategories : nullptr);
        *pdwLowSeverity = m_core->m_low;
        *pdwHighSeverity = m_core->m_high;
        *pdwNumAreas = 0;
        *ppszAreaList = nullptr;
        *pdwNumSources = DWORD(m_core->m_sources.size());
        *ppszSourceList = StandIn::TaskArray<LPWSTR>(m_core->m_sources.size());
        for (size_t i = 0; *ppszSourceList && i < m_core->m_sources.size(); ++i)
            (*ppszSourceList)[i] = StandIn::TaskString(m_core->m_sources[i]);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SelectReturnedAttributes(DWORD dwEventCategory, DWORD dwCount,
                                                       DWORD* dwAttributeIDs) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::SelectReturnedAttributes");
        if (FAILED(hr))
            return hr;
        // The category and every id are checked before anything is stored, and only ids 0 to 3
        // pass.
        if (!FindCategory(dwEventCategory) || (dwCount && !dwAttributeIDs))
            return E_INVALIDARG;
        for (DWORD i = 0; i < dwCount; ++i)
        {
            if (dwAttributeIDs[i] >= kAttributeCount)
                return E_INVALIDARG;
        }
        std::lock_guard lock(m_core->m_mutex);
        // Replaces the earlier selection, and a count of 0 selects no attributes.
        m_core->m_returned[dwEventCategory].assign(dwAttributeIDs, dwAttributeIDs + dwCount);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetReturnedAttributes(DWORD dwEventCategory, DWORD* pdwCount,
                                                    DWORD** ppdwAttributeIDs) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::GetReturnedAttributes");
        if (FAILED(hr))
            return hr;
        if (!pdwCount || !ppdwAttributeIDs || !FindCategory(dwEventCategory))
            return E_INVALIDARG;
        std::lock_guard lock(m_core->m_mutex);
        // operator[] adds an empty entry for a category never selected, so the count reported is
        // 0.
        const std::vector<DWORD>& ids = m_core->m_returned[dwEventCategory];
        *pdwCount = DWORD(ids.size());
        *ppdwAttributeIDs = StandIn::TaskArray<DWORD>(ids.size());
        if (*ppdwAttributeIDs)
            std::copy(ids.begin(), ids.end(), *ppdwAttributeIDs);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Refresh(DWORD dwConnection) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::Refresh");
        if (FAILED(hr))
            return hr;
        // Connection 0, or a sink that is not connected, is rejected; the value is not used
        // otherwise.
        if (dwConnection == 0 || !m_core->m_sink->IsConnected())
            return E_INVALIDARG;
        {
            std::lock_guard lock(m_core->m_mutex);
            // A second refresh while one is pending gets OPC_E_BUSY.
            if (m_core->m_refreshing)
                return OPC_E_BUSY;
            m_core->m_refreshing = true;
        }
        // The lambda's copies keep the core and the source alive until the refresh runs, even if
        // the subscription is released first.
        std::shared_ptr<CAeSubscriptionCore> core = m_core;
        std::shared_ptr<CAeSource> source = m_source;
        source->m_thread->Post(
            [core, source]
            {
                std::vector<EventRecord> conditions;
                for (EventRecord& c : source->Conditions())
                {
                    // Conditions are filtered on the update thread with the filter in force when
                    // the refresh runs.
                    if (core->Passes(c))
                        conditions.push_back(std::move(c));
                }
                {
                    std::lock_guard lock(core->m_mutex);
                    if (!core->m_refreshing)
                        return; // cancelled
                    // A refresh delivers every passing condition in one batch with both flags
                    // TRUE, even when the batch is empty.
                    core->m_refreshing = false;
                }
                core->Deliver(conditions, TRUE, TRUE);
            });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CancelRefresh(DWORD dwConnection) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::CancelRefresh");
        if (FAILED(hr))
            return hr;
        if (dwConnection == 0)
            return E_INVALIDARG;
        std::lock_guard lock(m_core->m_mutex);
        // E_FAIL when no refresh is pending, including one that has already delivered.
        if (!m_core->m_refreshing)
            return E_FAIL;
        m_core->m_refreshing = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(BOOL* pbActive, DWORD* pdwBufferTime, DWORD* pdwMaxSize,
                                       OPCHANDLE* phClientSubscription) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::GetState");
        if (FAILED(hr))
            return hr;
        std::lock_guard lock(m_core->m_mutex);
        // Each output is optional.
        if (pbActive)
            *pbActive = m_core->m_active;
        if (pdwBufferTime)
            *pdwBufferTime = m_core->m_bufferTime;
        if (pdwMaxSize)
            *pdwMaxSize = m_core->m_maxSize;
        if (phClientSubscription)
            *phClientSubscription = m_core->m_hClient;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetState(BOOL* pbActive, DWORD* pdwBufferTime, DWORD* pdwMaxSize,
                                       OPCHANDLE hClientSubscription, DWORD* pdwRevisedBufferTime,
                                       DWORD* pdwRevisedMaxSize) override
    {
        HRESULT hr = Enter("IOPCEventSubscriptionMgt::SetState");
        if (FAILED(hr))
            return hr;
        std::lock_guard lock(m_core->m_mutex);
        // Each input is optional, but the client handle is always replaced. The revised values are
        // the stored ones, with no limits applied.
        if (pbActive)
            m_core->m_active = *pbActive ? TRUE : FALSE;
        if (pdwBufferTime)
            m_core->m_bufferTime = *pdwBufferTime;
        if (pdwMaxSize)
            m_core->m_maxSize = *pdwMaxSize;
        m_core->m_hClient = hClientSubscription;
        if (pdwRevisedBufferTime)
            *pdwRevisedBufferTime = m_core->m_bufferTime;
        if (pdwRevisedMaxSize)
            *pdwRevisedMaxSize = m_core->m_maxSize;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
    {
        if (ppEnum)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        // The output is nulled before Enter, so a failed entry leaves it null.
        if (ppCP)
            *ppCP = nullptr;
        HRESULT hr = Enter("IConnectionPointContainer::FindConnectionPoint");
        if (FAILED(hr))
            return hr;
        return m_core->m_points.Find(riid, ppCP);
    }

private:
    HRESULT Enter(const char* call) { return m_core->Enter(call); }

    std::shared_ptr<CAeSubscriptionCore> m_core;
    std::shared_ptr<CAeSource> m_source;
};

// ---- Server -------------------------------------------------------------------------------------

class CAeServerCore : public CShutdownSource
{
public:
    CAeServerCore(CStandInClass& cls, std::shared_ptr<CAeSource> source)
        : m_class(cls), m_source(std::move(source)), m_created(StandIn::TickMs()),
          m_startTime(StandIn::Now()), m_generation(g_generation.load())
    {
    }
    HRESULT Enter(const char* call)
    {
        HRESULT hr = m_class.Enter(call);
        return SUCCEEDED(hr) && IsLost(m_generation) ? RPC_E_DISCONNECTED : hr;
    }
    int SendShutdown(LPCWSTR reason) override
    {
        // Returns 0 without a shutdown point or for a lost server. Otherwise it returns the number
        // of sinks that Fire reached.
        if (!m_shutdown || IsLost(m_generation))
            return 0;
        std::wstring text(reason);
        size_t called = 0;
        // The lambda captures text and called by reference and its count is read right after, so
        // Call must finish it before returning.
        m_source->m_thread->Call(
            [&]
            {
                called = m_shutdown->Fire<IOPCShutdown>([&](IOPCShutdown* sink)
                                                        { sink->ShutdownRequest(text.c_str()); });
            });
        return int(called);
    }

    CStandInClass& m_class;
    const std::shared_ptr<CAeSource> m_source;
    const ULONGLONG m_created;
    const FILETIME m_startTime;
    const unsigned m_generation;
    std::mutex m_mutex;
    LCID m_lcid = LOCALE_SYSTEM_DEFAULT;
    std::wstring m_clientName;
    CConnectionPointList m_points;
    CConnectionPoint* m_shutdown = nullptr;
};

// Copies names into task memory for the Query methods.
HRESULT TaskStrings(const std::vector<std::wstring>& names, DWORD* pdwCount, LPWSTR** out)
{
    *pdwCount = DWORD(names.size());
    *out = StandIn::TaskArray<LPWSTR>(names.size());
    // The count is set before the allocation, and an empty list gives S_OK with a count of 0.
    if (!names.empty() && !*out)
        return E_OUTOFMEMORY;
    // Each name gets its own task allocation, owned by the caller together with the array.
    for (size_t i = 0; i < names.size(); ++i)
        (*out)[i] = StandIn::TaskString(names[i]);
    return S_OK;
}

class COpcEventServer : public CComObjectImpl<IOPCEventServer, IOPCCommon, IConnectionPointContainer>
{
public:
    explicit COpcEventServer(std::shared_ptr<CAeServerCore> core) : m_core(std::move(core))
    {
        m_core->m_shutdown = m_core->m_points.Add(QyrNewObject<CStandInConnectionPoint>(
            m_core->m_class, static_cast<IConnectionPointContainer*>(this), IID_IOPCShutdown));
        // The class's live server count goes up here and down in the destructor.
        ++m_core->m_class.m_liveServers;
    }
    ~COpcEventServer() override
    {
        m_core->m_points.Detach();
        --m_core->m_class.m_liveServers;
    }

    HRESULT STDMETHODCALLTYPE GetStatus(OPCEVENTSERVERSTATUS** ppEventServerStatus) override
    {
        if (ppEventServerStatus)
            *ppEventServerStatus = nullptr;
        HRESULT hr = Enter("IOPCEventServer::GetStatus");
        if (FAILED(hr))
            return hr;
        if (!ppEventServerStatus)
            return E_INVALIDARG;
        auto* status = StandIn::TaskArray<OPCEVENTSERVERSTATUS>(1);
        if (!status)
            return E_OUTOFMEMORY;
        status->ftStartTime = m_core->m_startTime;
        status->ftCurrentTime = StandIn::Now();
        status->ftLastUpdateTime = status->ftCurrentTime;
        // The state comes from the class, given this server's creation tick.
        status->dwServerState = OPCEVENTSERVERSTATE(m_core->m_class.State(m_core->m_created));
        status->wMajorVersion = 1;
        status->wMinorVersion = 10;
        status->wBuildNumber = 1;
        status->szVendorInfo = StandIn::TaskString(L"Quendrel OPC event server (stand-in)");
        *ppEventServerStatus = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateEventSubscription(BOOL bActive, DWORD dwBufferTime, DWORD dwMaxSize,
                                                      OPCHANDLE hClientSubscription, REFIID riid,
                                                      LPUNKNOWN* ppUnk, DWORD* pdwRevisedBufferTime,
                                                      DWORD* pdwRevisedMaxSize) override
    {
        if (ppUnk)
            *ppUnk = nullptr;
        HRESULT hr = Enter("IOPCEventServer::CreateEventSubscription");
        if (FAILED(hr))
            return hr;
        if (!ppUnk || !pdwRevisedBufferTime || !pdwRevisedMaxSize)
            return E_INVALIDARG;
        // Each subscription gets its own core, stamped with the current generation.
        auto core = std::make_shared<CAeSubscriptionCore>(m_core->m_class);
        core->m_active = bActive ? TRUE : FALSE;
        core->m_bufferTime = dwBufferTime;
        core->m_maxSize = dwMaxSize;
        core->m_hClient = hClientSubscription;
        CComPtr<COpcEventSubscription> subscription =
            QyrNewObject<COpcEventSubscription>(core, m_core->m_source);
        hr = subscription->QueryInterface(riid, reinterpret_cast<void**>(ppUnk));
        // If the interface is not supported, the core is never added to the source, and the
        // subscription object is released when the CComPtr leaves scope.
        if (FAILED(hr))
            return E_NOINTERFACE;
        // Registered only after QueryInterface succeeds.
        m_core->m_source->Add(core);
        *pdwRevisedBufferTime = dwBufferTime;
        *pdwRevisedMaxSize = dwMaxSize;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryAvailableFilters(DWORD* pdwFilterMask) override
    {
        HRESULT hr = Enter("IOPCEventServer::QueryAvailableFilters");
        if (FAILED(hr))
            return hr;
        if (!pdwFilterMask)
            return E_INVALIDARG;
        *pdwFilterMask =
            OPC_FILTER_BY_EVENT | OPC_FILTER_BY_CATEGORY | OPC_FILTER_BY_SEVERITY | OPC_FILTER_BY_SOURCE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryEventCategories(DWORD dwEventType, DWORD* pdwCount,
                                                   DWORD** ppdwEventCategories,
                                                   LPWSTR** ppszEventCategoryDescs) override
    {
        HRESULT hr = Enter("IOPCEventServer::QueryEventCategories");
        if (FAILED(hr))
            return hr;
        if (!pdwCount || !ppdwEventCategories || !ppszEventCategoryDescs || !(dwEventType & OPC_ALL_EVENTS))
            return E_INVALIDARG;
        std::vector<DWORD> ids;
        std::vector<std::wstring> names;
        for (const Category& c : kCategories)
        {
            // Example: OPC_CONDITION_EVENT returns ids 3 and 4 named Level and Deviation.
            if (c.type & dwEventType)
            {
                ids.push_back(c.id);
                names.push_back(c.name);
            }
        }
        *ppdwEventCategories = StandIn::TaskArray<DWORD>(ids.size());
        if (*ppdwEventCategories)
            std::copy(ids.begin(), ids.end(), *ppdwEventCategories);
        // TaskStrings sets the count from names, whose length equals ids.
        return TaskStrings(names, pdwCount, ppszEventCategoryDescs);
    }
    HRESULT STDMETHODCALLTYPE QueryConditionNames(DWORD dwEventCategory, DWORD* pdwCount,
                                                  LPWSTR** ppszConditionNames) override
    {
        HRESULT hr = Enter("IOPCEventServer::QueryConditionNames");
        if (FAILED(hr))
            return hr;
        const Category* c = FindCategory(dwEventCategory);
        if (!pdwCount || !ppszConditionNames || !c)
            return E_INVALIDARG;
        std::vector<std::wstring> names;
        // Simple and tracking categories have no condition, so the count is 0.
        if (c->condition)
            names.push_back(c->condition);
        return TaskStrings(names, pdwCount, ppszConditionNames);
    }
    HRESULT STDMETHODCALLTYPE QuerySubConditionNames(LPWSTR szConditionName, DWORD* pdwCount,
                                                     LPWSTR** ppszSubConditionNames) override
    {
        HRESULT hr = Enter("IOPCEventServer::QuerySubConditionNames");
        if (FAILED(hr))
            return hr;
        if (!szConditionName || !pdwCount || !ppszSubConditionNames)
            return E_INVALIDARG;
        std::wstring name = szConditionName;
        // Fixed lists; any other name gets E_INVALIDARG. MakeEvent itself raises only HI and DEV.
        if (name == L"LevelAlarm")
            return TaskStrings({L"HIHI", L"HI", L"LO", L"LOLO"}, pdwCount, ppszSubConditionNames);
        if (name == L"DeviationAlarm")
            return TaskStrings({L"DEV"}, pdwCount, ppszSubConditionNames);
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE QuerySourceConditions(LPWSTR szSource, DWORD* pdwCount,
                                                    LPWSTR** ppszConditionNames) override
    {
        HRESULT hr = Enter("IOPCEventServer::QuerySourceConditions");
        if (FAILED(hr))
            return hr;
        if (!szSource || !pdwCount || !ppszConditionNames)
            return E_INVALIDARG;
        if (std::none_of(std::begin(kSources), std::end(kSources),
                         [&](const wchar_t* s) { return std::wstring(s) == szSource; }))
            return E_INVALIDARG;
        // Every known source reports both condition names.
        return TaskStrings({L"LevelAlarm", L"DeviationAlarm"}, pdwCount, ppszConditionNames);
    }
    HRESULT STDMETHODCALLTYPE QueryEventAttributes(DWORD dwEventCategory, DWORD* pdwCount,
                                                   DWORD** ppdwAttrIDs, LPWSTR** ppszAttrDescs,
                                                   VARTYPE** ppvtAttrTypes) override
    {
        HRESULT hr = Enter("IOPCEventServer::QueryEventAttributes");
        if (FAILED(hr))
            return hr;
        if (!pdwCount || !ppdwAttrIDs || !ppszAttrDescs || !ppvtAttrTypes || !FindCategory(dwEventCategory))
            return E_INVALIDARG;
        std::vector<std::wstring> names;
        *ppdwAttrIDs = StandIn::TaskArray<DWORD>(kAttributeCount);
        *ppvtAttrTypes = StandIn::TaskArray<VARTYPE>(kAttributeCount);
        // Every valid category reports the same four attributes.
        for (DWORD i = 0; i < kAttributeCount; ++i)
        {
            names.push_back(kAttributes[i].name);
            if (*ppdwAttrIDs)
                (*ppdwAttrIDs)[i] = kAttributes[i].id;
            if (*ppvtAttrTypes)
                (*ppvtAttrTypes)[i] = kAttributes[i].vt;
        }
        return TaskStrings(names, pdwCount, ppszAttrDescs);
    }
    HRESULT STDMETHODCALLTYPE TranslateToItemIDs(LPWSTR, DWORD, LPWSTR, LPWSTR, DWORD, DWORD*, LPWSTR**,
                                                 LPWSTR**, CLSID**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetConditionState(LPWSTR, LPWSTR, DWORD, DWORD*, OPCCONDITIONSTATE**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnableConditionByArea(DWORD, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnableConditionBySource(DWORD, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DisableConditionByArea(DWORD, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DisableConditionBySource(DWORD, LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AckCondition(DWORD, LPWSTR, LPWSTR, LPWSTR*, LPWSTR*, FILETIME*, DWORD*,
                                           HRESULT** ppErrors) override
    {
        if (ppErrors)
            *ppErrors = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateAreaBrowser(REFIID, LPUNKNOWN* ppUnk) override
    {
        if (ppUnk)
            *ppUnk = nullptr;
        return E_NOTIMPL;
    }

    // IOPCCommon
    HRESULT STDMETHODCALLTYPE SetLocaleID(LCID dwLcid) override
    {
        HRESULT hr = Enter("IOPCCommon::SetLocaleID");
        if (FAILED(hr))
            return hr;
        std::lock_guard lock(m_core->m_mutex);
        // Stored as given.
        m_core->m_lcid = dwLcid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* pdwLcid) override
    {
        HRESULT hr = Enter("IOPCCommon::GetLocaleID");
        if (FAILED(hr))
            return hr;
        if (!pdwLcid)
            return E_INVALIDARG;
        std::lock_guard lock(m_core->m_mutex);
        *pdwLcid = m_core->m_lcid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryAvailableLocaleIDs(DWORD* pdwCount, LCID** pdwLcid) override
    {
        HRESULT hr = Enter("IOPCCommon::QueryAvailableLocaleIDs");
        if (FAILED(hr))
            return hr;
        if (!pdwCount || !pdwLcid)
            return E_INVALIDARG;
        *pdwLcid = StandIn::TaskArray<LCID>(1);
        // The only locale offered is LOCALE_SYSTEM_DEFAULT.
        if (!*pdwLcid)
            return E_OUTOFMEMORY;
        (*pdwLcid)[0] = LOCALE_SYSTEM_DEFAULT;
        *pdwCount = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetErrorString(HRESULT dwError, LPWSTR* ppString) override
    {
        if (ppString)
            *ppString = nullptr;
        HRESULT hr = Enter("IOPCCommon::GetErrorString");
        if (FAILED(hr))
            return hr;
        return StandIn::ErrorString(dwError, ppString);
    }
    HRESULT STDMETHODCALLTYPE SetClientName(LPCWSTR szName) override
    {
        HRESULT hr = Enter("IOPCCommon::SetClientName");
        if (FAILED(hr))
            return hr;
        std::lock_guard lock(m_core->m_mutex);
        // A null name stores an empty one.
        m_core->m_clientName = szName ? szName : L"";
        return S_OK;
    }

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
    {
        if (ppEnum)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        if (ppCP)
            *ppCP = nullptr;
        HRESULT hr = Enter("IConnectionPointContainer::FindConnectionPoint");
        if (FAILED(hr))
            return hr;
        return m_core->m_points.Find(riid, ppCP);
    }

private:
    HRESULT Enter(const char* call) { return m_core->Enter(call); }

    std::shared_ptr<CAeServerCore> m_core;
};
} // namespace

HRESULT CreateOpcEventServer(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // A stopped server refuses new instances.
    if (g_stopped.load())
        return RPC_S_SERVER_UNAVAILABLE;
    CStandInClass& cls = CStandInClass::Get(CLSID_QuendrelOpcEventServer);
    // All servers share one source, made here if none is alive.
    auto core = std::make_shared<CAeServerCore>(cls, Source(true));
    CComPtr<COpcEventServer> server = QyrNewObject<COpcEventServer>(core);
    // Registered with the class before QueryInterface. If that fails, the server object is
    // released when the CComPtr leaves scope.
    cls.AddServer(core);
    return server->QueryInterface(riid, ppv);
}

void ResetEventServerSettings()
{
    g_eventInterval = 2000;
    g_stopped = false;
    // The kept source moves into this local under the slot lock. If this was its last reference,
    // its destructor runs after the lock is released.
    std::shared_ptr<CAeSource> kept;
    {
        SourceSlot& slot = Slot();
        std::lock_guard lock(slot.mutex);
        kept.swap(KeptSource());
    }
}

namespace OpcStandIn
{
void SetEventInterval(DWORD ms)
{
    g_eventInterval = ms;
}

void StopEventServer()
{
    {
        SourceSlot& slot = Slot();
        std::lock_guard lock(slot.mutex);
        // Keeps the source, and with it the active conditions, alive until the server starts again
        // or is reset.
        KeptSource() = slot.source.lock();
    }
    // The generation rises before the stop flag is set, so every existing server and subscription
    // is lost for good.
    ++g_generation;
    g_stopped = true;
}

void StartEventServer()
{
    // Only clears the flag; objects of older generations stay lost, and new ones can be created
    // again.
    g_stopped = false;
}

void RestartEventServer()
{
    StopEventServer();
    StartEventServer();
}

void FireEvent(LPCWSTR source, LPCWSTR message, DWORD category, DWORD severity)
{
    std::shared_ptr<CAeSource> s = Source(false);
    // With no source alive, the event is dropped.
    if (!s)
        return;
    // Every fired event gets a new cookie, simple events included, unlike Scan's heartbeat.
    EventRecord event = MakeEvent(source, message, category, severity, s->NextCookie());
    // Raise runs on the update thread. The lambda captures by reference, so Call must finish
    // before this returns.
    s->m_thread->Call([&] { s->Raise(event); });
}
} // namespace OpcStandIn
