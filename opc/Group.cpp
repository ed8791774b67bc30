/*
 * Represents one OPC data-access group and owns the CItem objects in m_items, which it adds,
 * re-creates, removes, reads and writes through the group's server interface. Each group registers
 * itself in a static handle table at construction, and report callbacks find it again by that
 * client handle through CloseTransactionOf. Two protocol paths run side by side. Below DA 2.0,
 * data arrives through IDataObject advises and the server assigns transaction ids. From 2.0 on, a
 * shared connection point is used, the transaction id is a fixed constant and the server returns a
 * cancel id. The open transaction state is guarded by m_lock, and BeginRequest and EndRequest
 * bracket each asynchronous call.
 */
#include "opc/Group.h"

#include "opc/AdviseSink.h"
#include "opc/IDataObjectWrapper.h"
#include "opc/IEnumOPCItemAttributesWrapper.h"
#include "opc/IOPCAsyncIOWrapper.h"
#include "opc/IOPCItemMgtWrapper.h"
#include "opc/IOPCSyncIOWrapper.h"
#include "opc/InfoServer.h"
#include "opc/Item.h"
#include "opc/OPCConnectionPoint.h"
#include "opc/OPCDialogs.h"

#include "logvane/Logvane.h"
#include "mfc/Archive.h"

#include <algorithm>
#include <memory>

IMPLEMENT_DYNCREATE(CGroup, CObject)

namespace
{
// Frees each result's blob and then the array. Count must not exceed the array's length, and a
// null array frees nothing.
void FreeResults(OPCITEMRESULT* results, DWORD count)
{
    if (results)
    {
        for (DWORD i = 0; i < count; ++i)
            CoTaskMemFree(results[i].pBlob);
    }
    CoTaskMemFree(results);
}

// Frees the strings, blob and EU variant of every record, then the array; a null array is a no-op.
void FreeAttributes(OPCITEMATTRIBUTES* records, ULONG count)
{
    if (!records)
        return;
    for (ULONG i = 0; i < count; ++i)
    {
        CoTaskMemFree(records[i].szAccessPath);
        CoTaskMemFree(records[i].szItemID);
        CoTaskMemFree(records[i].pBlob);
        VariantClear(&records[i].vEUInfo);
    }
    CoTaskMemFree(records);
}
} // namespace

CGroup::CGroup()
{
    // The handle the table assigns becomes this group's client handle, which server reports carry
    // back.
    m_hClient = GetHandleTable().Add(this);
}

CGroup::~CGroup()
{
    // Unregistered first, so a report arriving during destruction no longer finds this group.
    GetHandleTable().Remove(m_hClient);
    // Items normally go before their group; any left behind must not point at it.
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
    {
        if (m_items[i] && m_items[i]->GetGroup() == this)
            m_items[i]->SetGroup(nullptr);
    }
    m_items.RemoveAll();
}

CGroup::CHandleTable& CGroup::GetHandleTable()
{
    // Created on first use and shared by every group.
    static CHandleTable table;
    return table;
}

CGroup* CGroup::FromClientHandle(OPCHANDLE handle)
{
    return GetHandleTable().Find(handle);
}

BOOL CGroup::IsDA20() const
{
    // Without an info server the group takes the pre-2.0 paths.
    return m_pInfoServer && m_pInfoServer->GetOPCVersion() >= 2.0f;
}

void CGroup::DisplayError(HRESULT hr) const
{
    if (m_pInfoServer)
        m_pInfoServer->DisplayError(hr);
    else
        XVKLOG_ERROR(L"OPC group '%s': error 0x%08X", m_strName.GetString(), unsigned(hr));
}

void CGroup::ClearLastErrors()
{
    m_hrLastError = S_OK;
    if (m_pInfoServer)
        m_pInfoServer->ClearLastError();
}

void CGroup::FailWith(HRESULT hr)
{
    m_hrLastError = hr;
    DisplayError(hr);
}

DWORD CGroup::GetAsyncConnection() const
{
    // Must match the connection Advise stored: Advise keeps the time-stamped data connection in
    // m_dwDataTimeConnection under the same data-change-type test.
    if (m_pInfoServer && m_pInfoServer->GetDataChangeType() > 0)
        return m_dwDataTimeConnection;
    return m_dwDataConnection;
}

void CGroup::DeleteAllItems()
{
    // The group owns its items, so each is deleted before the array forgets it.
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        delete m_items[i];
    m_items.RemoveAll();
}

unsigned CGroup::GetItems(CItemArray** out)
{
    // Hands out the group's own array, not a copy, so a caller's changes alter the group.
    if (out)
        *out = &m_items;
    return unsigned(m_items.GetSize());
}

