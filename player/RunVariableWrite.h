// A number written into a project variable while a screen runs, by the operator's hand or by a shape
// (a slider, a move-path drag, a path or scale driver): stored by the variable assignment rule, but a
// number that an integer or 32-bit word variable cannot hold is refused, as a script's write is. The
// variable keeps its value and the refusal is logged, naming the variable and the number; once per
// variable until a write to it is taken again, so that a drag or a timer going on past the range
// does not flood the log. UI thread only.
#pragma once

#include "win32/WinTypes.h"

class CParamObj;

// TRUE when the number was stored; lpszSource names the writer in the log line ("A slider").
BOOL RunWriteVariable(CParamObj* pParam, double dValue, LPCWSTR lpszSource);
