// A time label of a chart: where it stands and the time (milliseconds of the C clock) of the sample
// under it; and how the charts write a value on their value axis.
#pragma once

#include "mfc/CString.h"

struct FOP_TIMELABEL
{
    int x = 0;
    long long tMs = 0;
};

// A value as AfxFormatNumber writes it.
CString FOChartValueText(double dValue);
