#include "figkit/FOShapeTimers.h"

#include "mfc/Wnd.h"
#include "win32/System.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace
{
std::map<int, FOShapeTimer>& Timers()
{
    static std::map<int, FOShapeTimer> timers;
    return timers;
}

// The period each window's pulse beats at now.
std::map<const CWnd*, int>& Pulses()
{
    static std::map<const CWnd*, int> pulses;
    return pulses;
}

int g_nNextTimerId = 1;

// Finer beats than this are not worth their wake-ups: the shortest period beats instead, and the
// other timers come due at the first beat at or after their time.
constexpr int kFinestPulse = 20;

int PulseOf(const CWnd* pWnd)
{
    int divisor = 0;
    int shortest = 0;
    for (const auto& [id, timer] : Timers())
    {
        if (timer.pWnd != pWnd)
            continue;
        divisor = std::gcd(divisor, timer.nPeriod);
        shortest = shortest == 0 ? timer.nPeriod : std::min(shortest, timer.nPeriod);
    }
    return divisor >= std::min(shortest, kFinestPulse) ? divisor : shortest;
}

// Sets the window's pulse to what its timers need now, or stops it when they are gone.
void Rearm(CWnd* pWnd)
{
    if (!pWnd)
        return;
    const int pulse = PulseOf(pWnd);
    auto& pulses = Pulses();
    auto it = pulses.find(pWnd);
    const int now = it == pulses.end() ? 0 : it->second;
    if (pulse == now)
        return;
    if (pulse == 0)
        pulses.erase(pWnd);
    else
        pulses[pWnd] = pulse;
    if (!pWnd->GetSafeHwnd())
        return;
    if (pulse == 0)
        pWnd->KillTimer(FO_SHAPE_TIMER_PULSE);
    else if (pWnd->SetTimer(FO_SHAPE_TIMER_PULSE, UINT(pulse)))
        // The beat moves drawn shapes only: it changes no command's state, so it does not wake
        // the idle update of menus and toolbars twenty times a second.
        pWnd->SetTimerWakesIdle(FO_SHAPE_TIMER_PULSE, FALSE);
}
} // namespace

int FORegisterShapeTimer(CWnd* pWnd, CFODrawShape* pShape, int nPeriod)
{
    if (!pWnd || !pShape || nPeriod <= 0)
        return -1;
    if (g_nNextTimerId >= FO_SHAPE_TIMER_BASE * 0x7F00)
        g_nNextTimerId = 1;
    const int id = g_nNextTimerId++;
    Timers()[id] = {pWnd, pShape, nPeriod, GetTickCount64() + ULONGLONG(nPeriod)};
    Rearm(pWnd);
    return id;
}

void FOUnregisterShapeTimer(int nTimerId)
{
    auto& timers = Timers();
    auto it = timers.find(nTimerId);
    if (it == timers.end())
        return;
    CWnd* wnd = it->second.pWnd;
    timers.erase(it);
    Rearm(wnd);
}

void FODropShapeTimers(const CFODrawShape* pShape)
{
    auto& timers = Timers();
    std::vector<CWnd*> windows;
    for (auto it = timers.begin(); it != timers.end();)
    {
        if (it->second.pShape != pShape)
        {
            ++it;
            continue;
        }
        windows.push_back(it->second.pWnd);
        it = timers.erase(it);
    }
    for (CWnd* wnd : windows)
        Rearm(wnd);
}

void FODropWindowTimers(const CWnd* pWnd)
{
    auto& timers = Timers();
    for (auto it = timers.begin(); it != timers.end();)
    {
        if (it->second.pWnd == pWnd)
            it = timers.erase(it);
        else
            ++it;
    }
    Pulses().erase(pWnd);
}

void FOStartWindowTimers(CWnd* pWnd)
{
    Pulses().erase(pWnd);
    Rearm(pWnd);
}

void FOStopWindowTimers(CWnd* pWnd)
{
    if (Pulses().erase(pWnd) && pWnd->GetSafeHwnd())
        pWnd->KillTimer(FO_SHAPE_TIMER_PULSE);
}

std::vector<int> FOTakeDueShapeTimers(CWnd* pWnd)
{
    return FOTakeDueShapeTimers(pWnd, GetTickCount64());
}

std::vector<int> FOTakeDueShapeTimers(CWnd* pWnd, ULONGLONG nNow)
{
    std::vector<int> due;
    // A beat may come a little early: what falls due within half a beat is taken now.
    const ULONGLONG slack = ULONGLONG(std::max(1, FOWindowPulsePeriod(pWnd) / 2));
    for (auto& [id, timer] : Timers())
    {
        if (timer.pWnd != pWnd || timer.nDue > nNow + slack)
            continue;
        due.push_back(id);
        timer.nDue += ULONGLONG(timer.nPeriod);
        // A window that was held up does not catch up with a burst of beats.
        if (timer.nDue + slack <= nNow)
            timer.nDue = nNow + ULONGLONG(timer.nPeriod);
    }
    return due;
}

int FOWindowPulsePeriod(const CWnd* pWnd)
{
    auto it = Pulses().find(pWnd);
    return it == Pulses().end() ? 0 : it->second;
}

const FOShapeTimer* FOFindShapeTimer(int nTimerId)
{
    auto& timers = Timers();
    auto it = timers.find(nTimerId);
    return it == timers.end() ? nullptr : &it->second;
}

int FOCountWindowTimers(const CWnd* pWnd)
{
    int n = 0;
    for (const auto& [id, timer] : Timers())
        if (timer.pWnd == pWnd)
            ++n;
    return n;
}
