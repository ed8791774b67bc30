/*
 * Keeps one process-wide record of what the editor's stop still has to save, guarded by a mutex.
 * EditorStopSavesBegin stores the document list and the project. EditorStopSaveOver strikes
 * documents off one at a time, and EditorStopProjectSaid clears the project.
 * EditorSayUnsavedAtStop copies the record under the lock and logs what is left. If Begin never
 * ran, the report logs one general line instead of names.
 */
#include "editor/StopSaves.h"

#include "logvane/Logvane.h"

#include <algorithm>
#include <mutex>

namespace
{
struct CStopSaves
{
    std::mutex lock;
    bool begun = false;
    std::vector<CString> documents;
    CString project;
};

// A function-local static, so it is built on first use by any of the four functions and its
// initialisation is thread-safe.
CStopSaves& Saves()
{
    static CStopSaves saves;
    return saves;
}
} // namespace

void EditorStopSavesBegin(const std::vector<CString>& documents, const CString& strProject)
{
    CStopSaves& s = Saves();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.begun = true;
    // Replaces the list wholesale, so a second Begin brings back documents an earlier
    // EditorStopSaveOver had struck off.
    s.documents = documents;
    s.project = strProject;
}

void EditorStopSaveOver(const CString& strDocument)
{
    CStopSaves& s = Saves();
    const std::lock_guard<std::mutex> guard(s.lock);
    // Only the first equal entry is removed, so a duplicated document needs one call per copy. A
    // document not in the list is ignored.
    const auto at = std::find(s.documents.begin(), s.documents.end(), strDocument);
    if (at != s.documents.end())
        s.documents.erase(at);
}

void EditorStopProjectSaid()
{
    CStopSaves& s = Saves();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.project.Empty();
}

void EditorSayUnsavedAtStop()
{
    // Copies are taken under the lock and the logging below runs after it is released, so the log
    // calls never hold the mutex.
    bool begun = false;
    std::vector<CString> documents;
    CString project;
    {
        CStopSaves& s = Saves();
        const std::lock_guard<std::mutex> guard(s.lock);
        begun = s.begun;
        documents = s.documents;
        project = s.project;
    }
    // With no Begin, documents and project are still at their defaults, so only this general line
    // is logged.
    if (!begun)
        XVKLOG_ERROR(L"QYRDraw stopped before it could save: the changes to any modified screen or "
                     L"script were not saved.");
    // The first was being saved when the time ran out: its file is as it was before.
    for (const CString& document : documents)
        XVKLOG_ERROR(L"QYRDraw stopped: the changes to %s were not saved.", document.GetString());
    // Empty once EditorStopProjectSaid has run, or when Begin was given no project.
    if (!project.IsEmpty())
        XVKLOG_ERROR(L"QYRDraw stopped: the changes to the project %s were not saved.", project.GetString());
}
