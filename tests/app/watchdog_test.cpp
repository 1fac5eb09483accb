// The watchdog: when a stalled pump gets the wait cursor and when it loses it, on a clock the test sets, and the
// thread's start, stop and parking handshakes.
#include "app/watchdog.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <condition_variable>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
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

// A pause the thread is too busy to acknowledge (it is switching the cursor) is still released by the second call
// around a preferences rebuild: a second pause instead would leave the watchdog parked for good, never to show
// the wait cursor again.
TEST(Watchdog, AnUnacknowledgedPauseIsReleasedByTheNextToggle)
{
    std::atomic<uint32_t> now{0};
    std::mutex guard;
    std::condition_variable changed;
    bool holding = true;
    std::vector<bool> requests;
    CWatchdog watchdog([&] { return now.load(); },
        [&](bool on) {
            std::unique_lock lock(guard);
            requests.push_back(on);
            changed.notify_all();
            // The first switch holds the thread until the test lets it go.
            changed.wait(lock, [&] { return !holding || requests.size() > 1; });
        });
    ASSERT_TRUE(watchdog.Start());
    now = 5000; // the UI thread stalls
    {
        std::unique_lock lock(guard);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(15), [&] { return !requests.empty(); }));
    }
    // Not acknowledged: the thread is held in the cursor switch.
    EXPECT_FALSE(watchdog.ToggleParking()) << "a pause the thread never acknowledged counted as done";
    EXPECT_FALSE(watchdog.IsParked());
    watchdog.ToggleParking();
    {
        std::lock_guard lock(guard);
        holding = false;
    }
    changed.notify_all();
    // Released, the thread goes on watching: a heartbeat takes the cursor back.
    watchdog.Poke();
    {
        std::unique_lock lock(guard);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(15), [&] { return requests.size() >= 2; }))
            << "the watchdog stayed parked";
    }
    EXPECT_FALSE(watchdog.IsParked());
    EXPECT_EQ(requests, (std::vector<bool>{true, false}));
    EXPECT_TRUE(watchdog.Stop());
}

// The UI thread stalls here: it handles no event while the watchdog works, so the cursor must come from the
// watchdog's own thread, during the stall.
TEST(Watchdog, ItsThreadSwitchesTheCursorDuringTheStall)
{
    std::atomic<uint32_t> now{0};
    std::mutex guard;
    std::vector<bool> requests;
    const auto heard = [&] {
        std::lock_guard lock(guard);
        return requests;
    };
    const auto stalledUntil = [&](size_t count) {
        QElapsedTimer clock;
        clock.start();
        while (heard().size() < count && clock.elapsed() < 15000)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return heard().size() >= count;
    };
    CWatchdog watchdog([&] { return now.load(); },
        [&](bool on) {
            std::lock_guard lock(guard);
            requests.push_back(on);
        });
    ASSERT_TRUE(watchdog.Start());
    EXPECT_TRUE(watchdog.Start()) << "a second start starts nothing";

    now = 5000;
    ASSERT_TRUE(stalledUntil(1)) << "the wait cursor came on while the UI thread stalled";
    watchdog.Poke();
    watchdog.Poke();
    ASSERT_TRUE(stalledUntil(2));
    EXPECT_EQ(heard(), (std::vector<bool>{true, false}));

    // Parked and released, each acknowledged by the thread.
    ASSERT_TRUE(watchdog.Pause());
    EXPECT_TRUE(watchdog.IsParked());
    ASSERT_TRUE(watchdog.Resume());
    EXPECT_FALSE(watchdog.IsParked());
    EXPECT_TRUE(watchdog.Stop());
    EXPECT_TRUE(watchdog.Stop());
    EXPECT_FALSE(watchdog.Pause()) << "nothing acknowledges after the end";
}

// Under a real X server (the end-to-end run starts it with the xcb platform): the program's watchdog lays the
// watch cursor over the windows of a thread that stalls, one shown just before the stall too, and takes it away
// once the thread runs again.
TEST(StallCursor, TheProgramsWatchdogCoversAStalledWindowWithTheWaitCursor)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server; run by the end-to-end test stall_cursor";
    QWidget window;
    window.resize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    // Whether a mapped input-only window with a cursor lies over the window.
    const auto coveredWindow = [x](const QWidget& shown) {
        const auto id = static_cast<xcb_window_t>(shown.winId());
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, id), nullptr);
        if (!tree)
            return false;
        bool found = false;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* a
                = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr);
            found = found || (a && a->_class == XCB_WINDOW_CLASS_INPUT_ONLY && a->map_state == XCB_MAP_STATE_VIEWABLE);
            std::free(a);
        }
        std::free(tree);
        return found;
    };
    // A window shown after the watchdog started, just before the stall (well within a heartbeat's 1500 ms).
    QWidget late;
    late.resize(120, 90);
    const auto covered = [&] { return coveredWindow(window) && coveredWindow(late); };

    ASSERT_TRUE(StartWatchdog());
    QTest::qWait(100);
    late.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&late));
    EXPECT_FALSE(coveredWindow(window));
    // The stall: no event is handled until the cover shows (3 to 4 seconds) or 10 seconds pass.
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    while (!(shown = covered()) && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(shown) << "no wait cursor during a stall of " << clock.elapsed() << " ms";
    EXPECT_GE(clock.elapsed(), 2500) << "the cursor came before the stall was long";
    // The first events after the stall take it away again.
    EXPECT_TRUE(WaitFor([&] { return !coveredWindow(window) && !coveredWindow(late); }));
    EXPECT_TRUE(StopWatchdog());
    xcb_disconnect(x);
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
