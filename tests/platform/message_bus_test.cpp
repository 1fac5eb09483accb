#include "platform/messages/menu.h"
#include "platform/messages/message_names.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/queued_message.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"
#include "platform/messages/window_lookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

class HandlerWnd : public CWnd {
public:
    explicit HandlerWnd(CWnd* parent = nullptr, uint32_t styles = 0) { CreateWindowHandle(parent, styles); }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        return handler ? handler(message, wParam, lParam) : 0;
    }
    std::function<LRESULT(uint32_t, WPARAM, LPARAM)> handler;
};

// Counts how many of its kind are alive, to see who frees posted records.
struct Tracked {
    explicit Tracked(int v)
        : value(v)
    {
        ++alive;
    }
    Tracked(const Tracked& other)
        : value(other.value)
    {
        ++alive;
    }
    ~Tracked() { --alive; }
    int value;
    static inline int alive = 0;
};

TEST(MessageNamesTest, SameNameSameIdDistinctNamesDistinctIds)
{
    std::set<uint32_t> ids;
    // Enough names that several hash to one slot and have to be told apart.
    for (int i = 0; i < 3000; ++i) {
        const QString name = QStringLiteral("TestName-%1").arg(i);
        const uint32_t id = RegisterWindowMessage(name);
        ASSERT_TRUE(IsRegisteredMessageRange(id));
        ASSERT_TRUE(ids.insert(id).second) << name.toStdString();
        ASSERT_EQ(RegisterWindowMessage(name), id);
        ASSERT_EQ(RegisteredMessageName(id), name);
    }
    EXPECT_EQ(RegisterWindowMessage(QString()), 0u);
    EXPECT_TRUE(RegisteredMessageName(0x1234).isEmpty());
}

