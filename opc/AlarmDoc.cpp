/*
 * Implements the alarm document and the process-wide pointer to the current one, which the
 * constructor sets and the destructor clears under m_mutexDoc so the event sink can read it safely
 * from another thread. The document's state lives in its title: one title marks a failed or lost
 * server, the other a live connection. OnNewDocument makes the first connection attempt, and
 * CheckEventServer, called on a timer, drops dead servers and retries missing ones.
 */
#include "opc/AlarmDoc.h"

#include "opc/EventData.h"
#include "opc/EventServer.h"

#include "logvane/Logvane.h"
#include "mfc/Wnd.h"

namespace
{
// The current alarm document; written on the UI thread, read by the sink under m_mutexDoc.
CAlarmDoc* g_pCurrentDoc = nullptr;

const wchar_t* const kFailedTitle = L"ZuDizoz-Failed";
const wchar_t* const kUnconnectedTitle = L"ZuDizoz-Unconnected";

// Registered for WM_ALARM_EVENT so a posted event that no window receives still has its CEventData
// deleted.
void FreeUnreceivedEvent(WPARAM wParam, LPARAM)
{
    delete reinterpret_cast<CEventData*>(wParam);
}
} // namespace

CMutex CAlarmDoc::m_mutexDoc(FALSE, nullptr);

CLockEventDocument::CLockEventDocument(CSyncObject* pObject, BOOL bInitialLock)
    : CSingleLock(pObject, bInitialLock)
{
}

CLockEventDocument::~CLockEventDocument()
{
    if (IsLocked())
        Unlock();
}

IMPLEMENT_DYNCREATE(CAlarmDoc, CDocument)

CAlarmDoc::CAlarmDoc()
{
    // The owner closes and deletes the document itself, so closing must not delete it.
    m_bAutoDelete = FALSE;
    AfxSetPostedMessageFree(WM_ALARM_EVENT, &FreeUnreceivedEvent);
    // A sink of an older document may be reading the pointer right now.
    CLockEventDocument lock(&m_mutexDoc);
    lock.Lock(INFINITE);
    g_pCurrentDoc = this;
    lock.Unlock();
}

CAlarmDoc::~CAlarmDoc()
{
    DestroyEventServer();
    CLockEventDocument lock(&m_mutexDoc);
    lock.Lock(INFINITE);
    if (g_pCurrentDoc == this)
        g_pCurrentDoc = nullptr;
    lock.Unlock();
}

CAlarmDoc* CAlarmDoc::GetCurrentLocked()
{
    // Reads the shared pointer without locking; callers must hold m_mutexDoc.
    return g_pCurrentDoc;
}

BOOL CAlarmDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // A failed connection still yields a usable document: the failed title records it and the
    // timer retries later.
    if (!CreateEventServer())
    {
        SetTitle(kFailedTitle);
        return TRUE;
    }
    SetTitle(kUnconnectedTitle);
    return TRUE;
}

void CAlarmDoc::OnCloseDocument()
{
    DestroyEventServer();
    CDocument::OnCloseDocument();
}

void CAlarmDoc::DeleteContents()
{
    DestroyEventServer();
    CDocument::DeleteContents();
}

BOOL CAlarmDoc::CanCloseFrame(CFrameWnd* pFrame)
{
    return CDocument::CanCloseFrame(pFrame);
}

BOOL CAlarmDoc::SaveModified()
{
    return CDocument::SaveModified();
}

void CAlarmDoc::Serialize(CArchive&) {}

void CAlarmDoc::SetView(CView* pView)
{
    CLockEventDocument lock(&m_mutexDoc);
    lock.Lock(INFINITE);
    // The view is stored only while some document is current, checked under the same lock the sink
    // uses.
    if (g_pCurrentDoc)
        m_pView = pView;
    lock.Unlock();
}

void CAlarmDoc::SetViewHwnd(HWND hWnd)
{
    CLockEventDocument lock(&m_mutexDoc);
    lock.Lock(INFINITE);
    if (g_pCurrentDoc)
        m_hViewWnd = hWnd;
    lock.Unlock();
}

BOOL CAlarmDoc::CreateEventServer()
{
    // An existing server object is reused; a failed connect deletes it so m_pEventServer is null
    // on FALSE.
    if (!m_pEventServer)
        m_pEventServer = new CEventServer;
    if (m_pEventServer->IsConnected())
        return TRUE;
    if (m_pEventServer->SetDefaultServer() && m_pEventServer->Connect())
        return TRUE;
    delete m_pEventServer;
    m_pEventServer = nullptr;
    return FALSE;
}

void CAlarmDoc::DestroyEventServer()
{
    if (!m_pEventServer)
        return;
    if (m_pEventServer->IsConnected())
        m_pEventServer->Disconnect();
    delete m_pEventServer;
    m_pEventServer = nullptr;
}

BOOL CAlarmDoc::IsFailed() const
{
    // The failed state is read back from the title set by OnNewDocument and CheckEventServer.
    return GetTitle() == kFailedTitle;
}

void CAlarmDoc::CheckEventServer()
{
    if (m_pEventServer && m_pEventServer->IsConnected())
    {
        // A connected, answering server needs nothing; one that stopped answering is dropped and
        // the failed title set.
        if (m_pEventServer->IsServerAlive())
            return;
        XVKLOG_ERROR(L"Alarm server %s lost: disconnected.", m_pEventServer->GetProgID().GetString());
        DestroyEventServer();
        SetTitle(kFailedTitle);
        return;
    }
    if (!m_pEventServer)
        m_pEventServer = new CEventServer;
    // A retry with Connect(FALSE) whose failure deletes the object and leaves the title unchanged,
    // so the next tick tries again.
    if (m_pEventServer->SetDefaultServer() && m_pEventServer->Connect(FALSE))
    {
        XVKLOG_INFO(L"Alarm server %s reconnected: subscribed again, Refresh asked.",
                    m_pEventServer->GetProgID().GetString());
        SetTitle(kUnconnectedTitle);
        return;
    }
    delete m_pEventServer;
    m_pEventServer = nullptr;
}
