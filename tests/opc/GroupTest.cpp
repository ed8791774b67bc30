// Groups and items against the stand-in servers: adding, reading, writing, data changes from the
// server's thread, the DA 1.0 streams, removal, cloning, editing, re-creating and failures.
#include "ArchiveHelpers.h"
#include "OpcClientTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <thread>

using namespace opctest;

namespace
{
// Fixture for the group tests, adding two helpers to OpcClientTest: one reads an item's value as a
// double, the other asks the server directly whether it still holds a named group, so a test can
// check both the client side and the server side.
class GroupTest : public OpcClientTest
{
protected:
    // The type GetDoubleValue reports is dropped, so callers can compare exact doubles such as
    // 12.5 or 3.25 in one expression.
    static double Value(CItem* item)
    {
        VARTYPE type;
        return item->GetDoubleValue(type);
    }

    // Whether the server still holds a group of that name.
    static bool ServerHasGroup(CInfoServer& server, LPCWSTR name)
    {
        // The query yields null when the server's interface does not expose IOPCServer, and the &&
        // then returns false without calling it.
        CComQIPtr<IOPCServer> opc(server.GetInterface().p);
        CComPtr<IUnknown> group;
        // GetGroupByName succeeds only for a group the server still holds under that name; the
        // returned group is released when the CComPtr goes out of scope.
        return opc && SUCCEEDED(opc->GetGroupByName(name, IID_IOPCGroupStateMgt, &group));
    }
};
} // namespace

TEST_F(GroupTest, ThousandItemsReadFromCacheAndDevice)
{
    auto server = MakeConnected(L"this");
    CGroup* group = AddGroup(*server, L"G1", 50);
    ASSERT_NE(nullptr, group);
    // A group with no items yet makes the synchronous read fail rather than succeed on nothing.
    EXPECT_FALSE(group->ReadItemsSync(OPC_DS_CACHE)) << "no items";

    std::vector<CItem*> items = AddItems(group, BulkTags(1000));
    ASSERT_EQ(1000, group->GetItemCount());
    for (CItem* item : items)
        ASSERT_NE(nullptr, item);
    // The changed flags are cleared after adding, so the IsChanged checks below show that the
    // cache read itself set them.
    for (CItem* item : items)
        item->SetChanged(FALSE);

    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_CACHE));
    for (CItem* item : items)
    {
        ASSERT_TRUE(item->IsChanged());
        ASSERT_TRUE(item->IsQualityGood());
        VARTYPE type;
        ASSERT_NE(DBL_MIN, item->GetDoubleValue(type));
        ASSERT_EQ(VT_R8, type);
    }
    // A device read goes through the same path as the cache read; items[5] then checks the
    // single-item form, and the server's last error is still S_OK after all of these reads.
    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_DEVICE));
    EXPECT_TRUE(items[5]->ReadSync(OPC_DS_DEVICE));
    EXPECT_TRUE(items[5]->IsQualityGood());
    EXPECT_EQ(S_OK, server->GetLastError());

    // After Disconnect the client holds no groups, so GetGroups reports a count of 0.
    server->Disconnect();
    CGroupArray* groups = nullptr;
    EXPECT_EQ(0u, server->GetGroups(&groups));
}

