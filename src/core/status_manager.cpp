#include "core/status_manager.h"

#include "core/status_window.h"
#include "platform/strings/string_table.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <time.h>
#include <unistd.h>

namespace {

constexpr uint32_t kEllipsisId = 1102;
constexpr unsigned long kStopWaitMs = 5000;

std::mutex gManagerLock;
CQNStatusMgr* gManager = nullptr;

QEvent::Type SetProgressEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The refresh timer of the manager thread, over a QTimer that lives on that thread.
class QtStatusTimer : public CStatusTimer {
public:
    explicit QtStatusTimer(QTimer* timer) : timer_(timer) {}
    void Start(uint32_t periodMs) override { timer_->start(static_cast<int>(periodMs)); }
    void Kill() override { timer_->stop(); }

private:
    QTimer* timer_;
};

} // namespace

// The manager's receiver on its own thread: the posted updates and the refresh timer arrive here.
class CStatusManagerWorker : public QObject {
public:
    explicit CStatusManagerWorker(CQNStatusMgr* manager) : manager_(manager), timer_(this) {}
    QTimer* timer() { return &timer_; }

    bool event(QEvent* e) override
    {
        if (e->type() != SetProgressEventType())
            return QObject::event(e);
        // A burst of updates costs one refresh: the newest values are already stored.
        QCoreApplication::removePostedEvents(this, SetProgressEventType());
        manager_->waiting_.store(0);
        manager_->core_->OnSetProgress();
        return true;
    }

    void OnTick() { manager_->core_->OnTimerTick(manager_->waiting_.load() > 0); }

private:
    CQNStatusMgr* manager_;
    QTimer timer_;
};

namespace {

class StatusManagerThread : public QThread {
public:
    StatusManagerThread(CStatusManagerWorker* worker, CStatusDisplay* display, std::atomic<uint32_t>* id)
        : worker_(worker), display_(display), id_(id)
    {
    }

protected:
    void run() override
    {
        id_->store(CallingThreadId());
        exec();
        // The display belongs to this thread's work: it goes when the thread ends.
        worker_->timer()->stop();
        display_->Hide();
        delete worker_;
    }

private:
    CStatusManagerWorker* worker_;
    CStatusDisplay* display_;
    std::atomic<uint32_t>* id_;
};

} // namespace

CStatusClock::~CStatusClock() = default;
CStatusDisplay::~CStatusDisplay() = default;
CStatusTimer::~CStatusTimer() = default;

uint32_t CSystemStatusClock::TickCount() const
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

uint32_t CallingThreadId()
{
    return static_cast<uint32_t>(gettid());
}

CStatusManagerCore::CStatusManagerCore(const CStatusClock& clock, CStatusDisplay& display, CStatusTimer& timer)
    : clock_(clock), display_(display), timer_(timer)
{
}

void CStatusManagerCore::Store(float fraction, const QString& text)
{
    std::lock_guard guard(lock_);
    text_ = text;
    fraction_ = fraction;
}

void CStatusManagerCore::Load(float* fraction, QString* text) const
{
    std::lock_guard guard(lock_);
    *fraction = fraction_;
    *text = text_;
}

void CStatusManagerCore::StartTimer(uint32_t periodMs)
{
    timerPending_ = true;
    timerPeriod_ = periodMs;
    timer_.Start(periodMs);
}

void CStatusManagerCore::OnSetProgress()
{
    if (timerPending_)
        return; // the pending tick shows the newest state
    if (display_.IsVisible()) {
        const uint32_t elapsed = clock_.TickCount() - lastRefresh_; // wraps like the tick count
        if (lastRefresh_ != 0 && elapsed >= kRefreshPeriodMs) {
            Refresh();
            return;
        }
        StartTimer(lastRefresh_ == 0 ? kRefreshPeriodMs : kRefreshPeriodMs - elapsed);
        return;
    }
    StartTimer(kFirstShowDelayMs);
}

void CStatusManagerCore::OnTimerTick(bool updateWaiting)
{
    if (!updateWaiting) {
        timer_.Kill();
        timerPending_ = false;
        timerPeriod_ = 0;
    }
    Refresh();
}

void CStatusManagerCore::Refresh()
{
    float fraction = 0;
    QString text;
    Load(&fraction, &text);
    const QString shown = AppendEllipsis(text);
    if (shown.isEmpty())
        display_.Hide();
    else
        display_.Show(shown, fraction);
    lastRefresh_ = clock_.TickCount();
}

QString AppendEllipsis(const QString& text)
{
    QString shown = text.trimmed();
    if (shown.isEmpty())
        return shown;
    const QString ellipsis = LoadResString(kEllipsisId);
    if (!ellipsis.isEmpty() && shown.endsWith(ellipsis, Qt::CaseSensitive))
        shown.chop(ellipsis.size());
    return shown + ellipsis;
}

CQNStatusMgr::CQNStatusMgr(const CStatusClock* clock, CStatusDisplay* display)
{
    if (!clock) {
        ownClock_ = std::make_unique<CSystemStatusClock>();
        clock = ownClock_.get();
    }
    if (!display) {
        ownDisplay_ = std::make_unique<CStatusWindowDisplay>(*clock);
        display = ownDisplay_.get();
    }
    clock_ = clock;
    display_ = display;
}

CQNStatusMgr::~CQNStatusMgr() = default;

bool CQNStatusMgr::Launch()
{
    worker_ = new CStatusManagerWorker(this);
    timer_ = std::make_unique<QtStatusTimer>(worker_->timer());
    core_ = std::make_unique<CStatusManagerCore>(*clock_, *display_, *timer_);
    QObject::connect(worker_->timer(), &QTimer::timeout, worker_, [worker = worker_] { worker->OnTick(); });
    thread_ = std::make_unique<StatusManagerThread>(worker_, display_, &threadId_);
    worker_->moveToThread(thread_.get());
    thread_->start(QThread::HighPriority);
    if (thread_->isRunning() || thread_->isFinished())
        return true;
    delete worker_;
    worker_ = nullptr;
    return false;
}

CQNStatusMgr* CQNStatusMgr::Start(const CStatusClock* clock, CStatusDisplay* display)
{
    std::lock_guard guard(gManagerLock);
    if (gManager)
        return gManager;
    auto manager = std::unique_ptr<CQNStatusMgr>(new CQNStatusMgr(clock, display));
    // The pointer is published before the thread runs its loop; updates posted meanwhile wait in its queue.
    gManager = manager.get();
    if (!manager->Launch()) {
        gManager = nullptr;
        return nullptr;
    }
    return manager.release();
}

bool CQNStatusMgr::Stop()
{
    CQNStatusMgr* manager = nullptr;
    {
        std::lock_guard guard(gManagerLock);
        manager = gManager;
        gManager = nullptr;
    }
    if (!manager)
        return false;
    manager->thread_->quit();
    if (!manager->thread_->wait(kStopWaitMs))
        return false; // a stuck thread keeps its object: deleting it under the running thread is worse
    delete manager;
    return true;
}

CQNStatusMgr* CQNStatusMgr::Current()
{
    std::lock_guard guard(gManagerLock);
    return gManager;
}

void CQNStatusMgr::SetProgress(float fraction, const QString& text)
{
    core_->Store(fraction, text);
    waiting_.fetch_add(1);
    QCoreApplication::postEvent(worker_, new QEvent(SetProgressEventType()));
    display_->ServiceFromReportingThread();
}
