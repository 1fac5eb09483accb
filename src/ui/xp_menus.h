#pragma once

#include "platform/messages/message_types.h"

#include <QChar>

class CWnd;
class QMenu;

// The flat owner-drawn menus of the oldest supported system. They act only there (version 5.1, or 5.2 as a
// workstation); the system this program reports is newer, so every routine returns at once and the menus are
// the toolkit's own.
bool IsWindowsXP();
// Marks a window as wanting the menus on that system; elsewhere clears the mark.
void EnableXPMenus(CWnd* window);
bool HasXPMenus(const CWnd* window);
void RefreshXPMenus(CWnd* window);
// The flat owner-drawn style itself is not available in this program: both answer false, on every system, and
// the menus stay the toolkit's.
bool SetXPMenuStyle(CWnd* window, QMenu* menu, bool enable, bool menuBarMode);
bool DrawMenuItemXP(CWnd* owner);

// The menu's answer to a typed character: MNC_EXECUTE (0x20000 + item index) for the first item whose text
// before the tab has "&" + the character (compared upper-cased, "&&" is no mnemonic); 0 for none, off that
// system, or for flags other than 0 or a pop-up that is not the system menu.
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_SYSMENU = 0x2000;
LRESULT MenuCharXP(const QMenu* menu, QChar character, uint32_t flags);

// The menu-window hook, counted: installed on the first call on that system, removed with the last.
void InstallMenuHook();
void RemoveMenuHook();
int MenuHookInstallCount();
