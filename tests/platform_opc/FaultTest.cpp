// Failure injection: each fault gives the client the result a failing real server would.
#include "OpcTestSinks.h"

#include <gtest/gtest.h>

namespace
{
class FaultTest : public ::testing::Test
{
protected:
    // Injected faults are shared state keyed by class id, so they are cleared both before and
    // after each test.
    void SetUp() override { OpcStandIn::Reset(); }
    void TearDown() override { OpcStandIn::Reset(); }

    static HRESULT Create(CComPtr<IOPCServer>& server)
    {
        // Releasing first lets CoCreateInstance write into an empty pointer, and a previous object
        // is not leaked.
        server.Release();
        return CoCreateInstance(CLSID_QuendrelOpcDaServer, nullptr, CLSCTX_ALL, IID_IOPCServer,
                                reinterpret_cast<void**>(&server));
    }
    // A new server object with one active group at rate ms.
    static HRESULT CreateWithGroup(CComPtr<IOPCServer>& server, CComPtr<IOPCItemMgt>& items, DWORD rate)
    {
        HRESULT hr = Create(server);
        if (FAILED(hr))
            return hr;
        OPCHANDLE h;
        DWORD revised;
        items.Release();
        // Adds an unnamed active group with client handle 1, no time bias, deadband or locale. It
        // returns the first failing result, with items left empty on failure.
        return server->AddGroup(L"", TRUE, rate, 1, nullptr, nullptr, 0, &h, &revised, IID_IOPCItemMgt,
                                reinterpret_cast<LPUNKNOWN*>(&items));
    }
    static OPCSERVERSTATE State(IOPCServer* server)
    {
        OPCSERVERSTATUS* status = nullptr;
        // A failed status call gives OPCSERVERSTATE(0), which matches none of the states the tests
        // expect, so it shows up as a mismatch.
        if (FAILED(server->GetStatus(&status)))
            return OPCSERVERSTATE(0);
        OPCSERVERSTATE state = status->dwServerState;
        CoTaskMemFree(status->szVendorInfo);
        CoTaskMemFree(status);
        return state;
    }
};

TEST_F(FaultTest, CreationFailsWithTheInjectedCode)
{
    OpcStandIn::FailCreation(CLSID_QuendrelOpcDaServer, CO_E_SERVER_EXEC_FAILURE);
    CComPtr<IOPCServer> server;
    EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE, Create(server));
    // On failure no object is handed out.
    EXPECT_FALSE(server);
    // Only the creation fault is cleared. The next Create succeeds.
    OpcStandIn::ClearFault(CLSID_QuendrelOpcDaServer, OpcStandIn::FAULT_CREATE);
    EXPECT_EQ(S_OK, Create(server));
}