TEST_F(GroupTest, SyncAndAsyncWrites)
{
    auto server = MakeConnected(L"this");
    // Without subscription reports, so that what a read stored stays until it is checked.
    CGroup* group = AddGroup(*server, L"G1", 20, FALSE);
    // One item of each kind (double, 4-byte integer, string, boolean); the order matters because
    // the checks below index into this vector.
    std::vector<CItem*> items = AddItems(group, {L"Memory.R8", L"Memory.I4", L"Memory.BSTR", L"Memory.BOOL"});
    for (CItem* item : items)
        ASSERT_NE(nullptr, item);
    EXPECT_EQ(VT_I4, items[1]->GetDataType());

    // Each write is followed by a device read, so the compared value is the one the server took,
    // not one left over from the write.
    EXPECT_TRUE(items[0]->CommandSync(L"12.5"));
    EXPECT_TRUE(items[0]->ReadSync(OPC_DS_DEVICE));
    EXPECT_EQ(12.5, Value(items[0]));
    EXPECT_TRUE(items[2]->CommandSync(L"Open"));
    EXPECT_TRUE(items[2]->ReadSync(OPC_DS_DEVICE));
    VARTYPE type;
    EXPECT_EQ(CString(L"Open"), items[2]->GetBSTRValue(type));

    // Text that does not convert is logged and refused, not thrown.
    EXPECT_FALSE(items[1]->CommandSync(L"abc"));
    EXPECT_FALSE(items[1]->CommandAsync(L"abc"));
    // Two log lines: one for the refused synchronous write and one for the refused asynchronous
    // one.
    EXPECT_EQ(2, CountLogLines(L"'abc' does not convert"));

    EXPECT_TRUE(items[1]->CommandAsync(L"7"));
    // The completion of an asynchronous write sets the group's current transaction ID back to 0;
    // CheckForOpenTransactions is then true, which here means none is left open.
    EXPECT_TRUE(WaitFor([&] { return group->GetCurrentTransactionID() == 0; }));
    EXPECT_TRUE(group->CheckForOpenTransactions());
    EXPECT_TRUE(items[1]->ReadSync(OPC_DS_DEVICE));
    EXPECT_EQ(7.0, Value(items[1]));

    // CommandItemsSync takes parallel arrays of server handles and values, here of length 2; the
    // boolean true is read back through Value as 1.0.
    OPCHANDLE handles[2] = {items[0]->GetHandle(), items[3]->GetHandle()};
    _variant_t values[2] = {_variant_t(-4.0), _variant_t(true)};
    EXPECT_TRUE(group->CommandItemsSync(2, handles, values));
    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_DEVICE));
    EXPECT_EQ(-4.0, Value(items[0]));
    EXPECT_EQ(1.0, Value(items[3]));

    // An asynchronous write stays open until its completion or a cancel.
    OpcStandIn::SetAsyncDelay(CLSID_QuendrelOpcDaServer, 300);
    // Only the double's value changes; the boolean still goes out as true, with the same two
    // handles.
    values[0] = 8.0;
    EXPECT_TRUE(group->CommandItemsAsync(2, handles, values));
    // While the delayed write is pending, the transaction ID is OPC_TRANSACTION_WRITE and a cancel
    // ID is set, so CheckForOpenTransactions reports false.
    EXPECT_EQ(DWORD(OPC_TRANSACTION_WRITE), group->GetCurrentTransactionID());
    EXPECT_NE(0u, group->GetCurrentCancelID());
    EXPECT_FALSE(group->CheckForOpenTransactions());
    // A successful Cancel clears both the transaction ID and the cancel ID, which is why a second
    // Cancel finds nothing to cancel.
    EXPECT_TRUE(group->Cancel());
    EXPECT_EQ(0u, group->GetCurrentTransactionID());
    EXPECT_EQ(0u, group->GetCurrentCancelID());
    EXPECT_FALSE(group->Cancel()) << "nothing open";
    // The item-level Cancel also fails once the group has no open transaction.
    EXPECT_FALSE(items[0]->Cancel());
    server->Disconnect();
}

TEST_F(GroupTest, DataChangesArriveFromTheServerThread)
{
    // The server is reached by its ProgID here, and the group is added with its data-change
    // reports on, so values arrive through the connection point from the server's own thread.
    auto server = MakeConnected(QUENDREL_OPCDASERVER_PROGID);
    CGroup* group = AddGroup(*server, L"Fast", 20);
    ASSERT_NE(nullptr, group);
    EXPECT_NE(0u, group->GetOPCDataAccessConnectionPoint());
    std::vector<CItem*> items =
        AddItems(group, {L"Simulation.Counter", L"Simulation.Text", L"Simulation.RampFast"});
    ASSERT_NE(nullptr, items[0]);
    // WaitFor polls until the counter has a good report and the text item has changed at least
    // once.
    ASSERT_TRUE(WaitFor([&] { return items[0]->IsQualityGood() && items[1]->IsChanged(); }));
    double first = Value(items[0]);
    // A later report must carry a larger counter value, which shows the reports keep arriving
    // rather than stopping after the first one.
    ASSERT_TRUE(WaitFor([&] { return Value(items[0]) > first; }));
    VARTYPE type;
    EXPECT_FALSE(items[1]->GetBSTRValue(type).IsEmpty());

    // Refresh and asynchronous reads complete through the same sink.
    EXPECT_TRUE(group->Refresh(OPC_DS_DEVICE));
    // Refresh is complete when the transaction ID returns to 0.
    EXPECT_TRUE(WaitFor([&] { return group->GetCurrentTransactionID() == 0; }));
    OPCHANDLE handle = items[2]->GetHandle();
    // The asynchronous read is given one server handle; its completion, like the item-level
    // ReadAsync from the cache after it, is awaited through CheckForOpenTransactions.
    EXPECT_TRUE(group->ReadItemsAsync(OPC_DS_DEVICE, 1, &handle));
    EXPECT_TRUE(WaitFor([&] { return group->CheckForOpenTransactions(); }));
    EXPECT_TRUE(items[2]->ReadAsync(OPC_DS_CACHE));
    EXPECT_TRUE(WaitFor([&] { return group->CheckForOpenTransactions(); }));
    server->Disconnect();
}

