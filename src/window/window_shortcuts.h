#pragma once

// The keys of a structure window's menus, for the panes whose editors would otherwise keep a key the window has a
// command for.
#include <cstdint>

class QKeyEvent;
class QWidget;

// The command of the window's shortcut that `key` presses, or kNoCommandId when the window has none for it.
uint32_t WindowShortcutCommand(const QWidget* window, const QKeyEvent& key);
