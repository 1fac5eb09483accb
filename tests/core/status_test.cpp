/*
 * Checks the per-thread stack of status frames, its hand-over to the manager, and the subtitle
 * sent to the main window. The fixture starts the manager with a recording display and registers
 * the test thread, and unregisters it afterwards. Tests push frames through scoped objects, then
 * compare the top frame, the state the manager was last handed and the number of updates. Subtitle
 * tests add a window that stores what it receives. One test uses a thread that never registered,
 * where the same calls must do nothing.
 */
#include "core/status.h"

#include "core/app_messages.h"
#include "core/status_manager.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"
#include "status_fakes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// The test thread registered for progress, with a manager that shows on a recording display.
class StatusStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is started before registering because Start is where the fakes go in;
        // StatusRegisterThread takes no arguments.
        ASSERT_NE(CQNStatusMgr::Start(&clock_, &display_), nullptr);
        ASSERT_TRUE(StatusRegisterThread());
    }
    void TearDown() override
    {
        // Unregistering the test thread also ends the manager: Stop is not called here, yet
        // Current has to be null afterwards.
        StatusUnregisterThread();
        EXPECT_EQ(CQNStatusMgr::Current(), nullptr);
    }

    // What the manager was last handed.
    static std::pair<float, QString> Handed()
    {
        float fraction = -1;
        QString text;
        CQNStatusMgr::Current()->Load(&fraction, &text);
        return {fraction, text};
    }
    // Counts hand-overs made by the reporting thread itself. Unlike the number of times the
    // display was shown, it does not depend on the manager's timing, so tests can compare it
    // exactly.
    int Updates() const { return display_.handedOver.load(); }
    // Needs a registered thread with at least one frame on its stack; there is no check for
    // either.
    static const StatusFrame& Top() { return GetThreadProgress()->frames.back(); }

    FakeStatusClock clock_;
    RecordingStatusDisplay display_;
};

// A main window that keeps the subtitles it is sent.
class SubtitleWindow : public CWnd {
public:
    explicit SubtitleWindow(bool documentWindow)
        : documentWindow_(documentWindow)
    {
        CreateWindowHandle(nullptr);
        // The main window is set for the calling thread, and the destructor clears it again so
        // that no pointer to a destroyed window stays behind.
        SetThreadMainWindow(this);
    }
    ~SubtitleWindow() override { SetThreadMainWindow(nullptr); }
    bool IsDocWnd() const override { return documentWindow_; }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QNMsgStatusSetSubtitle) {
            // lParam points to UTF-16 text that ends with a NUL. It is copied into a QString here,
            // so the stored entry does not depend on the sender's buffer; wParam is the redraw
            // flag.
            received.emplace_back(QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)), wParam);
            if (onSubtitle)
                onSubtitle();
        }
        return 0;
    }
    std::vector<std::pair<QString, WPARAM>> received;
    std::function<void()> onSubtitle;

private:
    bool documentWindow_;
};

using Subtitles = std::vector<std::pair<QString, WPARAM>>;

} // namespace

TEST(StatusUnregistered, EveryOperationIsANoOpAndFormatsAreNotRead)
{
    // A new thread has no registration of its own, whatever the thread running the tests has done
    // before.
    std::thread worker([] {
        EXPECT_EQ(GetThreadProgress(), nullptr);
        // A text argument that cannot be read: evaluating the format would crash.
        const auto* unreadable = reinterpret_cast<const char16_t*>(uintptr_t{1});
        CStatus status(u"%s", unreadable);
        CProgress<int> progress(u"%s", 1, 0, 10, unreadable);
        StatusSetText(u"%s", unreadable);
        StatusSetValue(5);
        EXPECT_FALSE(StatusEnable(true));
        EXPECT_FALSE(StatusIsEnabled());
        EXPECT_EQ(GetThreadProgress(), nullptr);
    });
    worker.join();
    EXPECT_EQ(GetStatusThreadId(), 0xFFFFFFFFu);
}