TEST_F(GroupTest, DataChangeSwitchedOffOnTheServer)
{
    auto server = MakeConnected(L"this");
    // The FALSE argument adds the group with data-change reports off, which the server-side query
    // below confirms.
    CGroup* group = AddGroup(*server, L"Quiet", 20, FALSE);
    ASSERT_NE(nullptr, group);
    BOOL enabled = TRUE;
    EXPECT_TRUE(group->GetDataChangeEnabled(&enabled, TRUE));
    EXPECT_FALSE(enabled);
    std::vector<CItem*> items = AddItems(group, {L"Simulation.Counter"});
    // 100 ms is five update periods of 20 ms in which the new item would have been reported if
    // reports were on.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(items[0]->IsChanged());
    // A transaction whose report never came: only the client side changes it, then switching
    // the reports on at the server clears it and its cancel id.
    group->SetCurrentTransactionID(6000);
    group->SetCurrentCancelID(41);
    // Turning reports on only on the client side (FALSE) leaves the stale transaction and cancel
    // IDs as they were.
    EXPECT_TRUE(group->SetDataChangeEnabled(TRUE, FALSE));
    EXPECT_EQ(group->GetCurrentTransactionID(), 6000u);
    EXPECT_EQ(group->GetCurrentCancelID(), 41u);
    EXPECT_TRUE(group->SetDataChangeEnabled(TRUE, TRUE));
    EXPECT_EQ(group->GetCurrentTransactionID(), 0u);
    EXPECT_EQ(group->GetCurrentCancelID(), 0u);
    // Once reports are on at the server, the counter item gets its first report.
    EXPECT_TRUE(WaitFor([&] { return items[0]->IsChanged(); }));
    server->Disconnect();
}

TEST_F(GroupTest, OlderServerGetsTheDa10Streams)
{
    // Both data-change stream types are tried: type 1 must advise the data-with-time stream and
    // type 0 the data-only stream, while the write-complete stream is advised in both.
    for (DWORD changeType : {1u, 0u})
    {
        CInfoServer server(1, 1, 0);
        // Version 1.0 on the server object makes the group use the DA 1.0 streams instead of the
        // connection point.
        server.SetOPCVersion(1.0f);
        server.SetDataChangeType(changeType);
        server.SetOPCServerCLSID(CLSID_QuendrelOpcTestDa10);
        ASSERT_TRUE(server.Connect());
        CGroup* group = AddGroup(server, L"Old", 20);
        ASSERT_NE(nullptr, group);
        EXPECT_NE(0u, group->GetOPCSTMFormatWriteCompleteConnection());
        EXPECT_EQ(changeType == 1, group->GetOPCSTMFormatDataTimeConnection() != 0);
        EXPECT_EQ(changeType == 0, group->GetOPCSTMFormatDataConnection() != 0);

        // DA 1.0 keeps data changes on.
        EXPECT_TRUE(group->SetDataChangeEnabled(FALSE, TRUE));
        BOOL enabled = FALSE;
        EXPECT_TRUE(group->GetDataChangeEnabled(&enabled, TRUE));
        EXPECT_TRUE(enabled);

        std::vector<CItem*> items = AddItems(group, {L"Counter", L"MemR8", L"Text"});
        ASSERT_NE(nullptr, items[0]);
        ASSERT_TRUE(WaitFor([&] { return items[0]->IsChanged() && items[0]->IsQualityGood(); }));
        // Only the data-with-time stream carries a timestamp, so it is checked only for type 1.
        if (changeType == 1)
        {
            EXPECT_NE(0u, items[0]->GetTimeStamp().dwHighDateTime);
        }

        // An asynchronous write, then an asynchronous device read, each awaited through
        // CheckForOpenTransactions; the value check shows the read's report carried the written
        // value.
        EXPECT_TRUE(items[1]->CommandAsync(L"3.25"));
        EXPECT_TRUE(WaitFor([&] { return group->CheckForOpenTransactions(); }));
        EXPECT_TRUE(items[1]->ReadAsync(OPC_DS_DEVICE));
        EXPECT_TRUE(WaitFor([&] { return Value(items[1]) == 3.25; }));
        EXPECT_TRUE(WaitFor([&] { return group->CheckForOpenTransactions(); }));
        EXPECT_TRUE(group->Refresh(OPC_DS_CACHE));
        EXPECT_TRUE(WaitFor([&] { return group->CheckForOpenTransactions(); }));

        // UnAdvise drops every stream connection, leaving all three cookies at 0.
        EXPECT_TRUE(group->UnAdvise());
        EXPECT_EQ(0u, group->GetOPCSTMFormatWriteCompleteConnection());
        EXPECT_EQ(0u, group->GetOPCSTMFormatDataTimeConnection());
        EXPECT_EQ(0u, group->GetOPCSTMFormatDataConnection());
        server.Disconnect();
    }
}

TEST_F(GroupTest, NewerCallsFallBackToTheOlderInterfaces)
{
    // DA 2.0 against the flat DA 1.0 server: no IOPCSyncIO2, no IOPCGroupStateMgt2, no callback.
    CInfoServer server(1, 1, 0);
    server.SetOPCServerCLSID(CLSID_QuendrelOpcTestDa10);
    ASSERT_TRUE(server.Connect());
    CGroup* group = AddGroup(server, L"Mixed", 20);
    ASSERT_NE(nullptr, group);
    // Only the first group interface exists against this server, so DA 2.0 calls must fall back to
    // it or fail.
    EXPECT_FALSE(group->GetInterface2());
    EXPECT_TRUE(group->GetInterface1());
    std::vector<CItem*> items = AddItems(group, {L"Ramp", L"MemI4"});
    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_CACHE));
    EXPECT_TRUE(items[0]->IsQualityGood());
    // A synchronous write still works through the older interface.
    EXPECT_TRUE(items[1]->CommandSync(L"5"));
    // The asynchronous DA 2.0 calls have nothing to go to.
    EXPECT_FALSE(items[1]->CommandAsync(L"6"));
    EXPECT_TRUE(LogContains(L"IOPCAsyncIO2::Write() failed!"));
    // The failed asynchronous write leaves no transaction open.
    EXPECT_TRUE(group->CheckForOpenTransactions());
    server.Disconnect();
}

