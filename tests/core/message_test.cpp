/*
 * Drives the message classes against real windows, on the main thread and on worker threads, and
 * checks who receives what, under which id and in which way. A message is built with its target
 * and parameters, and Send or Post then settles on the synchronous or asynchronous id before
 * delivering it. A MessageSpy records deliveries; posted messages show up there only after the
 * receiving thread has processed its events. The fixture installs a main frame as the thread's
 * main window, because null targets, palette messages, broadcasts and menu commands are all
 * resolved through it.
 */
#include "core/app_messages.h"
#include "core/message.h"
#include "message_test_support.h"
#include "platform/messages/menu.h"
#include "platform/messages/message_names.h"
#include "platform/messages/message_spy.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Windows of the calling (main) thread: the main frame is the thread's main window.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A frame without an active document. The broadcast test depends on this, since its panes
        // are reached all the same.
        mainFrame = TestWnd::Frame(false);
        SetThreadMainWindow(mainFrame.get());
    }

    void TearDown() override
    {
        // The frame object itself is still alive while the queue is drained below, as it goes only
        // with the fixture.
        SetThreadMainWindow(nullptr);
        QCoreApplication::processEvents(); // nothing queued outlives the test
    }

    // Keeps the order of delivery and any repeats, so a comparison with a list also checks
    // sequence and duplicates.
    static std::vector<HWND> Receivers(const MessageSpy& spy, uint32_t message)
    {
        std::vector<HWND> windows;
        for (const SpiedMessage& m : spy.Messages(message))
            windows.push_back(m.window);
        return windows;
    }

    std::unique_ptr<TestWnd> mainFrame;
};

TEST_F(MessageTest, ModesSwitchBetweenTheTwinsOfARegisteredName)
{
    int answered = 0;
    // Counts only deliveries under the synchronous id that were really sent. The posted message
    // arrives under the asynchronous id and so is neither counted nor answered with 42.
    mainFrame->handler = [&](uint32_t message, WPARAM, LPARAM) -> LRESULT {
        if (message == QNMsgZoom && CurrentMessageWasSent())
            ++answered;
        return message == QNMsgZoom ? 42 : 0;
    };
    MessageSpy spy;

    // The parameters come as lParam, then wParam: 7 ends up in lParam and 3 in wParam.
    CQNMsgTarget posted(mainFrame.get(), QNMsgZoom, 7, 3);
    EXPECT_FALSE(posted.IsAsync());
    EXPECT_TRUE(posted.Post());
    EXPECT_EQ(posted.Message(), QNMsgZoomAsync);
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.Messages(QNMsgZoomAsync).size(), 1u);
    EXPECT_FALSE(spy.Messages(QNMsgZoomAsync)[0].sent);
    EXPECT_EQ(spy.Messages(QNMsgZoomAsync)[0].lParam, 7);
    EXPECT_EQ(spy.Messages(QNMsgZoomAsync)[0].wParam, 3u);

    // Starts at -1 so that an answer which was never stored cannot pass for a handler's result.
    LRESULT result = -1;
    CQNMsgTarget sent(mainFrame.get(), QNMsgZoomAsync, 0, 0);
    EXPECT_TRUE(sent.IsAsync());
    sent.SetResult(&result);
    // Built with the asynchronous id, the message is switched to its synchronous twin before
    // sending; only a sent message can bring back the handler's answer.
    EXPECT_TRUE(sent.Send(CQNMessage::kSync));
    EXPECT_EQ(sent.Message(), QNMsgZoom);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(answered, 1);

    // Mode 0 recomputes the flag from the id (now the synchronous one) and keeps the id.
    sent.ApplyMode(CQNMessage::kAsBuilt);
    EXPECT_FALSE(sent.IsAsync());
    EXPECT_EQ(sent.Message(), QNMsgZoom);
}

