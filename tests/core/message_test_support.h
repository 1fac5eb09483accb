#pragma once

#include "platform/messages/message_queue.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

struct TestWndKind {
    bool frame = false;
    bool docWnd = false;
    bool activeDocument = false;
};

// A window whose kind is set by the test and whose handler is a function (0 when none).
class TestWnd : public CWnd {
public:
    using Kind = TestWndKind;

    explicit TestWnd(CWnd* parent = nullptr, uint32_t styles = 0, Kind kind = {})
        : kind_(kind)
    {
        CreateWindowHandle(parent, styles);
    }

    static std::unique_ptr<TestWnd> Frame(bool activeDocument, bool docWnd = true)
    {
        return std::make_unique<TestWnd>(nullptr, 0, Kind{true, docWnd, activeDocument});
    }

    bool IsFrameWnd() const override { return kind_.frame; }
    bool IsDocWnd() const override { return kind_.docWnd; }
    bool HasActiveDocument() const override { return kind_.activeDocument; }
    bool IsClosing() const override { return closing; }

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        return handler ? handler(message, wParam, lParam) : 0;
    }

    std::function<LRESULT(uint32_t, WPARAM, LPARAM)> handler;
    bool closing = false;

private:
    Kind kind_;
};

// A task for a WindowThread. Qt's own hand-over of an event between threads is invisible to race checkers, so the
// poster releases a counter once the task is complete and the runner acquires it before touching the event.
inline std::atomic<uint32_t> gTaskHandOvers{0};

class TaskEvent final : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    explicit TaskEvent(std::function<void()> task)
        : QEvent(Kind())
        , task_(std::move(task))
    {
    }
    ~TaskEvent() override { (void)gTaskHandOvers.load(std::memory_order_acquire); }

    static void Post(QObject* runner, std::function<void()> task)
    {
        auto event = std::make_unique<TaskEvent>(std::move(task));
        gTaskHandOvers.fetch_add(1, std::memory_order_release);
        QCoreApplication::postEvent(runner, event.release());
    }

    void Run() const { task_(); }

private:
    std::function<void()> task_;
};

// Runs the tasks posted to it on its thread.
class TaskRunner final : public QObject {
public:
    bool event(QEvent* event) override
    {
        (void)gTaskHandOvers.load(std::memory_order_acquire);
        if (event->type() != TaskEvent::Kind())
            return QObject::event(event);
        static_cast<TaskEvent*>(event)->Run();
        return true;
    }
};

// A thread with its own message queue and Qt event loop, on which a test creates windows and runs code.
class WindowThread {
public:
    WindowThread()
    {
        std::promise<void> ready;
        auto started = ready.get_future();
        thread_ = std::thread([this, &ready] {
            EnsureMessageQueue();
            QEventLoop loop;
            TaskRunner context;
            id_ = CurrentThreadId();
            loop_ = &loop;
            context_ = &context;
            ready.set_value();
            loop.exec();
            windows_.clear(); // destroyed on their own thread
        });
        started.wait();
    }

    ~WindowThread() { Stop(); }

    // Runs `task` on the thread and waits for it, handling meanwhile what the thread sends to this one.
    void Invoke(const std::function<void()>& task)
    {
        std::promise<void> done;
        auto finished = done.get_future();
        TaskEvent::Post(context_, [&] {
            task();
            done.set_value();
        });
        while (finished.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            ProcessSentMessages();
    }

    // A window made on the thread and destroyed there when the thread stops.
    TestWnd* MakeWindow(CWnd* parent = nullptr, uint32_t styles = 0, TestWnd::Kind kind = {})
    {
        TestWnd* window = nullptr;
        Invoke([&] {
            windows_.push_back(std::make_unique<TestWnd>(parent, styles, kind));
            window = windows_.back().get();
        });
        return window;
    }

    void Stop()
    {
        if (!thread_.joinable())
            return;
        QEventLoop* loop = loop_;
        TaskEvent::Post(context_, [loop] { loop->quit(); });
        thread_.join();
    }

    uint32_t id() const { return id_; }

private:
    std::thread thread_;
    std::atomic<uint32_t> id_{0};
    QEventLoop* loop_ = nullptr;
    TaskRunner* context_ = nullptr;
    std::vector<std::unique_ptr<TestWnd>> windows_;
};
