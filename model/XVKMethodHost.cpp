/*
 * Answers scripts' automation calls about the project's variables and shapes. Each variable call
 * resolves a name to a workspace variable through FindVariable, then converts by the variable's
 * stored value type with ReadNumber, ReadText or WriteNumber. GetVarValue and GetStrVarValue
 * choose the kind from the name's first character. A write is range-checked by FitsVariable before
 * anything is stored, then the data model pushes the value to bound shapes and the canvas redraws
 * only those that changed.
 */
#include "model/XVKMethodHost.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "figkit/FODrawPortsShape.h"
#include "figkit/FOPCanvasCore.h"
#include "figkit/FOPortShape.h"
#include "figkit/FOShapeSet.h"
#include "foundation/ROzazeRir.h"
#include "mfc/Exceptions.h"
#include "mfc/NumberText.h"
#include "model/ParamObj.h"
#include "model/WorkSpaceObj.h"
#include "model/XVKDataModel.h"
#include "win32/Utf.h"

#include <QDate>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <limits>

IMPLEMENT_DYNCREATE(CXVKMethodHost, CFOMethodHost)

BEGIN_MESSAGE_MAP(CXVKMethodHost, CFOMethodHost)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CXVKMethodHost, CFOMethodHost)
DISP_FUNCTION(CXVKMethodHost, "GetVarValue", GetVarValue, VT_R8, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "GetStrVarValue", GetStrVarValue, VT_BSTR, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "CloseApp", CloseApp, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(CXVKMethodHost, "FindPortWithKey1", FindPortWithKey1, VT_I4, VTS_BSTR VTS_I4)
DISP_FUNCTION(CXVKMethodHost, "GetGVarValue", GetGVarValue, VT_R8, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "GetGStrVarValue", GetGStrVarValue, VT_BSTR, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "SetGVarValue", SetGVarValue, VT_EMPTY, VTS_BSTR VTS_R8)
DISP_FUNCTION(CXVKMethodHost, "GetRVarValue", GetRVarValue, VT_R8, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "GetRStrVarValue", GetRStrVarValue, VT_BSTR, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "SetRVarValue", SetRVarValue, VT_EMPTY, VTS_BSTR VTS_R8)
DISP_FUNCTION(CXVKMethodHost, "GetSVarValue", GetSVarValue, VT_R8, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "GetSStrVarValue", GetSStrVarValue, VT_BSTR, VTS_BSTR)
DISP_FUNCTION(CXVKMethodHost, "SetSVarValue", SetSVarValue, VT_EMPTY, VTS_BSTR VTS_R8)
END_DISPATCH_MAP()

namespace
{
BSTR ToBstr(const CString& s)
{
    // The explicit length copies the whole CString, embedded nulls included; the new BSTR goes to
    // the automation caller, who frees it.
    return SysAllocStringLen(s.GetString(), UINT(s.GetLength()));
}

// The leading number of a text, as _wtof reads it: blanks skipped, 0 when there is none.
double TextToNumber(const CString& text)
{
    const std::string s = WideToUtf8(text.GetString());
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    // std::from_chars takes no leading '+', so a lone '+' is skipped here, while "+-5" keeps it
    // and reads 0. Example: "  +12.5kg" skips two blanks and the sign, then parses 12.5.
    if (i < s.size() && s[i] == '+' && i + 1 < s.size() && s[i + 1] != '-')
        ++i;
    double value = 0.0;
    const auto r = std::from_chars(s.data() + i, s.data() + s.size(), value);
    // Text with no number at its start, or a number out of double's range (result_out_of_range),
    // gives 0.0.
    return r.ec == std::errc() ? value : 0.0;
}

// The whole number that truncating toward zero gives, when it lies in [dLow, dHigh]; FALSE for a
// value out of that range and for NaN, which no integer holds.
BOOL TruncInRange(double d, double dLow, double dHigh, double& rWhole)
{
    const double whole = std::trunc(d);
    // Written as a negated test so that NaN, which fails every comparison, is refused. Example:
    // 2147483647.9 truncates to 2147483647 and fits an int; 4294967296.0 is above kDWordHigh.
    if (!(whole >= dLow && whole <= dHigh))
        return FALSE;
    rWhole = whole;
    return TRUE;
}

const double kIntLow = -2147483648.0;
const double kIntHigh = 2147483647.0;
const double kDWordHigh = 4294967295.0;

float NarrowToFloat(double d)
{
    // A finite double beyond float's range is mapped to a signed infinity by hand, because
    // converting it directly is undefined behaviour.
    if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX))
        return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return float(d);
}