TEST_F(GroupTest, RemovingItems)
{
    auto server = MakeConnected(L"this");
    // With no name or rate given, the group is added with the helper's defaults.
    CGroup* group = AddGroup(*server);
    CItemArray* own = nullptr;
    // own points at the group's own item array, which stays valid and reflects every later add and
    // removal.
    group->GetItems(&own);
    // Removing with an empty list is refused.
    EXPECT_FALSE(group->RemoveItems(own)) << "empty list";

    std::vector<CItem*> items = AddItems(group, {L"Memory.I1", L"Memory.I2", L"Memory.I4"});
    std::vector<OPCHANDLE> handles;
    // The client handles are taken before removal, because the items must not be touched once they
    // are removed.
    for (CItem* item : items)
        handles.push_back(item->GetClientHandle());
    // Passing the group's own array removes every item, and none of their client handles resolves
    // to an item afterwards.
    EXPECT_TRUE(group->RemoveItems(own));
    EXPECT_EQ(0, group->GetItemCount());
    for (OPCHANDLE handle : handles)
        EXPECT_EQ(nullptr, CItem::FromClientHandle(handle));

    // A separate list takes each listed item out, not only the first.
    items = AddItems(group, {L"Memory.I1", L"Memory.I2", L"Memory.I4"});
    CItemArray list;
    list.Add(items[0]);
    list.Add(items[2]);
    OPCHANDLE kept = items[1]->GetClientHandle();
    // RemoveItems takes out each listed item and also empties the list it was given, while the
    // item left in the group still resolves by its client handle.
    EXPECT_TRUE(group->RemoveItems(&list));
    ASSERT_EQ(1, group->GetItemCount());
    EXPECT_EQ(items[1], own->GetAt(0));
    EXPECT_EQ(0, list.GetSize());
    EXPECT_EQ(items[1], CItem::FromClientHandle(kept));
    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_CACHE));

    CItem* last = items[1];
    // RemoveItem takes a pointer to the caller's pointer and sets it to null once the item is
    // gone.
    EXPECT_TRUE(group->RemoveItem(&last));
    EXPECT_EQ(nullptr, last);
    EXPECT_EQ(0, group->GetItemCount());
    server->Disconnect();
}

TEST_F(GroupTest, AddGroupFailuresLeaveNoGroupOnEitherSide)
{
    CInfoServer unconnected(1, 1, 0);
    // A server that was never connected cannot add a group, so no group is made.
    EXPECT_EQ(nullptr, AddGroup(unconnected));

    auto server = MakeConnected(L"this");
    OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, "IOPCServer::AddGroup", E_OUTOFMEMORY, 1);
    // When the server refuses AddGroup, the client makes no group, logs the failed call and keeps
    // the HRESULT as its last error.
    EXPECT_EQ(nullptr, AddGroup(*server, L"A"));
    EXPECT_TRUE(LogContains(L"IOPCServer::AddGroup() failed!"));
    EXPECT_EQ(E_OUTOFMEMORY, server->GetLastError());

    // Here the server has already made the group when GetState fails; the checks below show it is
    // taken off the server and no client group stays.
    OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, "IOPCGroupStateMgt::GetState", E_FAIL, -1);
    EXPECT_EQ(nullptr, AddGroup(*server, L"B"));
    EXPECT_TRUE(LogContains(L"IOPCGroupStateMgt::GetState() failed!"));
    // The failures are cleared first, so the calls that follow behave normally.
    OpcStandIn::Reset();
    EXPECT_FALSE(ServerHasGroup(*server, L"B"));
    CGroupArray* groups = nullptr;
    EXPECT_EQ(0u, server->GetGroups(&groups));

    // A server that names the group itself.
    CGroup* named = AddGroup(*server, L"");
    ASSERT_NE(nullptr, named);
    // The client takes up the name the server chose, and that name finds the group on the server.
    EXPECT_FALSE(named->GetName().IsEmpty());
    EXPECT_TRUE(ServerHasGroup(*server, named->GetName()));
    server->Disconnect();
}

