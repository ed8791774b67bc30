/*
 * Keeps the client's connection to one OPC Data Access server: which server it is (computer,
 * server text, class id), the live IOPCServer pointer, the optional callback objects, and the
 * client groups. SetServer or ChooseServer fixes the computer and class id, Connect creates the
 * server object and waits for it to run, and Disconnect removes the groups and drops it. Init and
 * Term create and free the callback objects and reset the connection flags. Serialize stores the
 * settings and the groups, and loading replaces every group held. DeleteClientGroup deletes only
 * client objects; it never calls the server.
 */
#include "opc/InfoServer.h"

#include "opc/AdviseSink.h"
#include "opc/IOPCServerWrapper.h"
#include "opc/IPersistFileWrapper.h"
#include "opc/Item.h"
#include "opc/OPCConnectionPoint.h"
#include "opc/OPCDialogs.h"
#include "opc/OPCShutDownRequest.h"
#include "model/OwnServer.h"

#include "logvane/Logvane.h"
#include "mfc/Archive.h"
#include "mfc/Exceptions.h"
#include "mfc/ModalHook.h"
#include "opcsdk/servers/OpcStandIn.h"
#include "win32/Sync.h"
#include "win32/System.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_DYNCREATE(CInfoServer, CObject)

namespace
{
// Milliseconds slept between two status polls, shared by every CInfoServer; atomic, so any thread
// may change it.
std::atomic<DWORD> g_statusWaitStep{1000};

BOOL IsLocalComputer(const CString& computer)
{
    return computer.IsEmpty() || computer.CompareNoCase(L"Local") == 0;
}

// Frees a status block from GetStatus: its vendor string first, then the block; a null block is
// allowed.
void FreeStatus(OPCSERVERSTATUS* status)
{
    if (status)
        CoTaskMemFree(status->szVendorInfo);
    CoTaskMemFree(status);
}
} // namespace

CInfoServer::CInfoServer() : CInfoServer(0, 0, 0) {}

CInfoServer::CInfoServer(int useDataCallback, int useAdviseSink, int useShutdownSink)
    : m_bUseDataCallback(useDataCallback != 0), m_bUseAdviseSink(useAdviseSink != 0),
      m_bUseShutdownSink(useShutdownSink != 0)
{
    // Init creates only the callback objects the three flags ask for.
    Init();
}

CInfoServer::~CInfoServer()
{
    // Term comes first, so the shutdown sink stops reporting to this object before the groups go.
    Term();
    // Owners disconnect first; client groups still left are deleted rather than lost.
    while (m_groups.GetSize() > 0)
        DeleteClientGroup(m_groups[0]);
    m_pServer.Release();
}

void CInfoServer::SetStatusWaitStep(DWORD milliseconds)
{
    g_statusWaitStep = milliseconds;
}

DWORD CInfoServer::GetStatusWaitStep()
{
    return g_statusWaitStep;
}

int CInfoServer::Init()
{
    m_fOPCVersion = 2.0f;
    m_dwDataChangeType = 1;
    // A callback object that already exists is kept, so calling Init again creates no second one.
    if (m_bUseAdviseSink && !m_pAdviseSink)
    {
        m_pAdviseSink = new CIAdviseSink;
        m_pAdviseSink->AddRef();
    }
    if (m_bUseDataCallback && !m_pDataCallback)
        m_pDataCallback = QyrNewObject<COPCConnectionPoint>();
    if (m_bUseShutdownSink && !m_pShutdown)
        m_pShutdown = QyrNewObject<COPCShutDownRequest>();
    // Defaults that Serialize overwrites when loading.
    m_dwReloadEnumNextElements = 1;
    m_dwReloadEnumMethod = 0;
    m_dwBrowserEnumNextElements = 100;
    m_dwReloadEnumAttributesNextElements = 1;
    m_bUseValidateItems = FALSE;
    m_hrLastError = S_OK;
    m_bConnected = FALSE;
    m_clsid = GUID_NULL;
    return TRUE;
}

void CInfoServer::Term()
{
    if (m_pAdviseSink)
    {
        m_pAdviseSink->Release();
        m_pAdviseSink = nullptr;
    }
    // Term nulls each callback object, so a later Init creates new ones.
    m_pDataCallback.Release();
    if (m_pShutdown)
    {
        m_pShutdown->Unadvise(this);
        m_pShutdown.Release();
    }
    m_hrLastError = S_OK;
    m_bConnected = FALSE;
    m_clsid = GUID_NULL;
}

