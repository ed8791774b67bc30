// The programs end when the system tells them to (SIGTERM, SIGINT, SIGHUP): within half a second and
// with code 0, whatever runs then (a script, a box, start-up, their own shut-down); the editor first
// saves what is modified, for up to ten seconds (AfxSetTerminateSavesFirst). Called first thing in
// main, before the Qt application object exists.
#pragma once

void QyrEndOnStopSignals();
