/*
 * Reads, tests and rewrites key 2 of a shape, the text that names an OPC server. ReadServerKey
 * parses typed text into a ProgID and a ServerKeyForm. SavedServerKey runs it and rewrites a
 * bindable key through ServerKeyFor; any other key is kept, trimmed.
 */
#include "model/ServerKey.h"

#include "model/OwnServer.h"

namespace
{
const wchar_t kBlanks[] = L" \t";
const wchar_t kOwnProgID[] = L"Quendrel.OpcDaServer.1";

bool IsProgIDForm(const CString& name)
{
    // A '.' at index 0 fails: ".x" gives 0 and no dot gives -1, while "a.b" gives 1.
    return name.Find(L'.') >= 1;
}
} // namespace

CString ServerKeyProgID(const CString& strKey2)
{
    CString key = strKey2;
    key.Trim(kBlanks);
    key.TrimLeft(L'\'');
    // For 'P.S  (desc)' the leading quote goes, then the cut at the first blank or quote leaves
    // P.S.
    const int end = key.FindOneOf(L" \t'");
    if (end >= 0)
        key = key.Left(end);
    return key;
}

BOOL IsServerKeyBound(const CString& strKey2, const CString& strKey3)
{
    if (strKey2.IsEmpty() || strKey3.IsEmpty())
        return FALSE;
    if (strKey2 != L"this" && !IsProgIDForm(strKey2))
        return FALSE;
    // A key that passes the form test still fails when IsOwnServerName accepts it as written.
    return !IsOwnServerName(strKey2);
}

CString ServerKeyFor(const CString& strProgID)
{
    return IsOwnServerName(strProgID) ? L"'" + strProgID + L"'" : strProgID;
}

ServerKeyForm ReadServerKey(const CString& strTyped, CString& strProgID)
{
    strProgID.Empty();
    CString key = strTyped;
    key.Trim(kBlanks);
    if (key.IsEmpty())
        return ServerKeyForm::Empty;
    CString name;
    if (key[0] == L'\'')
    {
        const int close = key.Find(L'\'', 1);
        if (close < 0)
            return ServerKeyForm::UnbalancedQuotes;
        // For 'A.B x' close is 6, so Mid(1, 5) gives "A.B x", which the blank then cuts to A.B.
        name = key.Mid(1, close - 1);
        name.Trim(kBlanks);
        // What follows the name in the quotes or after them is a description.
        const int blank = name.FindOneOf(kBlanks);
        if (blank > 0)
            name = name.Left(blank);
    }
    else
    {
        const int blank = key.FindOneOf(kBlanks);
        name = blank > 0 ? key.Left(blank) : key;
    }
    if (name.Find(L'\'') >= 0)
        return ServerKeyForm::UnbalancedQuotes;
    if (name == L"this")
        name = kOwnProgID;
    if (!IsProgIDForm(name))
        return ServerKeyForm::NoProgID;
    strProgID = name;
    return ServerKeyForm::Bindable;
}

CString SavedServerKey(const CString& strKey2)
{
    CString progId;
    if (ReadServerKey(strKey2, progId) == ServerKeyForm::Bindable)
        return ServerKeyFor(progId);
    CString key = strKey2;
    key.Trim(kBlanks);
    return key;
}
