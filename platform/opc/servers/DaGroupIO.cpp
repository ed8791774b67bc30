// Reads and writes of the stand-in group: synchronous, DA 2.0 asynchronous (IOPCDataCallback)
// and DA 1.0 asynchronous (streams).
#include "opcsdk/servers/DaGroup.h"

#include "com/ComUtil.h"
#include "opcsdk/servers/StandInUtil.h"

#include <memory>

namespace
{
// Only cache and device are accepted as a data source. Any other value makes the sync Read,
// Refresh2 and the DA 1.0 Read and Refresh return E_INVALIDARG.
bool ValidSource(OPCDATASOURCE source)
{
    return source == OPC_DS_CACHE || source == OPC_DS_DEVICE;
}

// Values a request carries to the server's thread.
typedef std::vector<_variant_t> ValueList;

// The server handles of the group's active items, for a refresh. Under the core's lock.
std::vector<OPCHANDLE> ActiveHandles(const CDaGroupCore& core)
{
    // Null slots in m_items are skipped, and so are inactive items, so the list can be empty;
    // Refresh2 and Refresh turn that case into E_FAIL. The caller must hold core.m_mutex.
    std::vector<OPCHANDLE> active;
    for (const auto& item : core.m_items)
    {
        if (item && item->active)
            active.push_back(item->hServer);
    }
    return active;
}
} // namespace

// Builds the per-handle error array for the caller and splits out the usable handles. valid and
// validIndex stay parallel: for handles [5, 99, 7] where 99 is unknown, valid is [5, 7],
// validIndex is [0, 2], errors is [S_OK, OPC_E_INVALIDHANDLE, S_OK] and the result is S_FALSE. A
// known item can still fail through the class's ItemFault for its tag id. On success *ppErrors
// holds a task-memory array the caller must free.
HRESULT COpcDaGroup::CheckHandles(DWORD dwCount, const OPCHANDLE* phServer, HRESULT** ppErrors,
                                  std::vector<OPCHANDLE>* valid, std::vector<DWORD>* validIndex)
{
    *ppErrors = nullptr;
    // Rejected before allocating, so *ppErrors stays null and valid is left untouched.
    if (dwCount == 0 || !phServer)
        return E_INVALIDARG;
    auto* errors = StandIn::TaskArray<HRESULT>(dwCount);
    if (!errors)
        return E_OUTOFMEMORY;
    bool anyFailed = false;
    {
        // The whole scan runs under one hold of the group mutex, so all handles are judged against
        // the same item table.
        std::lock_guard lock(m_core->m_mutex);
        for (DWORD i = 0; i < dwCount; ++i)
        {
            CDaItem* item = m_core->FindLocked(phServer[i]);
            HRESULT e =
                item ? m_core->m_class.ItemFault(m_core->m_space->GetTag(item->tag).id) : OPC_E_INVALIDHANDLE;
            errors[i] = e;
            if (e == S_OK)
            {
                valid->push_back(phServer[i]);
                if (validIndex)
                    validIndex->push_back(i);
            }
            else
                anyFailed = true;
        }
    }
    *ppErrors = errors;
    return anyFailed ? S_FALSE : S_OK;
}

// Queues run on the group's thread after the class's AsyncDelay and records the job in the chosen
// pending map under key, so Cancel or Cancel2 can find it. Every caller holds m_core->m_mutex
// here, and the job takes that mutex before touching its entry, so it cannot look before the entry
// below has been written.
void COpcDaGroup::PostLocked(std::map<DWORD, CDaGroupCore::Pending> CDaGroupCore::*pending, DWORD key,
                             DWORD transId, std::function<void()> run)
{
    // Captured as a strong reference, which keeps the core alive for as long as the queued wrapper
    // exists.
    std::shared_ptr<CDaGroupCore> core = m_core;
    DWORD job = core->m_thread->Post(
        [core, pending, key, run = std::move(run)]
        {
            {
                std::lock_guard lock(core->m_mutex);
                // A missing entry means Cancel or Cancel2 already removed it, so run is skipped.
                // The entry is erased before run, so a started job can no longer be cancelled. run
                // itself is called after the lock is released, so the reads and fires inside it
                // can take the mutex again.
                if ((core.get()->*pending).erase(key) == 0)
                    return; // cancelled
            }
            run();
        },
        core->m_class.AsyncDelay());
    (core.get()->*pending)[key] = CDaGroupCore::Pending{job, transId};
}