void CInfoServer::ResetOPCServerCLSID()
{
    // Besides the class id, this drops the callback objects and clears the connected flag, because
    // Term does all of that.
    Term();
}

CString CInfoServer::GetOPCServerName() const
{
    return m_strComputer + L"\\" + m_strServer;
}

CComPtr<IUnknown> CInfoServer::GetInterface() const
{
    // The copy adds a reference, which the caller's CComPtr releases.
    return CComPtr<IUnknown>(static_cast<IUnknown*>(m_pServer.p));
}

unsigned CInfoServer::GetGroups(CGroupArray** out)
{
    // The array is the server's own, not a copy; out may be null when only the count is wanted.
    if (out)
        *out = &m_groups;
    return unsigned(m_groups.GetSize());
}

COPCConnectionPoint* CInfoServer::GetDataAccessConnectionPoint() const
{
    return m_pDataCallback.p;
}

HRESULT CInfoServer::SafeCoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                          void** out)
{
    // An MFC exception raised inside the creation becomes E_FAIL, and Delete frees it.
    try
    {
        return CoCreateInstance(clsid, outer, context, iid, out);
    }
    catch (CException* e)
    {
        e->Delete();
        return E_FAIL;
    }
}

HRESULT CInfoServer::SafeCoCreateInstanceEx(REFCLSID clsid, IUnknown* outer, DWORD context,
                                            COSERVERINFO* serverInfo, DWORD count, MULTI_QI* results)
{
    try
    {
        return CoCreateInstanceEx(clsid, outer, context, serverInfo, count, results);
    }
    catch (CException* e)
    {
        e->Delete();
        return E_FAIL;
    }
}

HRESULT CInfoServer::CreateServerList(LPCWSTR computer, IOPCServerList** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // A computer that is empty or named "Local" (in any case) is created in-process or locally,
    // any other through DCOM.
    CString computerName(computer);
    CComPtr<IOPCServerList> list;
    HRESULT hr;
    if (IsLocalComputer(computerName))
        hr = SafeCoCreateInstance(CLSID_OpcServerList, nullptr, OPC_CLSCTX_SERVER, IID_IOPCServerList,
                                  reinterpret_cast<void**>(&list));
    else
    {
        // COSERVERINFO takes a writable name, so the name is copied into a buffer that lives until
        // the call returns.
        std::wstring name = computerName.str();
        COSERVERINFO info = {0, name.data(), nullptr, 0};
        MULTI_QI qi = {&IID_IOPCServerList, nullptr, S_OK};
        hr = SafeCoCreateInstanceEx(CLSID_OpcServerList, nullptr, OPC_CLSCTX_SERVER, &info, 1, &qi);
        if (FAILED(hr))
            return hr;
        // The call can succeed while the single requested interface failed; qi.hr holds that
        // interface's own result.
        if (FAILED(qi.hr))
            return qi.hr;
        // Attach takes the reference the call returned, without adding another.
        list.Attach(static_cast<IOPCServerList*>(qi.pItf));
    }
    if (FAILED(hr))
        return hr;
    if (!list)
        return E_FAIL;
    *out = list.Detach();
    return S_OK;
}

HRESULT CInfoServer::FindOPCServerCLSID(LPCWSTR serverText, GUID* out, LPCWSTR computer, REFGUID category)
{
    CString text(serverText);
    // Quotes are trimmed and the text is cut at its first space, so 'Alpha.Srv.1 remote' is looked
    // up as Alpha.Srv.1; a space at position 0 does not cut.
    text.Trim(L'\'');
    if (text.IsEmpty())
        return E_FAIL;
    int space = text.Find(L' ');
    if (space > 0)
        text = text.Left(space);

    CComPtr<IOPCServerList> list;
    HRESULT hr = CreateServerList(computer, &list);
    if (FAILED(hr))
        return hr;

    CATID catid = category;
    CComPtr<IEnumGUID> classes;
    // The category is passed both as implemented and as required, so only classes that list it are
    // enumerated.
    hr = list->EnumClassesOfCategories(1, &catid, 1, &catid, &classes);
    if (FAILED(hr))
        return hr;
    if (!classes)
        return E_FAIL;

    const ULONG batch = 100;
    std::vector<GUID> ids(batch);
    BOOL found = FALSE;
    while (!found)
    {
        ULONG fetched = 0;
        // Class ids arrive in batches of up to 100; S_FALSE means fewer were left.
        hr = classes->Next(batch, ids.data(), &fetched);
        if (hr != S_OK && hr != S_FALSE)
            break;
        for (ULONG i = 0; i < fetched && i < batch && !found; ++i)
        {
            LPOLESTR progId = nullptr;
            LPOLESTR userType = nullptr;
            // The ProgID must equal the text exactly; CString comparison is case-sensitive. Both
            // strings are freed whether or not they matched.
            if (SUCCEEDED(list->GetClassDetails(ids[i], &progId, &userType)) && progId && text == progId)
            {
                *out = ids[i];
                found = TRUE;
            }
            CoTaskMemFree(progId);
            CoTaskMemFree(userType);
        }
        if (hr == S_FALSE || fetched == 0)
            break;
    }
    return found ? S_OK : E_FAIL;
}

