// A program asked to stop by the system (SIGTERM, SIGINT, SIGHUP) always ends, with code 0, as at
// the end of a session: a modal box or dialog open at that moment is cancelled, no other opens, its
// main window is asked whether the session may end (WM_QUERYENDSESSION) and then told that it ends
// (WM_ENDSESSION), so its normal shut-down runs without a question. A program may also set a
// deadline past which whatever has not finished is cut short.
#pragma once

#include "win32/WinTypes.h"

// Catches the stop signals from now on; callable before the Qt application object exists (a signal
// that comes before it is taken up once it does). Later signals end the session (AfxEndSession).
// Call it first thing in main, before any other thread starts: it blocks the signals in the calling
// thread, so in every thread made after it, and takes them on a thread of their own, which hears each
// signal whatever the program's own thread is doing (even held inside a call to the system). A child
// that the program forks gets them back unblocked; one started without fork (posix_spawn, a
// QProcess's start) keeps the mask of the thread that started it.
void AfxEndSessionOnTerminate();

// Gives the work to stop on another thread when a stop signal comes, before the main window hears of
// it: a loop that keeps the program's own thread (a script that never returns) would keep it from
// ever hearing. Call before or after installing the handler.
void AfxSetTerminateInterrupt(void (*interrupt)());

// From the first stop signal, the process ends with code 0 after at most this many milliseconds,
// whether or not its shut-down has finished by then (0, the default: no deadline).
void AfxSetTerminateDeadline(UINT nMilliseconds);

// For a program that saves its work when it stops (the editor): a stop signal that comes once its
// start-up is over holds the deadline until its main window has been asked whether the session may
// end (where it saves what is modified), so that no save is cut halfway; from then on the deadline,
// still counted from the signal, holds for the rest of its shut-down. The hold is bounded: the process
// ends nBoundMs after the first signal whatever its own thread does (a save to a disk that hangs), and
// within the deadline of the first signal once a second one comes. 0: no hold.
void AfxSetTerminateSavesFirst(UINT nBoundMs);
// The stop's saves are over: called once the main window has been asked (or when there is none).
void AfxStopSavesDone();
// Called when the process ends before the stop's saves are over (the bound, a second signal), on a
// thread of its own just before the end: it says what was not saved. It is given a fifth of a second;
// the program's own thread may be anywhere then, even inside the log.
void AfxSetTerminateSavesCut(void (*sayUnsaved)());

// Cancels the modal windows, then, back in the program's own message loop, asks the main window
// whether the session may end and ends it; without a main window the loop is told to quit.
void AfxEndSession();

// TRUE once the program is stopping: a stop signal came, or the session of the running application
// ends (AfxEndSession; cleared by AfxWinTerm). From then on no modal window opens.
BOOL AfxIsStopping();

// The application's life is over (AfxWinTerm): a later application starts afresh.
void AfxResetSessionEnd();

// AfxWinMain says while the application's InitInstance runs: a session that ends meanwhile ends once
// it has returned, not under the windows it is making.
void AfxSetStartingUp(BOOL bStartingUp);
BOOL AfxIsStartingUp();