TEST(MessageBusTest, PostedMessagesArriveInOrderAndKnowTheyWerePosted)
{
    HandlerWnd window;
    std::vector<std::pair<WPARAM, bool>> seen;
    window.handler = [&](uint32_t, WPARAM wParam, LPARAM) -> LRESULT {
        seen.emplace_back(wParam, CurrentMessageWasSent());
        if (wParam == 3) // a send from inside a posted message's handler is handled at once, re-entrantly
            window.SendMessage(WM_USER, 100, 0);
        return 0;
    };
    for (WPARAM i = 0; i < 6; ++i)
        ASSERT_TRUE(window.PostMessage(WM_USER, i, 0));
    EXPECT_TRUE(seen.empty());
    QCoreApplication::processEvents();
    const std::vector<std::pair<WPARAM, bool>> expected{
        {0, false}, {1, false}, {2, false}, {3, false}, {100, true}, {4, false}, {5, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(CurrentMessageWasSent());
}

TEST(MessageBusTest, APostedRecordBelongsToTheReceiverAndIsFreedWhenNeverDelivered)
{
    std::unique_ptr<MessageRecord> kept;
    {
        HandlerWnd window;
        int read = 0;
        window.handler = [&](uint32_t, WPARAM keep, LPARAM lParam) -> LRESULT {
            read = reinterpret_cast<Tracked*>(lParam)->value;
            if (keep)
                kept = TakeMessageRecord();
            return 0;
        };
        ASSERT_TRUE(
            PostMessage(window.GetSafeHwnd(), WM_USER, 0, 0, std::make_unique<MessageRecordOf<Tracked>>(Tracked(5))));
        ASSERT_TRUE(
            PostMessage(window.GetSafeHwnd(), WM_USER, 1, 0, std::make_unique<MessageRecordOf<Tracked>>(Tracked(6))));
        EXPECT_EQ(Tracked::alive, 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(read, 6);
        EXPECT_EQ(Tracked::alive, 1); // the first freed after its handler, the second kept
        ASSERT_TRUE(kept);

        // Never delivered: the window goes before its queue is handled.
        ASSERT_TRUE(
            PostMessage(window.GetSafeHwnd(), WM_USER, 0, 0, std::make_unique<MessageRecordOf<Tracked>>(Tracked(7))));
        EXPECT_EQ(Tracked::alive, 2);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Tracked::alive, 1);
    kept.reset();
    EXPECT_EQ(Tracked::alive, 0);

    // Refused at once: no such window.
    EXPECT_FALSE(PostMessage(
        reinterpret_cast<HWND>(uintptr_t{1}), WM_USER, 0, 0, std::make_unique<MessageRecordOf<Tracked>>(Tracked(8))));
    EXPECT_EQ(Tracked::alive, 0);
}

// A filter looks at every message posted to a window before the window gets it, and keeps from it those it takes;
// what is sent, and what is posted to the thread itself, does not pass it.
TEST(MessageBusTest, APostedMessageFilterSeesWindowsPostsFirstAndKeepsWhatItTakes)
{
    HandlerWnd window;
    std::vector<WPARAM> delivered;
    window.handler = [&](uint32_t, WPARAM wParam, LPARAM) -> LRESULT {
        delivered.push_back(wParam);
        return 0;
    };
    struct Uninstall {
        ~Uninstall()
        {
            SetPostedMessageFilter(nullptr);
            SetThreadMessageHandler(nullptr);
        }
    } uninstall;
    std::vector<WPARAM> threadMessages;
    SetThreadMessageHandler([&](uint32_t, WPARAM wParam, LPARAM) { threadMessages.push_back(wParam); });
    std::vector<MSG> filtered;
    SetPostedMessageFilter([&](const MSG& message) {
        filtered.push_back(message);
        return message.wParam % 2 == 1; // takes the odd ones
    });
    for (WPARAM i = 0; i < 4; ++i)
        ASSERT_TRUE(window.PostMessage(WM_USER + 3, i, LPARAM(10 + i)));
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 4, 7, 0));
    EXPECT_EQ(window.SendMessage(WM_USER + 5, 9, 0), 0);
    EXPECT_EQ(delivered, (std::vector<WPARAM>{9}));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, (std::vector<WPARAM>{9, 0, 2}));
    EXPECT_EQ(threadMessages, (std::vector<WPARAM>{7}));
    ASSERT_EQ(filtered.size(), 4u);
    for (WPARAM i = 0; i < 4; ++i) {
        EXPECT_EQ(filtered[i].hwnd, window.GetSafeHwnd());
        EXPECT_EQ(filtered[i].message, WM_USER + 3);
        EXPECT_EQ(filtered[i].wParam, i);
        EXPECT_EQ(filtered[i].lParam, LPARAM(10 + i));
    }

    // Without a filter everything goes to its window again.
    SetPostedMessageFilter(nullptr);
    ASSERT_TRUE(window.PostMessage(WM_USER + 3, 1, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, (std::vector<WPARAM>{9, 0, 2, 1}));
}

// A handler can look for another message like its own still to come, as a peek without removing would: posted
// ones wait until their delivery begins, or until they are dropped with their window.
TEST(MessageBusTest, APostedMessageWaitsUntilItsDeliveryBegins)
{
    HandlerWnd window;
    HandlerWnd other;
    std::vector<std::pair<WPARAM, bool>> seen; // each delivery and whether another WM_USER still waited
    window.handler = [&](uint32_t message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_USER)
            seen.emplace_back(wParam, HasQueuedMessage(window.GetSafeHwnd(), WM_USER));
        return 0;
    };
    EXPECT_FALSE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER));
    ASSERT_TRUE(window.PostMessage(WM_USER, 1));
    ASSERT_TRUE(window.PostMessage(WM_USER, 2));
    ASSERT_TRUE(window.PostMessage(WM_USER + 1));
    EXPECT_TRUE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER));
    EXPECT_TRUE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER + 1));
    EXPECT_FALSE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER + 2));
    EXPECT_FALSE(HasQueuedMessage(other.GetSafeHwnd(), WM_USER));
    EXPECT_FALSE(HasQueuedMessage(nullptr, WM_USER));
    // A send on the window's own thread is a call, and the posted ones still wait during it.
    window.SendMessage(WM_USER, 0);
    QCoreApplication::processEvents();
    const std::vector<std::pair<WPARAM, bool>> expected{{0, true}, {1, true}, {2, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER));
    EXPECT_FALSE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER + 1));

    // Never delivered: the window goes first.
    HWND gone = nullptr;
    {
        HandlerWnd shortLived;
        gone = shortLived.GetSafeHwnd();
        ASSERT_TRUE(shortLived.PostMessage(WM_USER));
        EXPECT_TRUE(HasQueuedMessage(gone, WM_USER));
    }
    EXPECT_FALSE(HasQueuedMessage(gone, WM_USER));
    ASSERT_TRUE(other.PostMessage(WM_USER));
    QCoreApplication::processEvents();
    EXPECT_FALSE(HasQueuedMessage(other.GetSafeHwnd(), WM_USER));
}