int CInfoServer::SetServer(LPCWSTR computer, LPCWSTR server)
{
    CString newComputer(computer);
    CString newServer(server);
    // Same computer and server: nothing changes, and a live connection stays.
    if (newComputer == m_strComputer && newServer == m_strServer)
        return TRUE;
    // A connection kept under another name would serve the earlier server's tags as this one's.
    if (m_bConnected || m_pServer)
        Disconnect();
    m_strComputer = newComputer;
    m_strServer = newServer;
    // The own server's class id is set without asking the server list.
    if (IsOwnServerName(newServer))
    {
        m_clsid = CLSID_QuendrelOpcDaServer;
        return TRUE;
    }
    CLSID clsid = GUID_NULL;
    // The new names stay even when the lookup fails; only the class id is cleared.
    if (FAILED(FindOPCServerCLSID(newServer, &clsid, newComputer, CATID_OPCDAServer20)))
    {
        // Only the class id goes; the callback objects stay.
        m_clsid = GUID_NULL;
        return FALSE;
    }
    m_clsid = clsid;
    return TRUE;
}

int CInfoServer::ChooseServer()
{
    COPCConnectDlgData data;
    data.strServer = m_strServer;
    data.strComputer = m_strComputer;
    data.clsid = m_clsid;
    // Cancelling the dialog leaves names, class id and connection as they were.
    if (COPCDialogs::DoConnectDialog(data) != IDOK)
        return FALSE;
    // A live connection is closed before the names change, so it never stands under the new
    // server's name.
    if (m_bConnected)
        Disconnect();
    m_strServer = data.strServer;
    m_strComputer = data.strComputer;
    m_clsid = data.clsid;
    return TRUE;
}

int CInfoServer::Connect()
{
    CComPtr<IUnknown> created;
    HRESULT hr;
    if (IsLocalComputer(m_strComputer))
        hr = SafeCoCreateInstance(m_clsid, nullptr, OPC_CLSCTX_SERVER, IID_IOPCServer,
                                  reinterpret_cast<void**>(&created));
    else
    {
        std::wstring name = m_strComputer.str();
        COSERVERINFO info = {0, name.data(), nullptr, 0};
        MULTI_QI qi = {&IID_IOPCServer, nullptr, S_OK};
        hr = SafeCoCreateInstanceEx(m_clsid, nullptr, OPC_CLSCTX_SERVER, &info, 1, &qi);
        if (SUCCEEDED(hr))
        {
            // With the call succeeded, the result of the one requested interface decides.
            hr = qi.hr;
            created.Attach(qi.pItf);
        }
    }
    if (FAILED(hr) || !created)
        return FALSE;

    // CComPtr's address-of operator expects an empty pointer, so the old server is released before
    // the query fills it.
    m_pServer.Release();
    if (FAILED(created->QueryInterface(IID_IOPCServer, reinterpret_cast<void**>(&m_pServer))))
        return FALSE;
    created.Release();

    // Blocks until the server reports running or NOCONFIG, or the user stops waiting; the
    // connection is marked live whatever the wait returns.
    WaitUntilStatusChanged(OPC_STATUS_RUNNING, 5, TRUE);
    m_bConnected = TRUE;
    // The shutdown sink is advised only after m_pServer is set.
    if (m_pShutdown)
        m_pShutdown->Advise(this);
    return TRUE;
}

int CInfoServer::Disconnect()
{
    if (!m_pServer)
    {
        m_bConnected = FALSE;
        return TRUE;
    }
    INT_PTR count = m_groups.GetSize();
    // Each pass removes the group at index 0; the count taken at the start bounds the passes, so
    // the loop ends even when a removal leaves the group in the array.
    for (INT_PTR i = 0; i < count && m_groups.GetSize() > 0; ++i)
    {
        CGroup* group = m_groups[0];
        RemoveGroup(&group, FALSE);
    }
    if (m_pShutdown)
        m_pShutdown->Unadvise(this);
    // A server that goes on running with none of our groups left will not report a suspension:
    // waiting for one would only hold up the close.
    if (!IsRunningWithoutGroups())
        WaitUntilStatusChanged(OPC_STATUS_SUSPENDED, 3, FALSE);
    m_pServer.Release();
    m_bConnected = FALSE;
    return TRUE;
}

