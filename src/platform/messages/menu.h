#pragma once

#include "platform/messages/message_types.h"

#include <cstdint>

// Menus as far as messages need them: items with command ids and pop-up submenus, under handles that stay
// recognisable once destroyed. A menu is owned by whoever created it; destroying it destroys its pop-ups.
HMENU CreateMenuHandle();
bool DestroyMenuHandle(HMENU menu);
bool IsMenu(HMENU menu);
bool AppendMenuCommand(HMENU menu, uint32_t commandId);
// Appends `popup` as a submenu; the menu then owns it.
bool AppendMenuPopup(HMENU menu, HMENU popup);
int GetMenuItemCount(HMENU menu);
// The command id of item `position`, or 0xFFFFFFFF for a pop-up or a bad position.
uint32_t GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The menu or submenu that holds `commandId` itself: the menu when it has the item, else each pop-up in
// position order, searched depth first. Null when no menu holds it.
HMENU FindMenuHoldingCommand(HMENU menu, uint32_t commandId);