BOOL CGroup::AddItem()
{
    COPCDialogs::DoAddItemDialog(this);
    return TRUE;
}

BOOL CGroup::ReloadItems()
{
    CIOPCItemMgt itemMgt(GetSafeInterface());
    CComPtr<IUnknown> unknown;
    HRESULT hr = itemMgt.CreateEnumerator(IID_IEnumOPCItemAttributes, &unknown);
    if (FAILED(hr))
    {
        DisplayError(hr);
        return FALSE;
    }
    CComQIPtr<IEnumOPCItemAttributes> enumerator(unknown.p);
    if (!enumerator)
    {
        DisplayError(E_NOINTERFACE);
        return FALSE;
    }
    // The enumeration runs on a clone of the server's enumerator.
    CIEnumOPCItemAttributes original(enumerator);
    CComPtr<IEnumOPCItemAttributes> cloned;
    hr = original.Clone(&cloned);
    if (FAILED(hr))
    {
        DisplayError(hr);
        return FALSE;
    }
    CIEnumOPCItemAttributes items(cloned);
    // The number of records fetched per Next call comes from the info server; zero would fetch
    // nothing, so at least one is asked for.
    ULONG batch = m_pInfoServer ? m_pInfoServer->GetReloadEnumAttributesNextElements() : 1;
    if (batch == 0)
        batch = 1;
    hr = items.Reset();
    if (FAILED(hr))
    {
        DisplayError(hr);
        return FALSE;
    }

    for (;;)
    {
        OPCITEMATTRIBUTES* records = nullptr;
        ULONG fetched = 0;
        hr = items.Next(batch, &records, &fetched);
        // Any result other than S_OK or S_FALSE ends the reload, and the records, counted no
        // higher than the batch, are still freed.
        if (hr != S_OK && hr != S_FALSE)
        {
            FreeAttributes(records, std::min(fetched, batch));
            break;
        }
        // No more than batch records are ever read, and none when no array came back.
        if (!records || fetched > batch)
            fetched = records ? std::min(fetched, batch) : 0;
        std::vector<OPCHANDLE> handles(fetched, 0);
        for (ULONG i = 0; i < fetched; ++i)
        {
            // Held by unique_ptr, so an item whose handle the server refuses is deleted at the end
            // of the iteration; release after Add hands ownership to m_items.
            auto item = std::make_unique<CItem>();
            OPCHANDLE serverHandle = records[i].hServer;
            OPCHANDLE clientHandle = item->GetClientHandle();
            HRESULT* errors = nullptr;
            // The server is told to report this record under the new item's client handle, and the
            // item is kept only if the server agrees.
            HRESULT call = itemMgt.SetClientHandles(1, &serverHandle, &clientHandle, &errors);
            if (FAILED(call))
                FailWith(call);
            else if (errors && FAILED(errors[0]))
                FailWith(errors[0]);
            else
            {
                // A null item id is stored as an empty name.
                item->SetName(records[i].szItemID ? records[i].szItemID : L"");
                item->SetHandle(serverHandle);
                item->SetDataType(records[i].vtRequestedDataType);
                item->SetGroup(this);
                m_items.Add(item.get());
                item.release();
                handles[i] = serverHandle;
                ClearLastErrors();
            }
            CoTaskMemFree(errors);
        }
        FreeAttributes(records, fetched);
        // The batch's values are then read from the server cache into the items just made.
        if (fetched > 0)
            ReadItemsSync(OPC_DS_CACHE, fetched, handles.data());
        // S_FALSE ends the list; S_OK with nothing fetched would never end it.
        if (hr == S_FALSE || fetched == 0)
            break;
    }

    // After the reload the enumerator is rewound and moved past as many records as the group now
    // holds items. A failed rewind is shown; a failed skip is also recorded as the last error.
    hr = items.Reset();
    if (FAILED(hr))
        DisplayError(hr);
    hr = items.Skip(ULONG(m_items.GetSize()));
    if (FAILED(hr))
        FailWith(hr);
    // Returns TRUE even when some records were refused; only a failure before the loop returns
    // FALSE.
    return TRUE;
}

// The definition points at itemId without copying it, so the caller must keep that string alive as
// long as the definition is used.
OPCITEMDEF CGroup::MakeDefinition(const CItem* item, LPWSTR itemId)
{
    OPCITEMDEF definition = {};
    definition.szAccessPath = const_cast<LPWSTR>(L"");
    definition.szItemID = itemId;
    definition.bActive = TRUE;
    definition.hClient = item->GetClientHandle();
    // VT_EMPTY asks the server for the item's canonical type.
    definition.vtRequestedDataType = item->GetDataType();
    return definition;
}