TEST_F(FaultTest, SlowStartAndNeverRunningShowInTheStatus)
{
    OpcStandIn::FAULT slow;
    slow.kind = OpcStandIn::FAULT_SLOW_START;
    slow.ms = 1000;
    OpcStandIn::Inject(CLSID_QuendrelOpcDaServer, slow);
    const auto before = std::chrono::steady_clock::now();
    // Measured from before creation, so msSince is never less than the server's own elapsed time.
    // This makes the suspended checks below on the cautious side.
    const auto msSince = [&]
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     before)
            .count();
    };
    CComPtr<IOPCServer> server;
    ASSERT_EQ(S_OK, Create(server));
    // Suspended while its start takes the time, running after (the server counts whole milliseconds:
    // a margin each side).
    OPCSERVERSTATE state = OPC_STATUS_SUSPENDED;
    // Polls every 5 ms for up to 30 s. The loop ends at the first status other than suspended,
    // including the 0 that State returns on error.
    while (state == OPC_STATUS_SUSPENDED && msSince() < 30000)
    {
        state = State(server);
        const long long at = msSince();
        if (at < 990)
        {
            EXPECT_EQ(OPC_STATUS_SUSPENDED, state) << at << " ms after creation";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(OPC_STATUS_RUNNING, state);
    EXPECT_GE(msSince(), 990);

    OpcStandIn::FAULT never;
    never.kind = OpcStandIn::FAULT_NEVER_RUNNING;
    never.state = OPC_STATUS_FAILED;
    // Injected into an already running server, the new state shows on the very next status call.
    OpcStandIn::Inject(CLSID_QuendrelOpcDaServer, never);
    EXPECT_EQ(OPC_STATUS_FAILED, State(server));
}

TEST_F(FaultTest, ANamedCallFailsAsOftenAsAskedAndIsCounted)
{
    CComPtr<IOPCServer> server;
    ASSERT_EQ(S_OK, Create(server));
    // A count of 1 fails only the next call.
    OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, "IOPCServer::AddGroup", E_OUTOFMEMORY, 1);
    OPCHANDLE h;
    DWORD revised;
    CComPtr<IUnknown> group;
    EXPECT_EQ(E_OUTOFMEMORY, server->AddGroup(L"", TRUE, 50, 1, nullptr, nullptr, 0, &h, &revised,
                                              IID_IOPCGroupStateMgt, &group));
    EXPECT_EQ(S_OK, server->AddGroup(L"", TRUE, 50, 1, nullptr, nullptr, 0, &h, &revised,
                                     IID_IOPCGroupStateMgt, &group));
    // Both calls count, the failed one included.
    EXPECT_EQ(2, OpcStandIn::CallCount(CLSID_QuendrelOpcDaServer, "IOPCServer::AddGroup"));
    // Through the newer interface the older method keeps its name.
    OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, "IOPCSyncIO::Read");
    CComQIPtr<IOPCSyncIO2> io(group.p);
    OPCITEMSTATE* states = nullptr;
    HRESULT* errors = nullptr;
    OPCHANDLE any = 1;
    // Without a code, the failure is E_FAIL, and the states output stays null.
    EXPECT_EQ(E_FAIL, io->Read(OPC_DS_CACHE, 1, &any, &states, &errors));
    EXPECT_EQ(nullptr, states);
    OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, "IConnectionPoint::Advise", CONNECT_E_CANNOTCONNECT);
    CComPtr<CTestDataCallback> sink = QyrNewObject<CTestDataCallback>();
    // The advise fault makes AdviseOn return 0.
    EXPECT_EQ(0u, AdviseOn(group, IID_IOPCDataCallback, sink->GetUnknown()));
}

TEST_F(FaultTest, AnItemFailsAloneWhereverItIsUsed)
{
    OpcStandIn::FailItem(CLSID_QuendrelOpcDaServer, L"Memory.R8", OPC_E_UNKNOWNITEMID);
    CComPtr<IOPCServer> server;
    CComPtr<IOPCItemMgt> items;
    ASSERT_EQ(S_OK, CreateWithGroup(server, items, 50));
    OPCITEMDEF defs[2] = {{nullptr, const_cast<LPWSTR>(L"Memory.I4"), TRUE, 1, 0, nullptr, VT_EMPTY, 0},
                          {nullptr, const_cast<LPWSTR>(L"Memory.R8"), TRUE, 2, 0, nullptr, VT_EMPTY, 0}};
    OPCITEMRESULT* results = nullptr;
    HRESULT* errors = nullptr;
    // The item fault fails only its own item. The call returns S_FALSE, with errors[0] = S_OK and
    // errors[1] = the injected code.
    ASSERT_EQ(S_FALSE, items->ValidateItems(2, defs, FALSE, &results, &errors));
    EXPECT_EQ(S_OK, errors[0]);
    EXPECT_EQ(OPC_E_UNKNOWNITEMID, errors[1]);
    CoTaskMemFree(results);
    CoTaskMemFree(errors);
    // Added before the fault: its reads then fail alone.
    OpcStandIn::ClearFault(CLSID_QuendrelOpcDaServer, OpcStandIn::FAULT_ITEM);
    ASSERT_EQ(S_OK, items->AddItems(2, defs, &results, &errors));
    OPCHANDLE handles[2] = {results[0].hServer, results[1].hServer};
    CoTaskMemFree(results);
    CoTaskMemFree(errors);
    // Injected after adding, so the existing handle is affected.
    OpcStandIn::FailItem(CLSID_QuendrelOpcDaServer, L"Memory.R8", E_FAIL);
    CComQIPtr<IOPCSyncIO> io(items.p);
    OPCITEMSTATE* states = nullptr;
    ASSERT_EQ(S_FALSE, io->Read(OPC_DS_CACHE, 2, handles, &states, &errors));
    EXPECT_EQ(S_OK, errors[0]);
    EXPECT_EQ(E_FAIL, errors[1]);
    // The failing item still reports its client handle 2, with bad quality.
    EXPECT_EQ(OPC_QUALITY_BAD, states[1].wQuality);
    EXPECT_EQ(2u, states[1].hClient);
    // Both variants are cleared, including the failing entry's.
    for (int i = 0; i < 2; ++i)
        VariantClear(&states[i].vDataValue);
    CoTaskMemFree(states);
    CoTaskMemFree(errors);
}