// Whether anything at all waits for the thread, without taking it: a post to one of its windows or to the thread
// itself waits until its delivery begins, and a send from another thread until it is handled.
TEST(MessageBusTest, AThreadKnowsWhetherAnyMessageWaitsForIt)
{
    HandlerWnd window;
    QCoreApplication::processEvents();
    struct Case {
        const char* name;
        std::function<void()> queue;
    };
    std::thread sender;
    const Case cases[] = {
        {"post to a window", [&] { ASSERT_TRUE(window.PostMessage(WM_USER)); }},
        {"post to the thread", [] { ASSERT_TRUE(PostThreadMessage(CurrentThreadId(), WM_USER, 0, 0)); }},
        {"send from another thread",
            [&] {
                const HWND target = window.GetSafeHwnd();
                sender = std::thread([target] { SendMessage(target, WM_USER, 0, 0); });
                QElapsedTimer clock;
                clock.start();
                while (!HasQueuedMessage(target, WM_USER) && !clock.hasExpired(15000))
                    std::this_thread::yield();
            }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_FALSE(HasWaitingMessages());
        test.queue();
        EXPECT_TRUE(HasWaitingMessages());
        EXPECT_TRUE(HasWaitingMessages()) << "asking took the message";
        QCoreApplication::processEvents();
        if (sender.joinable())
            sender.join();
        EXPECT_FALSE(HasWaitingMessages());
    }
}

// A send from another thread waits in the window's queue until the window's thread handles it.
TEST(MessageBusTest, AnotherThreadsSendWaitsUntilItIsHandled)
{
    HandlerWnd window;
    bool waitedDuringItsHandler = true;
    window.handler = [&](uint32_t, WPARAM, LPARAM) -> LRESULT {
        waitedDuringItsHandler = HasQueuedMessage(window.GetSafeHwnd(), WM_USER);
        return 7;
    };
    std::atomic<LRESULT> answer{0};
    std::thread sender([&] { answer = SendMessage(window.GetSafeHwnd(), WM_USER, 0, 0); });
    // This thread handles nothing while it looks, so the send stays queued once it arrives.
    QElapsedTimer clock;
    clock.start();
    bool waiting = false;
    while (!(waiting = HasQueuedMessage(window.GetSafeHwnd(), WM_USER)) && !clock.hasExpired(15000))
        std::this_thread::yield();
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER + 1));
    while (answer == 0 && !clock.hasExpired(30000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_EQ(answer.load(), 7);
    EXPECT_FALSE(waitedDuringItsHandler);
    EXPECT_FALSE(HasQueuedMessage(window.GetSafeHwnd(), WM_USER));
}

TEST(MessageBusTest, SendsToNothingAnswerZero)
{
    HWND dead = nullptr;
    {
        HandlerWnd window;
        window.handler = [](uint32_t, WPARAM, LPARAM) -> LRESULT { return 9; };
        dead = window.GetSafeHwnd();
        EXPECT_EQ(SendMessage(dead, WM_USER, 0, 0), 9);
    }
    EXPECT_EQ(SendMessage(dead, WM_USER, 0, 0), 0);
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 0, 0), 0);

    // A window whose thread has ended.
    HWND orphan = nullptr;
    std::unique_ptr<HandlerWnd> leftBehind;
    std::thread([&] {
        leftBehind = std::make_unique<HandlerWnd>();
        leftBehind->handler = [](uint32_t, WPARAM, LPARAM) -> LRESULT { return 9; };
        orphan = leftBehind->GetSafeHwnd();
    }).join();
    EXPECT_EQ(SendMessage(orphan, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(orphan, WM_USER, 0, 0));
}

std::vector<std::string> gReported;
void Report(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        gReported.emplace_back(e.what());
    }
}

TEST(MessageBusTest, ExceptionsEscapingAHandlerOfTheEventLoopGoToTheHandlerOfExceptions)
{
    const MessageExceptionHandler previous = SetMessageExceptionHandler(Report);
    gReported.clear();
    HandlerWnd window;
    window.handler = [](uint32_t, WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("handler failed"); };
    window.PostMessage(WM_USER);
    window.PostMessage(WM_USER);
    QCoreApplication::processEvents();
    EXPECT_EQ(gReported, (std::vector<std::string>{"handler failed", "handler failed"}));
    // A send on the same thread is a plain call: the sender gets the exception.
    EXPECT_THROW(window.SendMessage(WM_USER), std::runtime_error);
    SetMessageExceptionHandler(previous);
}

