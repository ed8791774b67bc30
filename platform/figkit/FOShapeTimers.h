// The table of shape timers: each gets an id from 1 up, never reused in the process. A window's
// shape timers share one window timer, FO_SHAPE_TIMER_PULSE, that beats at the greatest common
// divisor of their periods (at the shortest period when that divisor is too fine), so timers whose
// periods are multiples of one another come due in the same beat and are drawn in one repaint. A
// timer goes when it is unregistered, when its shape goes and when its window goes. UI thread only.
#pragma once

#include "win32/WinTypes.h"

#include <vector>

class CFODrawShape;
class CWnd;

// Window timer ids from here up belong to shape timers.
#define FO_SHAPE_TIMER_BASE 0x10000
// The window timer that runs a window's shape timers.
#define FO_SHAPE_TIMER_PULSE FO_SHAPE_TIMER_BASE

struct FOShapeTimer
{
    CWnd* pWnd;
    CFODrawShape* pShape;
    int nPeriod;
    ULONGLONG nDue; // the tick count it comes due at next
};

// -1 when there is no window or shape, or the period is not positive.
int FORegisterShapeTimer(CWnd* pWnd, CFODrawShape* pShape, int nPeriod);
void FOUnregisterShapeTimer(int nTimerId);
void FODropShapeTimers(const CFODrawShape* pShape);
// Forgets every timer of the window (it is being destroyed).
void FODropWindowTimers(const CWnd* pWnd);
// Starts or stops the beat of the window's shape timers (its window came or goes).
void FOStartWindowTimers(CWnd* pWnd);
void FOStopWindowTimers(CWnd* pWnd);
// One beat of the window's pulse: the ids of its shape timers that are due, in the order they were
// registered; each is due again a period later.
std::vector<int> FOTakeDueShapeTimers(CWnd* pWnd);
// The same beat as if it came at that tick count.
std::vector<int> FOTakeDueShapeTimers(CWnd* pWnd, ULONGLONG nNow);
// The period the window's pulse beats at, 0 when it has no shape timer.
int FOWindowPulsePeriod(const CWnd* pWnd);
// The timer with that id, or null.
const FOShapeTimer* FOFindShapeTimer(int nTimerId);
int FOCountWindowTimers(const CWnd* pWnd);
