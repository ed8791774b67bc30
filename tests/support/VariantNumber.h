// The number a variant of one of the numeric types the player writes to items holds, as a double.
#pragma once

#include "com/ComUtil.h"

inline double VariantNumber(const _variant_t& v)
{
    switch (V_VT(&v))
    {
    case VT_I2:
        return V_I2(&v);
    case VT_I4:
        return V_I4(&v);
    case VT_UI4:
        return V_UI4(&v);
    case VT_R4:
        return V_R4(&v);
    default:
        return V_R8(&v);
    }
}
