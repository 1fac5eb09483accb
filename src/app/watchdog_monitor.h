#pragma once

// The watchdog's decisions, apart from its thread and its clock: times are 32-bit millisecond ticks that wrap.
#include <cstdint>

class CWatchdogMonitor {
public:
    // A pump that has shown no sign of life for this long (more than 2999 ms) has stalled.
    static constexpr uint32_t kStallMs = 3000;

    explicit CWatchdogMonitor(uint32_t now)
        : lastHeartbeat_(now)
    {
    }

    // The UI thread showed that it pumps, at `now`. True when the wait cursor this monitor switched on is to go.
    bool OnHeartbeat(uint32_t now);
    // A look at `now`: true when the wait cursor is to come on (once per stall).
    bool OnCheck(uint32_t now);
    bool WaitCursorOn() const { return waitCursorOn_; }

private:
    uint32_t lastHeartbeat_;
    bool waitCursorOn_ = false;
};