TEST_F(StatusStack, RegistrationOnceStartsTheManagerThread)
{
    // SetUp has already registered this thread, so a second attempt is turned down.
    EXPECT_FALSE(StatusRegisterThread());
    EXPECT_NE(GetThreadProgress(), nullptr);
    EXPECT_TRUE(StatusIsEnabled());
    EXPECT_NE(GetStatusThreadId(), CurrentThreadId());
}

TEST_F(StatusStack, NestedFramesShowTheTopAndTheOuterAgainAfterThePop)
{
    {
        CStatus outer(u"Reading %d files", 3);
        EXPECT_EQ(Handed(), std::make_pair(0.0f, QStringLiteral("Reading 3 files")));
        {
            // The position and range come before the format arguments; 5 in a range of 0 to 10 is
            // handed over as 0.5.
            CProgress<int> inner(u"Bonds of %s", 5, 0, 10, u"Fe1");
            EXPECT_EQ(Handed(), std::make_pair(0.5f, QStringLiteral("Bonds of Fe1")));
            CProgress<float> innermost(u"Polyhedra", 0.25f, 0.0f, 1.0f);
            EXPECT_EQ(Handed(), std::make_pair(0.25f, QStringLiteral("Polyhedra")));
        }
        // innermost and inner have been popped at the end of their scope, and the frame below was
        // handed over again without any call from here.
        EXPECT_EQ(GetThreadProgress()->frames.size(), 1u);
        EXPECT_EQ(Handed(), std::make_pair(0.0f, QStringLiteral("Reading 3 files")));
    }
    // The last pop clears the display.
    EXPECT_EQ(Handed(), std::make_pair(0.0f, QString()));
    const int before = Updates();
    StatusPop(); // nothing left to pop
    EXPECT_EQ(Updates(), before);
}

TEST_F(StatusStack, PositionsOnlyMoveForwardByMoreThanAThousandth)
{
    CProgress<int> progress(u"Work", 0, 0, 10);
    // A thousandth of this range is 0.01, so a value must lie more than that above the last
    // accepted one.
    const struct {
        float value;
        bool accepted;
    } steps[] = {
        {0.005f, false}, // 0.0005 of the range
        {0.01f, false}, // exactly 0.001: not above it
        {0.0105f, true}, // 0.00105
        {0.0106f, false}, // compared with the last accepted position, not accumulated
        {0.0f, false}, // backwards
        {5.0f, true}, {5.0f, false}, // unchanged
    };
    for (const auto& step : steps) {
        const float before = Top().current;
        const int updates = Updates();
        StatusSetValue(step.value);
        EXPECT_EQ(Top().current, step.accepted ? step.value : before) << step.value;
        EXPECT_EQ(Updates(), updates + (step.accepted ? 1 : 0)) << step.value;
    }
    EXPECT_EQ(Handed(), std::make_pair(0.5f, QStringLiteral("Work")));
}

TEST_F(StatusStack, FramesAreNormalisedWhenRefreshed)
{
    const struct {
        float value, minimum, maximum;
        float storedCurrent, storedMinimum, storedMaximum;
        float fraction;
    } cases[] = {
        {5, 5, 5, 5, 5, 5, 0}, // an empty range shows nothing but 0
        {7, 5, 5, 5, 5, 5, 0}, // and clamps the position to it
        {2, 10, 0, 2, 0, 10, 0.2f}, // reversed range swapped
        {120, 0, 100, 100, 0, 100, 1}, // beyond the end
        {-3, 0, 100, 0, 0, 100, 0}, // before the start
    };
    for (const auto& c : cases) {
        // The constructor pushes the frame and hands it over, and the correction is stored in the
        // frame itself, not only in the fraction. The frame is popped at the end of each pass, so
        // the cases do not affect each other.
        CProgress<float> progress(u"Step", c.value, c.minimum, c.maximum);
        EXPECT_EQ(Top().current, c.storedCurrent) << c.value;
        EXPECT_EQ(Top().minimum, c.storedMinimum) << c.value;
        EXPECT_EQ(Top().maximum, c.storedMaximum) << c.value;
        EXPECT_EQ(Handed().first, c.fraction) << c.value;
    }
}

