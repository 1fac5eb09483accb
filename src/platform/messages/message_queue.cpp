#include "platform/messages/message_queue.h"

#include "platform/messages/message_spy.h"
#include "platform/messages/queued_message.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"
#include "platform/system/thread_hand_over.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

MessageRecord::~MessageRecord() = default;

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class ThreadQueue;

// One send from another thread, waiting for its handler's result.
struct PendingSend {
    HWND window = nullptr;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<ThreadQueue> sender;
    LRESULT result = 0;
    bool done = false; // guarded by the sender's queue lock
};

// A poster hands over once its event is complete, and the receiver takes over before it touches an event (or
// frees one undelivered), which makes everything the poster wrote before visible to race checkers.
CThreadHandOver gPostedEvents;

void HandOver()
{
    gPostedEvents.Release();
}

void TakeOver()
{
    gPostedEvents.Acquire();
}

// The posted messages of one thread that wait for delivery, counted by window and message, so a handler can
// ask whether another like its own is still to come. Shared with the messages themselves, which may outlive
// their thread's queue.
class WaitingPosts {
public:
    void Add(HWND window, uint32_t message)
    {
        std::lock_guard lock(guard_);
        ++counts_[{window, message}];
    }
    void Remove(HWND window, uint32_t message)
    {
        std::lock_guard lock(guard_);
        const auto it = counts_.find({window, message});
        if (it != counts_.end() && --it->second == 0)
            counts_.erase(it);
    }
    bool Has(HWND window, uint32_t message)
    {
        std::lock_guard lock(guard_);
        return counts_.count({window, message}) != 0;
    }
    bool Any()
    {
        std::lock_guard lock(guard_);
        return !counts_.empty();
    }

private:
    std::mutex guard_;
    std::map<std::pair<HWND, uint32_t>, int> counts_;
};

// One posted message; it owns its record, so a message that is never delivered frees it with itself.
class PostedEvent final : public QEvent {
public:
    PostedEvent(HWND w, uint32_t m, WPARAM wp, LPARAM lp, std::unique_ptr<MessageRecord> r)
        : QEvent(kPostedEvent)
        , window(w)
        , message(m)
        , wParam(wp)
        , lParam(r ? r->Param() : lp)
        , record(std::move(r))
    {
    }
    ~PostedEvent() override
    {
        TakeOver();
        StopWaiting();
    }

    // Counted among its thread's waiting messages until its delivery begins or it is dropped.
    void Wait(const std::shared_ptr<WaitingPosts>& waiting)
    {
        waiting_ = waiting;
        waiting_->Add(window, message);
    }
    void StopWaiting()
    {
        if (waiting_)
            std::exchange(waiting_, nullptr)->Remove(window, message);
    }

    HWND window;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    std::unique_ptr<MessageRecord> record;

private:
    std::shared_ptr<WaitingPosts> waiting_;
};

// Lives in its thread and runs what the Qt event loop brings it.
class Dispatcher final : public QObject {
public:
    explicit Dispatcher(ThreadQueue* queue)
        : queue_(queue)
    {
    }
    bool event(QEvent* event) override;

private:
    ThreadQueue* queue_;
};

// The message queue of one thread: the sends waiting for it and the way to wake it.
class ThreadQueue {
public:
    explicit ThreadQueue(uint32_t id)
        : id(id)
        , dispatcher(new Dispatcher(this))
    {
    }

    // Takes a send from another thread; false when this thread is gone.
    bool Enqueue(const std::shared_ptr<PendingSend>& send)
    {
        {
            std::lock_guard lock(guard);
            if (!dispatcher)
                return false;
            inbox.push_back(send);
            auto event = std::make_unique<QEvent>(kWakeEvent);
            HandOver();
            QCoreApplication::postEvent(dispatcher, event.release(), Qt::HighEventPriority);
        }
        wake.notify_all();
        return true;
    }

    bool Post(std::unique_ptr<PostedEvent> event)
    {
        std::lock_guard lock(guard);
        if (!dispatcher)
            return false; // the event and its record are freed on return
        event->Wait(waitingPosts);
        HandOver();
        QCoreApplication::postEvent(dispatcher, event.release(), Qt::NormalEventPriority);
        return true;
    }

    void ProcessSent();

    // Whether a message for `window` waits here: posted and not yet delivered, or sent from another thread and
    // not yet handled.
    bool HasWaiting(HWND window, uint32_t message)
    {
        if (waitingPosts->Has(window, message))
            return true;
        std::lock_guard lock(guard);
        return std::any_of(inbox.begin(), inbox.end(),
            [&](const auto& send) { return send->window == window && send->message == message; });
    }

