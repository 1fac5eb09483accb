#pragma once

#include "platform/messages/message_types.h"

#include <QChar>
#include <QRect>
#include <QSize>

class CWnd;
class QMenu;
class QPainter;
class QStyleOptionMenuItem;
class QWidget;

// The flat owner-drawn menus of the oldest supported system. They act only there (version 5.1, or 5.2 as a
// workstation); the system this program reports is newer, so every routine returns at once and the menus are
// the toolkit's own.
bool IsWindowsXP();
// Marks a window as wanting the menus on that system; elsewhere clears the mark. A dialog that is a widget and no
// window of the message bus carries the mark itself.
void EnableXPMenus(CWnd* window);
void EnableDialogXPMenus(QWidget* dialog);
bool HasXPMenus(const CWnd* window);
bool HasDialogXPMenus(const QWidget* dialog);
// On that system, for a marked frame with a menu bar: the bar in menu-bar mode.
void RefreshXPMenus(CWnd* window);
void RefreshDialogXPMenus(QWidget* dialog);
// The same for a marked window whose menu bar is shown elsewhere (a dialog model's view).
void RefreshXPMenuBar(CWnd* window, QWidget* bar);
// Makes `menu` (a popup, or in menu-bar mode a menu bar) flat and owner-drawn: the items are measured and drawn by
// the flat style, and the popups hanging from it are made flat as they open. False off that system, otherwise true.
bool SetXPMenuStyle(CWnd* window, QWidget* menu, bool enable, bool menuBarMode);
// Paints one menu item (a popup's or a menu bar's) in the flat style; false off that system or for an option that
// is no menu item.
bool DrawMenuItemXP(QPainter& painter, const QStyleOptionMenuItem& item, const QWidget* menu);

// An item's measures as the styled menu keeps them: a popup item has its height in bits 0-7, the shortcut column's
// width in bits 8-15 (kept to 8 bits) and the text column's width in bits 16-31; a separator has its height alone;
// a menu-bar item has its text width shifted left by 16 (low byte 0).
uint32_t PackMenuItemXP(int height, int shortcutWidth, int textWidth);
// The size an item takes from its packed measures: the height and text + shortcut + 42 for a popup item, text + 4
// for a menu-bar item.
QSize MeasureMenuItemXP(uint32_t data);
// The heights of a popup's items and separators for a font of `textHeight` pixels.
int MenuItemHeightXP(int textHeight);
int MenuSeparatorHeightXP(int textHeight);

// The open menu-bar item in screen coordinates (empty when none), kept while it is drawn open; a popup hanging
// directly under it joins it with a seam.
QRect OpenMenuBarItemXP();
void SetOpenMenuBarItemXP(const QRect& screenRect);

// The menu's answer to a typed character: MNC_EXECUTE (0x20000 + item index) for the first item whose text
// before the tab has "&" + the character (compared upper-cased, "&&" is no mnemonic); 0 for none, off that
// system, or for flags other than 0 or a pop-up that is not the system menu. A styled popup answers each character
// typed while it is open with it (see SetXPMenuStyle).
constexpr uint32_t MF_POPUP = 0x0010;
constexpr uint32_t MF_SYSMENU = 0x2000;
constexpr LRESULT MNC_EXECUTE = 0x20000;
LRESULT MenuCharXP(const QMenu* menu, QChar character, uint32_t flags);

// The menu-window hook, counted: installed on the first call on that system, removed with the last.
void InstallMenuHook();
void RemoveMenuHook();
int MenuHookInstallCount();
