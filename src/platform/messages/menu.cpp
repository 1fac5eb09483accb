/*
 * Keeps menus as entries in one process-wide table, where a handle is just a number used as the
 * key and an entry is the list of the menu's items. Submenus are items that hold another handle,
 * so menus form trees that are walked by looking up handle after handle. The functions outside the
 * namespace take the table's lock themselves; the helpers inside it expect it to be held.
 */
#include "platform/messages/menu.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t kNoCommand = 0xFFFFFFFF;

struct MenuItem {
    uint32_t commandId = kNoCommand;
    HMENU popup = nullptr;
};

struct MenuTable {
    // Recursive because DestroyMenuHandle and FindMenuHoldingCommand call themselves while they
    // hold it.
    std::recursive_mutex guard;
    std::unordered_map<HMENU, std::vector<MenuItem>> menus;
    // Only ever counts up, so the handle of a destroyed menu is not given out again and lookups
    // with it fail.
    uintptr_t nextHandle = 0x10;
};

MenuTable& Menus()
{
    static auto* table = new MenuTable;
    return *table;
}

// Null means an unknown handle; a menu without items gives an empty list. The pointer is good only
// while the lock is held and the menu is not destroyed.
const std::vector<MenuItem>* ItemsOf(MenuTable& table, HMENU menu)
{
    const auto it = table.menus.find(menu);
    return it == table.menus.end() ? nullptr : &it->second;
}

// Whether `wanted` is `menu` or lies below it.
bool Contains(MenuTable& table, HMENU menu, HMENU wanted)
{
    if (menu == wanted)
        return true;
    if (const auto* items = ItemsOf(table, menu))
        for (const MenuItem& item : *items)
            if (item.popup && Contains(table, item.popup, wanted))
                return true;
    return false;
}

bool IsOwnedPopup(MenuTable& table, HMENU popup)
{
    for (const auto& [menu, items] : table.menus)
        for (const MenuItem& item : items)
            if (item.popup == popup)
                return true;
    return false;
}

} // namespace

HMENU CreateMenuHandle()
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    HMENU menu = reinterpret_cast<HMENU>(table.nextHandle++);
    // Inserts an empty list, which is what makes the handle known to IsMenu.
    table.menus[menu];
    return menu;
}

bool DestroyMenuHandle(HMENU menu)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    const auto it = table.menus.find(menu);
    if (it == table.menus.end())
        return false;
    // Moved out first, because erasing the entry would destroy the list that the loop below still
    // needs.
    const std::vector<MenuItem> items = std::move(it->second);
    table.menus.erase(it);
    for (const MenuItem& item : items)
        if (item.popup)
            DestroyMenuHandle(item.popup);
    return true;
}

bool IsMenu(HMENU menu)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    return ItemsOf(table, menu) != nullptr;
}

bool AppendMenuCommand(HMENU menu, uint32_t commandId)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    const auto it = table.menus.find(menu);
    if (it == table.menus.end())
        return false;
    it->second.push_back({commandId, nullptr});
    return true;
}

// If A already holds B, appending A to B fails: A has no owner, but the walk down from A finds B.
// Appending a menu to itself fails in the same walk, at its first comparison.
bool AppendMenuPopup(HMENU menu, HMENU popup)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    const auto it = table.menus.find(menu);
    // A pop-up has one owner and no menu contains itself, so walks and destruction always end.
    if (it == table.menus.end() || !ItemsOf(table, popup) || IsOwnedPopup(table, popup) || Contains(table, popup, menu))
        return false;
    it->second.push_back({kNoCommand, popup});
    return true;
}

int GetMenuItemCount(HMENU menu)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    const auto* items = ItemsOf(table, menu);
    // An unknown handle gives -1, an empty menu 0.
    return items ? static_cast<int>(items->size()) : -1;
}

uint32_t GetMenuItemID(HMENU menu, int position)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    const auto* items = ItemsOf(table, menu);
    if (!items || position < 0 || position >= static_cast<int>(items->size()))
        return kNoCommand;
    return (*items)[position].popup ? kNoCommand : (*items)[position].commandId;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    const auto* items = ItemsOf(table, menu);
    if (!items || position < 0 || position >= static_cast<int>(items->size()))
        return nullptr;
    return (*items)[position].popup;
}

HMENU FindMenuHoldingCommand(HMENU menu, uint32_t commandId)
{
    MenuTable& table = Menus();
    std::lock_guard lock(table.guard);
    const auto* items = ItemsOf(table, menu);
    if (!items)
        return nullptr;
    // The menu's own commands are checked before any pop-up: with a pop-up holding command 7 at
    // position 0 and command 7 itself at position 1, the result is this menu, not the pop-up.
    for (const MenuItem& item : *items)
        if (!item.popup && item.commandId == commandId)
            return menu;
    for (const MenuItem& item : *items)
        if (item.popup)
            if (HMENU found = FindMenuHoldingCommand(item.popup, commandId))
                return found;
    return nullptr;
}
