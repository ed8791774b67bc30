// The one number text: the operator's examples, the extremes of every item type, scale ends and
// what is no ordinary number.
#include "mfc/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
VARIANT Variant(VARTYPE vt)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
} // namespace

TEST(NumberText, DoublesKeepEveryDigitBeforeThePoint)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        const wchar_t* text;
    } cases[] = {
        // What an operator met, and what it must read.
        {123456.789, L"123456.8"},
        {1234567.5, L"1234567.5"},
        {123456789012345.6, L"123456789012345.6"},
        {0.1, L"0.1"},
        {0.00001, L"0.00001"},
        {-2.5, L"-2.5"},
        {2147483647, L"2147483647"},
        // Scale ends.
        {1000, L"1000"},
        {2500, L"2500"},
        {1250, L"1250"},
        {-50, L"-50"},
        {0, L"0"},
        {100, L"100"},
        // Six significant digits for a fraction, trailing zeros trimmed, one digit kept after the point.
        {3.14159265, L"3.14159"},
        {0.000125, L"0.000125"},
        {0.30000000000000004, L"0.3"},
        {-1234.56789, L"-1234.57"},
        {2.0000001, L"2.0"},
        {999999.96, L"1000000.0"},
        {999999999999999.9, L"999999999999999.9"},
        // The plain range and its ends.
        {1e-6, L"0.000001"},
        {-1e-6, L"-0.000001"},
        {999999999999999.0, L"999999999999999"},
        {-999999999999999.0, L"-999999999999999"},
        {1e15, L"1e+15"},
        {1e16, L"1e+16"},
        {-1.5e15, L"-1.5e+15"},
        {1e-7, L"1e-07"},
        {-1.5e-7, L"-1.5e-07"},
        {9007199254740993.0, L"9.0072e+15"},
        // Extremes of the floating types.
        {FLT_MAX, L"3.40282e+38"},
        {-FLT_MAX, L"-3.40282e+38"},
        {FLT_MIN, L"1.17549e-38"},
        {DBL_MAX, L"1.79769e+308"},
        {-DBL_MAX, L"-1.79769e+308"},
        {DBL_MIN, L"2.22507e-308"},
        {std::numeric_limits<double>::denorm_min(), L"4.94066e-324"},
        {16777216.0f, L"16777216"},
        {double(0.1f), L"0.1"},
        // No ordinary number.
        {-0.0, L"0"},
        {std::nan(""), L"NaN"},
        {inf, L"Inf"},
        {-inf, L"-Inf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value));
        EXPECT_EQ(AfxFormatNumber(c.value), CString(c.text));
    }
}

// A designer's decimals hold at every size below 1e15: a value too small for them reads as zero with
// that many decimals, never in exponent form and never with a sign.
TEST(NumberText, ADesignersDecimalsHoldAtEverySizeBelowTheTop)
{
    const struct
    {
        double value;
        int decimals;
        const wchar_t* text;
    } cases[] = {
        {-5, 1, L"-5.0"},
        {5, 1, L"5.0"},
        {0, 3, L"0.000"},
        {-0.0, 3, L"0.000"},
        {-0.0001, 3, L"0.000"},
        {1234.5678, 2, L"1234.57"},
        {2500, 0, L"2500"},
        {49.6, 0, L"50"},
        {1e16, 3, L"1e+16"},
        {1e-7, 3, L"0.000"},
        {-1e-7, 3, L"0.000"},
        {2.16e-15, 3, L"0.000"},
        {-2.16493e-15, 3, L"0.000"},
        {0.0004, 3, L"0.000"},
        {-0.0004, 3, L"0.000"},
        {0.0006, 3, L"0.001"},
        {-0.0006, 3, L"-0.001"},
        {123.4567, 2, L"123.46"},
        {1e-7, 7, L"0.0000001"},
        {1e-7, 0, L"0"},
        {DBL_MIN, 2, L"0.00"},
        {999999999999999.0, 2, L"999999999999999.00"},
        {1e15, 2, L"1e+15"},
        {std::nan(""), 2, L"NaN"},
        {12.4, -4, L"12"},
        {0.125, 40, L"0.12500000000000000000"},
        // Past the digits a double holds, zeros: not its binary expansion (0.1000000000000000055...,
        // 999999999999999.875), which shows digits nobody gave it.
        {0.1, 20, L"0.10000000000000000000"},
        {999999999999999.9, 3, L"999999999999999.900"},
        {999999999999999.9, 1, L"999999999999999.9"},
        {-1e14, 20, L"-100000000000000.00000000000000000000"},
        {1e14, 0, L"100000000000000"},
        // Fewer decimals than that: the double itself rounded (2.675 is held as 2.67499999...).
        {2.675, 2, L"2.67"},
        {0.000123456789, 5, L"0.00012"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " with " + std::to_string(c.decimals));
        EXPECT_EQ(AfxFormatNumber(c.value, c.decimals), CString(c.text));
    }
}