BOOL CInfoServer::IsRunningWithoutGroups()
{
    CIOPCServer server(m_pServer);
    OPCSERVERSTATUS* status = nullptr;
    const HRESULT hr = server.GetStatus(&status);
    // Idle means the status call worked, the server runs and it holds no groups; a failed call
    // counts as not idle.
    const BOOL idle =
        SUCCEEDED(hr) && status && status->dwServerState == OPC_STATUS_RUNNING && status->dwGroupCount == 0;
    FreeStatus(status);
    return idle;
}

int CInfoServer::WaitUntilStatusChanged(OPCSERVERSTATE state, int seconds, int askToWait)
{
    CIOPCServer server(m_pServer);
    int waited = 0;
    for (;;)
    {
        OPCSERVERSTATUS* status = nullptr;
        // A failed status call or a null block ends the wait at once with FALSE.
        HRESULT hr = server.GetStatus(&status);
        if (FAILED(hr) || !status)
        {
            FreeStatus(status);
            return FALSE;
        }
        OPCSERVERSTATE current = status->dwServerState;
        FreeStatus(status);
        // NOCONFIG also ends the wait with TRUE, whatever state was asked for.
        if (current == state || current == OPC_STATUS_NOCONFIG)
            return TRUE;
        Sleep(g_statusWaitStep);
        // waited counts polls, not seconds: with seconds 5 and a step of 1000 ms the sixth sleep
        // makes it 6 > 5, which is about 6 s.
        ++waited;
        if (waited > seconds)
        {
            if (!askToWait)
                return FALSE;
            CString text;
            text.Format(L"Server not responding within %d secs!\nWait more?", waited);
            if (AfxMessageBox(text, MB_YESNO) != IDYES)
                return FALSE;
            // After a Yes the count restarts, so the next question comes after as many polls
            // again.
            waited = 0;
        }
    }
}

int CInfoServer::GetStatus(int showDialog)
{
    if (!m_pServer)
        return FALSE;
    CIOPCServer server(m_pServer);
    OPCSERVERSTATUS* status = nullptr;
    HRESULT hr = server.GetStatus(&status);
    if (FAILED(hr) || !status)
    {
        FreeStatus(status);
        return FALSE;
    }
    if (showDialog)
        COPCDialogs::DoStatusDialog(*status);
    FreeStatus(status);
    return TRUE;
}

int CInfoServer::GetErrorString(HRESULT code, CString& text)
{
    if (m_pServer && m_bConnected)
    {
        CIOPCServer server(m_pServer);
        LPWSTR message = nullptr;
        // The server's text (locale 0) is used when the server is connected and gives one;
        // otherwise the system text is looked up.
        if (SUCCEEDED(server.GetErrorString(code, 0, &message)) && message)
        {
            text = message;
            CoTaskMemFree(message);
            return TRUE;
        }
        // Freed even when the call failed, in case it still returned a string.
        CoTaskMemFree(message);
    }
    return GetSystemErrorString(code, text);
}

int CInfoServer::GetSystemErrorString(HRESULT code, CString& text)
{
    try
    {
        DWORD used = DWORD(code);
        // When the facility field (bits 16 to 28) is 8, only the low 16 bits are looked up:
        // 0x80080005 gives facility 8 and is looked up as 0x5.
        if (((used >> 16) & 0x1FFF) == 8)
            used &= 0xFFFF;
        LPWSTR buffer = nullptr;
        DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, used, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
        if (length == 0 || !buffer)
        {
            if (buffer)
                LocalFree(buffer);
            return FALSE;
        }
        CString message(buffer);
        LocalFree(buffer);
        message.TrimRight();
        // The code shown is the one looked up, for example "Access is denied. (0x5)."
        text.Format(L"%s (%#x).", message.GetString(), unsigned(used));
        return TRUE;
    }
    catch (...)
    {
        text = L"Exception in CInfoServer::GetSystemErrorString()";
        XVKLOG_ERROR(L"%s", text.GetString());
        return FALSE;
    }
}