TEST_F(StatusStack, RescaleKeepsTheProportion)
{
    // The range becomes 0 to 50 and the position keeps its share of it: 30 in 20 to 40 is half
    // way, so it becomes 25. An empty range has no share to keep and gives 0.
    const struct {
        float value, minimum, maximum;
        float rescaled;
    } cases[] = {{20, 0, 100, 10}, {0, 0, 0, 0}, {30, 20, 40, 25}};
    for (const auto& c : cases) {
        CProgress<float> progress(u"Bonds", c.value, c.minimum, c.maximum);
        StatusRescaleTop(50);
        EXPECT_EQ(Top().minimum, 0);
        EXPECT_EQ(Top().maximum, 50);
        EXPECT_EQ(Top().current, c.rescaled);
        EXPECT_EQ(Handed().first, c.rescaled / 50);
    }
}

TEST_F(StatusStack, TextChangesAreTakenLiterallyOrFormattedOnce)
{
    CStatus status(u"Start");
    // The percent sign in the argument has to survive, so the finished text must not be read as a
    // format again.
    StatusSetText(u"Reading %s", u"50% of it");
    EXPECT_EQ(Handed().second, QStringLiteral("Reading 50% of it"));
    // A literal text passes its percent signs through unchanged, also when the position moves.
    StatusRefreshValue(QStringLiteral("100% %d done"), 40);
    EXPECT_EQ(Top().text, QStringLiteral("100% %d done"));
    StatusSetValue(60);
    EXPECT_EQ(Handed(), std::make_pair(0.6f, QStringLiteral("100% %d done")));
    // An id without text changes nothing.
    StatusSetText(uint32_t{999999});
    StatusReplaceTextAndValueRes(999999, 90);
    // 90 would have been a valid move forward from 60; with no text for the id, the combined call
    // drops the value as well.
    EXPECT_EQ(Top().current, 60);
    EXPECT_EQ(Top().text, QStringLiteral("100% %d done"));
}

TEST_F(StatusStack, DisablersNestAndOnlyTheReturnToZeroRefreshes)
{
    CStatus status(u"Loading");
    CStatusDisabler first;
    CStatusDisabler second;
    const int updates = Updates();
    // While disabled, the frame still takes the new text and position and only the hand-over is
    // held back. That is why the later refresh can show this text at 0.5.
    StatusSetText(u"Hidden step");
    StatusSetValue(50);
    EXPECT_EQ(Updates(), updates);

    // The result tells whether reporting is on after the call, so it is false while one disabler
    // still counts.
    EXPECT_FALSE(StatusEnable(true)); // count 2 -> 1
    EXPECT_EQ(Updates(), updates);
    EXPECT_TRUE(StatusEnable(true)); // 1 -> 0 refreshes once
    EXPECT_EQ(Updates(), updates + 1);
    EXPECT_EQ(Handed(), std::make_pair(0.5f, QStringLiteral("Hidden step")));
    EXPECT_TRUE(StatusEnable(true)); // stays at 0, no refresh
    EXPECT_EQ(Updates(), updates + 1);
    EXPECT_EQ(GetThreadProgress()->disableCount, 0);

    // The disablers' own ends may not push the count below 0.
    first.Release();
    second.Release();
    EXPECT_EQ(GetThreadProgress()->disableCount, 0);
}

TEST_F(StatusStack, EnablerLetsItsScopeThroughAndRestoresTheCount)
{
    CStatusDisabler disabler;
    CStatusDisabler again;
    const int updates = Updates();
    {
        // One enabler lifts both disablers for its scope, and the count of 2 is back once it ends.
        CStatusEnabler enabler;
        EXPECT_EQ(Updates(), updates); // no refresh of its own
        EXPECT_TRUE(StatusIsEnabled());
        CStatus alert(u"");
        EXPECT_EQ(Updates(), updates + 1);
        EXPECT_EQ(Handed().second, QString());
    }
    EXPECT_EQ(GetThreadProgress()->disableCount, 2);
    EXPECT_FALSE(StatusIsEnabled());
}