TEST_F(FaultTest, AnItemLimitRefusesLargerAddItemsCallsWhole)
{
    // Any AddItems call with more than 2 items is refused.
    OpcStandIn::LimitItemsPerCall(CLSID_QuendrelOpcDaServer, 2);
    CComPtr<IOPCServer> server;
    CComPtr<IOPCItemMgt> items;
    ASSERT_EQ(S_OK, CreateWithGroup(server, items, 50));
    OPCITEMDEF defs[3] = {{nullptr, const_cast<LPWSTR>(L"Memory.I4"), TRUE, 1, 0, nullptr, VT_EMPTY, 0},
                          {nullptr, const_cast<LPWSTR>(L"Memory.R8"), TRUE, 2, 0, nullptr, VT_EMPTY, 0},
                          {nullptr, const_cast<LPWSTR>(L"Memory.I2"), TRUE, 3, 0, nullptr, VT_EMPTY, 0}};
    OPCITEMRESULT* results = nullptr;
    HRESULT* errors = nullptr;
    // The call is refused whole: no item is added, and both outputs stay null.
    EXPECT_EQ(E_OUTOFMEMORY, items->AddItems(3, defs, &results, &errors));
    EXPECT_EQ(nullptr, results);
    EXPECT_EQ(nullptr, errors);
    // Validation is not limited.
    ASSERT_EQ(S_OK, items->ValidateItems(3, defs, FALSE, &results, &errors));
    CoTaskMemFree(results);
    CoTaskMemFree(errors);
    ASSERT_EQ(S_OK, items->AddItems(2, defs, &results, &errors));
    CoTaskMemFree(results);
    CoTaskMemFree(errors);
    OpcStandIn::ClearFault(CLSID_QuendrelOpcDaServer, OpcStandIn::FAULT_ITEM_LIMIT);
    // After the limit is cleared, three items go in together. This includes the two already added
    // at 579, and the call still gives S_OK.
    ASSERT_EQ(S_OK, items->AddItems(3, defs, &results, &errors));
    CoTaskMemFree(results);
    CoTaskMemFree(errors);
}