// "%A, %B %d, %Y" in English, whatever the locale.
CString FormatDate(const FO_DATETIME& dt)
{
    static const wchar_t* const days[] = {L"Monday", L"Tuesday",  L"Wednesday", L"Thursday",
                                          L"Friday", L"Saturday", L"Sunday"};
    static const wchar_t* const months[] = {L"January",   L"February", L"March",    L"April",
                                            L"May",       L"June",     L"July",     L"August",
                                            L"September", L"October",  L"November", L"December"};
    if (dt.m_status == FO_DATETIME::null)
        return CString();
    // m_dt counts days from 30 December 1899 with the fraction dropped toward zero; the 3.0e6
    // bound keeps the qint64 cast in range. Example: 2.0 gives "Monday, January 01, 1900".
    const QDate date =
        dt.m_status == FO_DATETIME::valid && std::isfinite(dt.m_dt) && std::fabs(dt.m_dt) < 3.0e6
            ? QDate(1899, 12, 30).addDays(qint64(std::trunc(dt.m_dt)))
            : QDate();
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return CString(L"Invalid DateTime");
    CString s;
    // QDate numbers weekdays from 1 for Monday and months from 1, hence the - 1 into the name
    // tables.
    s.Format(L"%s, %s %02d, %d", days[date.dayOfWeek() - 1], months[date.month() - 1], date.day(),
             date.year());
    return s;
}
} // namespace

CXVKMethodHost::CXVKMethodHost()
{
    // AfxOleLockApp keeps the application alive while this object exists; the destructor's
    // AfxOleUnlockApp balances it.
    EnableAutomation();
    AfxOleLockApp();
}

CXVKMethodHost::~CXVKMethodHost()
{
    AfxOleUnlockApp();
}

BOOL CXVKMethodHost::DescribeException(EXCEPINFO* pExcepInfo)
{
    try
    {
        // Rethrows the exception in flight, so this may only be called inside a catch handler. A
        // CException* is a heap object, so it is deleted here after its text fills EXCEPINFO with
        // E_FAIL; any other exception returns FALSE.
        throw;
    }
    catch (CException* e)
    {
        wchar_t text[512];
        if (!e->GetErrorMessage(text, UINT(std::size(text))))
            wcscpy(text, L"Unknown exception");
        e->Delete();
        QyrFillExcepInfo(pExcepInfo, E_FAIL, text, nullptr);
        return TRUE;
    }
    catch (...)
    {
        return FALSE;
    }
}

void CXVKMethodHost::OnFinalRelease()
{
    CFOMethodHost::OnFinalRelease();
}

CParamObj* CXVKMethodHost::FindVariable(int nKind, LPCWSTR lpszName)
{
    if (!lpszName)
        return nullptr;
    ROzazeRir* app = AfxGetXVKApp();
    CWorkSpaceObj* workspace = app ? app->GetWorkSpace() : nullptr;
    if (!workspace)
        return nullptr;
    // The prefix character stays in the name; only surrounding blanks are trimmed and case folded,
    // so "  #Speed " looks up "#speed". No application or workspace yields null, like an unknown
    // name.
    CString name(lpszName);
    name.Trim();
    name.MakeLower();
    return workspace->GetParamObj(nKind, name);
}

double CXVKMethodHost::ReadNumber(const CParamObj* pParam)
{
    if (!pParam)
        return DBL_MIN;
    const FO_VALUE& v = pParam->GetValue();
    switch (v.m_nValueType)
    {
    case FO_VALUE_BOOL:
        // Only a stored 1 reads as 1.0; any other boolean value, 2 included, reads as 0.0.
        return v.m_bValue == 1 ? 1.0 : 0.0;
    case FO_VALUE_STRING:
        return TextToNumber(v.m_strValue);
    case FO_VALUE_INT:
        return double(v.m_nValue);
    case FO_VALUE_FLOAT:
        return double(v.m_fValue);
    case FO_VALUE_DOUBLE:
        return v.m_dValue;
    default:
        // The 32-bit word is not converted on this path, nor are dates and colours.
        return DBL_MIN;
    }
}