TEST_F(GroupTest, RemoveGroupStillInUse)
{
    auto server = MakeConnected(L"this");
    CGroup* group = AddGroup(*server, L"Held");
    AddItems(group, {L"Memory.R4"});
    // The extra reference keeps the server's group alive past RemoveGroup, which is what makes it
    // log the reference-count complaint.
    CComPtr<IUnknown> held = group->GetSafeInterface();
    // RemoveGroup reports failure but still deletes the client group and sets the caller's pointer
    // to null.
    EXPECT_FALSE(server->RemoveGroup(&group, FALSE));
    EXPECT_EQ(nullptr, group);
    EXPECT_TRUE(LogContains(L"Reference count should be 0, UnAdvise needed??"));
    // The extra reference is released so the server's group can go.
    held.Release();

    // Without a connection the client group still goes.
    CGroup* other = AddGroup(*server, L"Other");
    // With the connected flag off, RemoveGroup fails yet still deletes the client group; the flag
    // is set back before Disconnect.
    server->SetConnected(FALSE);
    EXPECT_FALSE(server->RemoveGroup(&other, FALSE));
    EXPECT_EQ(nullptr, other);
    server->SetConnected(TRUE);
    server->Disconnect();
}

TEST_F(GroupTest, CloneAsksOnceAndCleansUp)
{
    auto server = MakeConnected(L"this");
    CGroup* source = AddGroup(*server, L"Source", 40);
    ASSERT_NE(nullptr, source);

    int asked = 0;
    // SetGroupDialog replaces the group dialog with this callback, which sees the source group's
    // name and cancels.
    COPCDialogs::SetGroupDialog(
        [&](COPCGroupDlgData& data)
        {
            ++asked;
            EXPECT_EQ(CString(L"Source"), data.strName);
            return IDCANCEL;
        });
    CGroup* clone = nullptr;
    // A cancelled dialog makes the clone fail, and the callback must have been asked exactly once.
    EXPECT_FALSE(server->SafeCloneGroup(source, &clone));
    EXPECT_EQ(1, asked) << "a cancelled dialog is not shown again";

    COPCDialogs::SetGroupDialog(
        [&](COPCGroupDlgData& data)
        {
            data.strName = L"Copy";
            return IDOK;
        });
    // The clone takes the name from the dialog but keeps the source's update rate of 40, gets its
    // own second interface and connection point, and the server then holds two groups.
    ASSERT_TRUE(server->SafeCloneGroup(source, &clone));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(CString(L"Copy"), clone->GetName());
    EXPECT_EQ(40u, clone->GetUpdateRate());
    EXPECT_TRUE(clone->GetInterface2());
    EXPECT_NE(0u, clone->GetOPCDataAccessConnectionPoint());
    CGroupArray* groups = nullptr;
    EXPECT_EQ(2u, server->GetGroups(&groups));

    // A clone whose state cannot be set does not stay on the server.
    COPCDialogs::SetGroupDialog(
        [&](COPCGroupDlgData& data)
        {
            data.strName = L"Broken";
            return IDOK;
        });
    // SetState fails on every call, so the clone is refused; the server has no group named Broken
    // and still holds only the two groups.
    OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, "IOPCGroupStateMgt::SetState", E_FAIL, -1);
    CGroup* broken = nullptr;
    EXPECT_FALSE(server->SafeCloneGroup(source, &broken));
    OpcStandIn::Reset();
    EXPECT_FALSE(ServerHasGroup(*server, L"Broken"));
    EXPECT_EQ(2u, server->GetGroups(&groups));
    server->Disconnect();
}

TEST_F(GroupTest, EditGroupAndAddGroupThroughTheDialog)
{
    auto server = MakeConnected(L"this");
    // The cast picks the AddGroup overload that takes a CGroup**; with no dialog set it counts as
    // cancelled and adds nothing.
    EXPECT_FALSE(server->AddGroup(static_cast<CGroup**>(nullptr))) << "no dialog: cancelled";
    COPCDialogs::SetGroupDialog(
        [&](COPCGroupDlgData& data)
        {
            data.strName = L"Dialog";
            data.dwUpdateRate = 250;
            return IDOK;
        });
    CGroup* group = nullptr;
    // The dialog's name and update rate become the new group's.
    ASSERT_TRUE(server->AddGroup(&group));
    EXPECT_EQ(CString(L"Dialog"), group->GetName());
    EXPECT_EQ(250u, group->GetUpdateRate());

    // The edit dialog receives the group's current values; the ones it writes back are applied to
    // the group and to the server, which then finds it under the new name.
    COPCDialogs::SetGroupDialog(
        [&](COPCGroupDlgData& data)
        {
            EXPECT_EQ(CString(L"Dialog"), data.strName);
            EXPECT_EQ(250u, data.dwUpdateRate);
            data.strName = L"Renamed";
            data.dwUpdateRate = 500;
            data.bActive = FALSE;
            return IDOK;
        });
    EXPECT_TRUE(server->EditGroup(&group));
    EXPECT_EQ(CString(L"Renamed"), group->GetName());
    EXPECT_EQ(500u, group->GetUpdateRate());
    EXPECT_FALSE(group->IsActive());
    EXPECT_TRUE(ServerHasGroup(*server, L"Renamed"));
    server->Disconnect();
}

