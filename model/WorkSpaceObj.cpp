/*
 * Holds an open project's settings, its variables and its script files, and reads and writes them
 * as one archive record. The variables live in an owning list in the order they were added. Three
 * per-kind maps, keyed by the lower-cased name, speed up lookups and are rebuilt on demand once
 * any list change clears m_bIndexValid. LoadDocument empties the workspace, then Serialize checks
 * the version, reads the settings and variables, refuses data that cannot be a project, and
 * appends the system variables. Saving writes everything except variables whose names start with
 * '$'.
 */
#include "model/WorkSpaceObj.h"

#include "foundation/ROzazeRir.h"
#include "mfc/Archive.h"
#include "mfc/DocFile.h"
#include "mfc/Document.h"
#include "mfc/OpenedFile.h"

#include <memory>

IMPLEMENT_SERIAL(CWorkSpaceObj, CObject, 0)

CWorkSpacePtr CWorkSpaceObj::Make()
{
    // The pointer is given a deleter that deletes the object as a CWorkSpaceObj, so this class's
    // destructor frees the owned lists.
    return CWorkSpacePtr(new CWorkSpaceObj, [](CWorkSpaceObj* ws) { delete ws; });
}

namespace
{
// Every program's start-up makes its workspace through the model, which the base below cannot name.
[[maybe_unused]] const bool g_workSpaceFactorySet =
    (ROzazeRir::SetWorkSpaceFactory(&CWorkSpaceObj::Make), true);
} // namespace

namespace
{
// These are the system variables CreateParamSTags adds after each load. Each starts with '$',
// which is also what keeps Serialize from storing them.
const wchar_t* const kSystemTags[] = {L"$Year", L"$Month", L"$Day", L"$Hour", L"$Minute", L"$Second"};

// Produces the key form the per-kind maps use; for example, "Speed" becomes "speed".
std::wstring LowerKey(const CString& name)
{
    CString key(name);
    key.MakeLower();
    return key.str();
}
} // namespace

CWorkSpaceObj::CWorkSpaceObj()
{
    ResetSettings();
}

void CWorkSpaceObj::ResetSettings()
{
    m_strS0.Empty();
    m_listFiles.RemoveAll();
    m_bModified = FALSE;
    m_strProjectName = L"New Project";
    m_strMainScreen = L"Main.xdg";
    m_strS3.Empty();
    m_strS4.Empty();
    m_strS5.Empty();
    m_strS6 = L"none";
    m_strS7 = L"none";
    m_crBack = 0xFFFFFF;
    m_strAuthor = L"Your Name";
    m_strDepartment.Empty();
    m_strEMail.Empty();
    m_strURL.Empty();
    m_strCompany = L"You Company";
    m_strNotice = L"Copyright (C) 2010 Quendrel Solutions. All rights reserved.";
    m_nCanvasWidth = 1000;
    m_nCanvasHeight = 1000;
    m_bShowRuler = 1;
    m_bShowPageShadow = 0;
    m_crPageBack = 0xFFFFFF;
    // The window settings have their own reset because Serialize calls it alone before reading a
    // file that may not hold them.
    ResetWindowSettings();
}

void CWorkSpaceObj::ResetWindowSettings()
{
    m_bShowCloseBox = 1;
    m_bShowMinBox = 1;
    m_bShowMaxBox = 1;
    m_bShowHelpBox = 0;
    m_bWindowFlag = 1;
    m_bShowTitleBar = 1;
    m_bShow3DBorder = 1;
    m_nWindowWidth = 800;
    m_nWindowHeight = 600;
    m_bFullScreen = 0;
    m_bAlwaysOnTop = 1;
}

void CWorkSpaceObj::ResetContents()
{
    // Lists first, then settings; the result has no system variables until CreateParamSTags runs.
    DeleteContents();
    ResetSettings();
}

CWorkSpaceObj::~CWorkSpaceObj()
{
    // The lists hold raw pointers, so each variable and script file is deleted here.
    ClearAllParam();
    ClearAllDbp();
}

void CWorkSpaceObj::AddParam(CParamObj* param)
{
    // A null pointer is ignored and does not mark the workspace modified.
    if (!param)
        return;
    m_listParam.AddTail(param);
    // Clearing the flag makes the next GetParamObj rebuild the maps before it looks anything up.
    m_bIndexValid = FALSE;
    m_bModified = TRUE;
}