// ---- Synchronous --------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COpcDaGroup::Read(OPCDATASOURCE dwSource, DWORD dwCount, OPCHANDLE* phServer,
                                            OPCITEMSTATE** ppItemValues, HRESULT** ppErrors)
{
    // Outputs are nulled first so that every early return leaves the caller with nothing to free.
    if (ppItemValues)
        *ppItemValues = nullptr;
    if (ppErrors)
        *ppErrors = nullptr;
    HRESULT hr = Enter("IOPCSyncIO::Read");
    if (FAILED(hr))
        return hr;
    // The parameter checks come after Enter, so a failing Enter result takes precedence over
    // E_INVALIDARG.
    if (!ppItemValues || !ppErrors || dwCount == 0 || !phServer || !ValidSource(dwSource))
        return E_INVALIDARG;
    auto* states = StandIn::TaskArray<OPCITEMSTATE>(dwCount);
    auto* errors = StandIn::TaskArray<HRESULT>(dwCount);
    // If either allocation fails, both are freed; CoTaskMemFree accepts null.
    if (!states || !errors)
    {
        CoTaskMemFree(states);
        CoTaskMemFree(errors);
        return E_OUTOFMEMORY;
    }
    bool anyFailed = false;
    {
        std::lock_guard lock(m_core->m_mutex);
        // One timestamp serves the whole batch, so every item is judged against the same now.
        ULONGLONG now = StandIn::TickMs();
        for (DWORD i = 0; i < dwCount; ++i)
        {
            OPCITEMSTATE& state = states[i];
            // This runs on every slot, including invalid handles, so the whole returned array can
            // be cleared with VariantClear.
            VariantInit(&state.vDataValue);
            CDaItem* item = m_core->FindLocked(phServer[i]);
            if (!item)
            {
                errors[i] = OPC_E_INVALIDHANDLE;
                anyFailed = true;
                continue;
            }
            state.hClient = item->hClient;
            // ReadOneLocked fills value, quality and time in place from the chosen source and
            // returns the per-item error.
            errors[i] = m_core->ReadOneLocked(*item, dwSource, now, &state.vDataValue, &state.wQuality,
                                              &state.ftTimeStamp);
            anyFailed = anyFailed || errors[i] != S_OK;
        }
    }
    *ppItemValues = states;
    *ppErrors = errors;
    return anyFailed ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::Write(DWORD dwCount, OPCHANDLE* phServer, VARIANT* pItemValues,
                                             HRESULT** ppErrors)
{
    if (ppErrors)
        *ppErrors = nullptr;
    HRESULT hr = Enter("IOPCSyncIO::Write");
    if (FAILED(hr))
        return hr;
    if (!ppErrors || !pItemValues)
        return E_INVALIDARG;
    std::vector<OPCHANDLE> valid;
    std::vector<DWORD> index;
    // Gives E_INVALIDARG for a zero count or null handles, with *ppErrors left null. S_FALSE here
    // already means at least one failed item.
    hr = CheckHandles(dwCount, phServer, ppErrors, &valid, &index);
    if (FAILED(hr))
        return hr;
    bool anyFailed = hr != S_OK;
    std::vector<int> tags;
    {
        // Tags are copied under the lock, and the writes below run without it, so the address
        // space write never happens while the group mutex is held. An item removed between
        // CheckHandles and here gives tag -1 and OPC_E_INVALIDHANDLE.
        std::lock_guard lock(m_core->m_mutex);
        for (OPCHANDLE h : valid)
        {
            CDaItem* item = m_core->FindLocked(h);
            tags.push_back(item ? item->tag : -1);
        }
    }
    for (size_t k = 0; k < valid.size(); ++k)
    {
        // index[k] maps back to the caller's position, so both the value read and the error
        // written use the caller's slot, not k.
        HRESULT e =
            tags[k] < 0 ? OPC_E_INVALIDHANDLE : m_core->m_space->Write(tags[k], pItemValues[index[k]], FALSE);
        (*ppErrors)[index[k]] = e;
        anyFailed = anyFailed || e != S_OK;
    }
    return anyFailed ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::ReadMaxAge(DWORD dwCount, OPCHANDLE* phServer, DWORD* pdwMaxAge,
                                                  VARIANT** ppvValues, WORD** ppwQualities,
                                                  FILETIME** ppftTimeStamps, HRESULT** ppErrors)
{
    // All four outputs are nulled in one loop before any check, because each is an independent out
    // pointer.
    for (void** out : {reinterpret_cast<void**>(ppvValues), reinterpret_cast<void**>(ppwQualities),
                       reinterpret_cast<void**>(ppftTimeStamps), reinterpret_cast<void**>(ppErrors)})
    {
        if (out)
            *out = nullptr;
    }
    HRESULT hr = Enter("IOPCSyncIO2::ReadMaxAge");
    if (FAILED(hr))
        return hr;
    if (!ppvValues || !ppwQualities || !ppftTimeStamps || !ppErrors || dwCount == 0 || !phServer ||
        !pdwMaxAge)
        return E_INVALIDARG;
    auto* values = StandIn::TaskArray<VARIANT>(dwCount);
    auto* qualities = StandIn::TaskArray<WORD>(dwCount);
    auto* times = StandIn::TaskArray<FILETIME>(dwCount);
    auto* errors = StandIn::TaskArray<HRESULT>(dwCount);
    // If any one of the four allocations fails, all of them are freed.
    if (!values || !qualities || !times || !errors)
    {
        CoTaskMemFree(values);
        CoTaskMemFree(qualities);
        CoTaskMemFree(times);
        CoTaskMemFree(errors);
        return E_OUTOFMEMORY;
    }
    bool anyFailed = false;
    {
        std::lock_guard lock(m_core->m_mutex);
        ULONGLONG now = StandIn::TickMs();
        for (DWORD i = 0; i < dwCount; ++i)
        {
            VariantInit(&values[i]);
            CDaItem* item = m_core->FindLocked(phServer[i]);
            if (!item)
            {
                errors[i] = OPC_E_INVALIDHANDLE;
                anyFailed = true;
                continue;
            }
            // Fresh enough cache, else the device.
            bool fromCache = item->cached && pdwMaxAge[i] != 0 && now - item->cacheTick <= pdwMaxAge[i] &&
                             m_core->m_active && item->active;
            // The cache is used only if the item has a cached value, maxAge is nonzero, the age is
            // within maxAge, and both group and item are active. Example: cacheTick 1000, now 1400
            // and maxAge 500 give age 400, so the cache is read; maxAge 300 or 0 goes to the
            // device.
            errors[i] = m_core->ReadOneLocked(*item, fromCache ? OPC_DS_CACHE : OPC_DS_DEVICE, now,
                                              &values[i], &qualities[i], &times[i]);
            anyFailed = anyFailed || errors[i] != S_OK;
        }
    }
    *ppvValues = values;
    *ppwQualities = qualities;
    *ppftTimeStamps = times;
    *ppErrors = errors;
    return anyFailed ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::WriteVQT(DWORD dwCount, OPCHANDLE* phServer, OPCITEMVQT* pItemVQT,
                                                HRESULT** ppErrors)
{
    if (ppErrors)
        *ppErrors = nullptr;
    HRESULT hr = Enter("IOPCSyncIO2::WriteVQT");
    if (FAILED(hr))
        return hr;
    if (!ppErrors || !pItemVQT)
        return E_INVALIDARG;
    std::vector<OPCHANDLE> valid;
    std::vector<DWORD> index;
    hr = CheckHandles(dwCount, phServer, ppErrors, &valid, &index);
    if (FAILED(hr))
        return hr;
    bool anyFailed = hr != S_OK;
    for (size_t k = 0; k < valid.size(); ++k)
    {
        const OPCITEMVQT& vqt = pItemVQT[index[k]];
        HRESULT e;
        // Asking for a quality or a timestamp fails that item with OPC_E_NOTSUPPORTED; only plain
        // values are written.
        if (vqt.bQualitySpecified || vqt.bTimeStampSpecified)
            e = OPC_E_NOTSUPPORTED; // values only
        else
        {
            int tag;
            {
                // The lock is taken for each item and released before Write, so the address space
                // write runs outside the group mutex.
                std::lock_guard lock(m_core->m_mutex);
                CDaItem* item = m_core->FindLocked(valid[k]);
                tag = item ? item->tag : -1;
            }
            e = tag < 0 ? OPC_E_INVALIDHANDLE : m_core->m_space->Write(tag, vqt.vDataValue, FALSE);
        }
        (*ppErrors)[index[k]] = e;
        anyFailed = anyFailed || e != S_OK;
    }
    return anyFailed ? S_FALSE : S_OK;
}

// ---- DA 2.0 asynchronous ----------------------------------------------------------------------

namespace
{
// Reads the handles on the server's thread.
void ReadForReport(CDaGroupCore& core, const std::vector<OPCHANDLE>& handles, OPCDATASOURCE source,
                   CDaReport* report)
{
    // Holds the group mutex and one now for the whole batch. Handles whose items have gone by now
    // are left out of the report without an error.
    std::lock_guard lock(core.m_mutex);
    ULONGLONG now = StandIn::TickMs();
    for (OPCHANDLE h : handles)
    {
        CDaItem* item = core.FindLocked(h);
        if (item)
            core.ReadItemLocked(*item, source, now, report);
    }
}

// Writes on the server's thread: the client handles and errors of the written items.
void WriteForReport(CDaGroupCore& core, const std::vector<OPCHANDLE>& handles, const ValueList& values,
                    std::vector<OPCHANDLE>* clients, std::vector<HRESULT>* errors)
{
    // Only items still found are written, and clients and errors grow together, so they match by
    // position. values[k] pairs with handles[k] because the callers build values in validIndex
    // order.
    for (size_t k = 0; k < handles.size(); ++k)
    {
        int tag = -1;
        OPCHANDLE client = 0;
        {
            std::lock_guard lock(core.m_mutex);
            if (CDaItem* item = core.FindLocked(handles[k]))
            {
                tag = item->tag;
                client = item->hClient;
            }
        }
        if (tag < 0)
            continue;
        clients->push_back(client);
        // The write runs after the group mutex has been released.
        errors->push_back(core.m_space->Write(tag, values[k], FALSE));
    }
}
} // namespace

HRESULT STDMETHODCALLTYPE COpcDaGroup::Read(DWORD dwCount, OPCHANDLE* phServer, DWORD dwTransactionID,
                                            DWORD* pdwCancelID, HRESULT** ppErrors)
{
    if (ppErrors)
        *ppErrors = nullptr;
    HRESULT hr = Enter("IOPCAsyncIO2::Read");
    if (FAILED(hr))
        return hr;
    if (!pdwCancelID || !ppErrors)
        return E_INVALIDARG;
    // A connected IOPCDataCallback sink is required, because the completion is delivered through
    // it.
    if (!m_core->m_callback || !m_core->m_callback->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::vector<OPCHANDLE> valid;
    hr = CheckHandles(dwCount, phServer, ppErrors, &valid, nullptr);
    if (FAILED(hr))
        return hr;
    // The lock is held to the end of the method, so taking the cancel id, posting and recording
    // the pending entry happen together; PostLocked relies on this.
    std::lock_guard lock(m_core->m_mutex);
    // Ids come from one group-wide counter shared by Read, Write and Refresh2, and are handed out
    // even when no job is posted.
    DWORD cancelId = m_core->m_nextCancelId++;
    *pdwCancelID = cancelId;
    // When every handle failed, the caller gets the errors and a cancel id, but no job is posted
    // and no completion fires.
    if (valid.empty())
        return hr;
    std::weak_ptr<CDaGroupCore> weak = m_core;
    PostLocked(&CDaGroupCore::m_pending2, cancelId, dwTransactionID,
               [weak, valid, dwTransactionID]
               {
                   if (auto core = weak.lock())
                   {
                       CDaReport report;
                       // The DA 2.0 async read always goes to the device.
                       ReadForReport(*core, valid, OPC_DS_DEVICE, &report);
                       core->FireReadComplete(dwTransactionID, report);
                   }
               });
    return hr;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::Write(DWORD dwCount, OPCHANDLE* phServer, VARIANT* pItemValues,
                                             DWORD dwTransactionID, DWORD* pdwCancelID, HRESULT** ppErrors)
{
    if (ppErrors)
        *ppErrors = nullptr;
    HRESULT hr = Enter("IOPCAsyncIO2::Write");
    if (FAILED(hr))
        return hr;
    if (!pdwCancelID || !ppErrors || !pItemValues)
        return E_INVALIDARG;
    if (!m_core->m_callback || !m_core->m_callback->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::vector<OPCHANDLE> valid;
    std::vector<DWORD> index;
    hr = CheckHandles(dwCount, phServer, ppErrors, &valid, &index);
    if (FAILED(hr))
        return hr;
    ValueList values;
    // _variant_t copies each client VARIANT, so the values outlive the caller's array. Only the
    // valid positions are taken, in index order.
    for (DWORD i : index)
        values.emplace_back(pItemValues[i]);
    std::lock_guard lock(m_core->m_mutex);
    DWORD cancelId = m_core->m_nextCancelId++;
    *pdwCancelID = cancelId;
    if (valid.empty())
        return hr;
    std::weak_ptr<CDaGroupCore> weak = m_core;
    PostLocked(&CDaGroupCore::m_pending2, cancelId, dwTransactionID,
               [weak, valid, values, dwTransactionID]
               {
                   if (auto core = weak.lock())
                   {
                       std::vector<OPCHANDLE> clients;
                       std::vector<HRESULT> errors;
                       WriteForReport(*core, valid, values, &clients, &errors);
                       core->FireWriteComplete(dwTransactionID, clients, errors);
                   }
               });
    return hr;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::Refresh2(OPCDATASOURCE dwSource, DWORD dwTransactionID,
                                                DWORD* pdwCancelID)
{
    HRESULT hr = Enter("IOPCAsyncIO2::Refresh2");
    if (FAILED(hr))
        return hr;
    if (!pdwCancelID || !ValidSource(dwSource))
        return E_INVALIDARG;
    if (!m_core->m_callback || !m_core->m_callback->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::lock_guard lock(m_core->m_mutex);
    const std::vector<OPCHANDLE> active = ActiveHandles(*m_core);
    // A refresh needs an active group with at least one active item; otherwise it returns E_FAIL
    // and takes no id.
    if (!m_core->m_active || active.empty())
        return E_FAIL;
    DWORD cancelId = m_core->m_nextCancelId++;
    *pdwCancelID = cancelId;
    std::weak_ptr<CDaGroupCore> weak = m_core;
    PostLocked(&CDaGroupCore::m_pending2, cancelId, dwTransactionID,
               [weak, active, dwSource, dwTransactionID]
               {
                   if (auto core = weak.lock())
                   {
                       CDaReport report;
                       ReadForReport(*core, active, dwSource, &report);
                       // Refresh results go out as a data change carrying the transaction id, not
                       // as a read completion.
                       core->FireDataChange(dwTransactionID, report);
                   }
               });
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::Cancel2(DWORD dwCancelID)
{
    HRESULT hr = Enter("IOPCAsyncIO2::Cancel2");
    if (FAILED(hr))
        return hr;
    DWORD transId;
    {
        std::lock_guard lock(m_core->m_mutex);
        auto it = m_core->m_pending2.find(dwCancelID);
        // Fails if the id is unknown or its job has already started (the job erases the entry when
        // it starts), or if the thread cannot cancel the job.
        if (it == m_core->m_pending2.end() || !m_core->m_thread->Cancel(it->second.job))
            return E_FAIL;
        transId = it->second.transId;
        m_core->m_pending2.erase(it);
    }
    std::weak_ptr<CDaGroupCore> weak = m_core;
    // The cancel completion is posted to the group's thread after the lock has been released,
    // rather than fired here.
    m_core->m_thread->Post(
        [weak, transId]
        {
            if (auto core = weak.lock())
                core->FireCancelComplete(transId);
        });
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::SetEnable(BOOL bEnable)
{
    HRESULT hr = Enter("IOPCAsyncIO2::SetEnable");
    if (FAILED(hr))
        return hr;
    // Both enable calls require a connected callback sink, even though they only touch the flag.
    if (!m_core->m_callback || !m_core->m_callback->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::lock_guard lock(m_core->m_mutex);
    m_core->m_enabled = bEnable ? TRUE : FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::GetEnable(BOOL* pbEnable)
{
    HRESULT hr = Enter("IOPCAsyncIO2::GetEnable");
    if (FAILED(hr))
        return hr;
    if (!pbEnable)
        return E_INVALIDARG;
    if (!m_core->m_callback || !m_core->m_callback->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::lock_guard lock(m_core->m_mutex);
    *pbEnable = m_core->m_enabled;
    return S_OK;
}

// ---- DA 1.0 asynchronous ----------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COpcDaGroup::Read(DWORD dwConnection, OPCDATASOURCE dwSource, DWORD dwCount,
                                            OPCHANDLE* phServer, DWORD* pTransactionID, HRESULT** ppErrors)
{
    if (ppErrors)
        *ppErrors = nullptr;
    HRESULT hr = Enter("IOPCAsyncIO::Read");
    if (FAILED(hr))
        return hr;
    if (!pTransactionID || !ppErrors || !ValidSource(dwSource))
        return E_INVALIDARG;
    // Each connection number maps to one stream. Reads are accepted only on the data and
    // data-with-time streams, and that stream's sink must be connected.
    int stream = StreamOfConnection(dwConnection);
    if ((stream != STREAM_DATA && stream != STREAM_DATATIME) || !m_core->m_streams[stream]->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::vector<OPCHANDLE> valid;
    hr = CheckHandles(dwCount, phServer, ppErrors, &valid, nullptr);
    if (FAILED(hr))
        return hr;
    std::lock_guard lock(m_core->m_mutex);
    // DA 1.0 uses its own transaction counter, and the same id serves as both the pending key and
    // the transaction reported in the stream.
    DWORD transId = m_core->m_nextTransId++;
    *pTransactionID = transId;
    if (valid.empty())
        return hr;
    std::weak_ptr<CDaGroupCore> weak = m_core;
    PostLocked(&CDaGroupCore::m_pending1, transId, transId,
               [weak, valid, dwSource, stream, transId]
               {
                   if (auto core = weak.lock())
                   {
                       CDaReport report;
                       ReadForReport(*core, valid, dwSource, &report);
                       core->FireStream(stream, transId, report);
                   }
               });
    return hr;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::Write(DWORD dwConnection, DWORD dwCount, OPCHANDLE* phServer,
                                             VARIANT* pItemValues, DWORD* pTransactionID, HRESULT** ppErrors)
{
    if (ppErrors)
        *ppErrors = nullptr;
    HRESULT hr = Enter("IOPCAsyncIO::Write");
    if (FAILED(hr))
        return hr;
    if (!pTransactionID || !ppErrors || !pItemValues)
        return E_INVALIDARG;
    // DA 1.0 writes must come in on the write-complete connection.
    if (StreamOfConnection(dwConnection) != STREAM_WRITECOMPLETE ||
        !m_core->m_streams[STREAM_WRITECOMPLETE]->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::vector<OPCHANDLE> valid;
    std::vector<DWORD> index;
    hr = CheckHandles(dwCount, phServer, ppErrors, &valid, &index);
    if (FAILED(hr))
        return hr;
    ValueList values;
    for (DWORD i : index)
        values.emplace_back(pItemValues[i]);
    std::lock_guard lock(m_core->m_mutex);
    DWORD transId = m_core->m_nextTransId++;
    *pTransactionID = transId;
    if (valid.empty())
        return hr;
    std::weak_ptr<CDaGroupCore> weak = m_core;
    PostLocked(&CDaGroupCore::m_pending1, transId, transId,
               [weak, valid, values, transId]
               {
                   if (auto core = weak.lock())
                   {
                       std::vector<OPCHANDLE> clients;
                       std::vector<HRESULT> errors;
                       WriteForReport(*core, valid, values, &clients, &errors);
                       core->FireStreamWriteComplete(transId, clients, errors);
                   }
               });
    return hr;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::Refresh(DWORD dwConnection, OPCDATASOURCE dwSource,
                                               DWORD* pTransactionID)
{
    HRESULT hr = Enter("IOPCAsyncIO::Refresh");
    if (FAILED(hr))
        return hr;
    if (!pTransactionID || !ValidSource(dwSource))
        return E_INVALIDARG;
    int stream = StreamOfConnection(dwConnection);
    if ((stream != STREAM_DATA && stream != STREAM_DATATIME) || !m_core->m_streams[stream]->IsConnected())
        return CONNECT_E_NOCONNECTION;
    std::lock_guard lock(m_core->m_mutex);
    const std::vector<OPCHANDLE> active = ActiveHandles(*m_core);
    if (!m_core->m_active || active.empty())
        return E_FAIL;
    DWORD transId = m_core->m_nextTransId++;
    *pTransactionID = transId;
    std::weak_ptr<CDaGroupCore> weak = m_core;
    PostLocked(&CDaGroupCore::m_pending1, transId, transId,
               [weak, active, dwSource, stream, transId]
               {
                   if (auto core = weak.lock())
                   {
                       CDaReport report;
                       ReadForReport(*core, active, dwSource, &report);
                       core->FireStream(stream, transId, report);
                   }
               });
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COpcDaGroup::Cancel(DWORD dwTransactionID)
{
    HRESULT hr = Enter("IOPCAsyncIO::Cancel");
    if (FAILED(hr))
        return hr;
    std::lock_guard lock(m_core->m_mutex);
    auto it = m_core->m_pending1.find(dwTransactionID);
    // Unlike Cancel2, a successful cancel here sends no completion to the client.
    if (it == m_core->m_pending1.end() || !m_core->m_thread->Cancel(it->second.job))
        return E_FAIL;
    m_core->m_pending1.erase(it);
    return S_OK;
}
