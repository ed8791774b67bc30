/*
 * Keeps a registry of runtime class records, so that a class can be found by name, built by its
 * factory and named in an archive. Each AFX_CLASSINIT static adds its class when constructed and
 * removes it when destroyed, under the registry's mutex. FromName searches newest first. Store
 * writes a class's schema, name length and name bytes, and Load reads them back and resolves the
 * name through the registry. CObject's own record carries schema 0xFFFF, which IsSerializable
 * reads as not serialisable.
 */
#include "mfc/Object.h"

#include "mfc/Archive.h"
#include "mfc/CString.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// Built on first use, so classes of any module may register during static initialisation.
struct ClassRegistry
{
    std::mutex lock;
    std::vector<CRuntimeClass*> classes;
};

ClassRegistry& ClassTable()
{
    static ClassRegistry registry;
    return registry;
}

// The longest class name an archive may name; longer names are refused unread.
constexpr WORD kMaxClassNameLength = 64;
} // namespace

// constinit makes this record ready before any dynamic initialiser runs, so other classes'
// registrations may already point to it as their base.
constinit CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), 0xFFFFu, nullptr, nullptr};
static const AFX_CLASSINIT AfxClassInit_CObject(&CObject::classCObject);

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass)
{
    ClassRegistry& r = ClassTable();
    std::lock_guard<std::mutex> guard(r.lock);
    r.classes.push_back(pNewClass);
}

AFX_CLASSINIT::~AFX_CLASSINIT()
{
    ClassRegistry& r = ClassTable();
    std::lock_guard<std::mutex> guard(r.lock);
    // Only the first matching entry is removed, so a class registered twice stays listed once.
    auto it = std::find(r.classes.begin(), r.classes.end(), m_pClass);
    if (it != r.classes.end())
        r.classes.erase(it);
}

CObject* CRuntimeClass::CreateObject() const
{
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // Walks this class and then its bases along m_pBaseClass; a class counts as derived from
    // itself, and a null pBaseClass never matches.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    ClassRegistry& r = ClassTable();
    std::lock_guard<std::mutex> guard(r.lock);
    // The most recently loaded module wins, as a later module may stand in for an earlier one.
    for (auto it = r.classes.rbegin(); it != r.classes.rend(); ++it)
        if (std::strcmp((*it)->m_lpszClassName, lpszClassName) == 0)
            return *it;
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR lpszClassName)
{
    if (!lpszClassName)
        return nullptr;
    // Converted to UTF-8 so it compares byte for byte with the registered names.
    return FromName(CString(lpszClassName).ToUtf8().c_str());
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName)
{
    const CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR lpszClassName)
{
    const CRuntimeClass* c = FromName(lpszClassName);
    return c ? c->CreateObject() : nullptr;
}

void CRuntimeClass::Store(CArchive& ar) const
{
    const size_t len = std::strlen(m_lpszClassName);
    // Two WORDs, schema then length, come ahead of the name bytes, with no terminator written;
    // Load reads the same layout.
    ar << WORD(m_wSchema & 0xFFFFu) << WORD(len);
    ar.Write(m_lpszClassName, UINT(len));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD schema = 0;
    WORD len = 0;
    ar >> schema >> len;
    if (pwSchemaNum)
        *pwSchemaNum = schema;
    // Only names of 0 to 63 bytes are read, which fits them and their terminator in name.
    if (len >= kMaxClassNameLength)
        return nullptr;
    char name[kMaxClassNameLength + 1] = {};
    // A short read means the archive ended inside the name, and it throws endOfFile.
    if (ar.Read(name, len) != len)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    name[len] = '\0';
    return FromName(name);
}

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CObject::IsSerializable() const
{
    // True for any class whose record carries a schema other than 0xFFFF.
    return GetRuntimeClass()->m_wSchema != 0xFFFFu;
}

void CObject::Serialize(CArchive&) {}

CObject* AfxDynamicDownCast(const CRuntimeClass* pClass, CObject* pObject)
{
    return pObject && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