void CWorkSpaceObj::RemoveParam(CParamObj* param)
{
    // Only a pointer found in the list is removed and deleted; any other pointer is left
    // untouched.
    POSITION pos = m_listParam.Find(param);
    if (!pos)
        return;
    m_listParam.RemoveAt(pos);
    m_bIndexValid = FALSE;
    delete param;
}

void CWorkSpaceObj::ClearAllParam()
{
    POSITION pos = m_listParam.GetHeadPosition();
    while (pos)
        delete m_listParam.GetNext(pos);
    m_listParam.RemoveAll();
    m_bIndexValid = FALSE;
}

void CWorkSpaceObj::AddDbp(CScriptFileObj* dbp)
{
    if (!dbp)
        return;
    m_listDbp.AddTail(dbp);
    m_bModified = TRUE;
}

void CWorkSpaceObj::RemoveDbp(CScriptFileObj* dbp)
{
    POSITION pos = m_listDbp.Find(dbp);
    if (!pos)
        return;
    m_listDbp.RemoveAt(pos);
    delete dbp;
}

void CWorkSpaceObj::ClearAllDbp()
{
    POSITION pos = m_listDbp.GetHeadPosition();
    while (pos)
        delete m_listDbp.GetNext(pos);
    m_listDbp.RemoveAll();
}

void CWorkSpaceObj::DeleteContents()
{
    ClearAllParam();
    ClearAllDbp();
}

CWorkSpaceObj::ParamIndex* CWorkSpaceObj::IndexOf(int kind)
{
    // Any kind other than these three gives null. Variables of such a kind still enter m_indexed,
    // but no name lookup finds them.
    switch (kind)
    {
    case PARAM_KIND_RUNTIME:
        return &m_indexRuntime;
    case PARAM_KIND_GLOBAL:
        return &m_indexGlobal;
    case PARAM_KIND_SYSTEM:
        return &m_indexSystem;
    default:
        return nullptr;
    }
}

void CWorkSpaceObj::RebuildIndex()
{
    // Every map and the snapshot are emptied first, so entries for removed or renamed variables do
    // not linger.
    m_indexRuntime.clear();
    m_indexGlobal.clear();
    m_indexSystem.clear();
    m_indexed.clear();
    POSITION pos = m_listParam.GetHeadPosition();
    while (pos)
    {
        CParamObj* param = m_listParam.GetNext(pos);
        // Records pointer, kind and name as they stand now, so IsIndexCurrent can notice in-place
        // edits later.
        m_indexed.push_back({param, param->m_nKind, param->m_strName});
        if (ParamIndex* index = IndexOf(param->m_nKind))
            (*index)[LowerKey(param->m_strName)] = param; // a later one replaces an earlier one
    }
    m_bIndexValid = TRUE;
}

BOOL CWorkSpaceObj::IsIndexCurrent() const
{
    // The size check comes first so that m_indexed[i++] below stays in range. After that, each
    // entry must match the list in order.
    if (!m_bIndexValid || size_t(m_listParam.GetCount()) != m_indexed.size())
        return FALSE;
    size_t i = 0;
    POSITION pos = m_listParam.GetHeadPosition();
    while (pos)
    {
        const CParamObj* param = m_listParam.GetNext(pos);
        const IndexedParam& seen = m_indexed[i++];
        if (seen.param != param || seen.kind != param->m_nKind || seen.name != param->m_strName)
            return FALSE;
    }
    return TRUE;
}

CParamObj* CWorkSpaceObj::GetParamObj(int kind, LPCWSTR name)
{
    // A null name, or a kind other than the three, finds nothing.
    ParamIndex* index = IndexOf(kind);
    if (!index || !name)
        return nullptr;
    if (!m_bIndexValid)
        RebuildIndex();
    // The key is the name exactly as passed, so callers must lower-case it; for example, "Speed"
    // misses an entry keyed "speed".
    auto it = index->find(name);
    if (it != index->end())
    {
        CParamObj* param = it->second;
        // A variable renamed or re-kinded in place still sits under its old key, so a hit is
        // checked against the variable's present kind and name.
        if (param->m_nKind == kind && LowerKey(param->m_strName) == it->first)
            return param;
    }
    // A miss or a stale hit: variables may have been renamed or re-kinded in place since the
    // index was built. Look again only when the list really changed.
    if (IsIndexCurrent())
        return nullptr;
    // After this rebuild the maps match the list, so the second hit needs no recheck.
    RebuildIndex();
    it = index->find(name);
    return it == index->end() ? nullptr : it->second;
}