TEST_F(MessageTest, IdsTheRegistryDoesNotKnowStayInEveryMode)
{
    const uint32_t foreign = RegisterWindowMessage(QStringLiteral("SomeOtherProgramsMessage"));
    for (const uint32_t id : {foreign, WM_USER + 5}) {
        CQNMsgTarget message(mainFrame.get(), id, 0, 0);
        // With no twin to switch to, the id stays and the flag alone follows the mode. Order
        // matters: kAsBuilt comes after kAsync and must clear the flag again, as the id is not a
        // known asynchronous one.
        for (const int mode : {CQNMessage::kSync, CQNMessage::kAsync, CQNMessage::kAsBuilt}) {
            message.ApplyMode(mode);
            EXPECT_EQ(message.Message(), id);
            EXPECT_EQ(message.IsAsync(), mode == CQNMessage::kAsync);
        }
    }
}

TEST_F(MessageTest, WithoutATargetTheMessageIsPostedToTheThreadEvenWhenSendAsksForSync)
{
    // The main window is not a frame: the null target stays null.
    TestWnd plain;
    SetThreadMainWindow(&plain);
    std::vector<uint32_t> threadMessages;
    SetThreadMessageHandler([&](uint32_t message, WPARAM, LPARAM) { threadMessages.push_back(message); });

    CQNMsgTarget message(static_cast<HWND>(nullptr), QNMsgIdle, 0, 0);
    EXPECT_EQ(message.Target(), nullptr);
    // There is no window that could answer, so the request for a synchronous send gives way to a
    // post, and the message carries the asynchronous id.
    EXPECT_TRUE(message.Send(CQNMessage::kSync));
    EXPECT_TRUE(message.IsAsync());
    QCoreApplication::processEvents();
    EXPECT_EQ(threadMessages, std::vector<uint32_t>{QNMsgIdleAsync});
    // The handler refers to a local vector, so it is removed before that vector goes out of scope.
    SetThreadMessageHandler(nullptr);

    // With a main frame, the null target becomes the main frame.
    SetThreadMainWindow(mainFrame.get());
    EXPECT_EQ(CQNMsgTarget(static_cast<HWND>(nullptr), QNMsgIdle, 0, 0).Target(), mainFrame->GetSafeHwnd());
}

TEST_F(MessageTest, DeadTargetsAreSkippedAndFailedPostsReportNotDelivered)
{
    HWND dead = nullptr;
    {
        // Leaving the block destroys the window and keeps just its handle, which no longer names a
        // window.
        TestWnd gone;
        dead = gone.GetSafeHwnd();
    }
    CQNMsgTarget sent(dead, QNMsgIdle, 0, 0);
    EXPECT_FALSE(sent.Send(CQNMessage::kSync));
    EXPECT_FALSE(sent.Post());
}

TEST_F(MessageTest, PalettesAndTheWindowAPaletteWorksOn)
{
    TestWnd structureWindow(nullptr, 0, {true, true, true}); // below the main frame
    // Newly created windows start on top, so the main frame has to be raised above the structure
    // window for the first half of the test.
    BringWindowToTop(mainFrame->GetSafeHwnd());
    TestWnd palette(nullptr, kWindowTool);
    // A tool window that is not top-level. It must not receive the palette broadcast although its
    // style matches.
    TestWnd childOfPalette(&palette, kWindowChild | kWindowTool);
    MessageSpy spy;

    CQNMsgToPalettes(QNMsgResetPalette, 0, 0).Send(CQNMessage::kSync);
    EXPECT_EQ(Receivers(spy, QNMsgResetPalette), std::vector<HWND>{palette.GetSafeHwnd()});

    // No ordinary window above the main frame: the palette's message falls back to the main frame.
    CQNMsgPalette toTarget(QNMsgPaletteSync, 0, 0);
    EXPECT_TRUE(toTarget.Send(CQNMessage::kSync));
    EXPECT_EQ(Receivers(spy, QNMsgPaletteSync), std::vector<HWND>{mainFrame->GetSafeHwnd()});

    // Ordinary windows above the main frame: only the topmost of them receives it.
    TestWnd lower;
    // Created last, hence the topmost of the two.
    TestWnd upper;
    spy.Clear();
    CQNMsgPalette(QNMsgPaletteSync, 0, 0).Send(CQNMessage::kSync);
    EXPECT_EQ(Receivers(spy, QNMsgPaletteSync), std::vector<HWND>{upper.GetSafeHwnd()});

    // Without a main frame, neither reaches anybody.
    SetThreadMainWindow(nullptr);
    spy.Clear();
    CQNMsgToPalettes(QNMsgResetPalette, 0, 0).Send(CQNMessage::kSync);
    // With nobody to deliver to, Send reports false.
    EXPECT_FALSE(CQNMsgPalette(QNMsgPaletteSync, 0, 0).Send(CQNMessage::kSync));
    EXPECT_TRUE(spy.Messages().empty());
}

