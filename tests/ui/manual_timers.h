#pragma once

#include "ui/window_timers.h"

#include <map>
#include <vector>

// Window timers on a clock that the test moves: Advance fires every expiry that falls within the step, in time
// order, each timer re-armed after it fires. While refusing, a start starts nothing: a window system out of timers.
class ManualWindowTimers : public CWindowTimers {
public:
    void Start(uint32_t id, uint32_t periodMs) override
    {
        if (!refusing)
            timers_[id] = {periodMs, now_ + periodMs};
    }
    void Kill(uint32_t id) override { timers_.erase(id); }
    bool IsRunning(uint32_t id) const override { return timers_.count(id) != 0; }

    void Advance(uint64_t ms)
    {
        const uint64_t end = now_ + ms;
        for (;;) {
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it)
                if (it->second.due <= end && (next == timers_.end() || it->second.due < next->second.due))
                    next = it;
            if (next == timers_.end())
                break;
            const uint32_t id = next->first;
            now_ = next->second.due;
            next->second.due += next->second.period;
            Fire(id);
        }
        now_ = end;
    }

    bool refusing = false;

private:
    struct Timer {
        uint64_t period = 0;
        uint64_t due = 0;
    };
    std::map<uint32_t, Timer> timers_;
    uint64_t now_ = 0;
};
