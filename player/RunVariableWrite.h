// A number written into a project variable while a screen runs, by the operator's hand or by a shape
// (a slider, a move-path drag, a path or scale driver): stored by the variable assignment rule, but a
// number that an integer or 32-bit word variable cannot hold is refused, as a script's write is. The
// variable keeps its value and the refusal is logged, naming the variable and the number; once per
// variable until a write to it is taken again, so that a timer going on past the range does not
// flood the log. An operator's drag writes quietly and says a refusal once, at its release, with the
// value let go at. UI thread only.
#pragma once

#include "win32/WinTypes.h"

class CParamObj;

// TRUE when the number was stored; lpszSource names the writer in the log line ("A slider").
// bQuiet: a refusal is not logged (a drag under way, which says it at its release).
BOOL RunWriteVariable(CParamObj* pParam, double dValue, LPCWSTR lpszSource, BOOL bQuiet = FALSE);
// Logs that the number, which the variable cannot hold, was not written (whatever was said before).
void RunTellRefusedWrite(const CParamObj* pParam, double dValue, LPCWSTR lpszSource);
