/*
 * Builds pop-up menus from constant tables. LoadMenuResource finds the table for an id, makes a
 * separator or an action for each entry in table order, and binds each action to its command for
 * the given window.
 */
#include "ui/menu_resources.h"

#include "platform_ui/commands/command_action.h"
#include "platform_ui/commands/command_ids.h"

#include <QAction>

#include <span>

namespace {

struct MenuEntry {
    uint32_t id; // 0 for a separator
    const char* text;
};

// QMenu shows what follows the tab as the shortcut column; the text alone registers no key.
const MenuEntry kViewDirectionMenu[] = {
    {CommandIds::kSetViewDirection, "Set View Direction...\tCtrl+D"},
    {0, nullptr},
    {CommandIds::kViewAlongA, "a"},
    {CommandIds::kViewAlongB, "b"},
    {CommandIds::kViewAlongC, "c"},
    {CommandIds::kViewAlong111, "[1 1 1]"},
    {0, nullptr},
    {CommandIds::kViewNormalTo100, "N(1 0 0)"},
    {CommandIds::kViewNormalTo010, "N(0 1 0)"},
    {CommandIds::kViewNormalTo001, "N(0 0 1)"},
    {CommandIds::kViewNormalTo111, "N(1 1 1)"},
};

struct MenuResource {
    int id;
    std::span<const MenuEntry> entries;
};

const MenuResource kMenus[] = {
    {MenuResources::kViewDirection, kViewDirectionMenu},
};

} // namespace

std::unique_ptr<QMenu> LoadMenuResource(int id, CWnd* commandWindow)
{
    for (const MenuResource& resource : kMenus) {
        if (resource.id != id)
            continue;
        auto menu = std::make_unique<QMenu>();
        for (const MenuEntry& entry : resource.entries) {
            // The null text, not the id of 0, is what makes an entry a separator.
            if (!entry.text)
                menu->addSeparator();
            else
                BindCommandAction(menu->addAction(QString::fromUtf8(entry.text)), entry.id, commandWindow);
        }
        // The menu owns the actions it made, so they go when the caller's pointer does.
        return menu;
    }
    return nullptr;
}
