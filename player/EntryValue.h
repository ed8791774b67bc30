// What an operator's keypad text means for an item of a given type: the number to write, or the
// message that says why nothing is written. A number is decimal: blanks, a sign, digits with one
// '.', an exponent, blanks; hexadecimal, names ("inf") and a sign alone are no number. The number
// must keep its meaning in the type: whole for an integer type and within its range, and for a
// floating type neither beyond the largest nor so small that it would be written as 0 or lose its
// digits.
#pragma once

#include "com/ComUtil.h"
#include "mfc/CString.h"

class CEntryValue
{
public:
    // vt: VT_I2, VT_I4, VT_UI4, VT_R4 or VT_R8 (any other type is taken as VT_R8). On TRUE dValue
    // holds the number as the type holds it; on FALSE strMessage says why it is refused.
    static BOOL Parse(const CString& strText, VARTYPE vt, double& dValue, CString& strMessage);
    // The value of a number that Parse accepted, in the item's type.
    static _variant_t MakeVariant(double dValue, VARTYPE vt);
};
