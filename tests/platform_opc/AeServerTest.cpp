// "Quendrel.OpcEventServer.1": subscriptions, events with attributes, refresh.
#include "OpcTestSinks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Records every event delivered to the advised subscription so the tests can check it afterwards.
// For each event it keeps copies of the strings, the attribute types, the refresh flags and the id
// of the calling thread. Readers and the callback share the lock.
class CTestEventSink : public CComObjectImpl<IOPCEventSink>, public CWaitable
{
public:
    struct Event
    {
        std::wstring source, message, condition;
        DWORD category;
        DWORD severity;
        std::vector<VARTYPE> attributeTypes;
        std::wstring area;
        BOOL refresh;
        BOOL last;
        std::thread::id thread;
    };
    // Counts a call flagged as the last refresh even when dwCount is 0. This lets a refresh with
    // no active conditions still be observed, as the test at 144 does.
    HRESULT STDMETHODCALLTYPE OnEvent(OPCHANDLE, BOOL bRefresh, BOOL bLastRefresh, DWORD dwCount,
                                      ONEVENTSTRUCT* pEvents) override
    {
        std::lock_guard lock(m_mutex);
        ++calls;
        if (bLastRefresh)
            ++lastRefreshCalls;
        for (DWORD i = 0; i < dwCount; ++i)
        {
            const ONEVENTSTRUCT& e = pEvents[i];
            // The area starts empty and is filled from the attributes below. Copying into wstring
            // means a record does not depend on the caller's buffers once the call returns.
            Event r{e.szSource, e.szMessage, e.szConditionName, e.dwEventCategory,         e.dwSeverity, {},
                    L"",        bRefresh,    bLastRefresh,      std::this_thread::get_id()};
            for (DWORD a = 0; a < e.dwNumEventAttrs; ++a)
            {
                r.attributeTypes.push_back(e.pEventAttributes[a].vt);
                // When an event carries several VT_BSTR attributes, the last one wins.
                if (e.pEventAttributes[a].vt == VT_BSTR)
                    r.area = e.pEventAttributes[a].bstrVal;
            }
            events.push_back(r);
        }
        // Notify runs once, after the whole batch is appended, so a waiter never sees half of one
        // call.
        Notify();
        return S_OK;
    }
    // Returns a copy taken under the lock, so the caller can iterate while callbacks keep
    // arriving.
    std::vector<Event> Events()
    {
        std::lock_guard lock(m_mutex);
        return events;
    }
    int LastRefreshCalls()
    {
        std::lock_guard lock(m_mutex);
        return lastRefreshCalls;
    }
    // The count is cumulative since the sink was created, not counted from this call. For example,
    // WaitEvents(4) after two earlier events needs only two more.
    bool WaitEvents(size_t count, int ms = 30000)
    {
        return WaitFor([&] { return events.size() >= count; }, ms);
    }
    // Also cumulative: the second refresh in a test waits for 2.
    bool WaitLastRefresh(int count)
    {
        return WaitFor([&] { return lastRefreshCalls >= count; });
    }

private:
    std::vector<Event> events;
    int calls = 0;
    int lastRefreshCalls = 0;
};

class AeServerTest : public ::testing::Test
{
protected:
    // Clears shared server state first so faults or conditions from another test cannot leak in.
    // An event interval of 0 keeps automatic events off, so only events a test fires itself
    // arrive. The exact counts at 127 depend on this.
    void SetUp() override
    {
        OpcStandIn::Reset();
        OpcStandIn::SetEventInterval(0);
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QuendrelOpcEventServer, nullptr, CLSCTX_ALL,
                                         IID_IOPCEventServer, reinterpret_cast<void**>(&server)));
        DWORD revisedTime = 0, revisedSize = 0;
        // Requests an active subscription with a buffer time of 1000. The revised time must come
        // back unchanged.
        ASSERT_EQ(S_OK, server->CreateEventSubscription(TRUE, 1000, 0, 0, IID_IOPCEventSubscriptionMgt,
                                                        reinterpret_cast<LPUNKNOWN*>(&subscription),
                                                        &revisedTime, &revisedSize));
        EXPECT_EQ(1000u, revisedTime);
        sink = QyrNewObject<CTestEventSink>();
        // The cookie must be non-zero, because Refresh later takes it to name this connection.
        cookie = AdviseOn(subscription, IID_IOPCEventSink, sink->GetUnknown());
        ASSERT_NE(0u, cookie);
        // Attribute ids 0 to 3 are selected for categories 3 and 4 only. Category 1 events
        // therefore carry no attributes, which the test at 137 checks.
        DWORD ids[4] = {0, 1, 2, 3};
        for (DWORD category : {3u, 4u})
            ASSERT_EQ(S_OK, subscription->SelectReturnedAttributes(category, 4, ids));
    }
    void TearDown() override
    {
        // Unadvises before releasing the subscription so the server holds no reference to the
        // sink. Reset runs last, after all objects are gone.
        UnadviseOn(subscription, IID_IOPCEventSink, cookie);
        subscription.Release();
        server.Release();
        OpcStandIn::Reset();
    }

    CComPtr<IOPCEventServer> server;
    CComPtr<IOPCEventSubscriptionMgt> subscription;
    CComPtr<CTestEventSink> sink;
    DWORD cookie = 0;
};

