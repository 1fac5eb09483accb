/*
 * Finds and rewrites menu items by the command id they carry. SetMenuItemIdAndText and
 * ReplaceMenuItemText rely on FindMenuItemPos, which looks at one menu only. FindMenuWithItem adds
 * the descent into submenus, so to edit a nested command a caller first needs the menu it returns.
 */
#include "core_ui/menu_utils.h"

#include "platform_ui/commands/command_action.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

namespace CUtils {

uint32_t MenuItemCommandId(const QAction* item)
{
    return CommandIdOf(item);
}

void SetMenuItemCommandId(QAction* item, uint32_t commandId)
{
    SetCommandIdOf(item, commandId);
}

int FindMenuItemPos(const QMenu* menu, uint32_t commandId)
{
    if (!menu)
        return -1;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        // The second test keeps a search for kNoCommandId from matching the first separator or
        // submenu item, which carry that very value.
        if (MenuItemCommandId(items[i]) == commandId && commandId != kNoCommandId)
            return i;
    }
    return -1;
}

QMenu* FindMenuWithItem(QMenu* menu, uint32_t commandId, int* position)
{
    if (position)
        *position = -1;
    if (!menu)
        return nullptr;
    const int here = FindMenuItemPos(menu, commandId);
    if (here >= 0) {
        if (position)
            *position = here;
        return menu;
    }
    // Each recursive call sets *position back to -1 on entry, so a branch without the command
    // leaves no stale index.
    for (QAction* item : menu->actions()) {
        if (QMenu* sub = item->menu()) {
            if (QMenu* found = FindMenuWithItem(sub, commandId, position))
                return found;
        }
    }
    return nullptr;
}

void SetMenuItemIdAndText(QMenu* menu, uint32_t commandId, uint32_t newCommandId, const QString& text)
{
    const int position = FindMenuItemPos(menu, commandId);
    if (position < 0)
        return;
    QAction* item = menu->actions().at(position);
    SetMenuItemCommandId(item, newCommandId);
    item->setText(text);
}

void ReplaceMenuItemText(QMenu* menu, uint32_t commandId, uint32_t newCommandId, uint32_t stringId)
{
    SetMenuItemIdAndText(menu, commandId, newCommandId, LoadResString(stringId));
}

} // namespace CUtils
