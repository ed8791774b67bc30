#include "player/EntryValue.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace
{
// The parts of a decimal number's text.
struct Decimal
{
    std::string text;    // sign, digits, point and exponent, as ASCII for the conversion
    std::string digits;  // every mantissa digit, integer part first
    long long point = 0; // where the decimal point stands in digits, the exponent applied
};

BOOL IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

BOOL IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

BOOL SplitDecimal(const CString& strText, Decimal& d)
{
    const wchar_t* p = strText.GetString();
    while (IsBlank(*p))
        ++p;
    // The conversion takes a '-' but no '+'.
    if (*p == L'-')
        d.text += char(*p++);
    else if (*p == L'+')
        ++p;
    long long intDigits = 0;
    for (; IsDigit(*p); ++p, ++intDigits)
        d.digits += char(*p);
    d.text += d.digits;
    if (*p == L'.')
    {
        d.text += '.';
        for (++p; IsDigit(*p); ++p)
        {
            d.digits += char(*p);
            d.text += char(*p);
        }
    }
    if (d.digits.empty())
        return FALSE;
    long long exponent = 0;
    if (*p == L'e' || *p == L'E')
    {
        d.text += 'e';
        ++p;
        bool negative = false;
        if (*p == L'+' || *p == L'-')
        {
            negative = *p == L'-';
            d.text += char(*p++);
        }
        if (!IsDigit(*p))
            return FALSE;
        for (; IsDigit(*p); ++p)
        {
            d.text += char(*p);
            // Far beyond any type's range: the exact size no longer matters.
            exponent = std::min(exponent * 10 + (*p - L'0'), 1000000000LL);
        }
        if (negative)
            exponent = -exponent;
    }
    while (IsBlank(*p))
        ++p;
    if (*p)
        return FALSE;
    d.point = intDigits + exponent;
    return TRUE;
}

BOOL IsWhole(const Decimal& d)
{
    for (size_t i = 0; i < d.digits.size(); ++i)
        if (static_cast<long long>(i) >= d.point && d.digits[i] != '0')
            return FALSE;
    return TRUE;
}

BOOL IsZero(const Decimal& d)
{
    return d.digits.find_first_not_of('0') == std::string::npos;
}

// Whether a number that is not zero is at least 1: its first significant digit stands before the
// point. Leading zeros, written before or after the point, do not make it large.
BOOL IsAtLeastOne(const Decimal& d)
{
    const size_t first = d.digits.find_first_not_of('0');
    return first != std::string::npos && static_cast<long long>(first) < d.point;
}

// At most this many characters of what was typed are quoted: a long entry keeps the message short.
constexpr int kQuotedChars = 40;

CString Refuse(const wchar_t* pszFormat, const CString& strText)
{
    CString text = strText;
    text.Trim();
    if (text.GetLength() > kQuotedChars)
        text = text.Left(kQuotedChars) + L"...";
    CString message;
    message.Format(pszFormat, text.GetString());
    return message;
}
} // namespace

BOOL CEntryValue::Parse(const CString& strText, VARTYPE vt, double& dValue, CString& strMessage)
{
    Decimal d;
    if (!SplitDecimal(strText, d))
    {
        strMessage = L"Please enter a number.";
        return FALSE;
    }
    double lo = -DBL_MAX, hi = DBL_MAX;
    BOOL integer = TRUE;
    switch (vt)
    {
    case VT_I2:
        lo = -32768.0, hi = 32767.0;
        break;
    case VT_I4:
        lo = -2147483648.0, hi = 2147483647.0;
        break;
    case VT_UI4:
        lo = 0.0, hi = 4294967295.0;
        break;
    case VT_R4:
        lo = -double(FLT_MAX), hi = double(FLT_MAX);
        integer = FALSE;
        break;
    default:
        integer = FALSE;
        break;
    }
    if (integer && !IsWhole(d))
    {
        strMessage = Refuse(L"The item takes whole numbers only: %s is not one.", strText);
        return FALSE;
    }
    double value = 0.0;
    const char* first = d.text.data();
    const char* last = first + d.text.size();
    const std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
    const BOOL zero = IsZero(d);
    // Beyond the range of a double: where the first significant digit stands tells which end.
    if (r.ec == std::errc::result_out_of_range && !zero && IsAtLeastOne(d))
        value = d.text.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    else if (r.ec == std::errc::result_out_of_range)
        value = 0.0;
    else if (r.ec != std::errc() || r.ptr != last)
    {
        strMessage = L"Please enter a number.";
        return FALSE;
    }
    if (!(value >= lo && value <= hi))
    {
        CString format;
        format.Format(L"The value %%s does not fit the item (%.15g to %.15g).", lo, hi);
        strMessage = Refuse(format, strText);
        return FALSE;
    }
    // Written as 0, or with fewer digits than a number of the type holds: it lost its meaning.
    const double smallest = vt == VT_R4 ? double(FLT_MIN) : DBL_MIN;
    if (!integer && !zero && std::fabs(value) < smallest)
    {
        strMessage =
            Refuse(L"The value %s is too small for the item: it would not be written as typed.", strText);
        return FALSE;
    }
    dValue = vt == VT_R4 ? double(float(value)) : value;
    // A zero has no sign for an operator: "-0" is written, and shown, as 0.
    if (dValue == 0.0)
        dValue = 0.0;
    return TRUE;
}

_variant_t CEntryValue::MakeVariant(double dValue, VARTYPE vt)
{
    switch (vt)
    {
    case VT_I2:
        return _variant_t(short(dValue), VT_I2);
    case VT_I4:
        return _variant_t(int(dValue), VT_I4);
    case VT_UI4:
        return _variant_t(static_cast<unsigned int>(dValue), VT_UI4);
    case VT_R4:
        return _variant_t(float(dValue));
    default:
        return _variant_t(dValue);
    }
}