TEST_F(AeServerTest, EventsArriveFromTheServerThreadWithTheSelectedAttributes)
{
    OPCEVENTSERVERSTATUS* status = nullptr;
    // The caller owns the returned status and its vendor string, so both are freed.
    ASSERT_EQ(S_OK, server->GetStatus(&status));
    EXPECT_EQ(OPCAE_STATUS_RUNNING, status->dwServerState);
    CoTaskMemFree(status->szVendorInfo);
    CoTaskMemFree(status);
    CComQIPtr<IOPCCommon> common(server.p);
    ASSERT_TRUE(common);
    EXPECT_EQ(S_OK, common->SetClientName(L"\\\\host\\KovraAlarm"));
    DWORD n = 0, *attributes = nullptr;
    ASSERT_EQ(S_OK, subscription->GetReturnedAttributes(3, &n, &attributes));
    EXPECT_EQ(4u, n);
    CoTaskMemFree(attributes);
    // Id 9 is rejected. The check at 132 shows a failed select leaves the earlier four-attribute
    // selection in place.
    DWORD bad = 9;
    EXPECT_EQ(E_INVALIDARG, subscription->SelectReturnedAttributes(3, 1, &bad));

    OpcStandIn::FireEvent(L"Plant.Area1.Tank1", L"Tank1 level high", 3, 700);
    OpcStandIn::FireEvent(L"System", L"Started", 1, 100);
    auto events = sink->Events(); // FireEvent returns once the sinks were called
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(L"Plant.Area1.Tank1", events[0].source);
    EXPECT_EQ(L"Tank1 level high", events[0].message);
    EXPECT_EQ(L"LevelAlarm", events[0].condition);
    EXPECT_EQ(700u, events[0].severity);
    // Three doubles, then the string that becomes the area: "Plant.Area1.Tank1" is expected to
    // give "Plant.Area1".
    EXPECT_EQ((std::vector<VARTYPE>{VT_R8, VT_R8, VT_R8, VT_BSTR}), events[0].attributeTypes);
    EXPECT_EQ(L"Plant.Area1", events[0].area);
    EXPECT_FALSE(events[0].refresh);
    // Delivery happens on a server thread, even though FireEvent waits for it.
    EXPECT_NE(std::this_thread::get_id(), events[0].thread);
    // No attributes were selected for category 1.
    EXPECT_TRUE(events[1].attributeTypes.empty());
}

TEST_F(AeServerTest, RefreshSendsTheActiveConditionsWithTheLastFlag)
{
    // 0 is never a valid connection cookie.
    EXPECT_EQ(E_INVALIDARG, subscription->Refresh(0));
    // No conditions yet: one empty call that is the last.
    ASSERT_EQ(S_OK, subscription->Refresh(cookie));
    ASSERT_TRUE(sink->WaitLastRefresh(1));
    EXPECT_TRUE(sink->Events().empty());
    // Categories 3 and 4 produce conditions; the category 1 event is a simple event and must not
    // be refreshed.
    OpcStandIn::FireEvent(L"Plant.Area1.Tank2", L"Tank2 level high", 3, 600);
    OpcStandIn::FireEvent(L"Plant.Area2.Pump1", L"Pump1 deviation", 4, 500);
    OpcStandIn::FireEvent(L"System", L"Simple events are not conditions", 1, 100);
    ASSERT_EQ(S_OK, subscription->Refresh(cookie));
    ASSERT_TRUE(sink->WaitLastRefresh(2));
    std::vector<std::wstring> refreshed;
    // The fired events themselves also sit in the list, so only refresh-flagged ones are kept.
    // Every one must carry the last flag, which means all refreshed conditions came in the final
    // call.
    for (const auto& e : sink->Events())
    {
        if (e.refresh)
        {
            EXPECT_TRUE(e.last);
            refreshed.push_back(e.source);
        }
    }
    // Unordered, because the order of active conditions is not fixed.
    EXPECT_THAT(refreshed, ::testing::UnorderedElementsAre(L"Plant.Area1.Tank2", L"Plant.Area2.Pump1"));
}

TEST_F(AeServerTest, FiltersAndAutomaticEvents)
{
    DWORD categories[1] = {4};
    // Only category 4 passes, at any severity from 1 to 1000, so the category 3 event at 168 is
    // dropped.
    ASSERT_EQ(S_OK, subscription->SetFilter(OPC_ALL_EVENTS, 1, categories, 1, 1000, 0, nullptr, 0, nullptr));
    OpcStandIn::FireEvent(L"Plant.Area1.Tank1", L"filtered out", 3, 700);
    EXPECT_TRUE(sink->Events().empty());
    // An empty category list lets every category through again.
    ASSERT_EQ(S_OK, subscription->SetFilter(OPC_ALL_EVENTS, 0, nullptr, 1, 1000, 0, nullptr, 0, nullptr));
    // Turns on automatic events every 20 ms. The test waits for four of them, then switches them
    // off before deactivating.
    OpcStandIn::SetEventInterval(20);
    EXPECT_TRUE(sink->WaitEvents(4));
    OpcStandIn::SetEventInterval(0);
    BOOL active = FALSE;
    // Only the active flag is passed; the null pointers leave the other settings as they were.
    ASSERT_EQ(S_OK, subscription->SetState(&active, nullptr, nullptr, 0, nullptr, nullptr));
    // Gives any automatic event already in flight time to arrive before the count is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    size_t before = sink->Events().size();
    OpcStandIn::FireEvent(L"Plant.Area1.Tank1", L"inactive", 3, 700);
    EXPECT_EQ(before, sink->Events().size());
}
} // namespace
