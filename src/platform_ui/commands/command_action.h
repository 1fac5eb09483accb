#pragma once

#include "platform_ui/commands/cmd_ui.h"

#include <QList>

#include <cstdint>
#include <functional>

class CCmdTarget;
class CWnd;
class QAction;
class QMenu;

// Actions (menu items, shortcuts, buttons of a Qt toolbar) carry the program's numeric command id. Items that
// open a submenu, separators and actions without an id have none.
constexpr uint32_t kNoCommandId = 0xFFFFFFFFu;
uint32_t CommandIdOf(const QAction* action);
void SetCommandIdOf(QAction* action, uint32_t commandId);

// Whether the actions of a menu show their checked state (a menu without a check-mark column does not).
enum class CheckMarks { kShown, kNone };

// The update of one action under command `id`: enabling, checking and texts go straight to the action. An entry
// that opens a submenu is updated under the submenu's first item's command, for handlers that fill the submenu
// (`Other` is the submenu); the entry itself is not changed by that item's state.
class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(QAction* action, uint32_t id, uint32_t index, CheckMarks marks = CheckMarks::kShown);

    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const QString& text) override;

private:
    QAction* action_;
    CheckMarks marks_;
};

// Posts WM_COMMAND with the command id to `window`, which routes it when the queue gets to it, so the command
// runs only when its update state is enabled then. False when the window is gone.
bool PostCommand(CWnd* window, uint32_t commandId);
// Gives `action` the command id and posts it to `window` when the action is triggered.
void BindCommandAction(QAction* action, uint32_t commandId, CWnd* window);

// Updates every action that has a command id through `target`'s routing (submenus are updated when shown); the
// product's filter is asked first for the ids whose state the target does not decide itself. An entry that opens
// a submenu goes to the handler of the submenu's first item, and is disabled by nothing.
void UpdateCommandActions(const QList<QAction*>& actions, CCmdTarget* target, CheckMarks marks = CheckMarks::kShown);
// Updates the menu's actions each time it is about to be shown, through the target that `targetOf` gives then
// (null: nothing is updated).
void ConnectMenuUpdate(QMenu* menu, std::function<CCmdTarget*()> targetOf);
