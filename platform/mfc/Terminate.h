// A program asked to stop by the system (SIGTERM, SIGINT, SIGHUP) either closes its main window
// the way a user would (WM_CLOSE, with the questions of an interactive close), or ends as at the
// end of a session: its main window is asked whether the session may end (WM_QUERYENDSESSION) and
// then told that it ends (WM_ENDSESSION), so its normal shut-down runs without a question. A modal
// box or dialog open at that moment is cancelled first.
#pragma once

// Call once the Qt application object exists; later signals post WM_CLOSE to the main window.
void AfxCloseMainWindowOnTerminate();
// Call once the Qt application object exists; later signals end the session (AfxEndSession).
void AfxEndSessionOnTerminate();

// Gives the work to stop on another thread when a stop signal comes, before the main window hears of
// it: a loop that keeps the program's own thread (a script that never returns) would keep it from
// ever hearing. Call before or after installing the handler.
void AfxSetTerminateInterrupt(void (*interrupt)());

// Cancels the modal windows, then, back in the program's own message loop, asks the main window
// whether the session may end and ends it; without a main window the loop is told to quit.
void AfxEndSession();
