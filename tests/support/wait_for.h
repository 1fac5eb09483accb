#pragma once

// Waiting for what another thread or process does: the event loop runs until the condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Runs the calling thread's event loop until `done` holds; false when it still does not after a generous
// `limitMs` (a way out for a test that would hang, not a measure of speed).
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.hasExpired(limitMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
