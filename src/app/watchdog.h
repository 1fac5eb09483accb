#pragma once

// A background thread that notices when the UI thread stops pumping events, for example during a long
// computation, and asks for the wait cursor until the pump runs again. The UI thread proves that it lives with
// heartbeats (Poke): every event that counts as activity, and a 1500 ms timer that fires only while the pump runs.
//
// The cursor is switched from the watchdog's own thread, since the UI thread is the one that stalls: the program
// does it through the X server directly (CStallCursor), and falls back to Qt's override cursor, which can only be
// queued to the UI thread, where there is no X display.
#include "app/watchdog_monitor.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class CWatchdog {
public:
    // Milliseconds that wrap at 32 bits.
    using Clock = std::function<uint32_t()>;
    // Switches the wait cursor on (true) or back (false); runs on the watchdog's thread.
    using CursorSwitch = std::function<void(bool on)>;

    static constexpr int kCheckIntervalMs = 1000;
    static constexpr int kHeartbeatIntervalMs = 1500;
    static constexpr int kHandshakeMs = 5000;

    CWatchdog(Clock clock, CursorSwitch cursor);
    // Stops the thread.
    ~CWatchdog();
    CWatchdog(const CWatchdog&) = delete;
    CWatchdog& operator=(const CWatchdog&) = delete;

    // Starts the thread; false when it could not be made.
    bool Start();
    // Ends the thread; false when it did not end within 5000 ms (it is then left to end on its own).
    bool Stop();
    // A heartbeat, from any thread; any number before the next look count as one.
    void Poke() { poked_.store(true, std::memory_order_relaxed); }
    // Parks the watchdog (no wait cursor however long the stall) and releases it; each waits up to 5000 ms for the
    // thread to acknowledge and says whether it did.
    bool Pause();
    bool Resume();
    bool IsParked() const;
    // Parks the watchdog when nothing asked for that yet, else releases it: the two calls around a preferences
    // rebuild. Decided by the request, not by the thread's answer, so that a pause the thread was too busy to
    // acknowledge is still released by the second call. Says whether the thread acknowledged within 5000 ms.
    bool ToggleParking();

private:
    void Run();
    bool Handshake(bool pause);

    Clock clock_;
    CursorSwitch cursor_;
    CWatchdogMonitor monitor_;
    std::thread thread_;
    std::atomic<bool> poked_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable acknowledged_;
    bool stop_ = false;
    bool pauseWanted_ = false;
    bool parked_ = false;
    std::atomic<bool> ended_{false};
};

// The program's watchdog: started near the end of start-up, stopped on exit. It switches the application's
// override cursor, takes heartbeats from the application's event filter and a 1500 ms timer, and is parked while
// the preferences are rebuilt. A second start starts nothing; both return true when nothing was left to do.
bool StartWatchdog();
bool StopWatchdog();
// The running watchdog, or null.
CWatchdog* RunningWatchdog();
