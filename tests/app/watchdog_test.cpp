// The watchdog: when a stalled pump gets the wait cursor and when it loses it, on a clock the test sets, and the
// thread's start, stop and parking handshakes.
#include "app/watchdog.h"
#include "support/wait_for.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

TEST(WatchdogMonitor, TheWaitCursorComesOnOncePerStallAndGoesWithTheFirstHeartbeat)
{
    struct Case {
        uint32_t heartbeat;
        uint32_t look;
        bool cursor;
    };
    const Case cases[] = {
        {1000, 3500, false}, // a stall of 2500 ms
        {1000, 3999, false}, // 2999 ms
        {1000, 4000, true}, // 3000 ms
        {1000, 6000, true}, {0xFFFFF000u, 0x00000400u, true}, // 5120 ms across the wrap of the tick count
        {0xFFFFF800u, 0x00000200u, false}, // 2560 ms across the wrap
    };
    for (const Case& c : cases) {
        CWatchdogMonitor monitor(c.heartbeat);
        EXPECT_EQ(monitor.OnCheck(c.look), c.cursor) << c.heartbeat << " " << c.look;
        EXPECT_EQ(monitor.WaitCursorOn(), c.cursor);
    }

    CWatchdogMonitor monitor(0);
    EXPECT_TRUE(monitor.OnCheck(5000));
    EXPECT_FALSE(monitor.OnCheck(9000)) << "once per stall";
    EXPECT_TRUE(monitor.OnHeartbeat(9100)) << "the first heartbeat takes it back";
    EXPECT_FALSE(monitor.OnHeartbeat(9200));
    EXPECT_FALSE(monitor.OnCheck(12199));
    EXPECT_TRUE(monitor.OnCheck(12200));
}

TEST(Watchdog, ItsThreadAsksTheUiThreadForTheCursor)
{
    std::atomic<uint32_t> now{0};
    std::vector<bool> requests;
    QObject context;
    CWatchdog watchdog(
        &context, [&] { return now.load(); }, [&](bool on) { requests.push_back(on); });
    ASSERT_TRUE(watchdog.Start());
    EXPECT_TRUE(watchdog.Start()) << "a second start starts nothing";

    now = 5000;
    ASSERT_TRUE(WaitFor([&] { return !requests.empty(); }));
    watchdog.Poke();
    watchdog.Poke();
    ASSERT_TRUE(WaitFor([&] { return requests.size() >= 2; }));
    EXPECT_EQ(requests, (std::vector<bool>{true, false}));

    // Parked and released, each acknowledged by the thread.
    ASSERT_TRUE(watchdog.Pause());
    EXPECT_TRUE(watchdog.IsParked());
    ASSERT_TRUE(watchdog.Resume());
    EXPECT_FALSE(watchdog.IsParked());
    EXPECT_TRUE(watchdog.Stop());
    EXPECT_TRUE(watchdog.Stop());
    EXPECT_FALSE(watchdog.Pause()) << "nothing acknowledges after the end";
}

TEST(Watchdog, TheProgramsWatchdogStartsOnceAndStops)
{
    EXPECT_TRUE(StopWatchdog()) << "none to stop";
    ASSERT_TRUE(StartWatchdog());
    CWatchdog* first = RunningWatchdog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(StartWatchdog());
    EXPECT_EQ(RunningWatchdog(), first);
    EXPECT_TRUE(StopWatchdog());
    EXPECT_EQ(RunningWatchdog(), nullptr);
}