TEST(WindowRegistryTest, TopLevelOrderKeepsTopmostWindowsAbove)
{
    HandlerWnd first;
    HandlerWnd topmost(nullptr, kWindowTopmost);
    HandlerWnd second;
    HandlerWnd child(&second, kWindowChild);
    const auto order = [] {
        std::vector<HWND> windows;
        EnumThreadWindows(CurrentThreadId(), [&](HWND w) {
            windows.push_back(w);
            return true;
        });
        return windows;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{topmost.GetSafeHwnd(), second.GetSafeHwnd(), first.GetSafeHwnd()}));
    BringWindowToTop(first.GetSafeHwnd());
    EXPECT_EQ(order(), (std::vector<HWND>{topmost.GetSafeHwnd(), first.GetSafeHwnd(), second.GetSafeHwnd()}));
    topmost.ModifyStyles(kWindowTopmost, 0);
    BringWindowToTop(second.GetSafeHwnd());
    EXPECT_EQ(order(), (std::vector<HWND>{second.GetSafeHwnd(), topmost.GetSafeHwnd(), first.GetSafeHwnd()}));

    HandlerWnd secondChild(&second, kWindowChild);
    HandlerWnd grandChild(&child, kWindowChild);
    EXPECT_EQ(
        GetChildWindows(second.GetSafeHwnd()), (std::vector<HWND>{child.GetSafeHwnd(), secondChild.GetSafeHwnd()}));
    std::vector<HWND> descendants;
    EnumChildWindows(second.GetSafeHwnd(), [&](HWND w) {
        descendants.push_back(w);
        return true;
    });
    EXPECT_EQ(
        descendants, (std::vector<HWND>{child.GetSafeHwnd(), grandChild.GetSafeHwnd(), secondChild.GetSafeHwnd()}));
    EXPECT_EQ(child.GetParent(), &second);
    EXPECT_EQ(GetParent(child.GetSafeHwnd()), second.GetSafeHwnd());
    // Below a window: its children and theirs, never the window itself, its parent or a window beside it.
    EXPECT_TRUE(IsChild(second.GetSafeHwnd(), child.GetSafeHwnd()));
    EXPECT_TRUE(IsChild(second.GetSafeHwnd(), grandChild.GetSafeHwnd()));
    EXPECT_FALSE(IsChild(second.GetSafeHwnd(), second.GetSafeHwnd()));
    EXPECT_FALSE(IsChild(child.GetSafeHwnd(), second.GetSafeHwnd()));
    EXPECT_FALSE(IsChild(child.GetSafeHwnd(), secondChild.GetSafeHwnd()));
    EXPECT_FALSE(IsChild(first.GetSafeHwnd(), child.GetSafeHwnd()));
    EXPECT_FALSE(IsChild(nullptr, child.GetSafeHwnd()));
    const HWND grandChildHandle = grandChild.GetSafeHwnd();
    EXPECT_TRUE(second.DestroyWindow());
    EXPECT_FALSE(IsChild(second.GetSafeHwnd(), grandChildHandle));
    for (const HandlerWnd* gone : {&second, &child, &secondChild, &grandChild})
        EXPECT_EQ(gone->GetSafeHwnd(), nullptr);
    EXPECT_EQ(order(), (std::vector<HWND>{topmost.GetSafeHwnd(), first.GetSafeHwnd()}));
}

TEST(WindowRegistryTest, DocumentWindowLookup)
{
    class DocWnd : public HandlerWnd {
    public:
        bool IsDocWnd() const override { return true; }
        bool IsClosing() const override { return closing; }
        bool closing = false;
    };
    DocWnd document;
    HandlerWnd pane(&document, kWindowChild);
    HandlerWnd control(&pane, kWindowChild);
    HandlerWnd loose;
    EXPECT_EQ(FindDocWnd(&control), &document);
    EXPECT_EQ(FindDocWnd(&loose), nullptr);
    EXPECT_EQ(FindDocWnd(nullptr), nullptr);
    SetThreadMainWindow(&document);
    EXPECT_EQ(FindDocWnd(&loose), &document);
    document.closing = true;
    EXPECT_EQ(FindDocWnd(&control), nullptr);
    SetThreadMainWindow(nullptr);

    // Another thread's window is not "in thread".
    EXPECT_EQ(FromHandleInThread(pane.GetSafeHwnd()), &pane);
    CWnd* seenFromElsewhere = &pane;
    std::thread([&] {
        EnsureMessageQueue();
        seenFromElsewhere = FromHandleInThread(pane.GetSafeHwnd());
    }).join();
    EXPECT_EQ(seenFromElsewhere, nullptr);
}

TEST(MenuTest, PopupsHaveOneOwnerAndNoCycles)
{
    const HMENU bar = CreateMenuHandle();
    const HMENU popup = CreateMenuHandle();
    const HMENU nested = CreateMenuHandle();
    ASSERT_TRUE(AppendMenuPopup(bar, popup));
    ASSERT_TRUE(AppendMenuPopup(popup, nested));
    EXPECT_FALSE(AppendMenuPopup(nested, bar)); // would make a cycle
    EXPECT_FALSE(AppendMenuPopup(bar, nested)); // already owned
    EXPECT_FALSE(AppendMenuPopup(popup, popup));
    AppendMenuCommand(nested, 7);
    EXPECT_EQ(FindMenuHoldingCommand(bar, 7), nested);
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetSubMenu(bar, 0), popup);
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_TRUE(DestroyMenuHandle(bar));
    for (const HMENU menu : {bar, popup, nested})
        EXPECT_FALSE(IsMenu(menu));
}

} // namespace
