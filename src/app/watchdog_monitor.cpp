#include "app/watchdog_monitor.h"

bool CWatchdogMonitor::OnHeartbeat(uint32_t now)
{
    lastHeartbeat_ = now;
    const bool restore = waitCursorOn_;
    waitCursorOn_ = false;
    return restore;
}

bool CWatchdogMonitor::OnCheck(uint32_t now)
{
    // Unsigned difference: right across the wrap of the tick count.
    if (waitCursorOn_ || now - lastHeartbeat_ < kStallMs)
        return false;
    waitCursorOn_ = true;
    return true;
}
