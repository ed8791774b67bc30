// Shared set-up of the OPC client tests: the stand-in servers registered and reset, status waits
// shortened, message boxes and OPC dialogs answered by the test, the log captured.
#pragma once

#include "opc/Group.h"
#include "opc/InfoServer.h"
#include "opc/Item.h"
#include "opc/OPCDialogs.h"

#include "logvane/Logvane.h"
#include "mfc/ModalHook.h"
#include "opcsdk/Opc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace opctest
{
// Waits up to ms for pred, polling.
inline bool WaitFor(const std::function<bool()>& pred, int ms = 30000)
{
    // The deadline is fixed once on the steady clock, so changes to the wall clock during the wait
    // neither shorten nor lengthen it.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
    {
        if (pred())
            return true;
        // pred runs about every 5 ms, so it may be called hundreds of times and should be cheap
        // and free of side effects.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One more check after the deadline, so a condition that became true during the last sleep
    // still passes; with ms of 0 pred runs only here.
    return pred();
}

// "Bulk.Tag00000" and on: simulated VT_R8 tags whose values change all the time.
inline std::vector<std::wstring> BulkTags(int count)
{
    std::vector<std::wstring> ids;
    for (int i = 0; i < count; ++i)
    {
        wchar_t name[32];
        // %05d pads to five digits, so i = 7 gives "Bulk.Tag00007"; below 100000 the names sort in
        // the same order as their numbers.
        std::swprintf(name, 32, L"Bulk.Tag%05d", i);
        ids.push_back(name);
    }
    return ids;
}

// Counts captured log lines that contain text anywhere; a line that holds text twice still counts
// once.
inline int CountLogLines(const std::wstring& text)
{
    int n = 0;
    for (const std::wstring& line : Logvane_GetCapturedLines())
    {
        if (line.find(text) != std::wstring::npos)
            ++n;
    }
    return n;
}

inline bool LogContains(const std::wstring& text)
{
    return CountLogLines(text) > 0;
}

class OpcClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpcStandInServers_Register();
        OpcStandIn::Reset();
        // A 5 ms step keeps status waits short; TearDown sets it back to 1000.
        CInfoServer::SetStatusWaitStep(5);
        Logvane_ClearCaptured();
        // The hook that was in place is kept so TearDown can put it back.
        m_previousHook = AfxSetModalHook(
            [this](const AfxModalRequest& request)
            {
                m_boxes.push_back(request.strText.str());
                // Every box is answered with m_boxAnswer, which is IDNO unless the test changes
                // it, and its text is kept in m_boxes.
                return m_boxAnswer;
            });
    }

    void TearDown() override
    {
        AfxSetModalHook(m_previousHook);
        // Empty functions drop any dialog replacements a test installed, so the next test gets the
        // real dialogs.
        COPCDialogs::SetGroupDialog({});
        COPCDialogs::SetItemDialog({});
        COPCDialogs::SetConnectDialog({});
        COPCDialogs::SetAddItemDialog({});
        COPCDialogs::SetStatusDialog({});
        OpcStandIn::Reset();
        CInfoServer::SetStatusWaitStep(1000);
    }

    // A connected server object named by ProgID (or "this").
    static std::unique_ptr<CInfoServer> MakeConnected(LPCWSTR server, int dataCallback = 1,
                                                      int adviseSink = 1, int shutdown = 0)
    {
        auto info = std::make_unique<CInfoServer>(dataCallback, adviseSink, shutdown);
        // EXPECT rather than ASSERT: a failed set-up is reported, but the object is still returned
        // to the caller.
        EXPECT_TRUE(info->SetServer(L"", server));
        EXPECT_TRUE(info->Connect());
        return info;
    }

    static CGroup* AddGroup(CInfoServer& server, LPCWSTR name = L"G1", DWORD rate = 20,
                            BOOL dataChange = TRUE)
    {
        LONG bias = 0;
        FLOAT band = 0.0f;
        // Zero time bias and deadband, active, at the given rate; the result is SafeAddGroup's own
        // and may be null.
        return server.SafeAddGroup(name, 0, rate, TRUE, dataChange, bias, band);
    }

    // Adds the items to the group as the runtime does: one AddItems call, client handles from the
    // items' table, canonical types taken. Items the server refuses are deleted (null in the result).
    static std::vector<CItem*> AddItems(CGroup* group, const std::vector<std::wstring>& ids,
                                        VARTYPE requested = VT_EMPTY)
    {
        // Index i of the result belongs to ids[i] and stays null if the server refuses that item.
        std::vector<CItem*> items(ids.size(), nullptr);
        std::vector<OPCITEMDEF> defs(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
        {
            items[i] = new CItem;
            items[i]->SetName(ids[i].c_str());
            items[i]->SetDataType(requested);
            // The item ID points into ids, so ids must outlive the AddItems call; the client
            // handle comes from the item so data callbacks can find it.
            defs[i] = OPCITEMDEF{const_cast<LPWSTR>(L""),
                                 const_cast<LPWSTR>(ids[i].c_str()),
                                 TRUE,
                                 items[i]->GetClientHandle(),
                                 0,
                                 nullptr,
                                 requested,
                                 0};
        }
        // A group without IOPCItemMgt yields E_FAIL here, and then every item is deleted below.
        CComQIPtr<IOPCItemMgt> itemMgt(group->GetSafeInterface().p);
        OPCITEMRESULT* results = nullptr;
        HRESULT* errors = nullptr;
        HRESULT hr = itemMgt ? itemMgt->AddItems(DWORD(defs.size()), defs.data(), &results, &errors) : E_FAIL;
        CItemArray* array = nullptr;
        group->GetItems(&array);
        for (size_t i = 0; i < ids.size(); ++i)
        {
            // A failed call or a per-item error deletes that item; accepted items get the server
            // handle and join the group's array.
            if (FAILED(hr) || !results || !errors || FAILED(errors[i]))
            {
                delete items[i];
                items[i] = nullptr;
                continue;
            }
            items[i]->SetHandle(results[i].hServer);
            if (requested == VT_EMPTY)
                items[i]->SetDataType(results[i].vtCanonicalDataType);
            items[i]->SetGroup(group);
            array->Add(items[i]);
        }
        if (results)
        {
            // Each result's blob is freed before the arrays themselves; CoTaskMemFree ignores
            // null.
            for (size_t i = 0; i < ids.size(); ++i)
                CoTaskMemFree(results[i].pBlob);
        }
        CoTaskMemFree(results);
        CoTaskMemFree(errors);
        return items;
    }

    AfxModalHookFn m_previousHook;
    std::vector<std::wstring> m_boxes;
    int m_boxAnswer = IDNO;
};
} // namespace opctest
