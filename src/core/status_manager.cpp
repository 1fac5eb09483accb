#include "core/status_manager.h"

#include "core/app_messages.h"
#include "core/desktop_services.h"
#include "core/message.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/thread_id.h"
#include "platform/strings/string_table.h"

#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <time.h>

namespace {

// The display of a run without a desktop: progress is kept but never shown.
class CHiddenStatusDisplay final : public CStatusDisplay {
public:
    bool Show(const QString&, float) override { return false; }
    void Hide() override { }
    bool IsVisible() const override { return false; }
};

constexpr uint32_t kEllipsisId = 1102;
constexpr unsigned long kStopWaitMs = 5000;

CQNThreadMutex gManagerLock;
CQNStatusMgr* gManager = nullptr;

// The refresh timer of the manager thread, over a QTimer that lives on that thread.
class QtStatusTimer : public CStatusTimer {
public:
    explicit QtStatusTimer(QTimer* timer)
        : timer_(timer)
    {
    }
    void Start(uint32_t periodMs) override { timer_->start(static_cast<int>(periodMs)); }
    void Kill() override { timer_->stop(); }

private:
    QTimer* timer_;
};

} // namespace

// The manager's receiver on its own thread: the thread messages and the refresh timer arrive here.
class CStatusManagerWorker : public QObject {
public:
    explicit CStatusManagerWorker(CQNStatusMgr* manager)
        : manager_(manager)
        , timer_(this)
    {
    }
    QTimer* timer() { return &timer_; }

    void OnThreadMessage(uint32_t message)
    {
        if (message != QNMsgStatusSetProgress)
            return;
        // A burst of updates costs one refresh: the first message of the burst takes it, with the newest
        // values already stored, and the rest find nothing waiting.
        if (manager_->waiting_.exchange(0) == 0)
            return;
        manager_->core_->OnSetProgress();
    }

    void OnTick() { manager_->core_->OnTimerTick(manager_->waiting_.load() > 0); }

private:
    CQNStatusMgr* manager_;
    QTimer timer_;
};

namespace {

class StatusManagerThread : public QThread {
public:
    StatusManagerThread(
        CStatusManagerWorker* worker, CStatusDisplay* display, std::atomic<uint32_t>* id, CThreadHandOver* ended)
        : worker_(worker)
        , display_(display)
        , id_(id)
        , ended_(ended)
    {
    }
    // Waits until the thread can take messages.
    void WaitUntilReady() { ready_.acquire(); }

protected:
    void run() override
    {
        id_->store(CurrentThreadId());
        EnsureMessageQueue();
        SetThreadMessageHandler(
            [worker = worker_](uint32_t message, WPARAM, LPARAM) { worker->OnThreadMessage(message); });
        ready_.release();
        exec();
        // The display belongs to this thread's work: it goes when the thread ends.
        worker_->timer()->stop();
        display_->Hide();
        SetThreadMessageHandler(nullptr);
        delete worker_;
        ended_->Release();
    }

private:
    CStatusManagerWorker* worker_;
    CStatusDisplay* display_;
    std::atomic<uint32_t>* id_;
    CThreadHandOver* ended_;
    QSemaphore ready_;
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

CStatusManagerCore::CStatusManagerCore(const CStatusClock& clock, CStatusDisplay& display, CStatusTimer& timer)
    : clock_(clock)
    , display_(display)
    , timer_(timer)
{
}

void CStatusManagerCore::Store(float fraction, const QString& text)
{
    CQNMutexLock guard(&lock_);
    text_ = text;
    fraction_ = fraction;
}

void CStatusManagerCore::Load(float* fraction, QString* text) const
{
    CQNMutexLock guard(&lock_);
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
        // Without a desktop the progress goes nowhere.
        IDesktopServices* services = DesktopServices();
        ownDisplay_ = services ? services->MakeStatusDisplay(*clock) : nullptr;
        if (!ownDisplay_)
            ownDisplay_ = std::make_unique<CHiddenStatusDisplay>();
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
    auto thread = std::make_unique<StatusManagerThread>(worker_, display_, &threadId_, &threadEnded_);
    StatusManagerThread* started = thread.get();
    thread_ = std::move(thread);
    worker_->moveToThread(thread_.get());
    thread_->start(QThread::HighPriority);
    if (thread_->isRunning() || thread_->isFinished()) {
        // Updates posted before the thread had its queue would be lost.
        started->WaitUntilReady();
        return true;
    }
    delete worker_;
    worker_ = nullptr;
    return false;
}

CQNStatusMgr* CQNStatusMgr::Start(const CStatusClock* clock, CStatusDisplay* display)
{
    CQNMutexLock guard(&gManagerLock);
    if (gManager)
        return gManager;
    auto manager = std::unique_ptr<CQNStatusMgr>(new CQNStatusMgr(clock, display));
    // The pointer is published before the thread runs; Launch returns once the thread takes messages.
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
        CQNMutexLock guard(&gManagerLock);
        manager = gManager;
        gManager = nullptr;
    }
    if (!manager)
        return false;
    manager->thread_->quit();
    if (!manager->thread_->wait(kStopWaitMs))
        return false; // a stuck thread keeps its object: deleting it under the running thread is worse
    manager->threadEnded_.Acquire();
    delete manager;
    return true;
}

CQNStatusMgr* CQNStatusMgr::Current()
{
    CQNMutexLock guard(&gManagerLock);
    return gManager;
}

void CQNStatusMgr::SetProgress(float fraction, const QString& text)
{
    core_->Store(fraction, text);
    waiting_.fetch_add(1);
    CQNMsgThread(threadId_.load()).Post();
    display_->ServiceFromReportingThread();
}
