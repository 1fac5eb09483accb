#pragma once

#include "core/mutex.h"
#include "platform/system/thread_hand_over.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QThread;
class CStatusManagerWorker;

// Milliseconds on a 32-bit wrapping tick counter; the manager's only notion of time, so tests can move it.
class CStatusClock {
public:
    virtual ~CStatusClock();
    virtual uint32_t TickCount() const = 0;
};

// The monotonic clock of the system, in milliseconds.
class CSystemStatusClock : public CStatusClock {
public:
    uint32_t TickCount() const override;
};

// Where the manager shows its state. In the program this is the popup status window of the UI thread.
class CStatusDisplay {
public:
    virtual ~CStatusDisplay();
    // Makes the display visible (creating it when needed) with the text and fraction; a fraction of exactly 0
    // shows an indeterminate bar. Returns whether the display is visible afterwards.
    virtual bool Show(const QString& text, float fraction) = 0;
    // Hides and forgets the display.
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    // Called on the reporting thread after each handed-over update. The status window, which lives on the UI
    // thread, repaints from here while that thread is too busy to run its event loop.
    virtual void ServiceFromReportingThread() { }
};

// The single pending refresh timer of the manager thread.
class CStatusTimer {
public:
    virtual ~CStatusTimer();
    // Starts (or restarts) a repeating timer with the period in milliseconds.
    virtual void Start(uint32_t periodMs) = 0;
    virtual void Kill() = 0;
};

// The timing and state of the status manager, free of threads: the manager thread feeds it its messages and
// timer ticks. Bursts of updates collapse into one refresh, the display first appears only when an update is
// still showing text 750 ms after it arrived, and a visible display is refreshed at most every 100 ms.
class CStatusManagerCore {
public:
    static constexpr uint32_t kFirstShowDelayMs = 750;
    static constexpr uint32_t kRefreshPeriodMs = 100;

    CStatusManagerCore(const CStatusClock& clock, CStatusDisplay& display, CStatusTimer& timer);

    // Any thread: the newest state replaces older ones.
    void Store(float fraction, const QString& text);
    void Load(float* fraction, QString* text) const;

    // Manager thread: an update arrived (the queue has already dropped the others of its burst).
    void OnSetProgress();
    // Manager thread: the refresh timer fired; `updateWaiting` says whether an update is still queued.
    void OnTimerTick(bool updateWaiting);
    // Manager thread: shows the stored state now.
    void Refresh();

    bool TimerPending() const { return timerPending_; }
    uint32_t TimerPeriod() const { return timerPeriod_; }
    uint32_t LastRefreshTick() const { return lastRefresh_; }

private:
    void StartTimer(uint32_t periodMs);

    const CStatusClock& clock_;
    CStatusDisplay& display_;
    CStatusTimer& timer_;
    bool timerPending_ = false;
    uint32_t timerPeriod_ = 0;
    uint32_t lastRefresh_ = 0;
    mutable CQNThreadMutex lock_;
    QString text_;
    float fraction_ = 0;
};

// The text as the status window shows it: trimmed, and when not empty ending in exactly one ellipsis
// (string 1102).
QString AppendEllipsis(const QString& text);

// The status manager: a thread of its own with a message queue that receives the thread message
// "StatusSetProgress" and drives the display through CStatusManagerCore. The reporting thread only stores the
// newest values and posts.
class CQNStatusMgr {
public:
    // Starts the one manager when there is none and returns it; null when the thread cannot be started.
    // The clock and the display, when given, are used instead of the system clock and the status window
    // (they must outlive the manager); they count only for the call that starts the manager.
    static CQNStatusMgr* Start(const CStatusClock* clock = nullptr, CStatusDisplay* display = nullptr);
    // Ends the manager thread (waiting up to 5 s) and forgets the manager; false when the thread did not end,
    // in which case the object is left alone.
    static bool Stop();
    static CQNStatusMgr* Current();

    // Any thread: hands over the newest state and posts "StatusSetProgress"; returns at once.
    void SetProgress(float fraction, const QString& text);
    void Clear() { SetProgress(0, QString()); }

    // The newest state handed over.
    void Load(float* fraction, QString* text) const { core_->Load(fraction, text); }

    // The manager thread's id (as CurrentThreadId gives it).
    uint32_t ThreadId() const { return threadId_.load(); }

    ~CQNStatusMgr();

private:
    friend class CStatusManagerWorker;
    CQNStatusMgr(const CStatusClock* clock, CStatusDisplay* display);
    bool Launch();

    std::unique_ptr<CSystemStatusClock> ownClock_;
    std::unique_ptr<CStatusDisplay> ownDisplay_;
    const CStatusClock* clock_;
    CStatusDisplay* display_;
    std::unique_ptr<QThread> thread_;
    CStatusManagerWorker* worker_ = nullptr; // lives on the manager thread
    std::unique_ptr<CStatusManagerCore> core_;
    std::unique_ptr<CStatusTimer> timer_;
    std::atomic<int> waiting_{0};
    std::atomic<uint32_t> threadId_{0};
    // Everything the thread did is Stop's once the thread's wait has returned.
    CThreadHandOver threadEnded_;
};