TEST_F(GroupTest, EditItemThroughTheItemDialog)
{
    auto server = MakeConnected(L"this");
    CGroup* group = AddGroup(*server);
    CItem* item = AddItems(group, {L"Memory.I4"})[0];
    ASSERT_NE(nullptr, item);
    // Without an item dialog, EditItem still returns TRUE and the item stays active.
    EXPECT_TRUE(item->EditItem()) << "no dialog: cancelled";
    EXPECT_TRUE(item->IsActive());

    // The item dialog receives the item ID, the client handle and the data type; the active flag
    // and the type it writes back are applied to the item.
    COPCDialogs::SetItemDialog(
        [&](COPCItemDlgData& data)
        {
            EXPECT_EQ(CString(L"Memory.I4"), data.strItemID);
            EXPECT_EQ(item->GetClientHandle(), data.hClient);
            EXPECT_EQ(VT_I4, data.vtDataType);
            data.bActive = FALSE;
            data.vtDataType = VT_R8;
            return IDOK;
        });
    EXPECT_TRUE(item->EditItem());
    EXPECT_FALSE(item->IsActive());
    EXPECT_EQ(VT_R8, item->GetDataType());
    // No message box is shown when the client handle stays the same.
    EXPECT_TRUE(m_boxes.empty()) << "the client handle was kept";

    // Another client handle is asked for; No keeps the old one.
    COPCDialogs::SetItemDialog(
        [&](COPCItemDlgData& data)
        {
            data.bActive = TRUE;
            // A new client handle makes EditItem ask for confirmation, with the warning checked
            // below.
            data.hClient = 0x00ABCDEF;
            return IDOK;
        });
    // The changed flag is cleared so the wait below catches the report that follows reactivation.
    item->SetChanged(FALSE);
    EXPECT_TRUE(item->EditItem());
    ASSERT_EQ(1u, m_boxes.size());
    EXPECT_EQ(L"Are you sure ?\n\nServer can't find client item afterwards.", m_boxes[0]);
    // Made active again, the item gets its first report from the server's update thread; it must be
    // in before the handle changes, or it could land after the last read as a report of that read.
    ASSERT_TRUE(WaitFor([&] { return item->IsChanged(); }));
    item->SetChanged(FALSE);
    // The answer to the box left the old handle in place, so the server's reply to the cache read
    // still reaches this item.
    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_CACHE));
    EXPECT_TRUE(item->IsChanged());

    // Yes accepts the handle the dialog still writes, so the server's reports go to a handle no
    // item has.
    m_boxAnswer = IDYES;
    EXPECT_TRUE(item->EditItem());
    item->SetChanged(FALSE);
    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_CACHE));
    EXPECT_FALSE(item->IsChanged()) << "the server reports it under a handle nobody knows";
    server->Disconnect();
}

TEST_F(GroupTest, PerItemErrorsMarkTheItemBad)
{
    auto server = MakeConnected(L"this");
    CGroup* group = AddGroup(*server, L"G1", 20, FALSE);
    std::vector<CItem*> items = AddItems(group, {L"Memory.R8", L"Simulation.Ramp"});
    // Every call on Memory.R8 now fails with OPC_E_BADRIGHTS. The group read as a whole still
    // succeeds, but only that item is marked bad, and writing to it is refused.
    OpcStandIn::FailItem(CLSID_QuendrelOpcDaServer, L"Memory.R8", OPC_E_BADRIGHTS);
    EXPECT_TRUE(group->ReadItemsSync(OPC_DS_CACHE));
    EXPECT_TRUE(items[0]->IsQualityBad());
    EXPECT_TRUE(items[1]->IsQualityGood());
    EXPECT_FALSE(items[0]->CommandSync(L"1"));

    // Adding the failing item again, or adding a tag the server does not have, gives a null item
    // for each.
    std::vector<CItem*> refused = AddItems(group, {L"Memory.R8", L"No.Such.Tag"});
    EXPECT_EQ(nullptr, refused[0]);
    EXPECT_EQ(nullptr, refused[1]);
    server->Disconnect();
}

TEST_F(GroupTest, ReloadItemsFindsWhatTheServerHolds)
{
    // Each batch size used for reading back the server's items must give the same three items in
    // the same order.
    for (DWORD batch : {1u, 2u, 10u})
    {
        auto server = MakeConnected(L"this");
        server->SetReloadEnumAttributesNextElements(batch);
        CGroup* group = AddGroup(*server);
        std::vector<CItem*> items = AddItems(group, {L"Memory.I2", L"Memory.UI4", L"Simulation.Sine"});
        // Forget the client items; the server keeps them.
        CItemArray* own = nullptr;
        group->GetItems(&own);
        // The client items are deleted and the group's array emptied, while the server keeps its
        // items.
        for (CItem* item : items)
            delete item;
        own->RemoveAll();

        // The items are rebuilt from the server, in the server's order, tied to this group, with a
        // good quality and accepting writes.
        EXPECT_TRUE(group->ReloadItems());
        ASSERT_EQ(3, group->GetItemCount()) << batch;
        EXPECT_EQ(CString(L"Memory.I2"), own->GetAt(0)->GetName());
        EXPECT_EQ(CString(L"Simulation.Sine"), own->GetAt(2)->GetName());
        EXPECT_TRUE(own->GetAt(2)->IsQualityGood());
        EXPECT_EQ(group, own->GetAt(1)->GetGroup());
        EXPECT_TRUE(own->GetAt(1)->CommandSync(L"17"));
        server->Disconnect();
    }
}

