#include "mfc/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
// Plain notation holds from here up to below the top.
const double kPlainLow = 1e-6;
const double kPlainHigh = 1e15;

CString FromAscii(const char* pBegin, const char* pEnd)
{
    return CString(std::wstring(pBegin, pEnd));
}

// Not-a-number, the infinities and exponent form; FALSE for a value that reads in plain notation.
// With bSmallPlain a value below the plain range reads in plain notation too: the decimals a designer
// chose say how much of it is shown.
BOOL OutsidePlain(double dValue, CString& rText, BOOL bSmallPlain = FALSE)
{
    if (std::isnan(dValue))
        rText = L"NaN";
    else if (std::isinf(dValue))
        rText = dValue < 0 ? L"-Inf" : L"Inf";
    else if (dValue != 0.0 &&
             ((!bSmallPlain && std::fabs(dValue) < kPlainLow) || std::fabs(dValue) >= kPlainHigh))
    {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, dValue, std::chars_format::general, 6);
        rText = FromAscii(buf, r.ptr);
    }
    else
        return FALSE;
    return TRUE;
}

// Fixed notation with nDecimals after the point, trailing zeros trimmed down to nKeep of them; a
// value that rounds to zero carries no sign. Decimals past the shortest text that reads back as the
// same double are zeros: the double holds no more digits, and its exact binary expansion there
// (999999999999999.875 for 999999999999999.9) would show digits that nobody gave it.
CString Fixed(double dValue, int nDecimals, int nKeep)
{
    // The shortest text of a value below 1e15 down to the smallest denormal: under 400 characters.
    char buf[512];
    const auto shortest = std::to_chars(buf, buf + sizeof buf, dValue, std::chars_format::fixed);
    std::string s(buf, shortest.ptr);
    const size_t dot = s.find('.');
    const int shortestDecimals = dot == std::string::npos ? 0 : int(s.size() - dot - 1);
    if (shortest.ec == std::errc() && shortestDecimals <= nDecimals)
    {
        if (nDecimals > 0)
            s += (dot == std::string::npos ? "." : "") +
                 std::string(size_t(nDecimals - shortestDecimals), '0');
    }
    else
    {
        const auto r = std::to_chars(buf, buf + sizeof buf, dValue, std::chars_format::fixed, nDecimals);
        s.assign(buf, r.ptr);
    }
    const size_t point = s.find('.');
    if (point != std::string::npos)
    {
        size_t end = s.size();
        while (end > point + 1 + size_t(nKeep) && s[end - 1] == '0')
            --end;
        if (end == point + 1)
            --end;
        s.resize(end);
    }
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return FromAscii(s.data(), s.data() + s.size());
}

// The power of ten of a value's first significant digit.
int LeadingExponent(double dAbs)
{
    int e = int(std::floor(std::log10(dAbs)));
    // log10 may land one off next to a power of ten.
    if (dAbs < std::pow(10.0, e))
        --e;
    else if (dAbs >= std::pow(10.0, e + 1))
        ++e;
    return e;
}
} // namespace

CString AfxFormatNumber(double dValue)
{
    CString text;
    if (OutsidePlain(dValue, text))
        return text;
    if (dValue == std::trunc(dValue))
        return Fixed(dValue, 0, 0);
    // Six significant digits, yet every digit before the point and one after it.
    const int decimals = std::max(1, 5 - LeadingExponent(std::fabs(dValue)));
    return Fixed(dValue, decimals, 1);
}

CString AfxFormatNumber(double dValue, int nDecimals)
{
    CString text;
    if (OutsidePlain(dValue, text, TRUE))
        return text;
    const int decimals = std::clamp(nDecimals, 0, 20);
    return Fixed(dValue, decimals, decimals);
}

CString AfxFormatInteger(LONGLONG nValue)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, nValue);
    return FromAscii(buf, r.ptr);
}

CString AfxFormatUnsigned(ULONGLONG nValue)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, nValue);
    return FromAscii(buf, r.ptr);
}

BOOL AfxFormatIntegerVariant(const VARIANT& value, CString& rText, double* pdValue)
{
    LONGLONG n = 0;
    switch (value.vt)
    {
    case VT_I1:
        n = value.cVal;
        break;
    case VT_UI1:
        n = value.bVal;
        break;
    case VT_I2:
        n = value.iVal;
        break;
    case VT_UI2:
        n = value.uiVal;
        break;
    case VT_I4:
        n = value.lVal;
        break;
    case VT_UI4:
        n = value.ulVal;
        break;
    case VT_INT:
        n = value.intVal;
        break;
    case VT_UINT:
        n = value.uintVal;
        break;
    case VT_I8:
        n = value.llVal;
        break;
    case VT_UI8:
        rText = AfxFormatUnsigned(value.ullVal);
        if (pdValue)
            *pdValue = double(value.ullVal);
        return TRUE;
    default:
        return FALSE;
    }
    rText = AfxFormatInteger(n);
    if (pdValue)
        *pdValue = double(n);
    return TRUE;
}