// Binds the item to the returned server handle and to this group whatever the item's error; the
// error only decides whether the canonical type replaces the requested one.
void CGroup::TakeAddResult(CItem* item, const OPCITEMRESULT& result, HRESULT itemError)
{
    item->SetHandle(result.hServer);
    // Worked case: an item asking for VT_R8 that the server refuses with OPC_E_BADTYPE and a
    // canonical VT_I4 becomes VT_I4, so the next add asks for a type the server takes.
    if (item->GetDataType() == VT_EMPTY)
    {
        // An item with no requested type takes the server's canonical type, but only when the add
        // succeeded.
        if (SUCCEEDED(itemError))
            item->SetDataType(result.vtCanonicalDataType);
    }
    else if (itemError == OPC_E_BADTYPE)
        item->SetDataType(result.vtCanonicalDataType);
    item->SetGroup(this);
}

BOOL CGroup::ReCreateItemOnServer(CItem** ppItem)
{
    if (!ppItem || !*ppItem)
        return FALSE;
    CItem* item = *ppItem;
    // The _bstr_t owns the wide copy of the name that the definition points into, until the
    // function returns.
    _bstr_t itemId(item->GetName().GetString());
    OPCITEMDEF definition = MakeDefinition(item, itemId);

    // Validation runs only when the info server asks for it, and a refused item returns FALSE
    // without being added.
    if (m_pInfoServer && m_pInfoServer->UseValidateItems() && !ValidateItems(1, &definition))
        return FALSE;
    CIOPCItemMgt itemMgt(GetSafeInterface());
    OPCITEMRESULT* results = nullptr;
    HRESULT* errors = nullptr;
    HRESULT hr = itemMgt.AddItems(1, &definition, &results, &errors);
    if (FAILED(hr))
    {
        DisplayError(hr);
        return FALSE;
    }
    // Returns TRUE once the call succeeds, because the item's own error only steers its data type.
    // Without a result array the item is still attached to the group.
    if (results)
        TakeAddResult(item, results[0], errors ? errors[0] : S_OK);
    else
        item->SetGroup(this);
    FreeResults(results, 1);
    CoTaskMemFree(errors);
    return TRUE;
}

HRESULT CGroup::ReCreateItemBatch(INT_PTR first, INT_PTR count, std::vector<CItem*>* refused)
{
    std::vector<_bstr_t> ids;
    std::vector<OPCITEMDEF> definitions;
    // Reserving keeps ids from reallocating while earlier definitions point into its strings.
    ids.reserve(size_t(count));
    definitions.reserve(size_t(count));
    for (INT_PTR i = first; i < first + count; ++i)
    {
        ids.emplace_back(m_items[i]->GetName().GetString());
        definitions.push_back(MakeDefinition(m_items[i], ids.back()));
    }
    // A batch that does not validate goes one by one, so that the same item stops the re-creation.
    if (m_pInfoServer && m_pInfoServer->UseValidateItems() &&
        !ValidateItems(DWORD(count), definitions.data()))
    {
        for (INT_PTR i = first; i < first + count; ++i)
            refused->push_back(m_items[i]);
        return S_OK;
    }
    CIOPCItemMgt itemMgt(GetSafeInterface());
    OPCITEMRESULT* results = nullptr;
    HRESULT* errors = nullptr;
    HRESULT hr = itemMgt.AddItems(DWORD(count), definitions.data(), &results, &errors);
    // A failed call returns its result so the caller can retry with a smaller batch; the arrays
    // are freed here anyway.
    if (FAILED(hr))
    {
        FreeResults(results, DWORD(count));
        CoTaskMemFree(errors);
        return hr;
    }
    for (INT_PTR i = 0; i < count; ++i)
    {
        CItem* item = m_items[first + i];
        HRESULT itemError = errors ? errors[i] : S_OK;
        // Items the server refused, or every item when no result array came back, go to the
        // caller's one-by-one retry.
        if (!results || FAILED(itemError))
            refused->push_back(item);
        else
            TakeAddResult(item, results[i], itemError);
    }
    FreeResults(results, DWORD(count));
    CoTaskMemFree(errors);
    return S_OK;
}

