#include "core/perf_timer.h"

#include <gtest/gtest.h>

namespace {

// A timer on a counter the test moves by hand (one tick per nanosecond, as the real counter).
class ManualTimer : public CPerfTimer {
public:
    ManualTimer()
        : CPerfTimer(false)
    {
    }
    int64_t now = 0;

protected:
    int64_t ReadCounter() const override { return now; }
};

constexpr int64_t kSecond = 1000000000;

} // namespace

TEST(CPerfTimer, NotStartedTimerStopsAtZero)
{
    CPerfTimer timer(false);
    EXPECT_EQ(timer.Stop(), 0.0f);
    EXPECT_FALSE(timer.Running());
}

TEST(CPerfTimer, LapsAccumulateOnceAndRestartReturnsTheTotal)
{
    ManualTimer timer;
    EXPECT_EQ(timer.Restart(), 0.0f);
    timer.now = kSecond + kSecond / 2;
    EXPECT_EQ(timer.Stop(), 1.5f);
    EXPECT_EQ(timer.Stop(), 1.5f);
    EXPECT_EQ(timer.Accumulated(), 1.5f);

    // Stopped timers have no current lap: Restart returns the accumulated seconds and starts afresh.
    timer.now = 10 * kSecond;
    EXPECT_EQ(timer.Restart(), 1.5f);
    EXPECT_TRUE(timer.Running());
    timer.now = 10 * kSecond + kSecond / 2;
    timer.MarkStop();
    EXPECT_TRUE(timer.Running());
    timer.now = 11 * kSecond;
    EXPECT_EQ(timer.Restart(), 1.0f);
    EXPECT_EQ(timer.Accumulated(), 0.0f);
}

TEST(CPerfTimer, CounterGoingBackwardsGivesZero)
{
    ManualTimer timer;
    timer.now = 5 * kSecond;
    timer.Restart();
    timer.now = 4 * kSecond;
    EXPECT_EQ(timer.Stop(), 0.0f);
}

TEST(CPerfTimer, CopyOfARunningTimerRunsOnItsOwn)
{
    ManualTimer timer;
    timer.Restart();
    ManualTimer copy = timer;
    timer.now = kSecond;
    EXPECT_EQ(timer.Stop(), 1.0f);
    EXPECT_TRUE(copy.Running());
    copy.now = 2 * kSecond;
    EXPECT_EQ(copy.Stop(), 2.0f);
}
