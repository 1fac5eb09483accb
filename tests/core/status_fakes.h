#pragma once

#include "core/status_manager.h"

#include <atomic>
#include <mutex>

// A clock the test moves by hand.
class FakeStatusClock : public CStatusClock {
public:
    uint32_t TickCount() const override { return now.load(); }
    std::atomic<uint32_t> now{1000};
};

// A display that remembers what it was told; safe to be told from the manager thread.
class RecordingStatusDisplay : public CStatusDisplay {
public:
    bool Show(const QString& text, float fraction) override
    {
        std::lock_guard guard(lock);
        visible = true;
        shownText = text;
        shownFraction = fraction;
        ++shows;
        return true;
    }
    void Hide() override
    {
        std::lock_guard guard(lock);
        visible = false;
        ++hides;
    }
    bool IsVisible() const override
    {
        std::lock_guard guard(lock);
        return visible;
    }
    void ServiceFromReportingThread() override { ++handedOver; }

    mutable std::mutex lock;
    bool visible = false;
    QString shownText;
    float shownFraction = -1;
    int shows = 0;
    int hides = 0;
    std::atomic<int> handedOver{0}; // updates handed to the manager by the reporting thread
};