BOOL CGroup::ReCreateItemsOnServer()
{
    const INT_PTR total = m_items.GetSize();
    // Starts with all items in one call. Each whole-call refusal halves the batch, and it never
    // grows back.
    INT_PTR batch = total;
    std::vector<CItem*> refused;
    for (INT_PTR first = 0; first < total;)
    {
        const INT_PTR count = std::min(batch, total - first);
        // A lone item skips the batch call and goes straight to the one-by-one path.
        if (count > 1)
        {
            HRESULT hr = ReCreateItemBatch(first, count, &refused);
            if (FAILED(hr))
            {
                // A server gone away takes no smaller call either; any other refusal of the whole
                // call may be the server's limit on items per call.
                if (hr == RPC_E_DISCONNECTED || hr == RPC_S_SERVER_UNAVAILABLE)
                {
                    DisplayError(hr);
                    return FALSE;
                }
                // Worked case: 10 items refused as a whole set the batch to 5. Items 0 to 4 go
                // through, items 5 to 9 are refused, the batch becomes 2, and calls of 2, 2 and
                // one single item follow. Count is at least 2 here, so the batch stays at least 1.
                batch = count / 2;
                continue;
            }
        }
        else
            refused.push_back(m_items[first]);
        // Refused items are retried singly, and the first one that still fails stops the whole
        // re-creation with FALSE.
        for (CItem* item : refused)
        {
            if (!ReCreateItemOnServer(&item))
                return FALSE;
        }
        refused.clear();
        first += count;
    }
    return TRUE;
}

BOOL CGroup::RemoveItem(CItem** ppItem)
{
    if (!ppItem || !*ppItem)
        return FALSE;
    CItem* item = *ppItem;
    CIOPCItemMgt itemMgt(GetSafeInterface());
    // The server is asked to remove the item first. The local array and the item are touched only
    // when that call succeeds, and per-item errors are ignored.
    OPCHANDLE handle = item->GetHandle();
    HRESULT* errors = nullptr;
    HRESULT hr = itemMgt.RemoveItems(1, &handle, &errors);
    CoTaskMemFree(errors);
    if (FAILED(hr))
    {
        DisplayError(hr);
        return FALSE;
    }
    // Walking backward keeps RemoveAt from shifting entries not yet checked. Every occurrence of
    // the pointer is dropped before the single delete.
    for (INT_PTR i = m_items.GetSize() - 1; i >= 0; --i)
    {
        if (m_items[i] == item)
            m_items.RemoveAt(i);
    }
    m_items.FreeExtra();
    delete item;
    *ppItem = nullptr;
    ClearLastErrors();
    return TRUE;
}

BOOL CGroup::RemoveItems(CItemArray* items)
{
    if (!items || items->GetSize() == 0)
        return FALSE;
    std::vector<OPCHANDLE> handles;
    handles.reserve(size_t(items->GetSize()));
    // A null entry is sent as handle 0, so the handle array keeps the list's positions.
    for (INT_PTR i = 0; i < items->GetSize(); ++i)
        handles.push_back(items->GetAt(i) ? items->GetAt(i)->GetHandle() : 0);
    CIOPCItemMgt itemMgt(GetSafeInterface());
    HRESULT* errors = nullptr;
    HRESULT hr = itemMgt.RemoveItems(DWORD(handles.size()), handles.data(), &errors);
    CoTaskMemFree(errors);
    if (FAILED(hr))
    {
        DisplayError(hr);
        return FALSE;
    }
    // The group's own array is cleared wholesale, since removing each entry from both lists would
    // remove it twice from the same array.
    if (items == &m_items)
        DeleteAllItems();
    else
    {
        // Each listed item of this group leaves the group and the list and is deleted.
        for (INT_PTR i = items->GetSize() - 1; i >= 0; --i)
        {
            CItem* item = items->GetAt(i);
            INT_PTR slot = -1;
            for (INT_PTR j = 0; j < m_items.GetSize(); ++j)
            {
                if (m_items[j] == item)
                {
                    slot = j;
                    break;
                }
            }
            // An item not in this group stays in the caller's list and is not deleted.
            if (slot < 0)
                continue;
            m_items.RemoveAt(slot);
            items->RemoveAt(i);
            delete item;
        }
    }
    m_items.FreeExtra();
    ClearLastErrors();
    return TRUE;
}