int CInfoServer::DisplayError(HRESULT code)
{
    CString text;
    // A code with no text, or with empty text, is logged as unknown with its number.
    if (!GetErrorString(code, text) || text.IsEmpty())
        text.Format(L"Unknown error %#x.", unsigned(code));
    XVKLOG_ERROR(L"%s", text.GetString());
    // Records the code as the server's last error; the result is always TRUE.
    m_hrLastError = code;
    return TRUE;
}

int CInfoServer::ReloadServer()
{
    CIPersistFile file(m_pServer);
    // TRUE only when IPersistFile::Load on the server succeeds.
    return SUCCEEDED(file.Load(L"dummy", 0));
}

int CInfoServer::PrintStatistic()
{
    CIPersistFile file(m_pServer);
    return SUCCEEDED(file.Save(L"dummy", FALSE));
}

void CInfoServer::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strServer << m_strComputer;
        // The class id is written field by field: 4, 2, 2 and 8 bytes, which loading reads back in
        // the same order.
        ar << DWORD(m_clsid.Data1) << WORD(m_clsid.Data2) << WORD(m_clsid.Data3);
        for (BYTE b : m_clsid.Data4)
            ar << b;
        ar << DWORD(m_dwReloadEnumMethod) << DWORD(m_dwReloadEnumNextElements)
           << DWORD(m_dwBrowserEnumNextElements) << DWORD(m_dwReloadEnumAttributesNextElements)
           << m_fOPCVersion << DWORD(m_dwDataChangeType) << DWORD(m_bUseValidateItems);
        // The count, then one 4-byte client handle per group, then each group's own data; loading
        // expects exactly this order.
        ar.WriteCount(DWORD_PTR(m_groups.GetSize()));
        // The placeholders stay 4 bytes: the groups' client handles.
        for (INT_PTR i = 0; i < m_groups.GetSize(); ++i)
            ar << DWORD(m_groups[i]->GetClientHandle());
        for (INT_PTR i = 0; i < m_groups.GetSize(); ++i)
            m_groups[i]->Serialize(ar);
        return;
    }

    // Loading replaces every group held, so existing groups and their items are deleted first.
    while (m_groups.GetSize() > 0)
        DeleteClientGroup(m_groups[0]);
    try
    {
        ar >> m_strServer >> m_strComputer;
        DWORD data1 = 0;
        WORD data2 = 0, data3 = 0;
        ar >> data1 >> data2 >> data3;
        m_clsid.Data1 = data1;
        m_clsid.Data2 = data2;
        m_clsid.Data3 = data3;
        for (BYTE& b : m_clsid.Data4)
            ar >> b;
        DWORD method = 0, reloadBatch = 0, browserBatch = 0, attributesBatch = 0, changeType = 0,
              validate = 0;
        ar >> method >> reloadBatch >> browserBatch >> attributesBatch >> m_fOPCVersion >> changeType >>
            validate;
        m_dwReloadEnumMethod = method;
        m_dwReloadEnumNextElements = reloadBatch;
        m_dwBrowserEnumNextElements = browserBatch;
        m_dwReloadEnumAttributesNextElements = attributesBatch;
        m_dwDataChangeType = changeType;
        m_bUseValidateItems = BOOL(validate);
        // The stored handles are read and discarded; only the count is used.
        DWORD_PTR count = ar.ReadCount(sizeof(DWORD));
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            DWORD placeholder = 0;
            ar >> placeholder;
        }
        for (DWORD_PTR i = 0; i < count; ++i)
        {
            XVKLOG_ERROR(L"we should use ptr array instead!");
            auto group = std::make_unique<CGroup>();
            // The group is in the array before its data is read, so a failing read leaves it for
            // the catch block to delete; until then the unique_ptr owns it.
            m_groups.Add(group.get());
            group.release()->Serialize(ar);
        }
    }
    catch (...)
    {
        // On a failed load no half-read group is kept; the exception goes on to the caller.
        while (m_groups.GetSize() > 0)
            DeleteClientGroup(m_groups[0]);
        throw;
    }
}

void CInfoServer::DeleteClientGroup(CGroup* group)
{
    INT_PTR slot = -1;
    // A group not in the array is ignored, so deleting a group twice does nothing.
    for (INT_PTR i = 0; i < m_groups.GetSize(); ++i)
    {
        if (m_groups[i] == group)
        {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        return;
    CItemArray* items = nullptr;
    group->GetItems(&items);
    // The items go before the group, since the group's destructor frees only the array, not the
    // items.
    while (items->GetSize() > 0)
    {
        CItem* item = items->GetAt(0);
        items->RemoveAt(0);
        delete item;
    }
    m_groups.RemoveAt(slot);
    delete group;
}
