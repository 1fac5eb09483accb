/*
 * Checks when the status display appears, refreshes and hides. The timing tests drive the manager
 * core by hand: the fixture stores a state, notifies the core, and moves a fake clock on by the
 * pending period before it delivers a tick. They pin down a delay of 750 ms before the first
 * appearance and a spacing of 100 ms between refreshes of a visible display. The last two tests
 * cover the ellipsis on shown texts and the start and stop of the real manager thread.
 */
#include "core/status_manager.h"

#include "status_fakes.h"

#include <gtest/gtest.h>

namespace {

// Remembers whether it was started and with which period, but never fires by itself; the fixture's
// Tick delivers the tick.
class FakeStatusTimer : public CStatusTimer {
public:
    void Start(uint32_t periodMs) override
    {
        running = true;
        period = periodMs;
    }
    void Kill() override { running = false; }
    bool running = false;
    uint32_t period = 0;
};

// The manager's timing driven by hand: the test delivers the updates and the timer ticks.
class StatusManagerTiming : public ::testing::Test {
protected:
    void Update(float fraction, const QString& text)
    {
        // The state has to be stored before the notification, which carries no data of its own.
        core_.Store(fraction, text);
        core_.OnSetProgress();
    }
    // Fires the pending timer once its period has passed.
    void Tick(bool updateWaiting = false)
    {
        ASSERT_TRUE(timer_.running);
        // The clock moves by exactly the pending period, so the core sees the shortest wait the
        // timer stands for.
        clock_.now += timer_.period;
        core_.OnTimerTick(updateWaiting);
    }
    // Brings the display up: an update, then the first-show delay.
    void ShowWindow()
    {
        Update(0.25f, QStringLiteral("Reading"));
        Tick();
        ASSERT_TRUE(display_.visible);
    }

    FakeStatusClock clock_;
    RecordingStatusDisplay display_;
    FakeStatusTimer timer_;
    // Built from the three fakes above, so it has to be declared after them.
    CStatusManagerCore core_{clock_, display_, timer_};
};

} // namespace

TEST_F(StatusManagerTiming, FirstAppearanceWaitsAndBurstsCollapse)
{
    Update(0, QStringLiteral("Opening"));
    EXPECT_TRUE(timer_.running);
    EXPECT_EQ(timer_.period, 750u);
    Update(0.5f, QStringLiteral("Reading  "));
    Update(0.6f, QStringLiteral("Reading..."));
    EXPECT_EQ(timer_.period, 750u); // the pending tick will show the newest state
    EXPECT_EQ(display_.shows, 0);

    Tick();
    EXPECT_FALSE(timer_.running);
    EXPECT_FALSE(core_.TimerPending());
    EXPECT_EQ(display_.shows, 1);
    EXPECT_EQ(display_.shownText, QStringLiteral("Reading..."));
    EXPECT_EQ(display_.shownFraction, 0.6f);
}

TEST_F(StatusManagerTiming, AnOperationShorterThanTheDelayNeverShows)
{
    Update(0, QStringLiteral("Quick"));
    Update(0, QString()); // popped again before the tick
    Tick();
    EXPECT_EQ(display_.shows, 0);
    EXPECT_FALSE(display_.visible);
    EXPECT_FALSE(timer_.running);
}

TEST_F(StatusManagerTiming, AVisibleWindowRefreshesAtMostEveryHundredMs)
{
    // since is the time from the last refresh. From 100 ms on an update shows at once; below that
    // the timer gets the remainder, so 40 ms gives a period of 60.
    const struct {
        uint32_t since;
        bool refreshedNow;
        uint32_t timerPeriod;
    } cases[] = {{100, true, 0}, {250, true, 0}, {99, false, 1}, {0, false, 100}, {40, false, 60}};
    for (const auto& c : cases) {
        ShowWindow();
        const uint32_t last = core_.LastRefreshTick();
        const int shows = display_.shows;
        clock_.now = last + c.since;
        Update(0.75f, QStringLiteral("Bonds"));
        EXPECT_EQ(display_.shows, shows + (c.refreshedNow ? 1 : 0)) << c.since;
        EXPECT_EQ(timer_.running, !c.refreshedNow) << c.since;
        if (!c.refreshedNow) {
            EXPECT_EQ(timer_.period, c.timerPeriod) << c.since;
            Tick();
            EXPECT_EQ(display_.shownText, QStringLiteral("Bonds...")) << c.since;
        }
        // This empty text follows directly on a refresh, so hiding may have to wait for the timer;
        // delivering that tick lets the next case start from a hidden display.
        Update(0, QString());
        if (timer_.running)
            Tick();
    }
}

