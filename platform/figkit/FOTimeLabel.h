// A time label of a chart: where it stands and the time (milliseconds of the C clock) of the sample
// under it.
#pragma once

struct FOP_TIMELABEL
{
    int x = 0;
    long long tMs = 0;
};
