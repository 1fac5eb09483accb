// The full-screen state machine over a fake frame: what entering and leaving do to the window, the status
// line, the palettes and the cursor.
#include "app/full_screen_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs CFullScreenHelper against a window that records what is done to it, then checks the state
// it is left in. The fake answers the helper's queries from public fields that a test can preset,
// and its overrides write to those same fields, so the effect of one call shows in the next query.
// Calls whose order matters also go into a log, and announced modes into a list of their own. Each
// test creates the window before the helper, so the window outlives it.
class FakeFullScreenWindow : public IFullScreenWindow {
public:
    bool IsMaximized() const override { return maximized; }
    void RestoreWindow() override
    {
        maximized = false;
        log.push_back("restore");
    }
    void MaximizeWindow() override
    {
        maximized = true;
        log.push_back("maximize");
    }
    QRect NormalRect() const override { return normal; }
    bool HasMessageBar() const override { return hasBar; }
    bool IsMessageBarVisible() const override { return barVisible; }
    void ShowMessageBar(bool show) override { barVisible = show; }
    void CoverScreen(const QRect&) override
    {
        covered = true;
        log.push_back("cover");
    }
    // The rectangle handed back becomes the normal one, so a helper that returned a different
    // place or size would fail the comparison with the saved rectangle.
    void UncoverScreen(const QRect& rect) override
    {
        covered = false;
        normal = rect;
        log.push_back("uncover");
    }
    // This flips instead of setting, so one surplus or missing call leaves the palettes in the
    // wrong state.
    void TogglePalettes() override { palettesShown = !palettesShown; }
    void AnnounceScreenMode(int mode) override { announced.push_back(mode); }
    QPoint CursorPosition() const override { return cursor; }
    void HideCursorUntilMoved() override { ++cursorHides; }

    bool maximized = false;
    QRect normal{100, 50, 640, 480};
    bool hasBar = true;
    bool barVisible = true;
    bool covered = false;
    bool palettesShown = true;
    QPoint cursor{300, 200};
    int cursorHides = 0;
    std::vector<int> announced;
    // Holds only restore, maximize, cover and uncover; status line, palette and cursor calls leave
    // no entry, so exact comparisons ignore them.
    std::vector<std::string> log;
};

TEST(FullScreenHelper, EnterAndLeaveGiveBackTheWindowAsItWas)
{
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximised" : "normal");
        FakeFullScreenWindow window;
        window.maximized = maximized;
        const QRect normal = window.normal;
        CFullScreenHelper helper(window);
        helper.EnterFullScreen(false);
        EXPECT_TRUE(helper.IsFullScreenActive());
        EXPECT_TRUE(window.covered);
        EXPECT_FALSE(window.barVisible);
        EXPECT_FALSE(window.maximized) << "a maximised window is restored before it covers the screen";
        helper.LeaveFullScreen();
        EXPECT_FALSE(helper.IsFullScreenActive());
        EXPECT_FALSE(window.covered);
        EXPECT_TRUE(window.barVisible);
        // In the maximised run the flag was cleared on entering, so it is true here only if
        // leaving called MaximizeWindow.
        EXPECT_EQ(window.maximized, maximized);
        EXPECT_EQ(window.normal, normal);
        EXPECT_EQ(window.announced, (std::vector<int>{1, 0}));
        EXPECT_TRUE(window.palettesShown) << "mode 1 leaves the palettes alone";
    }
}

TEST(FullScreenHelper, AHiddenStatusLineStaysHiddenAndLeavingTwiceDoesNothing)
{
    FakeFullScreenWindow window;
    window.barVisible = false;
    CFullScreenHelper helper(window);
    helper.LeaveFullScreen();
    EXPECT_TRUE(window.log.empty()) << "leaving while windowed does nothing";
    helper.EnterFullScreen(false);
    helper.LeaveFullScreen();
    helper.LeaveFullScreen();
    EXPECT_FALSE(window.barVisible);
    // Exactly one pair shows that neither the early nor the repeated leave reached the window.
    EXPECT_EQ(window.log, (std::vector<std::string>{"cover", "uncover"}));
}

TEST(FullScreenHelper, ModeTwoHidesThePalettesAndTheCursorAtRest)
{
    FakeFullScreenWindow window;
    CFullScreenHelper helper(window);
    helper.EnterFullScreen(false);
    EXPECT_FALSE(helper.IsCursorTimerRunning());
    helper.EnterFullScreen(true);
    EXPECT_FALSE(window.palettesShown);
    EXPECT_TRUE(helper.IsCursorTimerRunning());
    EXPECT_EQ(window.log, (std::vector<std::string>{"cover"})) << "switching modes does not cover the screen again";

    // The first tick after each movement hides the cursor; a cursor at rest is not hidden again.
    helper.OnCursorTimer();
    EXPECT_EQ(window.cursorHides, 1);
    helper.OnCursorTimer();
    EXPECT_EQ(window.cursorHides, 1);
    window.cursor = QPoint(310, 205);
    helper.OnCursorTimer();
    EXPECT_EQ(window.cursorHides, 2);
    // One resting at the origin is hidden at every tick.
    window.cursor = QPoint(0, 0);
    helper.OnCursorTimer();
    helper.OnCursorTimer();
    // Two hides so far plus one for each of these two ticks gives 4.
    EXPECT_EQ(window.cursorHides, 4);

    helper.EnterFullScreen(false);
    EXPECT_TRUE(window.palettesShown);
    EXPECT_FALSE(helper.IsCursorTimerRunning());
    // Entering mode 2 again lets the next call leave straight from it, which has to bring the
    // palettes back and stop the timer without passing through mode 1.
    helper.EnterFullScreen(true);
    helper.LeaveFullScreen();
    EXPECT_TRUE(window.palettesShown);
    EXPECT_FALSE(helper.IsCursorTimerRunning());
    EXPECT_EQ(window.announced, (std::vector<int>{1, 2, 1, 2, 0}));
}

} // namespace