TEST_F(FaultTest, DisconnectFailsEveryCallStopsCallbacksAndComesBack)
{
    CComPtr<IOPCServer> server;
    CComPtr<IOPCItemMgt> items;
    // A 20 ms update rate, so the 100 ms wait below covers five periods.
    ASSERT_EQ(S_OK, CreateWithGroup(server, items, 20));
    CComPtr<CTestDataCallback> sink = QyrNewObject<CTestDataCallback>();
    ASSERT_NE(0u, AdviseOn(items, IID_IOPCDataCallback, sink->GetUnknown()));
    OPCITEMDEF def{nullptr, const_cast<LPWSTR>(L"Simulation.RampFast"), TRUE, 1, 0, nullptr, VT_EMPTY, 0};
    OPCITEMRESULT* results = nullptr;
    HRESULT* errors = nullptr;
    ASSERT_EQ(S_OK, items->AddItems(1, &def, &results, &errors));
    OPCHANDLE handle = results[0].hServer;
    CoTaskMemFree(results);
    CoTaskMemFree(errors);
    // Data must flow before the disconnect, or the silence checked later would prove nothing.
    ASSERT_TRUE(sink->WaitKind("data"));

    // Once the server is down no callback comes: a scan in progress has ended when this returns.
    OpcStandIn::Disconnect(CLSID_QuendrelOpcDaServer);
    // Clearing after Disconnect discards data that arrived before it.
    sink->Clear();
    CComQIPtr<IOPCSyncIO> io(items.p);
    OPCITEMSTATE* states = nullptr;
    // Objects already created fail each call with RPC_E_DISCONNECTED, while a new creation reports
    // the server as unavailable.
    EXPECT_EQ(RPC_E_DISCONNECTED, io->Read(OPC_DS_CACHE, 1, &handle, &states, &errors));
    OPCSERVERSTATUS* status = nullptr;
    EXPECT_EQ(RPC_E_DISCONNECTED, server->GetStatus(&status));
    CComPtr<IOPCServer> another;
    EXPECT_EQ(RPC_S_SERVER_UNAVAILABLE, Create(another));
    // What must not come has no moment to wait for: five of the group's periods pass without data.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(0u, sink->CountOf("data"));

    // The same objects work again after reconnecting, with no new creation, and callbacks resume.
    OpcStandIn::Reconnect(CLSID_QuendrelOpcDaServer);
    ASSERT_EQ(S_OK, io->Read(OPC_DS_CACHE, 1, &handle, &states, &errors));
    VariantClear(&states[0].vDataValue);
    CoTaskMemFree(states);
    CoTaskMemFree(errors);
    EXPECT_TRUE(sink->WaitKind("data"));
    EXPECT_EQ(S_OK, Create(another));
}

TEST_F(FaultTest, UnreachableServerFailsCreationAfterAWait)
{
    OpcStandIn::FAULT f;
    f.kind = OpcStandIn::FAULT_UNREACHABLE;
    OpcStandIn::Inject(CLSID_QuendrelOpcDaServer, f);
    CComPtr<IOPCServer> server;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RPC_S_SERVER_UNAVAILABLE, Create(server));
    // The creation must take at least 50 ms before it fails.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    MULTI_QI qi{&IID_IOPCServer, nullptr, S_OK};
    // Creation with no server info fails the same way, both overall and in the entry.
    EXPECT_EQ(RPC_S_SERVER_UNAVAILABLE,
              CoCreateInstanceEx(CLSID_QuendrelOpcDaServer, nullptr, CLSCTX_ALL, nullptr, 1, &qi));
    EXPECT_EQ(RPC_S_SERVER_UNAVAILABLE, qi.hr);
}

TEST_F(FaultTest, ShutdownRequestReachesTheAdvisedSinkFromTheServerThread)
{
    CComPtr<IOPCServer> server;
    ASSERT_EQ(S_OK, Create(server));
    CComPtr<CTestShutdownSink> sink = QyrNewObject<CTestShutdownSink>();
    DWORD cookie = AdviseOn(server, IID_IOPCShutdown, sink->GetUnknown());
    ASSERT_NE(0u, cookie);
    // RequestShutdown returns how many sinks it called. It has returned only after the call, so
    // the reason can be read right away.
    EXPECT_EQ(1, OpcStandIn::RequestShutdown(CLSID_QuendrelOpcDaServer, L"Maintenance"));
    ASSERT_EQ(1u, sink->reasons.size());
    EXPECT_EQ(L"Maintenance", sink->reasons[0]);
    EXPECT_NE(std::this_thread::get_id(), sink->thread);
    EXPECT_EQ(S_OK, UnadviseOn(server, IID_IOPCShutdown, cookie));
    // After unadvising, no sink remains, so the count is 0.
    EXPECT_EQ(0, OpcStandIn::RequestShutdown(CLSID_QuendrelOpcDaServer, L"again"));
}
} // namespace