CParamObj* CWorkSpaceObj::FindParamByName(const CString& name)
{
    CString key(name);
    key.MakeLower();
    // The same lower-cased key feeds both the kind and the lookup, so "$YEAR" and "$Year" find one
    // variable.
    return GetParamObj(CParamObj::KindFromName(key), key);
}

CScriptFileObj* CWorkSpaceObj::FindDbObjByName(const CString& name)
{
    // This is a linear search; when names repeat, the earliest entry wins.
    POSITION pos = m_listDbp.GetHeadPosition();
    while (pos)
    {
        CScriptFileObj* dbp = m_listDbp.GetNext(pos);
        if (dbp->m_strName.CompareNoCase(name) == 0)
            return dbp;
    }
    return nullptr;
}

void CWorkSpaceObj::CreateParamSTags()
{
    for (const wchar_t* tag : kSystemTags)
    {
        // Tags already present in any case are kept, so repeated loads add no duplicates.
        if (FindParamByName(tag))
            continue;
        auto param = std::make_unique<CParamObj>(tag, FO_VALUE::MakeInt(0), PARAM_KIND_SYSTEM);
        // Adding one skips the '$', so "$Year" gets the description "Year".
        param->m_strDescription = tag + 1;
        // This bypasses AddParam, so adding system variables leaves m_bModified unchanged.
        m_listParam.AddTail(param.release());
        m_bIndexValid = FALSE;
    }
}

void CWorkSpaceObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The version comes first so the reader knows which later fields follow.
        ar << int(PROJECT_FILE_VERSION);
        // The archive carries no field names, so this order must match the load branch field for
        // field.
        ar << m_strS6 << m_strProjectName << m_strMainScreen;
        ar << m_bShowPageShadow;
        ar << m_strS3 << m_strS4 << m_strS5;
        ar << m_crBack << m_crPageBack;
        ar << m_strAuthor << m_strDepartment << m_strEMail << m_strURL << m_strCompany << m_strNotice;
        m_listFiles.Serialize(ar);
        ar << m_nCanvasWidth << m_nCanvasHeight << m_bShowRuler;
        ar << m_bShowCloseBox << m_bShowMinBox << m_bShowMaxBox << m_bShowHelpBox << m_bWindowFlag
           << m_bShowTitleBar << m_bShow3DBorder << m_nWindowWidth << m_nWindowHeight;
        ar << m_bFullScreen << m_bAlwaysOnTop;

        // System variables are made afresh by every load, never stored.
        std::vector<CParamObj*> stored;
        POSITION pos = m_listParam.GetHeadPosition();
        while (pos)
        {
            CParamObj* param = m_listParam.GetNext(pos);
            // Names that are empty or lack a leading '$' are stored; '$' names are skipped because
            // every load recreates them.
            if (param->m_strName.IsEmpty() || param->m_strName[0] != L'$')
                stored.push_back(param);
        }
        // The count is of the stored variables rather than the whole list, so the reader's loop
        // matches the objects written.
        ar.WriteCount(stored.size());
        for (CParamObj* param : stored)
            ar << param;
        return;
    }

    int version = 0;
    ar >> version;
    // Version 0 was never written: four zero bytes are what a power cut leaves, not a project.
    if (version < 1 || version > PROJECT_FILE_VERSION)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    // What older versions do not store takes the values of a new workspace, whatever this one held.
    ResetWindowSettings();
    ar >> m_strS6 >> m_strProjectName >> m_strMainScreen;
    ar >> m_bShowPageShadow;
    ar >> m_strS3 >> m_strS4 >> m_strS5;
    ar >> m_crBack >> m_crPageBack;
    ar >> m_strAuthor >> m_strDepartment >> m_strEMail >> m_strURL >> m_strCompany >> m_strNotice;
    m_listFiles.Serialize(ar);
    ar >> m_nCanvasWidth >> m_nCanvasHeight >> m_bShowRuler;
    // Each later version appends fields: 2 adds the window flags and size, 3 adds full-screen, and
    // 4 adds always-on-top. For example, a version 3 file leaves m_bAlwaysOnTop at 1.
    if (version > 1)
    {
        ar >> m_bShowCloseBox >> m_bShowMinBox >> m_bShowMaxBox >> m_bShowHelpBox >> m_bWindowFlag >>
            m_bShowTitleBar >> m_bShow3DBorder >> m_nWindowWidth >> m_nWindowHeight;
    }
    if (version >= 3)
        ar >> m_bFullScreen;
    if (version >= 4)
        ar >> m_bAlwaysOnTop;

    // Each entry takes at least its two-byte tag.
    DWORD_PTR count = ar.ReadCount(2);
    while (count--)
    {
        CObject* ob = ar.ReadObject(RUNTIME_CLASS(CParamObj));
        // A null entry adds nothing to the list.
        if (!ob)
            continue;
        // The same object twice in a hostile file must not be owned twice.
        CParamObj* param = static_cast<CParamObj*>(ob);
        if (m_listParam.Find(param))
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        m_listParam.AddTail(param);
    }
    // The lookup maps must be rebuilt from the newly loaded list.
    m_bIndexValid = FALSE;
    // This check runs after all reading so that it sees the remaining length and every text. If it
    // throws, the variables already read stay in the list until LoadDocument clears them.
    RefuseWhatIsNoProject(ar, version);
    // The system variables are added only after the check passes.
    CreateParamSTags();
}

