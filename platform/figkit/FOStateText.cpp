/*
 * Reads and writes the state text level by level: records on "@", key and body on the first "$",
 * items on "#", code and value on the first ",", fields on ",". Every Split goes through
 * FOStringToStringArray and every Join puts one separator between parts. The colour, range-key and
 * menu-body helpers read and write the texts inside those fields. Reading drops or fills in what
 * writing does not keep, so a read-then-join round trip does not always give the same text back.
 */
#include "figkit/FOStateText.h"

#include "figkit/FODrawHelper.h"

#include <cstdio>
#include <cwchar>

namespace FOStateText
{
namespace
{
// The helper's CStringArray is copied into a vector, which the functions here walk with range-for.
std::vector<CString> Split(const CString& strText, const wchar_t* sep)
{
    CStringArray parts;
    FOStringToStringArray(strText, sep, parts);
    std::vector<CString> out;
    out.reserve(size_t(parts.GetSize()));
    for (INT_PTR i = 0; i < parts.GetSize(); ++i)
        out.push_back(parts[i]);
    return out;
}

CString Join(const std::vector<CString>& parts, const wchar_t* sep)
{
    CString text;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        // The separator goes only between parts, so one part gives no separator and an empty list
        // gives an empty text.
        if (i)
            text += sep;
        text += parts[i];
    }
    return text;
}

// Both letter cases count; -1 marks any other character, which ParseColor takes as failure.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}
} // namespace

std::vector<Record> SplitRecords(const CString& strText)
{
    std::vector<Record> records;
    for (const CString& piece : Split(strText, L"@"))
    {
        // Only the first "$" splits, so a body may hold more of them; a piece with none keeps an
        // empty key.
        const int at = piece.Find(L'$');
        if (at < 0)
            records.push_back({CString(), piece});
        else
            records.push_back({piece.Left(at), piece.Mid(at + 1)});
    }
    return records;
}

CString JoinRecords(const std::vector<Record>& records)
{
    std::vector<CString> parts;
    parts.reserve(records.size());
    for (const Record& r : records)
        parts.push_back(r.strKey + L"$" + r.strBody);
    return Join(parts, L"@");
}

std::vector<Item> SplitItems(const CString& strBody)
{
    std::vector<Item> items;
    for (const CString& piece : Split(strBody, L"#"))
    {
        // Doubled or trailing "#" give empty pieces, which are dropped here and so are not written
        // again.
        if (piece.IsEmpty())
            continue;
        // Only the first comma splits: "H_H,a,b" gives code "H_H" and value "a,b".
        const int comma = piece.Find(L',');
        if (comma < 0)
            items.push_back({piece, CString()});
        else
            items.push_back({piece.Left(comma), piece.Mid(comma + 1)});
    }
    return items;
}

CString JoinItems(const std::vector<Item>& items)
{
    std::vector<CString> parts;
    parts.reserve(items.size());
    for (const Item& item : items)
        parts.push_back(item.strCode + L"," + item.strValue);
    return Join(parts, L"#");
}

std::vector<CString> SplitFields(const CString& strValue)
{
    return Split(strValue, L",");
}

CString JoinFields(const std::vector<CString>& fields)
{
    return Join(fields, L",");
}

CString FormatColor(COLORREF cr)
{
    CString text;
    // The low byte, red, is printed first: 0x00332211 gives "112233".
    text.Format(L"%02X%02X%02X", unsigned(cr & 0xFF), unsigned((cr >> 8) & 0xFF),
                unsigned((cr >> 16) & 0xFF));
    return text;
}

BOOL ParseColor(const CString& strText, COLORREF& cr)
{
    // The length check comes before indexing, so strText[i] stays within the text.
    if (strText.GetLength() != 6)
        return FALSE;
    unsigned bytes[3] = {};
    for (int i = 0; i < 6; ++i)
    {
        const int d = HexDigit(strText[i]);
        if (d < 0)
            return FALSE;
        // i/2 picks the byte that each pair of digits builds: "1A" gives 1*16+10 = 26.
        bytes[i / 2] = bytes[i / 2] * 16 + unsigned(d);
    }
    // cr is written only once all six digits have been read.
    cr = COLORREF(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16));
    return TRUE;
}

CString FormatRangeKey(double dLower, double dUpper)
{
    CString text;
    // "%.f" rounds away the decimals, so bounds 0.4 and 2.6 print as "0,3" and a fractional bound
    // does not read back as it was.
    text.Format(L"%.f,%.f", dLower, dUpper);
    return text;
}

BOOL ParseRangeKey(const CString& strKey, double& dLower, double& dUpper)
{
    const std::vector<CString> fields = SplitFields(strKey);
    if (fields.size() != 2)
        return FALSE;
    wchar_t* end = nullptr;
    const double lower = std::wcstod(fields[0].GetString(), &end);
    // wcstod leaves end at the start when it reads no number; text after a number is ignored, so
    // "5x" reads as 5.
    if (end == fields[0].GetString())
        return FALSE;
    const double upper = std::wcstod(fields[1].GetString(), &end);
    if (end == fields[1].GetString())
        return FALSE;
    // Neither bound is set unless both parse; their order is not checked here.
    dLower = lower;
    dUpper = upper;
    return TRUE;
}

CString FormatMenuBody(UINT nEventType, const CString& strEvent)
{
    CString event = strEvent;
    event.Trim();
    if (event.IsEmpty())
        event = L"None";
    CString text;
    // Type 3 with event "  Go " gives "3#Go".
    text.Format(L"%u#", nEventType);
    return text + event;
}

void ParseMenuBody(const CString& strBody, UINT& nEventType, CString& strEvent)
{
    // The event is all after the first "#", as the running menu reads it (a procedure entry's
    // holds a second one).
    const int hash = strBody.Find(L'#');
    const CString type = hash < 0 ? strBody : strBody.Left(hash);
    // wcstoul gives 0 when the text starts with no digits.
    nEventType = UINT(std::wcstoul(type.GetString(), nullptr, 10));
    strEvent = hash < 0 ? CString() : strBody.Mid(hash + 1);
}

CString JoinProcedureEvent(const CString& strScript, const CString& strProcedure)
{
    return strScript + L"#" + strProcedure;
}

void SplitProcedureEvent(const CString& strEvent, CString& strScript, CString& strProcedure)
{
    // The split is at the last "#", so a script holding "#" stays whole: "a#b#P" gives script
    // "a#b" and procedure "P".
    const int hash = strEvent.ReverseFind(L'#');
    strScript = hash < 0 ? strEvent : strEvent.Left(hash);
    strProcedure = hash < 0 ? CString() : strEvent.Mid(hash + 1);
}

CString NextFreeStateName(const std::vector<CString>& used)
{
    auto taken = [&used](const CString& name)
    {
        for (const CString& u : used)
            if (u == name)
                return true;
        return false;
    };
    CString name = L"STATE_0";
    // With "STATE_0" and "STATE_1" used, the loop tries both, then returns "STATE_2".
    for (unsigned n = 1; taken(name); ++n)
        name.Format(L"STATE_%u", n);
    return name;
}
} // namespace FOStateText