CString CXVKMethodHost::ReadText(const CParamObj* pParam)
{
    CString s;
    if (!pParam)
        return s;
    const FO_VALUE& v = pParam->GetValue();
    switch (v.m_nValueType)
    {
    case FO_VALUE_BOOL:
        s = v.m_bValue ? L"TRUE" : L"FALSE";
        break;
    case FO_VALUE_STRING:
        s = v.m_strValue;
        break;
    case FO_VALUE_INT:
        s.Format(L"%d", v.m_nValue);
        break;
    case FO_VALUE_FLOAT:
        s.Format(L"%.f", double(v.m_fValue));
        break;
    case FO_VALUE_DOUBLE:
        s.Format(L"%.f", v.m_dValue);
        break;
    case FO_VALUE_DWORD:
        s.Format(L"%u", unsigned(v.m_dwValue));
        break;
    case FO_VALUE_DATETIME:
        s = FormatDate(v.m_dtValue);
        break;
    case FO_VALUE_COLOR:
        // COLORREF keeps red in the low byte, then green, then blue: 0x00FF8000 prints
        // "RGB(0,128,255)".
        s.Format(L"RGB(%u,%u,%u)", unsigned(v.m_crValue & 0xFF), unsigned((v.m_crValue >> 8) & 0xFF),
                 unsigned((v.m_crValue >> 16) & 0xFF));
        break;
    default:
        break;
    }
    return s;
}

