// Runs the message loop until a condition holds or the time runs out.
#pragma once

#include "mfc/Wnd.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Returns done(): false when ms milliseconds passed first. The default limit is reached only when
// what is awaited never comes: a loaded machine may take many times the usual seconds.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
    {
        AfxPumpMessages();
        QThread::msleep(2);
    }
    return done();
}