TEST_F(StatusManagerTiming, TheTickCountMayWrap)
{
    clock_.now = 0xFFFFFFECu - CStatusManagerCore::kFirstShowDelayMs; // shown 20 ms before the wrap
    ShowWindow();
    // The last refresh was at 0xFFFFFFEC, 20 before the wrap, so the clock now reads 76. The
    // elapsed time modulo 2^32 is still 96, which leaves 4 of the 100 ms.
    clock_.now = core_.LastRefreshTick() + 96; // past the wrap
    ASSERT_LT(clock_.now.load(), 0x100u);
    Update(0.5f, QStringLiteral("Wrapped"));
    EXPECT_TRUE(timer_.running);
    EXPECT_EQ(timer_.period, 4u);
}

TEST_F(StatusManagerTiming, TheTimerKeepsRunningWhileUpdatesWait)
{
    ShowWindow();
    clock_.now += 10;
    Update(0.3f, QStringLiteral("Step"));
    const int shows = display_.shows;
    // With another update waiting the tick refreshes but keeps the timer; the next tick has
    // nothing waiting, refreshes once more and stops it.
    Tick(true);
    EXPECT_TRUE(timer_.running);
    EXPECT_EQ(display_.shows, shows + 1);
    Tick(false);
    EXPECT_FALSE(timer_.running);
    EXPECT_EQ(display_.shows, shows + 2);
}

TEST_F(StatusManagerTiming, AnEmptyTextHidesTheWindow)
{
    ShowWindow();
    // A full 100 ms after the refresh the empty text acts at once, so no tick is needed to hide
    // the display.
    clock_.now += 100;
    Update(0.9f, QStringLiteral("   "));
    EXPECT_FALSE(display_.visible);
    EXPECT_EQ(display_.hides, 1);
    // Hidden again: the next text waits for the first-show delay once more.
    Update(0.1f, QStringLiteral("Again"));
    EXPECT_EQ(timer_.period, 750u);
}

TEST(AppendEllipsis, EveryShownTextEndsInOneEllipsis)
{
    // Blanks at the ends go first, then three dots are added unless the text already ends in
    // three. "Reading.." therefore ends in five dots, and the single ellipsis character does not
    // count as three.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Reading", "Reading..."},
        {"Reading...", "Reading..."},
        {"  Reading...  ", "Reading..."},
        {"Reading..", "Reading....."},
        {"", ""},
        {" \t ", ""},
        {"Reading\u2026", "Reading\u2026..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendEllipsis(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(CQNStatusMgr, OneManagerThreadFromStartToStop)
{
    FakeStatusClock clock;
    RecordingStatusDisplay display;
    CQNStatusMgr* manager = CQNStatusMgr::Start(&clock, &display);
    ASSERT_NE(manager, nullptr);
    // While a manager runs, Start returns that one instead of making a second.
    EXPECT_EQ(CQNStatusMgr::Start(), manager);
    EXPECT_EQ(CQNStatusMgr::Current(), manager);
    manager->SetProgress(0.5f, QStringLiteral("Working"));
    float fraction = 0;
    QString text;
    manager->Load(&fraction, &text);
    EXPECT_EQ(fraction, 0.5f);
    EXPECT_EQ(text, QStringLiteral("Working"));
    EXPECT_TRUE(CQNStatusMgr::Stop());
    EXPECT_EQ(CQNStatusMgr::Current(), nullptr);
    EXPECT_FALSE(CQNStatusMgr::Stop());
    // Its display went with the thread.
    EXPECT_GE(display.hides, 1);
    EXPECT_FALSE(display.IsVisible());
}