TEST_F(GroupTest, StoredConfigurationComesBackOnTheServer)
{
    std::vector<BYTE> bytes;
    {
        // The server, its validation setting, two groups (one of them empty) and the items, with
        // an inactive one, are stored into bytes; Disconnect ends the first server before the
        // load.
        auto server = MakeConnected(L"this");
        server->SetUseValidateItems(TRUE);
        CGroup* group = AddGroup(*server, L"Stored", 75);
        group->SetDeadBand(1.5f);
        group->SetTimeBias(-60);
        std::vector<CItem*> items = AddItems(group, {L"Memory.R8", L"Plant.Area1.Tank1.Level"});
        items[1]->SetActive(FALSE);
        AddGroup(*server, L"Empty", 100);
        bytes = StoreRecord(*server);
        server->Disconnect();
    }

    CInfoServer loaded(1, 1, 0);
    // The loaded server takes its server CLSID, its validation setting, its groups with rate, dead
    // band and time bias, and each item's name, active flag and data type from the bytes alone,
    // before it connects.
    LoadRecord(bytes, loaded);
    EXPECT_EQ(CLSID_QuendrelOpcDaServer, loaded.GetOPCServerCLSID());
    EXPECT_TRUE(loaded.UseValidateItems());
    CGroupArray* groups = nullptr;
    ASSERT_EQ(2u, loaded.GetGroups(&groups));
    CGroup* group = groups->GetAt(0);
    EXPECT_EQ(CString(L"Stored"), group->GetName());
    EXPECT_EQ(75u, group->GetUpdateRate());
    EXPECT_FLOAT_EQ(1.5f, group->GetDeadBand());
    EXPECT_EQ(-60, group->GetTimeBias());
    CItemArray* items = nullptr;
    ASSERT_EQ(2u, group->GetItems(&items));
    EXPECT_EQ(CString(L"Plant.Area1.Tank1.Level"), items->GetAt(1)->GetName());
    EXPECT_FALSE(items->GetAt(1)->IsActive());
    EXPECT_EQ(VT_R8, items->GetAt(0)->GetDataType());
    EXPECT_EQ(4, CountLogLines(L"we should use ptr array instead!"));

    ASSERT_TRUE(loaded.Connect());
    // Connecting and then re-creating gives the loaded groups their interfaces and the items their
    // server handles again, tied to the loaded server.
    ASSERT_TRUE(loaded.RecreateOnServer());
    EXPECT_TRUE(group->GetInterface2());
    EXPECT_EQ(&loaded, group->GetInfoServer());
    EXPECT_EQ(group, items->GetAt(0)->GetGroup());
    EXPECT_NE(0u, items->GetAt(1)->GetHandle());
    EXPECT_TRUE(items->GetAt(0)->CommandSync(L"2.5"));
    // A subscription report sent before the write may still arrive after the read.
    EXPECT_TRUE(
        WaitFor([&] { return group->ReadItemsSync(OPC_DS_DEVICE) && Value(items->GetAt(0)) == 2.5; }));
    EXPECT_TRUE(items->GetAt(1)->IsQualityGood());
    loaded.Disconnect();
}

TEST_F(GroupTest, RecreatedItemsTakeTheServersTypeWhenNeeded)
{
    auto server = MakeConnected(L"this");
    CGroup* group = AddGroup(*server);
    CItemArray* own = nullptr;
    group->GetItems(&own);
    struct Case
    {
        LPCWSTR id;
        VARTYPE requested;
        VARTYPE expected;
    } cases[] = {
        {L"Memory.I2", VT_EMPTY, VT_I2},
        {L"Memory.R4", VT_R8, VT_R8},
        // Refused with OPC_E_BADTYPE: the type the server reports replaces the request (this server
        // reports none for a refused item).
        {L"Memory.BSTR", VARTYPE(VT_ARRAY | VT_DISPATCH), VT_EMPTY},
    };
    for (const Case& c : cases)
    {
        // Each item is put in the group's own array before it is re-created, and it is handed over
        // by pointer to pointer, as ReCreateItemOnServer expects.
        CItem* item = new CItem;
        item->SetName(c.id);
        // VT_EMPTY asks for the server's own type, giving VT_I2; an explicit VT_R8 is kept.
        item->SetDataType(c.requested);
        own->Add(item);
        EXPECT_TRUE(group->ReCreateItemOnServer(&item)) << c.id;
        EXPECT_EQ(c.expected, item->GetDataType()) << c.id;
        EXPECT_EQ(group, item->GetGroup());
    }

    // With validation on, an item the server does not know is refused before it is added.
    server->SetUseValidateItems(TRUE);
    CItem* unknown = new CItem;
    unknown->SetName(L"No.Such.Tag");
    own->Add(unknown);
    EXPECT_FALSE(group->ReCreateItemOnServer(&unknown));
    server->Disconnect();
}

