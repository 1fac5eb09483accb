// The window's keys work wherever the window has the focus: with the site browser or the notes being edited, the
// help key, Set Scale, Close and the quarter turns still reach the window as their commands, through real key events
// that go the way a user's keys go (the focused widget is asked first whether it wants the key).
#include "structure_window_fixture.h"

#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "support/wait_for.h"
#include "ui/qn_rich_edit.h"
#include "window/info_pane.h"
#include "window/notes_pane.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint32_t command;
};

// F1 last: its press, without Ctrl, leaves the keyboard's state clean for the tests after this one
// (keyboard_state.h).
const KeyCase kKeys[] = {
    {"Ctrl+L", Qt::Key_L, Qt::ControlModifier, CommandIds::kSetScale},
    {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, CommandIds::kFileClose},
    {"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier, CommandIds::kFileClose},
    {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, CommandIds::kRotateLeft},
    {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, CommandIds::kRotateRight},
    {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, CommandIds::kRotateUp},
    {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, CommandIds::kRotateDown},
    {"F1", Qt::Key_F1, Qt::NoModifier, CommandIds::kHelpTopics},
};

struct FocusCase {
    const char* name;
    std::function<QWidget*(CGraphicsWnd*)> widget;
};

const FocusCase kFocusTargets[] = {
    {"site browser", [](CGraphicsWnd* frame) -> QWidget* { return frame->GetInfoPane()->ListCtrl(); }},
    {"notes", [](CGraphicsWnd* frame) -> QWidget* { return frame->GetNotesPane()->Editor(); }},
};

class SidebarKeysTest : public StructureWindowFixture { };

TEST_F(SidebarKeysTest, TheWindowsKeysReachItsCommandsFromTheSidebar)
{
    for (const FocusCase& focus : kFocusTargets) {
        for (const KeyCase& key : kKeys) {
            SCOPED_TRACE(std::string(key.name) + " in the " + focus.name);
            // A window of its own for each key: Close takes its window away.
            CGraphicsWnd* frame = OpenExample(QStringLiteral("Rutile.qndf"));
            ASSERT_NE(frame, nullptr);
            frame->activateWindow();
            ASSERT_TRUE(WaitFor([frame] { return QApplication::activeWindow() == frame; }));
            QWidget* target = focus.widget(frame);
            ASSERT_NE(target, nullptr);
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);

            MessageSpy spy;
            const HWND window = frame->GetSafeHwnd();
            const auto reached = [&] {
                for (const SpiedMessage& m : spy.Messages(WM_COMMAND))
                    if (m.window == window && m.wParam == key.command)
                        return true;
                return false;
            };
            QTest::keyClick(target, key.key, key.modifiers);
            EXPECT_TRUE(WaitFor(reached, 3000)) << "the key was kept by the " << focus.name;
            CloseAllDocuments();
        }
    }
}

} // namespace
