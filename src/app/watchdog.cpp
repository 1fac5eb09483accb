#include "app/watchdog.h"

#include "app/qn_app.h"
#include "platform_ui/system/stall_cursor.h"
#include "prefs/shell_services.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <memory>

CWatchdog::CWatchdog(Clock clock, CursorSwitch cursor)
    : clock_(std::move(clock))
    , cursor_(std::move(cursor))
    , monitor_(clock_())
{
}

CWatchdog::~CWatchdog()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        pauseWanted_ = false;
    }
    wake_.notify_all();
    thread_.join();
}

bool CWatchdog::Start()
{
    if (thread_.joinable())
        return true;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CWatchdog::Stop()
{
    if (!thread_.joinable())
        return true;
    std::unique_lock lock(mutex_);
    stop_ = true;
    pauseWanted_ = false;
    wake_.notify_all();
    const bool ended
        = acknowledged_.wait_for(lock, std::chrono::milliseconds(kHandshakeMs), [this] { return ended_.load(); });
    lock.unlock();
    if (!ended)
        return false;
    thread_.join();
    return true;
}

bool CWatchdog::Pause()
{
    return Handshake(true);
}

bool CWatchdog::Resume()
{
    return Handshake(false);
}

bool CWatchdog::Handshake(bool pause)
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable() || ended_)
        return false;
    pauseWanted_ = pause;
    wake_.notify_all();
    return acknowledged_.wait_for(lock, std::chrono::milliseconds(kHandshakeMs), [this, pause] {
        return parked_ == pause || ended_;
    }) && !ended_;
}

bool CWatchdog::ToggleParking()
{
    bool wanted = false;
    {
        std::lock_guard lock(mutex_);
        wanted = pauseWanted_;
    }
    return wanted ? Resume() : Pause();
}

bool CWatchdog::IsParked() const
{
    std::lock_guard lock(mutex_);
    return parked_;
}

void CWatchdog::Run()
{
    // Above normal priority, so that it runs while the UI thread computes, where the system allows it: raising a
    // thread's priority needs a privilege most users lack, and the thread then runs as any other.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -1);
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (pauseWanted_) {
            // Parked: the stall goes on unnoticed, and the heartbeats queued meanwhile count as one.
            parked_ = true;
            acknowledged_.notify_all();
            wake_.wait(lock, [this] { return stop_ || !pauseWanted_; });
            parked_ = false;
            acknowledged_.notify_all();
            continue;
        }
        lock.unlock();
        if (poked_.exchange(false, std::memory_order_relaxed)) {
            if (monitor_.OnHeartbeat(clock_()) && cursor_)
                cursor_(false);
        } else if (monitor_.OnCheck(clock_()) && cursor_)
            cursor_(true);
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(kCheckIntervalMs), [this] { return stop_ || pauseWanted_; });
    }
    ended_ = true;
    acknowledged_.notify_all();
}

namespace {

// Tells the stall cursor of each window as it is shown: a stall that follows at once covers it too.
class ShownWindowWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

struct RunningWatchdogRec {
    std::unique_ptr<CStallCursor> stallCursor;
    std::unique_ptr<CWatchdog> watchdog;
    QPointer<QTimer> heartbeat;
    std::unique_ptr<ShownWindowWatcher> shownWindows;
};

RunningWatchdogRec gRunning;

uint32_t TickCount()
{
    return static_cast<uint32_t>(QDeadlineTimer::current().deadline());
}

// The windows a stall covers: the shown top-level windows as they stood at the last heartbeat or the last time a
// window was shown.
void TellStallCursorTheWindows()
{
    if (!gRunning.stallCursor)
        return;
    std::vector<uint32_t> windows;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->internalWinId())
            windows.push_back(static_cast<uint32_t>(widget->internalWinId()));
    gRunning.stallCursor->SetWindows(std::move(windows));
}

bool ShownWindowWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        TellStallCursorTheWindows();
    return false;
}

// On the watchdog's thread.
void SwitchWaitCursor(bool on)
{
    if (gRunning.stallCursor) {
        gRunning.stallCursor->Show(on);
        return;
    }
    // Without the X server's help Qt's override cursor is all there is, and it can only wait for the UI thread.
    QMetaObject::invokeMethod(
        qApp,
        [on] {
            if (on)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        },
        Qt::QueuedConnection);
}

// The preferences are rebuilt between two calls: the first parks the watchdog, the second releases it.
bool SyncWatchdogAroundPreferences()
{
    CWatchdog* watchdog = RunningWatchdog();
    return !watchdog || watchdog->ToggleParking();
}

void SetBackgroundSync(std::function<bool()> sync)
{
    PrefsShellServices services = GetPrefsShellServices();
    services.syncBackgroundThreads = std::move(sync);
    SetPrefsShellServices(std::move(services));
}

} // namespace

CWatchdog* RunningWatchdog()
{
    return gRunning.watchdog.get();
}

bool StartWatchdog()
{
    if (gRunning.watchdog)
        return true;
    auto* app = qApp;
    if (!app)
        return false;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto stallCursor = std::make_unique<CStallCursor>();
        if (stallCursor->IsAvailable())
            gRunning.stallCursor = std::move(stallCursor);
    }
    TellStallCursorTheWindows();
    auto watchdog = std::make_unique<CWatchdog>(TickCount, SwitchWaitCursor);
    if (!watchdog->Start()) {
        gRunning.stallCursor.reset();
        return false;
    }
    if (gRunning.stallCursor) {
        gRunning.shownWindows = std::make_unique<ShownWindowWatcher>();
        app->installEventFilter(gRunning.shownWindows.get());
    }
    gRunning.watchdog = std::move(watchdog);
    // A timer fires only while the pump runs: it proves the pump alive when the user does nothing.
    auto* timer = new QTimer(app);
    timer->setInterval(CWatchdog::kHeartbeatIntervalMs);
    QObject::connect(timer, &QTimer::timeout, [] {
        TellStallCursorTheWindows();
        if (CWatchdog* running = RunningWatchdog())
            running->Poke();
    });
    timer->start();
    gRunning.heartbeat = timer;
    if (CQNApp* qnApp = CQNApp::Instance())
        qnApp->SetHeartbeatTimerId(timer->timerId());
    SetBackgroundSync(SyncWatchdogAroundPreferences);
    return true;
}

bool StopWatchdog()
{
    if (!gRunning.watchdog)
        return true;
    SetBackgroundSync(nullptr);
    gRunning.shownWindows.reset();
    delete gRunning.heartbeat.data();
    if (CQNApp* qnApp = CQNApp::Instance())
        qnApp->SetHeartbeatTimerId(0);
    if (!gRunning.watchdog->Stop()) {
        // Its thread may still run: the object stays, unreferenced.
        (void)gRunning.watchdog.release();
        return false;
    }
    gRunning.watchdog.reset();
    gRunning.stallCursor.reset();
    return true;
}
