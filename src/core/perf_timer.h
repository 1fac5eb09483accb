#pragma once

#include <cstdint>

// A stopwatch on the monotonic high-resolution clock, giving seconds as float. Laps ended by Stop add up until
// Restart; a clock that appears to go backwards gives a lap of 0, never a negative time.
class CPerfTimer {
public:
    explicit CPerfTimer(bool start);
    CPerfTimer(const CPerfTimer&) = default;
    CPerfTimer& operator=(const CPerfTimer&) = default;
    virtual ~CPerfTimer();

    // Marks the end of the current lap without stopping.
    void MarkStop();
    // Ends the current lap (adding it once); returns the seconds of the last lap, also when already stopped.
    float Stop();
    // Returns the accumulated seconds plus the current lap, then starts afresh.
    float Restart();

    bool Running() const { return running_; }
    float Accumulated() const { return accumulated_; }

protected:
    // The counter source; tests replace it to drive the timer.
    virtual int64_t ReadCounter() const;
    float LapSeconds() const;

private:
    int64_t start_ = 0;
    int64_t stop_ = 0;
    int64_t frequency_;
    float accumulated_ = 0;
    bool running_ = false;
};