TEST_F(StatusStack, SubtitlesGoToTheDocumentWindowWithTheRedrawFlag)
{
    SubtitleWindow window(true);
    // The doubled percent sign in the format gives one, while the one inside the argument is
    // passed through unread.
    SetStatusSubtitle(u"%d%% of %s selected", 50, u"100% pure");
    EXPECT_EQ(StatusSubtitle(), QStringLiteral("50% of 100% pure selected"));
    ClearStatusSubtitle(false);
    SetStatusSubtitle(u"Rotate");
    SetStatusSubtitle(uint32_t{999999}); // no text: nothing at all
    // Setting a text sends the flag 1, and the false given to ClearStatusSubtitle arrives as 0
    // with an empty text.
    EXPECT_EQ(window.received,
        (Subtitles{{QStringLiteral("50% of 100% pure selected"), 1}, {QString(), 0}, {QStringLiteral("Rotate"), 1}}));
}

// A worker's subtitle reaches the window without the subtitle lock held: the window may read or set the
// subtitle while the worker waits for it (with the lock held across the send, both threads stopped for ever).
TEST_F(StatusStack, WindowTouchesTheSubtitleWhileAWorkerSendsIt)
{
    SubtitleWindow window(true);
    QString seen;
    window.onSubtitle = [&] {
        seen = StatusSubtitle();
        // A scoped subtitle changes the text without sending it, so the window is not called again
        // from its own callback. It does not clear on exit by default, which is why "Seen" is
        // still there at the end.
        CStatusSubtitle mark(u"Seen");
    };
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Registration and main window both belong to a thread, so the worker needs its own of
        // each before its subtitle is sent.
        ASSERT_TRUE(StatusRegisterThread());
        SetThreadMainWindow(&window);
        SetStatusSubtitle(u"From a worker");
        SetThreadMainWindow(nullptr);
        StatusUnregisterThread();
        done = true;
    });
    // The worker's message is handled on this thread, so events must be processed until the worker
    // is done; joining first would leave both waiting.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(window.received, (Subtitles{{QStringLiteral("From a worker"), 1}}));
    EXPECT_EQ(seen, QStringLiteral("From a worker"));
    EXPECT_EQ(StatusSubtitle(), QStringLiteral("Seen"));
}

TEST_F(StatusStack, ScopedSubtitlesSendOnlyWhenTheyClearOnExit)
{
    SubtitleWindow window(true);
    {
        CStatusSubtitle kept(u"Measuring %d", 3);
        EXPECT_EQ(StatusSubtitle(), QStringLiteral("Measuring 3"));
    }
    EXPECT_EQ(StatusSubtitle(), QStringLiteral("Measuring 3"));
    {
        CStatusSubtitle cleared(u"Dragging");
        // Without this the destructor leaves the text alone, as in the scope above. With it, the
        // destructor clears the subtitle and sends the one empty text the window receives.
        cleared.SetClearOnExit(true);
    }
    EXPECT_EQ(StatusSubtitle(), QString());
    EXPECT_EQ(window.received, (Subtitles{{QString(), 1}}));
}

TEST_F(StatusStack, SubtitlesAreKeptButNotSentWithoutAnEnabledDocumentWindow)
{
    {
        // The end of this scope clears the main window again, which sets up the next case.
        SubtitleWindow plain(false);
        SetStatusSubtitle(u"Not a document window");
        EXPECT_TRUE(plain.received.empty());
    }
    SetStatusSubtitle(u"No main window");
    EXPECT_EQ(StatusSubtitle(), QStringLiteral("No main window"));

    SubtitleWindow window(true);
    {
        CStatusDisabler quiet;
        SetStatusSubtitle(u"While disabled");
    }
    EXPECT_TRUE(window.received.empty());
    EXPECT_EQ(StatusSubtitle(), QStringLiteral("While disabled"));
    // The end of the disabler did not send the kept subtitle, so it takes this call to bring the
    // window up to date.
    SendSubtitle();
    EXPECT_EQ(window.received, (Subtitles{{QStringLiteral("While disabled"), 1}}));
}