TEST_F(MessageTest, GeneralBroadcastReachesFramesWithTheirPanesAndOtherWindowsAlone)
{
    TestWnd mainPane(mainFrame.get(), kWindowChild);
    TestWnd document(nullptr, 0, {true, true, true});
    TestWnd documentPane(&document, kWindowChild);
    // A document frame without an active document: the frame itself is reached, its pane is not.
    TestWnd emptyFrame(nullptr, 0, {true, true, false});
    TestWnd emptyFramePane(&emptyFrame, kWindowChild);
    TestWnd dialog;
    TestWnd dialogControl(&dialog, kWindowChild);
    MessageSpy spy;

    // The last argument set to true confines the broadcast to the main frame's side, leaving out
    // the document frame and its pane. Whether the dialog receives it is not checked here.
    CQNMsgGeneral(QNMsgOptionsApplied, 0, 0, true).Send(CQNMessage::kSync);
    const auto mainOnly = Receivers(spy, QNMsgOptionsApplied);
    EXPECT_EQ(std::count(mainOnly.begin(), mainOnly.end(), document.GetSafeHwnd()), 0);
    EXPECT_EQ(std::count(mainOnly.begin(), mainOnly.end(), documentPane.GetSafeHwnd()), 0);
    EXPECT_EQ(std::count(mainOnly.begin(), mainOnly.end(), mainFrame->GetSafeHwnd()), 1);
    EXPECT_EQ(std::count(mainOnly.begin(), mainOnly.end(), mainPane.GetSafeHwnd()), 1);

    spy.Clear();
    CQNMsgGeneral(QNMsgOptionsApplied, 0, 0, false).Send(CQNMessage::kSync);
    auto all = Receivers(spy, QNMsgOptionsApplied);
    // Sorted on both sides because the order among windows is not part of what is checked.
    // Equality still catches a window that received the message twice.
    std::sort(all.begin(), all.end());
    // emptyFramePane and dialogControl are absent on purpose: one belongs to a frame without an
    // active document, the other to a window that is no frame.
    std::vector<HWND> expected{mainFrame->GetSafeHwnd(), mainPane.GetSafeHwnd(), document.GetSafeHwnd(),
        documentPane.GetSafeHwnd(), emptyFrame.GetSafeHwnd(), dialog.GetSafeHwnd()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST_F(MessageTest, ChildBroadcastSkipsWindowsDestroyedOnTheWay)
{
    TestWnd first(mainFrame.get(), kWindowChild);
    auto second = std::make_unique<TestWnd>(mainFrame.get(), kWindowChild);
    // This object lives on the stack while its window belongs to second. When second goes, the
    // window is destroyed but the object remains, and its handle must then read as null.
    TestWnd grandChild(second.get(), kWindowChild);
    auto third = std::make_unique<TestWnd>(mainFrame.get(), kWindowChild);
    TestWnd fourth(mainFrame.get(), kWindowChild);
    // Runs while the broadcast is under way, so a list of children gathered beforehand would now
    // hold two windows that no longer exist.
    first.handler = [&](uint32_t, WPARAM, LPARAM) -> LRESULT {
        second.reset(); // takes its own child with it
        return 0;
    };
    // The handler is a member of the window it destroys, so nothing captured may be used after the
    // reset; returning a constant is all that is left to do.
    third->handler = [&](uint32_t, WPARAM, LPARAM) -> LRESULT {
        third.reset(); // a window that goes in its own handler
        return 0;
    };
    // Saved now, because neither window can be asked for its handle after the broadcast.
    const HWND grandChildHandle = grandChild.GetSafeHwnd();
    const HWND thirdHandle = third->GetSafeHwnd();
    MessageSpy spy;

    CQNMsgChild broadcast(mainFrame.get(), QNMsgResetPane, 0);
    EXPECT_TRUE(broadcast.Send(CQNMessage::kSync));
    // Third is listed because it got the message before it went. Second and its child were gone
    // before their turn.
    EXPECT_EQ(
        Receivers(spy, QNMsgResetPane), (std::vector<HWND>{first.GetSafeHwnd(), thirdHandle, fourth.GetSafeHwnd()}));
    EXPECT_FALSE(IsWindow(thirdHandle));
    EXPECT_FALSE(IsWindow(grandChildHandle));
    EXPECT_EQ(grandChild.GetSafeHwnd(), nullptr);
}

TEST_F(MessageTest, MenuCommandsArePostedWithTheMenuThatHoldsThem)
{
    const HMENU bar = CreateMenuHandle();
    const HMENU file = CreateMenuHandle();
    const HMENU recent = CreateMenuHandle();
    AppendMenuCommand(bar, 100);
    AppendMenuCommand(recent, 33000);
    // The pop-up is placed ahead of the command on purpose: a search that descended into pop-ups
    // as it met them would find 33000 in recent instead of file.
    AppendMenuPopup(file, recent);
    AppendMenuCommand(file, 33000); // found in the menu itself before its pop-ups
    AppendMenuPopup(bar, file);
    // Added after recent was attached to file, so the lookup has to see the menu's present
    // contents and not a copy from the time of attaching.
    AppendMenuCommand(recent, 33001);
    mainFrame->SetMenu(bar);

    struct Case {
        uint32_t command;
        HMENU initMenu; // null: no WM_INITMENU expected
    };
    // 33000 sits in both file and recent, and file wins as the outer one. 33001 is found two
    // levels down, 100 directly in the bar. 4242 is in no menu, yet its command is still posted,
    // just without WM_INITMENU.
    for (const Case& c : {Case{33000, file}, Case{33001, recent}, Case{100, bar}, Case{4242, nullptr}}) {
        SCOPED_TRACE(c.command);
        // A new spy for each case, so the counts and the index 0 below refer to this command
        // alone.
        MessageSpy spy;
        CQNMsgMenuCmd command(c.command);
        EXPECT_TRUE(command.Send(CQNMessage::kSync));
        QCoreApplication::processEvents();
        const auto messages = spy.Messages();
        ASSERT_EQ(messages.size(), c.initMenu ? 2u : 1u);
        if (c.initMenu) {
            // WM_INITMENU has to come first, so that the menu can be brought up to date before its
            // command is handled.
            EXPECT_EQ(messages[0].message, WM_INITMENU);
            EXPECT_EQ(messages[0].wParam, reinterpret_cast<WPARAM>(c.initMenu));
        }
        EXPECT_EQ(messages.back().message, WM_COMMAND);
        EXPECT_EQ(messages.back().wParam, c.command);
        // The command is posted even though Send was asked for kSync.
        EXPECT_FALSE(messages.back().sent);
        EXPECT_EQ(messages.back().window, mainFrame->GetSafeHwnd());
    }
    DestroyMenuHandle(bar);
}

TEST_F(MessageTest, ThreadMessageGoesToThatThreadsQueue)
{
    WindowThread worker;
    std::atomic<uint32_t> received{0};
    std::atomic<uint32_t> handledOn{0};
    // Installed from inside the worker, since the handler belongs to the thread that sets it.
    worker.Invoke([&] {
        SetThreadMessageHandler([&](uint32_t message, WPARAM, LPARAM) {
            handledOn = CurrentThreadId();
            received = message;
        });
    });
    CQNMsgThread message(worker.id());
    EXPECT_EQ(message.Message(), QNMsgStatusSetProgress);
    // Mode kAsBuilt leaves the id alone, so the worker receives the synchronous id although the
    // message is posted.
    EXPECT_TRUE(message.Send(CQNMessage::kAsBuilt));
    worker.Invoke([] {}); // the post was queued before this call
    EXPECT_EQ(received.load(), QNMsgStatusSetProgress);
    EXPECT_EQ(handledOn.load(), worker.id());
    // Stopping joins the thread, so the handler can no longer touch the locals it refers to.
    worker.Stop();
    // id() still returns the old number after Stop, but no queue belongs to it any more, and Send
    // reports the failure.
    EXPECT_FALSE(CQNMsgThread(worker.id()).Send(CQNMessage::kAsBuilt));
}

TEST_F(MessageTest, CrossThreadSendIsAnsweredWhileTheSenderWaits)
{
    WindowThread worker;
    TestWnd* remote = worker.MakeWindow();
    // Written on the worker and read here, hence atomic.
    std::atomic<uint32_t> handledOn{0};
    std::atomic<bool> fromOtherThread{false};
    remote->handler = [&](uint32_t, WPARAM wParam, LPARAM lParam) -> LRESULT {
        handledOn = CurrentThreadId();
        fromOtherThread = InSendMessage();
        // 6 · 7 = 42 shows that both parameters crossed to the other thread and that the answer
        // came back.
        return static_cast<LRESULT>(wParam) * lParam;
    };
    LRESULT result = 0;
    CQNMsgTarget message(remote, QNMsgLeapScale, 6, 7);
    message.SetResult(&result);
    EXPECT_TRUE(message.Send(CQNMessage::kSync));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(handledOn.load(), worker.id());
    EXPECT_TRUE(fromOtherThread.load());
}

TEST_F(MessageTest, ThreadsSendingToEachOtherDoNotDeadlock)
{
    // Each side's handler sends to the other while the other is itself waiting for an answer.
    WindowThread left;
    WindowThread right;
    TestWnd* leftWindow = left.MakeWindow();
    TestWnd* rightWindow = right.MakeWindow();
    // Depth 0 answers 1 and each further level adds 1 to the other side's answer, so a chain
    // started at depth d returns d + 1. The depth travels in wParam, the last argument of the
    // message.
    const auto bounce = [](TestWnd* self, TestWnd* other) {
        self->handler = [other](uint32_t message, WPARAM depth, LPARAM) -> LRESULT {
            if (depth == 0)
                return 1;
            LRESULT result = 0;
            CQNMsgTarget onward(other, message, 0, depth - 1);
            onward.SetResult(&result);
            onward.Send(CQNMessage::kSync);
            return result + 1;
        };
    };
    bounce(leftWindow, rightWindow);
    bounce(rightWindow, leftWindow);

    // Both threads start a chain at the same time, many times over.
    std::atomic<int> finished{0};
    std::vector<LRESULT> results(2);
    for (int round = 0; round < 50; ++round) {
        // This chain enters at the right window from a plain thread while the next line starts
        // another from the left thread. Each window thread must therefore answer incoming sends
        // while it waits for its own, or both would block for good.
        std::thread a([&] { results[0] = SendMessage(rightWindow->GetSafeHwnd(), QNMsgSyncView, 6, 0); });
        left.Invoke([&] { results[1] = SendMessage(rightWindow->GetSafeHwnd(), QNMsgSyncView, 5, 0); });
        // Joined before the results are read, since the other thread writes results[0].
        a.join();
        // Depths 6 and 5 give 7 and 6. A lost or repeated hop would change the number.
        ASSERT_EQ(results[0], 7);
        ASSERT_EQ(results[1], 6);
        ++finished;
    }
    // And the two window threads, each sending into the other at once.
    std::atomic<LRESULT> fromLeft{0};
    std::atomic<LRESULT> fromRight{0};
    // Invoke blocks its caller until the task is done, so the left thread's task is started from a
    // helper thread. Called here one after the other, the two chains would never overlap.
    std::thread kick(
        [&] { left.Invoke([&] { fromLeft = SendMessage(rightWindow->GetSafeHwnd(), QNMsgSyncView, 9, 0); }); });
    right.Invoke([&] { fromRight = SendMessage(leftWindow->GetSafeHwnd(), QNMsgSyncView, 9, 0); });
    kick.join();
    EXPECT_EQ(fromLeft.load(), 10);
    EXPECT_EQ(fromRight.load(), 10);
    EXPECT_EQ(finished.load(), 50);
}

} // namespace
