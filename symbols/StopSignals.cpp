#include "symbols/StopSignals.h"

#include "mfc/Terminate.h"
#include "script/ScriptControl.h"

namespace
{
// From the signal: the normal shut-down's share of the half second; the rest is the process's end.
const UINT kStopDeadlineMs = 350;
} // namespace

void QyrEndOnStopSignals()
{
    AfxEndSessionOnTerminate();
    AfxSetTerminateInterrupt(&QyrInterruptRunningScripts);
    AfxSetTerminateDeadline(kStopDeadlineMs);
}