BOOL CXVKMethodHost::WriteNumber(CParamObj* pParam, double dValue)
{
    if (!pParam)
        return FALSE;
    FO_VALUE& v = pParam->GetValue();
    switch (v.m_nValueType)
    {
    case FO_VALUE_BOOL:
        v.m_bValue = dValue == 0.0 ? 0 : 1;
        return TRUE;
    case FO_VALUE_STRING:
        // A number written to a text variable keeps two decimals: 3.14159 is stored as "3.14".
        v.m_strValue.Format(L"%.2f", dValue);
        return TRUE;
    case FO_VALUE_INT:
    {
        double whole = 0;
        // Truncation goes toward zero: 3.9 stores 3 and -3.9 stores -3. Outside int range the
        // variable is untouched.
        if (!TruncInRange(dValue, kIntLow, kIntHigh, whole))
            return FALSE;
        v.m_nValue = int(whole);
        return TRUE;
    }
    case FO_VALUE_FLOAT:
        v.m_fValue = NarrowToFloat(dValue);
        return TRUE;
    case FO_VALUE_DOUBLE:
        v.m_dValue = dValue;
        return TRUE;
    case FO_VALUE_DWORD:
    {
        double whole = 0;
        // Negative numbers are refused rather than wrapped: -0.5 truncates to 0 and is stored, -1
        // fails.
        if (!TruncInRange(dValue, 0.0, kDWordHigh, whole))
            return FALSE;
        v.m_dwValue = DWORD(whole);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CXVKMethodHost::FitsVariable(const CParamObj* pParam, double dValue, CString* pstrRefusal)
{
    if (!pParam)
        return TRUE;
    const int type = pParam->GetValue().m_nValueType;
    if (type != FO_VALUE_INT && type != FO_VALUE_DWORD)
        return TRUE;
    const double low = type == FO_VALUE_INT ? kIntLow : 0.0;
    const double high = type == FO_VALUE_INT ? kIntHigh : kDWordHigh;
    double whole = 0;
    // Uses the same truncating range test as WriteNumber, so a value passing here is then stored
    // by it. Example: 5e9 fails for an int variable.
    if (TruncInRange(dValue, low, high, whole))
        return TRUE;
    if (pstrRefusal)
        pstrRefusal->Format(L"The value %s does not fit the variable %s (%s to %s)",
                            AfxFormatNumber(dValue).GetString(), pParam->GetName().GetString(),
                            AfxFormatNumber(low).GetString(), AfxFormatNumber(high).GetString());
    return FALSE;
}

void CXVKMethodHost::SetVarValue(int nKind, LPCWSTR lpszName, double dValue)
{
    CParamObj* param = FindVariable(nKind, lpszName);
    // A number the variable cannot hold is the script's error: it stops there, and the variable keeps
    // its value rather than a wrapped or lowest one.
    CString refusal;
    if (!FitsVariable(param, dValue, &refusal))
        throw _com_error(DISP_E_OVERFLOW, std::wstring(refusal.GetString()));
    if (!WriteNumber(param, dValue))
        return;
    auto* model = dynamic_cast<CXVKDataModel*>(GetCurModel());
    if (!model)
        return;
    CFOTypedShapeObList changed;
    // The model gets the stored value with the variable's name and kind and fills changed with the
    // shapes it updated. When the model is not a CXVKDataModel, the value is stored but no shape
    // is updated.
    model->UpdateParamData(param->GetName(), param->GetValue(), &changed, param->GetKind());
    CFOPCanvasCore* canvas = GetCanvas();
    if (!changed.IsEmpty() && canvas)
        canvas->UpdateShapes(&changed, 0, 0);
}

double CXVKMethodHost::GetVarValue(LPCWSTR lpszName)
{
    if (!lpszName)
        return DBL_MIN;
    // Only the first character selects the kind, and the prefix stays in the name handed on to the
    // lookup.
    if (lpszName[0] == L'#')
        return GetGVarValue(lpszName);
    if (lpszName[0] == L'$')
        return GetSVarValue(lpszName);
    return GetRVarValue(lpszName);
}

BSTR CXVKMethodHost::GetStrVarValue(LPCWSTR lpszName)
{
    if (!lpszName)
        return nullptr;
    if (lpszName[0] == L'#')
        return GetGStrVarValue(lpszName);
    if (lpszName[0] == L'$')
        return GetSStrVarValue(lpszName);
    return GetRStrVarValue(lpszName);
}

void CXVKMethodHost::CloseApp() {}

LONG CXVKMethodHost::FindPortWithKey1(LPCWSTR lpszKey, LONG lShape)
{
    CString key(lpszKey ? lpszKey : L"");
    key.Trim();
    CFODataModel* model = GetCurModel();
    // Handles below 1 are refused before the cast to DWORD, so a negative LONG is never read as a
    // large handle; a blank key matches nothing.
    if (key.IsEmpty() || lShape < 1 || !model)
        return 0;
    auto* shape = dynamic_cast<CFODrawPortsShape*>(model->ShapeFromHandle(DWORD(lShape)));
    if (!shape)
        return 0;
    // Ports are scanned in index order and null entries skipped; the first trimmed key equal to
    // the search key, case included, wins.
    for (int i = 0; i < shape->GetPortCount(); ++i)
    {
        CFOPortShape* port = shape->GetPort(i);
        if (!port)
            continue;
        CString portKey = port->GetKey();
        portKey.Trim();
        if (portKey == key)
            return LONG(GetPortHandle(port));
    }
    return 0;
}

double CXVKMethodHost::GetGVarValue(LPCWSTR lpszName)
{
    return ReadNumber(FindVariable(PARAM_KIND_GLOBAL, lpszName));
}

double CXVKMethodHost::GetRVarValue(LPCWSTR lpszName)
{
    return ReadNumber(FindVariable(PARAM_KIND_RUNTIME, lpszName));
}

double CXVKMethodHost::GetSVarValue(LPCWSTR lpszName)
{
    return ReadNumber(FindVariable(PARAM_KIND_SYSTEM, lpszName));
}

BSTR CXVKMethodHost::GetGStrVarValue(LPCWSTR lpszName)
{
    const CParamObj* param = FindVariable(PARAM_KIND_GLOBAL, lpszName);
    return param ? ToBstr(ReadText(param)) : nullptr;
}

BSTR CXVKMethodHost::GetRStrVarValue(LPCWSTR lpszName)
{
    const CParamObj* param = FindVariable(PARAM_KIND_RUNTIME, lpszName);
    return param ? ToBstr(ReadText(param)) : nullptr;
}

BSTR CXVKMethodHost::GetSStrVarValue(LPCWSTR lpszName)
{
    const CParamObj* param = FindVariable(PARAM_KIND_SYSTEM, lpszName);
    return param ? ToBstr(ReadText(param)) : nullptr;
}

void CXVKMethodHost::SetGVarValue(LPCWSTR lpszName, double dValue)
{
    SetVarValue(PARAM_KIND_GLOBAL, lpszName, dValue);
}

void CXVKMethodHost::SetRVarValue(LPCWSTR lpszName, double dValue)
{
    SetVarValue(PARAM_KIND_RUNTIME, lpszName, dValue);
}

void CXVKMethodHost::SetSVarValue(LPCWSTR lpszName, double dValue)
{
    SetVarValue(PARAM_KIND_SYSTEM, lpszName, dValue);
}