    // Whether anything posted here waits for delivery, or a send from another thread for its handler.
    bool HasAnyWaiting()
    {
        if (waitingPosts->Any())
            return true;
        std::lock_guard lock(guard);
        return !inbox.empty();
    }

    // Waits for a send of this thread to be answered, handling the sends that reach this thread meanwhile.
    void WaitFor(const PendingSend& send)
    {
        std::unique_lock lock(guard);
        while (!send.done) {
            if (!inbox.empty()) {
                lock.unlock();
                ProcessSent();
                lock.lock();
                continue;
            }
            wake.wait(lock);
        }
    }

    void Complete(PendingSend& send, LRESULT result)
    {
        {
            std::lock_guard lock(guard);
            send.result = result;
            send.done = true;
        }
        wake.notify_all();
    }

    // The thread is ending: nothing reaches it any more, and whoever waits on it gets 0.
    void Shutdown()
    {
        Dispatcher* gone = nullptr;
        std::deque<std::shared_ptr<PendingSend>> unanswered;
        {
            std::lock_guard lock(guard);
            gone = std::exchange(dispatcher, nullptr);
            unanswered.swap(inbox);
        }
        for (const auto& send : unanswered)
            send->sender->Complete(*send, 0);
        delete gone; // frees the posted messages it never handled
    }

    const uint32_t id;
    std::mutex guard;
    std::condition_variable wake;
    std::deque<std::shared_ptr<PendingSend>> inbox;
    const std::shared_ptr<WaitingPosts> waitingPosts = std::make_shared<WaitingPosts>();
    Dispatcher* dispatcher;
    ThreadMessageHandler threadHandler;
    PostedMessageFilter postedFilter;
};

struct QueueTable {
    std::mutex guard;
    std::map<uint32_t, std::shared_ptr<ThreadQueue>> queues;
};

QueueTable& Queues()
{
    static auto* table = new QueueTable; // outlives the clean-up of every thread
    return *table;
}

std::shared_ptr<ThreadQueue> QueueOf(uint32_t threadId)
{
    QueueTable& table = Queues();
    std::lock_guard lock(table.guard);
    const auto it = table.queues.find(threadId);
    return it == table.queues.end() ? nullptr : it->second;
}

struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;

    ~QueueHolder()
    {
        if (!queue)
            return;
        {
            QueueTable& table = Queues();
            std::lock_guard lock(table.guard);
            table.queues.erase(queue->id);
        }
        queue->Shutdown();
    }
};
thread_local QueueHolder tQueue;

ThreadQueue& OwnQueue()
{
    if (!tQueue.queue) {
        tQueue.queue = std::make_shared<ThreadQueue>(CurrentThreadId());
        QueueTable& table = Queues();
        std::lock_guard lock(table.guard);
        table.queues[tQueue.queue->id] = tQueue.queue;
    }
    return *tQueue.queue;
}

// The message the calling thread is handling; nested deliveries stack up through `outer`.
struct Delivery {
    bool sent = false;
    bool otherThread = false;
    std::unique_ptr<MessageRecord>* record = nullptr;
    Delivery* outer = nullptr;
};
thread_local Delivery* tDelivery = nullptr;

class DeliveryScope {
public:
    explicit DeliveryScope(Delivery& delivery)
        : delivery_(delivery)
    {
        delivery_.outer = tDelivery;
        tDelivery = &delivery_;
    }
    ~DeliveryScope() { tDelivery = delivery_.outer; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    Delivery& delivery_;
};

void DefaultExceptionHandler(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("A message handler failed: %s", e.what());
    } catch (...) {
        qWarning("A message handler failed.");
    }
}

std::atomic<MessageExceptionHandler> gExceptionHandler{DefaultExceptionHandler};

// Runs a window's handler on its own thread; 0 when the window is gone or belongs to another thread.
LRESULT CallWindow(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, Delivery& delivery)
{
    if (GetWindowThreadId(window) != CurrentThreadId())
        return 0;
    const WNDPROC procedure = GetWindowProc(window);
    if (!procedure || !FromHandlePermanent(window))
        return 0;
    MessageSpy::Notify({window, message, wParam, lParam, delivery.sent, delivery.otherThread, CurrentThreadId()});
    DeliveryScope scope(delivery);
    return procedure(window, message, wParam, lParam);
}