BOOL CGroup::Advise()
{
    // From DA 2.0 on, the group joins the info server's shared connection point, and a locally
    // disabled data-change state is then pushed to the server.
    if (IsDA20())
    {
        COPCConnectionPoint* sink = m_pInfoServer->GetDataAccessConnectionPoint();
        if (!sink || !sink->Advise(this))
            return FALSE;
        if (!m_bDataChangeEnabled)
            return SetDataChangeEnabled(FALSE, TRUE);
        return TRUE;
    }

    // Below 2.0, two IDataObject advises are made on the info server's sink: write completion
    // first, then data changes.
    CIAdviseSink* sink = m_pInfoServer ? m_pInfoServer->GetAdviseSink() : nullptr;
    if (!sink)
        return FALSE;
    CComQIPtr<IOPCGroupStateMgt> stateMgt(GetSafeInterface().p);
    CIDataObject dataObject(stateMgt.p);

    FORMATETC format = {};
    format.cfFormat = CLIPFORMAT(RegisterClipboardFormat(OPCSTMFORMATWRITECOMPLETE_NAME));
    format.ptd = nullptr;
    format.dwAspect = DVASPECT_CONTENT;
    // lindex -1 asks for the whole content, and ADVF_PRIMEFIRST below asks for an initial report
    // at once.
    format.lindex = -1;
    format.tymed = TYMED_HGLOBAL;
    DWORD connection = 0;
    HRESULT hr = dataObject.DAdvise(&format, ADVF_PRIMEFIRST, sink, &connection);
    if (FAILED(hr))
    {
        FailWith(hr);
        // A connection number that came back despite the failure is released.
        if (connection)
            dataObject.DUnadvise(connection);
        return FALSE;
    }
    ClearLastErrors();
    m_dwWriteCompleteConnection = connection;

    // The data advise uses the time-stamped format when the info server's data-change type is
    // above zero, and its number is stored where GetAsyncConnection looks for it.
    BOOL withTime = m_pInfoServer->GetDataChangeType() > 0;
    format.cfFormat =
        CLIPFORMAT(RegisterClipboardFormat(withTime ? OPCSTMFORMATDATATIME_NAME : OPCSTMFORMATDATA_NAME));
    connection = 0;
    hr = dataObject.DAdvise(&format, ADVF_PRIMEFIRST, sink, &connection);
    if (FAILED(hr))
    {
        FailWith(hr);
        if (connection)
            dataObject.DUnadvise(connection);
        return FALSE;
    }
    ClearLastErrors();
    if (withTime)
        m_dwDataTimeConnection = connection;
    else
        m_dwDataConnection = connection;
    return TRUE;
}

BOOL CGroup::UnAdvise()
{
    if (IsDA20())
    {
        COPCConnectionPoint* sink = m_pInfoServer->GetDataAccessConnectionPoint();
        if (!sink)
            return FALSE;
        // The DA 2.0 path leaves the stored connection numbers alone.
        return sink->Unadvise(this);
    }
    CComQIPtr<IOPCGroupStateMgt> stateMgt(GetSafeInterface().p);
    CIDataObject dataObject(stateMgt.p);
    for (DWORD* connection : {&m_dwWriteCompleteConnection, &m_dwDataTimeConnection, &m_dwDataConnection})
    {
        // A connection whose unadvise fails keeps its number, so a later UnAdvise can try it
        // again; the result is TRUE either way.
        if (*connection != 0 && SUCCEEDED(dataObject.DUnadvise(*connection)))
            *connection = 0;
    }
    return TRUE;
}

BOOL CGroup::ReadItemsSync(OPCDATASOURCE source)
{
    // Returns FALSE with no items; otherwise every item's server handle is read.
    if (m_items.GetSize() == 0)
        return FALSE;
    std::vector<OPCHANDLE> handles;
    handles.reserve(size_t(m_items.GetSize()));
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        handles.push_back(m_items[i]->GetHandle());
    return ReadItemsSync(source, DWORD(handles.size()), handles.data());
}

BOOL CGroup::ReadItemsSync(OPCDATASOURCE source, DWORD count, OPCHANDLE* serverHandles)
{
    CIOPCSyncIO syncIO(GetSafeInterface());
    OPCITEMSTATE* states = nullptr;
    HRESULT* errors = nullptr;
    HRESULT hr = syncIO.Read(source, count, serverHandles, &states, &errors);
    if (FAILED(hr))
    {
        FailWith(hr);
        return FALSE;
    }
    if (states)
    {
        // Each state's client handle is looked up in the items' handle table under its read lock.
        // A handle of 0, or one no longer listed, updates no item.
        CItem::CHandleTable::CReadLock table(CItem::GetHandleTable());
        for (DWORD i = 0; i < count; ++i)
        {
            OPCITEMSTATE& state = states[i];
            CItem* item = state.hClient ? table.Find(state.hClient) : nullptr;
            // A failed item shows its error and is marked bad; a good one stores its value,
            // quality and time stamp.
            if (errors && FAILED(errors[i]))
            {
                DisplayError(errors[i]);
                if (item)
                    item->SetQuality(OPC_QUALITY_BAD);
            }
            else if (item)
                item->StoreReport(state.vDataValue, state.wQuality, &state.ftTimeStamp);
            // Each value is cleared here because only the array itself is freed below.
            VariantClear(&state.vDataValue);
        }
    }
    ClearLastErrors();
    CoTaskMemFree(states);
    CoTaskMemFree(errors);
    return TRUE;
}

