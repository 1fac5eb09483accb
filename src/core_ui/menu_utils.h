#pragma once

#include "platform/strings/string_table.h"
#include "platform_ui/commands/command_action.h"

#include <QString>

#include <cstdint>

class QAction;
class QMenu;

// Menus are QMenus whose command items carry the program's numeric command id (SetMenuItemCommandId). Items
// that open a submenu have no command id and never match one.
namespace CUtils {

using ::kNoCommandId;

// The command id an item carries; kNoCommandId for a submenu item, a separator or an item without one.
uint32_t MenuItemCommandId(const QAction* item);
void SetMenuItemCommandId(QAction* item, uint32_t commandId);

// The position of the first item of `menu` (counting separators and submenu items) whose command id is
// `commandId`; -1 when there is none or no menu.
int FindMenuItemPos(const QMenu* menu, uint32_t commandId);
// The menu that holds the command: `menu` itself, else its submenus in position order, each searched the same
// way (depth first). `position` (when given) receives the item's position there, or -1 with a null result.
QMenu* FindMenuWithItem(QMenu* menu, uint32_t commandId, int* position);

// Gives the item with `commandId` a new command id and text; its state (enabled, checked...) stays. Nothing
// happens when the menu has no such item.
void SetMenuItemIdAndText(QMenu* menu, uint32_t commandId, uint32_t newCommandId, const QString& text);
// The same with string `stringId` of the string table as the text.
void ReplaceMenuItemText(QMenu* menu, uint32_t commandId, uint32_t newCommandId, uint32_t stringId);

// Sets the text of a command's user-interface update (anything with SetText(QString)) to string `idIfTrue`
// when the condition holds, else to string `idIfFalse`.
template <typename CmdUI> void SetCmdUIText(CmdUI* cmdUI, bool condition, uint32_t idIfTrue, uint32_t idIfFalse)
{
    cmdUI->SetText(LoadResString(condition ? idIfTrue : idIfFalse));
}

} // namespace CUtils
