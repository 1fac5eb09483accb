#pragma once

// A hand tracker for tests that behaves as a device does: frames reach the listener on a thread of the
// tracker's own, and setting the listener never waits for that thread.
#include "app/hand_listener.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CSyntheticHandTracker final : public IHandTracker {
public:
    CSyntheticHandTracker()
        : thread_([this] { Run(); })
    {
    }
    ~CSyntheticHandTracker() override
    {
        {
            std::lock_guard guard(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    bool IsServiceRunning() const override { return true; }
    bool IsConnected() const override { return true; }
    HandFrame Frame(int history) const override
    {
        std::lock_guard guard(mutex_);
        const int index = int(frames_.size()) - 1 - history;
        return index >= 0 ? frames_[size_t(index)] : HandFrame();
    }
    // Every motion looks like a turn.
    float RotationProbability(const HandFrame&, const HandFrame&) const override { return 1.0f; }
    float ScaleProbability(const HandFrame&, const HandFrame&) const override { return 0.0f; }
    // The device is connected: a new listener hears so on the tracker's thread before its first frame.
    void SetListener(std::shared_ptr<CHandListener> listener) override
    {
        {
            std::lock_guard guard(mutex_);
            listener_ = std::move(listener);
            connecting_ = listener_ != nullptr;
        }
        wake_.notify_all();
    }

    // Queues a frame; the tracker's thread makes it the newest and calls the listener with it.
    void Play(const HandFrame& frame)
    {
        {
            std::lock_guard guard(mutex_);
            pending_.push_back(frame);
        }
        wake_.notify_all();
    }
    int Played() const { return played_; }

private:
    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || connecting_ || !pending_.empty(); });
            if (stop_)
                return;
            if (std::exchange(connecting_, false)) {
                std::shared_ptr<CHandListener> listener = listener_;
                lock.unlock();
                listener->OnConnect();
                lock.lock();
                continue;
            }
            frames_.push_back(pending_.front());
            pending_.pop_front();
            // The callback holds its own reference: a listener replaced meanwhile lives until it returns.
            std::shared_ptr<CHandListener> listener = listener_;
            lock.unlock();
            if (listener)
                listener->OnFrame(*this);
            ++played_;
            lock.lock();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HandFrame> pending_;
    std::vector<HandFrame> frames_;
    std::shared_ptr<CHandListener> listener_;
    std::atomic<int> played_{0};
    bool stop_ = false;
    bool connecting_ = false;
    std::thread thread_;
};