void ThreadQueue::ProcessSent()
{
    for (;;) {
        std::shared_ptr<PendingSend> send;
        {
            std::lock_guard lock(guard);
            if (inbox.empty())
                return;
            send = inbox.front();
            inbox.pop_front();
        }
        LRESULT result = 0;
        try {
            Delivery delivery{true, true};
            result = CallWindow(send->window, send->message, send->wParam, send->lParam, delivery);
        } catch (...) {
            gExceptionHandler.load()(std::current_exception());
        }
        send->sender->Complete(*send, result);
    }
}

bool Dispatcher::event(QEvent* event)
{
    TakeOver();
    if (event->type() == kWakeEvent) {
        queue_->ProcessSent();
        return true;
    }
    if (event->type() != kPostedEvent)
        return QObject::event(event);
    auto* posted = static_cast<PostedEvent*>(event);
    // Its handler sees only the messages still to come as waiting.
    posted->StopWaiting();
    try {
        Delivery delivery;
        delivery.record = &posted->record;
        if (posted->window) {
            // The filter may run a handler that ends the window or replaces the filter: it is called through a copy.
            const PostedMessageFilter filter = queue_->postedFilter;
            if (!filter || !filter(MSG{posted->window, posted->message, posted->wParam, posted->lParam}))
                CallWindow(posted->window, posted->message, posted->wParam, posted->lParam, delivery);
        } else if (queue_->threadHandler) {
            MessageSpy::Notify({nullptr, posted->message, posted->wParam, posted->lParam, false, false, queue_->id});
            DeliveryScope scope(delivery);
            queue_->threadHandler(posted->message, posted->wParam, posted->lParam);
        }
    } catch (...) {
        gExceptionHandler.load()(std::current_exception());
    }
    return true;
}

} // namespace

LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const uint32_t thread = GetWindowThreadId(window);
    if (thread == 0)
        return 0;
    if (thread == CurrentThreadId()) {
        Delivery delivery{true, false};
        return CallWindow(window, message, wParam, lParam, delivery);
    }
    const std::shared_ptr<ThreadQueue> target = QueueOf(thread);
    if (!target)
        return 0;
    ThreadQueue& own = OwnQueue();
    auto send = std::make_shared<PendingSend>();
    *send = PendingSend{window, message, wParam, lParam, tQueue.queue};
    if (!target->Enqueue(send))
        return 0;
    own.WaitFor(*send);
    return send->result;
}

bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, std::unique_ptr<MessageRecord> record)
{
    if (!window) {
        OwnQueue();
        return PostThreadMessage(CurrentThreadId(), message, wParam, lParam, std::move(record));
    }
    const std::shared_ptr<ThreadQueue> target = QueueOf(GetWindowThreadId(window));
    return target && target->Post(std::make_unique<PostedEvent>(window, message, wParam, lParam, std::move(record)));
}

bool PostThreadMessage(
    uint32_t threadId, uint32_t message, WPARAM wParam, LPARAM lParam, std::unique_ptr<MessageRecord> record)
{
    const std::shared_ptr<ThreadQueue> target = QueueOf(threadId);
    return target && target->Post(std::make_unique<PostedEvent>(nullptr, message, wParam, lParam, std::move(record)));
}

bool HasQueuedMessage(HWND window, uint32_t message)
{
    const std::shared_ptr<ThreadQueue> queue = window ? QueueOf(GetWindowThreadId(window)) : nullptr;
    return queue && queue->HasWaiting(window, message);
}

bool HasWaitingMessages()
{
    return tQueue.queue && tQueue.queue->HasAnyWaiting();
}

void EnsureMessageQueue()
{
    OwnQueue();
}

bool HasMessageQueue(uint32_t threadId)
{
    return QueueOf(threadId) != nullptr;
}

void HandOverPostedEvent()
{
    HandOver();
}

void TakeOverPostedEvents()
{
    TakeOver();
}

void ProcessSentMessages()
{
    if (tQueue.queue)
        tQueue.queue->ProcessSent();
}

void SetThreadMessageHandler(ThreadMessageHandler handler)
{
    OwnQueue().threadHandler = std::move(handler);
}

void SetPostedMessageFilter(PostedMessageFilter filter)
{
    OwnQueue().postedFilter = std::move(filter);
}

bool CurrentMessageWasSent()
{
    return tDelivery && tDelivery->sent;
}

bool InSendMessage()
{
    return tDelivery && tDelivery->otherThread;
}

std::unique_ptr<MessageRecord> TakeMessageRecord()
{
    return tDelivery && tDelivery->record ? std::move(*tDelivery->record) : nullptr;
}

MessageExceptionHandler SetMessageExceptionHandler(MessageExceptionHandler handler)
{
    return gExceptionHandler.exchange(handler ? handler : DefaultExceptionHandler);
}