// Integer items with every digit at any size, also past 2^53 where a double has no more.
TEST(NumberText, IntegerTypesWithEveryDigit)
{
    const struct
    {
        VARTYPE vt;
        LONGLONG n;
        ULONGLONG u;
        const wchar_t* text;
    } cases[] = {
        {VT_I1, -128, 0, L"-128"},
        {VT_I1, 127, 0, L"127"},
        {VT_UI1, 255, 0, L"255"},
        {VT_I2, -32768, 0, L"-32768"},
        {VT_I2, 32767, 0, L"32767"},
        {VT_UI2, 65535, 0, L"65535"},
        {VT_I4, INT32_MIN, 0, L"-2147483648"},
        {VT_I4, INT32_MAX, 0, L"2147483647"},
        {VT_INT, INT32_MIN, 0, L"-2147483648"},
        {VT_UI4, UINT32_MAX, 0, L"4294967295"},
        {VT_UINT, UINT32_MAX, 0, L"4294967295"},
        {VT_I8, INT64_MIN, 0, L"-9223372036854775808"},
        {VT_I8, INT64_MAX, 0, L"9223372036854775807"},
        {VT_I8, (LONGLONG(1) << 53) + 1, 0, L"9007199254740993"},
        {VT_I8, -(LONGLONG(1) << 53) - 1, 0, L"-9007199254740993"},
        {VT_UI8, 0, UINT64_MAX, L"18446744073709551615"},
        {VT_UI8, 0, (ULONGLONG(1) << 53) + 1, L"9007199254740993"},
        {VT_UI8, 0, 0, L"0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        VARIANT v = Variant(c.vt);
        switch (c.vt)
        {
        case VT_I1:
            v.cVal = CHAR(c.n);
            break;
        case VT_UI1:
            v.bVal = BYTE(c.n);
            break;
        case VT_I2:
            v.iVal = SHORT(c.n);
            break;
        case VT_UI2:
            v.uiVal = USHORT(c.n);
            break;
        case VT_I4:
            v.lVal = LONG(c.n);
            break;
        case VT_INT:
            v.intVal = INT(c.n);
            break;
        case VT_UI4:
            v.ulVal = ULONG(c.n);
            break;
        case VT_UINT:
            v.uintVal = UINT(c.n);
            break;
        case VT_I8:
            v.llVal = c.n;
            break;
        default:
            v.ullVal = c.u;
            break;
        }
        CString text;
        double d = 0.0;
        ASSERT_TRUE(AfxFormatIntegerVariant(v, text, &d));
        EXPECT_EQ(text, CString(c.text));
        EXPECT_EQ(d, c.vt == VT_UI8 ? double(c.u) : double(c.n));
    }
    EXPECT_EQ(AfxFormatInteger(INT64_MIN), CString(L"-9223372036854775808"));
    EXPECT_EQ(AfxFormatUnsigned(UINT64_MAX), CString(L"18446744073709551615"));
    // What is no integer gives no digits.
    for (VARTYPE vt : {VT_R8, VT_R4, VT_BOOL, VT_BSTR, VT_EMPTY, VT_CY})
    {
        CString text = L"kept";
        EXPECT_FALSE(AfxFormatIntegerVariant(Variant(vt), text)) << vt;
        EXPECT_EQ(text, CString(L"kept"));
    }
}