void CWorkSpaceObj::RefuseWhatIsNoProject(CArchive& ar, int version) const
{
    // A file that parses may still be zeros or a project with its tail overwritten: the records
    // end where the file ends, texts typed by a person hold no NUL, and the sizes were given.
    BOOL bad = ar.GetRemainingLength() != 0;
    for (const CString* text :
         {&m_strS6, &m_strProjectName, &m_strMainScreen, &m_strS3, &m_strS4, &m_strS5, &m_strAuthor,
          &m_strDepartment, &m_strEMail, &m_strURL, &m_strCompany, &m_strNotice})
        bad |= text->Find(L'\0') >= 0;
    for (POSITION pos = m_listFiles.GetHeadPosition(); pos;)
        bad |= m_listFiles.GetNext(pos).Find(L'\0') >= 0;
    // Canvas sizes must be at least 1. Window sizes are checked only from version 2 on, because
    // older files keep the defaults.
    bad |= m_nCanvasWidth < 1 || m_nCanvasHeight < 1;
    if (version > 1)
        bad |= m_nWindowWidth < 1 || m_nWindowHeight < 1;
    if (bad)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
}

CFile* CWorkSpaceObj::GetFile(LPCWSTR path, UINT flags, CFileException* error)
{
    // Each file hook forwards to the framework call with the same role; a derived workspace may
    // override it.
    return AfxOpenFile(path, flags, error);
}

void CWorkSpaceObj::ReleaseFile(CFile* file, BOOL abort)
{
    AfxReleaseFile(file, abort);
}

void CWorkSpaceObj::ReportSaveLoadException(LPCWSTR path, CException* e, BOOL saving, UINT defaultPrompt)
{
    AfxReportSaveLoadException(path, e, saving, defaultPrompt);
}

BOOL CWorkSpaceObj::OpenDocument(LPCWSTR path)
{
    return LoadDocument(path, nullptr);
}

BOOL CWorkSpaceObj::LoadDocument(LPCWSTR path, CString* pReason)
{
    // Loading replaces what the workspace holds.
    ResetContents();
    CException* error = nullptr;
    // On failure, error holds the exception, which this method reports and then deletes.
    if (!AfxLoadArchiveFile(
            path, [this](CArchive& ar) { Serialize(ar); }, 0, &error))
    {
        // Whatever was read before the fault goes; the workspace stays usable.
        ResetContents();
        CreateParamSTags();
        // With a reason pointer, the text is handed to the caller and nothing is shown.
        if (pReason)
            *pReason = AfxSaveLoadExceptionText(path, error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        else
            ReportSaveLoadException(path, error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        error->Delete();
        return FALSE;
    }
    // A loaded project counts as unmodified even though system variables may have been appended.
    m_bModified = FALSE;
    return TRUE;
}

BOOL CWorkSpaceObj::SaveDocument(LPCWSTR path)
{
    CException* error = nullptr;
    // Saving never resets contents, so a failed save leaves the workspace and its modified flag as
    // they were.
    if (!AfxSaveArchiveFile(
            path, [this](CArchive& ar) { Serialize(ar); }, &error))
    {
        ReportSaveLoadException(path, error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        error->Delete();
        return FALSE;
    }
    m_bModified = FALSE;
    return TRUE;
}