BOOL CGroup::ReadItemsAsync(OPCDATASOURCE source, DWORD count, OPCHANDLE* serverHandles)
{
    CIOPCAsyncIO asyncIO(GetSafeInterface());
    HRESULT* errors = nullptr;
    HRESULT hr;
    // BeginRequest before the call and EndRequest after it let a completion that arrives before
    // the call returns close the transaction without EndRequest reopening it.
    BeginRequest();
    if (!IsDA20())
    {
        DWORD transaction = 0;
        // Below 2.0 the read names the advised data connection and the server returns the
        // transaction id. From 2.0 the fixed OPC_TRANSACTION_READ is the id and the server returns
        // a cancel id.
        hr = asyncIO.Read(GetAsyncConnection(), source, count, serverHandles, &transaction, &errors);
        EndRequest(SUCCEEDED(hr), transaction, FALSE, 0);
    }
    else
    {
        DWORD cancel = 0;
        hr = asyncIO.Read(count, serverHandles, OPC_TRANSACTION_READ, &cancel, &errors);
        EndRequest(SUCCEEDED(hr), OPC_TRANSACTION_READ, TRUE, cancel);
    }
    if (FAILED(hr))
    {
        CoTaskMemFree(errors);
        FailWith(hr);
        return FALSE;
    }
    // Per-item errors are shown and freed there, and the result is TRUE whenever the call
    // succeeded, even if items failed.
    TakeItemErrors(count, errors);
    return TRUE;
}

BOOL CGroup::Refresh(OPCDATASOURCE source)
{
    CIOPCAsyncIO asyncIO(GetSafeInterface());
    HRESULT hr;
    BeginRequest();
    if (IsDA20())
    {
        DWORD cancel = 0;
        // Same bracketing and id rules as ReadItemsAsync, with OPC_TRANSACTION_REFRESH as the DA
        // 2.0 id.
        hr = asyncIO.Refresh2(source, OPC_TRANSACTION_REFRESH, &cancel);
        EndRequest(SUCCEEDED(hr), OPC_TRANSACTION_REFRESH, TRUE, cancel);
    }
    else
    {
        DWORD transaction = 0;
        hr = asyncIO.Refresh(GetAsyncConnection(), source, &transaction);
        EndRequest(SUCCEEDED(hr), transaction, FALSE, 0);
    }
    if (FAILED(hr))
    {
        FailWith(hr);
        return FALSE;
    }
    ClearLastErrors();
    return TRUE;
}

BOOL CGroup::Cancel()
{
    DWORD transaction = GetCurrentTransactionID();
    // Only an open transaction can be cancelled; from 2.0 it also needs the server's cancel id.
    if (transaction == 0)
        return FALSE;
    CIOPCAsyncIO asyncIO(GetSafeInterface());
    HRESULT hr;
    if (!IsDA20())
        hr = asyncIO.Cancel(transaction);
    else
    {
        DWORD cancel = GetCurrentCancelID();
        if (cancel == 0)
            return FALSE;
        hr = asyncIO.Cancel2(cancel);
    }
    if (FAILED(hr))
    {
        FailWith(hr);
        return FALSE;
    }
    // The cancelled transaction is closed locally as if its completion had been reported.
    CloseTransaction(transaction);
    ClearLastErrors();
    return TRUE;
}

BOOL CGroup::TakeItemErrors(DWORD count, HRESULT* errors)
{
    // Every failing item is shown, not just the first, and the result is FALSE if any failed. The
    // array is freed here on every path, so callers must not free it again.
    BOOL result = TRUE;
    for (DWORD i = 0; errors && i < count; ++i)
    {
        if (FAILED(errors[i]))
        {
            DisplayError(errors[i]);
            result = FALSE;
        }
    }
    ClearLastErrors();
    CoTaskMemFree(errors);
    return result;
}

BOOL CGroup::CommandItemsSync(DWORD count, OPCHANDLE* serverHandles, VARIANT* values)
{
    CIOPCSyncIO syncIO(GetSafeInterface());
    HRESULT* errors = nullptr;
    HRESULT hr = syncIO.Write(count, serverHandles, values, &errors);
    if (FAILED(hr))
    {
        CoTaskMemFree(errors);
        DisplayError(hr);
        return FALSE;
    }
    // On a failed call the errors array is freed above; otherwise TakeItemErrors frees it.
    return TakeItemErrors(count, errors);
}