TEST_F(GroupTest, ReportsAndDeletionsRaceSafely)
{
    auto server = MakeConnected(L"this");
    // An update rate of 1 makes the server's thread report as often as it can while items come and
    // go.
    CGroup* group = AddGroup(*server, L"Busy", 1);
    auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < stop)
    {
        std::vector<CItem*> items = AddItems(group, BulkTags(50));
        for (CItem* item : items)
        {
            VARTYPE type;
            item->GetDoubleValue(type);
            item->IsQualityGood();
        }
        group->ReadItemsSync(OPC_DS_CACHE);
        // Items go away while the server's thread reports them.
        CItemArray* own = nullptr;
        group->GetItems(&own);
        // Items at index 25 and up are deleted directly and taken out of the array, so the server
        // may still be reporting them; RemoveItems then removes the other 25.
        for (INT_PTR i = own->GetSize() - 1; i >= 25; --i)
        {
            delete own->GetAt(i);
            own->RemoveAt(i);
        }
        group->RemoveItems(own);
        ++rounds;
    }
    // More than one round in 400 ms shows the loop was not stuck.
    EXPECT_GT(rounds, 1);
    EXPECT_EQ(0, group->GetItemCount());
    server->Disconnect();
}

TEST_F(GroupTest, RecreationAddsAGroupsItemsInAsFewCallsAsTheServerTakes)
{
    const char* kAdd = "IOPCItemMgt::AddItems";
    struct Case
    {
        const char* name;
        std::function<void(CInfoServer&)> prepare;
        int calls;    // AddItems calls of the re-creation
        BOOL result;  // of RecreateOnServer
        int onServer; // items with a server handle afterwards
    } cases[] = {
        {"one call", [](CInfoServer&) {}, 1, TRUE, 1000},
        {"validated first", [](CInfoServer& s) { s.SetUseValidateItems(TRUE); }, 1, TRUE, 1000},
        // 1000 and 500 are refused, then four calls of 250.
        {"limited to 300 a call",
         [](CInfoServer&) { OpcStandIn::LimitItemsPerCall(CLSID_QuendrelOpcDaServer, 300); }, 6, TRUE, 1000},
        // The batch, then the refused item alone.
        {"one item refused",
         [](CInfoServer&) { OpcStandIn::FailItem(CLSID_QuendrelOpcDaServer, L"Bulk.Tag00007"); }, 2, TRUE,
         999},
        {"server gone",
         [&](CInfoServer&) { OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, kAdd, RPC_E_DISCONNECTED); }, 1,
         FALSE, 0},
        // Halved down to a single item, which fails as it always did.
        {"every call refused",
         [&](CInfoServer&) { OpcStandIn::FailCall(CLSID_QuendrelOpcDaServer, kAdd, E_OUTOFMEMORY); }, 10,
         FALSE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset at the start of each case, so failures set by the previous case cannot carry over.
        OpcStandIn::Reset();
        auto server = MakeConnected(L"this");
        CGroup* group = AddGroup(*server, L"Bulk", 100);
        ASSERT_NE(nullptr, group);
        ASSERT_EQ(1000u, AddItems(group, BulkTags(1000)).size());
        // The server drops and returns; the client reconnects to a new server object.
        OpcStandIn::Disconnect(CLSID_QuendrelOpcDaServer);
        OpcStandIn::Reconnect(CLSID_QuendrelOpcDaServer);
        ASSERT_TRUE(server->Connect());
        c.prepare(*server);
        // The call count is cumulative, so it is taken after the setup's own AddItems calls and
        // only the difference is compared.
        const int before = OpcStandIn::CallCount(CLSID_QuendrelOpcDaServer, kAdd);
        CItemArray* items = nullptr;
        group->GetItems(&items);
        // Every server handle is cleared, so a nonzero handle afterwards can only come from the
        // re-creation.
        for (INT_PTR i = 0; i < items->GetSize(); ++i)
            items->GetAt(i)->SetHandle(0);

        EXPECT_EQ(c.result, server->RecreateOnServer());
        EXPECT_EQ(c.calls, OpcStandIn::CallCount(CLSID_QuendrelOpcDaServer, kAdd) - before);
        int onServer = 0;
        for (INT_PTR i = 0; i < items->GetSize(); ++i)
        {
            CItem* item = items->GetAt(i);
            if (item->GetHandle() == 0)
                continue;
            ++onServer;
            EXPECT_EQ(group, item->GetGroup());
            // Each re-created item keeps the VT_R8 type and points at its group again.
            EXPECT_EQ(VT_R8, item->GetDataType());
        }
        EXPECT_EQ(c.onServer, onServer);
        // Only after a successful re-creation must a cache read work, including for the last of
        // the 1000 items.
        if (c.result)
        {
            EXPECT_TRUE(group->ReadItemsSync(OPC_DS_CACHE));
            EXPECT_TRUE(items->GetAt(999)->IsQualityGood());
        }
        OpcStandIn::Reset();
        server->Disconnect();
    }
}
