/*
 * Checks how a process-wide watch on the Alt key reports presses and releases to registered flags
 * and windows, and which key events still reach the focused widget. SendKey pushes synthetic
 * events through QApplication, KeyCounter shows which of them got past the watch, and AltListener
 * records what its window was told. The registrations outlive a single call, so each test removes
 * the ids it added and checks that the hook is gone.
 */
#include "core/app_messages.h"
#include "core_ui/keyboard_hooks.h"

#include "core/message_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget that counts the key events that reach it.
class KeyCounter : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
};

// A window that counts "AltKeyEvt" and notes its flag at that moment.
struct AltListener {
    // The handler captures this, and the tests register the address of altDown, so a listener has
    // to stay at one address while it is in use.
    AltListener()
    {
        window.handler = [this](uint32_t message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == QNMsgAltKeyEvt && wParam == 0 && lParam == 0) {
                ++told;
                // Copying the flag here, inside the message, is what lets a test tell "set before
                // the message" from "set after it".
                flagWhenTold = altDown;
            }
            return 0;
        };
    }

    TestWnd window;
    bool altDown = false;
    bool flagWhenTold = false;
    int told = 0;
};

void SendKey(QWidget& widget, QEvent::Type type, int key)
{
    // sendEvent delivers synchronously and does not take ownership, so an event on the stack is
    // enough and its effects can be checked on the next line.
    QKeyEvent event(type, key, type == QEvent::KeyPress ? Qt::AltModifier : Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(KeyboardHooks, OnlyTheOldestRegistrationIsToldAndTheAltKeyIsConsumed)
{
    KeyCounter widget;
    AltListener first, second;
    CUuid firstId, secondId;
    CUtils::AddKeyboardHook(firstId, &first.altDown, first.window.GetSafeHwnd());
    CUtils::AddKeyboardHook(secondId, &second.altDown, second.window.GetSafeHwnd());
    ASSERT_FALSE(firstId.IsNil());
    ASSERT_FALSE(firstId == secondId);
    EXPECT_TRUE(CUtils::IsKeyboardHookInstalled());

    SendKey(widget, QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_TRUE(first.altDown);
    EXPECT_TRUE(first.flagWhenTold); // the flag is set before the window hears of it
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 0);
    EXPECT_FALSE(second.altDown);
    SendKey(widget, QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_FALSE(first.altDown);
    EXPECT_EQ(first.told, 2);
    EXPECT_EQ(widget.keys, 0); // consumed

    // Other keys go through untouched.
    SendKey(widget, QEvent::KeyPress, Qt::Key_A);
    EXPECT_EQ(widget.keys, 1);
    EXPECT_EQ(first.told, 2);

    // With the oldest registration gone, the second one becomes the oldest and starts to receive
    // the key.
    CUtils::RemoveKeyboardHook(firstId);
    SendKey(widget, QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_TRUE(second.altDown);
    EXPECT_EQ(second.told, 1);
    EXPECT_EQ(first.told, 2);

    CUtils::RemoveKeyboardHook(secondId);
    EXPECT_FALSE(CUtils::IsKeyboardHookInstalled());
    SendKey(widget, QEvent::KeyRelease, Qt::Key_Alt);
    // The two counted events are the A press and this Alt release; the three Alt events before it
    // were consumed.
    EXPECT_EQ(widget.keys, 2); // no longer watched
    // The release came after the removal, so nothing cleared the flag and it keeps its last value.
    EXPECT_TRUE(second.altDown);
    CUtils::RemoveKeyboardHook(secondId); // nothing installed: nothing happens
}

TEST(KeyboardHooks, AGoneTargetIsNotToldButItsFlagStillFollowsTheKey)
{
    KeyCounter widget;
    bool altDown = false;
    HWND target = nullptr;
    {
        // The window is destroyed at the end of this block, which leaves target as a handle to a
        // window that no longer exists.
        TestWnd window;
        target = window.GetSafeHwnd();
    }
    CUuid id;
    CUtils::AddKeyboardHook(id, &altDown, target);
    SendKey(widget, QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_TRUE(altDown);
    EXPECT_EQ(widget.keys, 0);
    CUtils::RemoveKeyboardHook(CUuid()); // an id never given out removes nothing
    EXPECT_TRUE(CUtils::IsKeyboardHookInstalled());
    CUtils::RemoveKeyboardHook(id);
    EXPECT_FALSE(CUtils::IsKeyboardHookInstalled());
}

} // namespace

namespace {

// Stands in for a menu bar that takes the Alt key for itself.
class AltThief : public QObject {
public:
    int stolen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
            ++stolen;
            return true;
        }
        return false;
    }
};

// Qt runs the application's event filters with the latest installed first. The thief therefore
// beats the first registration, and the second registration has to move the watch back in front of
// it.
TEST(KeyboardHooks, ANewRegistrationPutsTheWatchAheadOfLaterFilters)
{
    KeyCounter widget;
    bool firstDown = false, secondDown = false;
    CUuid first, second;
    CUtils::AddKeyboardHook(first, &firstDown, nullptr);
    AltThief thief;
    qApp->installEventFilter(&thief);
    SendKey(widget, QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_EQ(thief.stolen, 1);
    EXPECT_FALSE(firstDown);

    CUtils::AddKeyboardHook(second, &secondDown, nullptr);
    SendKey(widget, QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_EQ(thief.stolen, 1);
    // The new registration only moves the watch: the flag that follows the key is still that of
    // the oldest registration.
    EXPECT_TRUE(firstDown);
    EXPECT_FALSE(secondDown);

    qApp->removeEventFilter(&thief);
    CUtils::RemoveKeyboardHook(first);
    CUtils::RemoveKeyboardHook(second);
    EXPECT_FALSE(CUtils::IsKeyboardHookInstalled());
}

} // namespace