BOOL CGroup::CommandItemsAsync(DWORD count, OPCHANDLE* serverHandles, VARIANT* values)
{
    CIOPCAsyncIO asyncIO(GetSafeInterface());
    HRESULT* errors = nullptr;
    HRESULT hr;
    BeginRequest();
    if (!IsDA20())
    {
        DWORD transaction = 0;
        // Below 2.0 the write names the write-completion connection from Advise.
        hr = asyncIO.Write(m_dwWriteCompleteConnection, count, serverHandles, values, &transaction, &errors);
        EndRequest(SUCCEEDED(hr), transaction, FALSE, 0);
    }
    else
    {
        DWORD cancel = 0;
        hr = asyncIO.Write(count, serverHandles, values, OPC_TRANSACTION_WRITE, &cancel, &errors);
        EndRequest(SUCCEEDED(hr), OPC_TRANSACTION_WRITE, TRUE, cancel);
    }
    if (FAILED(hr))
    {
        CoTaskMemFree(errors);
        FailWith(hr);
        return FALSE;
    }
    return TakeItemErrors(count, errors);
}

BOOL CGroup::GetDataChangeEnabled(BOOL* enabled, BOOL fromServer)
{
    BOOL value = TRUE;
    BOOL result = TRUE;
    // Below 2.0, data change is always on. From 2.0 the cached flag is returned unless fromServer
    // asks the server, whose failure caches FALSE and returns FALSE.
    if (!IsDA20())
        value = TRUE;
    else if (!fromServer)
        value = m_bDataChangeEnabled;
    else
    {
        CIOPCAsyncIO asyncIO(GetSafeInterface());
        BOOL serverValue = FALSE;
        HRESULT hr = asyncIO.GetEnable(&serverValue);
        if (FAILED(hr))
        {
            FailWith(hr);
            value = FALSE;
            result = FALSE;
        }
        else
        {
            ClearLastErrors();
            value = serverValue ? TRUE : FALSE;
        }
    }
    if (enabled)
        *enabled = value;
    // The value returned is also cached.
    m_bDataChangeEnabled = value;
    return result;
}

BOOL CGroup::SetDataChangeEnabled(BOOL enable, BOOL toServer)
{
    BOOL result = TRUE;
    // Below 2.0 the request is ignored and TRUE is cached. From 2.0, toServer FALSE only changes
    // the cache.
    if (!IsDA20())
        enable = TRUE;
    else if (toServer)
    {
        CIOPCAsyncIO asyncIO(GetSafeInterface());
        HRESULT hr = asyncIO.SetEnable(enable);
        if (FAILED(hr))
        {
            FailWith(hr);
            enable = FALSE;
            result = FALSE;
        }
        else
        {
            // A successful change on the server forgets any open transaction.
            ClearOpenTransaction();
            ClearLastErrors();
        }
    }
    m_bDataChangeEnabled = enable;
    return result;
}

BOOL CGroup::ValidateItems(DWORD count, OPCITEMDEF* definitions)
{
    CIOPCItemMgt itemMgt(GetSafeInterface());
    OPCITEMRESULT* results = nullptr;
    HRESULT* errors = nullptr;
    HRESULT hr = itemMgt.ValidateItems(count, definitions, FALSE, &results, &errors);
    // FALSE when the call itself fails; otherwise FALSE when any item fails validation.
    if (FAILED(hr))
        return FALSE;
    BOOL result = TRUE;
    for (DWORD i = 0; errors && i < count; ++i)
    {
        if (FAILED(errors[i]))
            result = FALSE;
    }
    FreeResults(results, count);
    CoTaskMemFree(errors);
    return result;
}

BOOL CGroup::CheckForOpenTransactions() const
{
    std::lock_guard lock(m_lock);
    // TRUE means nothing is open; a cancel id counts only from DA 2.0.
    if (m_dwTransactionID != 0)
        return FALSE;
    if (IsDA20() && m_dwCancelID != 0)
        return FALSE;
    return TRUE;
}

void CGroup::SetItemQualities(WORD quality)
{
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
        m_items[i]->SetQuality(quality);
}

void CGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Stored layout: name, active flag, item count, one DWORD per item, each item, then update
        // rate, time bias, dead band, locale and data-change flag.
        ar << m_strName << DWORD(m_bActive);
        ar.WriteCount(DWORD_PTR(m_items.GetSize()));
        // The placeholders stay 4 bytes: the items' client handles.
        for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
            ar << DWORD(m_items[i]->GetClientHandle());
        for (INT_PTR i = 0; i < m_items.GetSize(); ++i)
            m_items[i]->Serialize(ar);
        ar << DWORD(m_dwUpdateRate) << DWORD(m_lTimeBias) << m_fDeadBand << DWORD(m_dwLCID)
           << DWORD(m_bDataChangeEnabled);
        return;
    }

    // Loading replaces the group's items.
    DeleteAllItems();
    try
    {
        DWORD active = 0;
        ar >> m_strName >> active;
        m_bActive = BOOL(active);
        DWORD_PTR count = ar.ReadCount(sizeof(DWORD));
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            DWORD placeholder = 0;
            // The stored values are read only to move past them.
            ar >> placeholder;
        }
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            XVKLOG_ERROR(L"we should use ptr array instead!");
            auto item = std::make_unique<CItem>();
            // Added before it reads itself, so an item whose Serialize throws is deleted by the
            // catch below.
            m_items.Add(item.get());
            item.release()->Serialize(ar);
        }
        DWORD rate = 0, bias = 0, lcid = 0, dataChange = 0;
        ar >> rate >> bias >> m_fDeadBand >> lcid >> dataChange;
        m_dwUpdateRate = rate;
        // The bias goes through a DWORD both ways: -60 is stored as 0xFFFFFFC4 and read back as
        // -60.
        m_lTimeBias = LONG(bias);
        m_dwLCID = lcid;
        m_bDataChangeEnabled = BOOL(dataChange);
    }
    catch (...)
    {
        // A failed load leaves no items behind and rethrows the exception.
        DeleteAllItems();
        throw;
    }
}

DWORD CGroup::GetCurrentTransactionID() const
{
    // Every read and write of the transaction and cancel ids goes through m_lock.
    std::lock_guard lock(m_lock);
    return m_dwTransactionID;
}

void CGroup::SetCurrentTransactionID(DWORD id)
{
    std::lock_guard lock(m_lock);
    m_dwTransactionID = id;
}

DWORD CGroup::GetCurrentCancelID() const
{
    std::lock_guard lock(m_lock);
    return m_dwCancelID;
}

void CGroup::SetCurrentCancelID(DWORD id)
{
    std::lock_guard lock(m_lock);
    m_dwCancelID = id;
}

void CGroup::CloseTransaction(DWORD reportedId)
{
    std::lock_guard lock(m_lock);
    // Only the transaction the report names is closed: a late report of an earlier one leaves the
    // open one alone.
    if (reportedId != 0 && reportedId == m_dwTransactionID)
    {
        m_dwTransactionID = 0;
        m_dwCancelID = 0;
    }
    // While a request is pending, every reported id is recorded, even one that matched nothing.
    // Worked case: a DA 2.0 read whose completion with OPC_TRANSACTION_READ arrives before Read
    // returns finds m_dwTransactionID still 0, so only this record lets EndRequest know it
    // finished.
    if (m_bRequestPending)
        m_closedDuringRequest.push_back(reportedId);
}

void CGroup::ClearOpenTransaction()
{
    std::lock_guard lock(m_lock);
    m_dwTransactionID = 0;
    m_dwCancelID = 0;
}

void CGroup::CloseTransactionOf(OPCHANDLE groupClientHandle, DWORD reportedId)
{
    // Handle 0 names no group.
    if (groupClientHandle == 0)
        return;
    CHandleTable::CReadLock table(GetHandleTable());
    // The group is found and closed while the table's read lock is held.
    if (CGroup* group = table.Find(groupClientHandle))
        group->CloseTransaction(reportedId);
}

void CGroup::BeginRequest()
{
    std::lock_guard lock(m_lock);
    m_bRequestPending = TRUE;
    // Reports from a previous request are forgotten.
    m_closedDuringRequest.clear();
}

void CGroup::EndRequest(BOOL succeeded, DWORD id, BOOL setCancel, DWORD cancelId)
{
    std::lock_guard lock(m_lock);
    m_bRequestPending = FALSE;
    bool completed = std::find(m_closedDuringRequest.begin(), m_closedDuringRequest.end(), id) !=
                     m_closedDuringRequest.end();
    m_closedDuringRequest.clear();
    // A failed call, or one already reported complete, leaves no open transaction stored.
    if (!succeeded || completed)
        return;
    m_dwTransactionID = id;
    if (setCancel)
        m_dwCancelID = cancelId;
}
