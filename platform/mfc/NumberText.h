// The one text of a number that an operator reads: labels, read-outs, scale numbers and the keypad.
// Every digit before the point; six significant digits in all, yet at least one after the point
// when the value has a fraction; trailing zeros trimmed; a whole value below 1e15 with every digit
// and no point. Below 1e-6 and from 1e15 on, exponent form in six significant digits ("1e+15",
// "1.5e-07"). -0 reads "0"; not-a-number and the infinities read "NaN", "Inf" and "-Inf". The texts
// do not depend on the locale.
#pragma once

#include "com/Variant.h"
#include "mfc/CString.h"

CString AfxFormatNumber(double dValue);
// With a count of decimals that a designer chose (clamped to 0 to 20): exactly that many after the
// point, rounded, below 1e15 however small the value ("0.000" for 2e-15 with three, never "-0.000");
// decimals past the shortest text that reads back as the same double are zeros (0.1 with twenty:
// "0.10000000000000000000", not its binary expansion "0.10000000000000000555"); from 1e15 on, and
// for the words, as above.
CString AfxFormatNumber(double dValue, int nDecimals);
// An integer with every digit, at any size.
CString AfxFormatInteger(LONGLONG nValue);
CString AfxFormatUnsigned(ULONGLONG nValue);
// A VARIANT of an integer type (VT_I1 to VT_UI8, VT_INT, VT_UINT): TRUE, its every digit (which its
// double lacks past 2^53) and, when asked, the double nearest to it. FALSE for any other type.
BOOL AfxFormatIntegerVariant(const VARIANT& value, CString& rText, double* pdValue = nullptr);
