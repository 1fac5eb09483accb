#include "window/structure_menus.h"

#include "app/examples_menu.h"
#include "app/win_qn_app.h"
#include "core_ui/menu_utils.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/window.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/command_action.h"
#include "window/window_list_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

namespace StructureMenus {

namespace {

enum class Kind { Popup, End, Separator, Item, Examples };

// The Window popup, which lists the open windows after its items.
constexpr uint32_t kWindowPopupTitle = 1017;

struct Entry {
    Kind kind;
    uint32_t id; // command id of an item, string id of a popup's title
};

constexpr Entry Popup(uint32_t titleId)
{
    return {Kind::Popup, titleId};
}
constexpr Entry End{Kind::End, 0};
constexpr Entry Sep{Kind::Separator, 0};
constexpr Entry Item(uint32_t id)
{
    return {Kind::Item, id};
}
// The Minerals menu: a popup of the bar filled with the application's examples.
constexpr Entry ExamplesPopup{Kind::Examples, CExamplesMenu::kPopupTitleStringId};

// Save's own text comes from the text the Shift rule switches back to.
constexpr uint32_t kSaveTextId = 5010;

constexpr Entry kMenuTable[] = {
    Popup(1011), // File
    Item(57600),
    Item(33309),
    Item(57601),
    Item(57602),
    Sep,
    Item(kCmdSave),
    Item(57604),
    Item(33310),
    Sep,
    Item(33278),
    Item(33369),
    Sep,
    Item(33273),
    Item(33274),
    Item(33279),
    Item(33280),
    Item(33283),
    Item(33286),
    Item(33318),
    Item(33275),
    Item(33321),
    Sep,
    Item(33281),
    Item(33282),
    Sep,
    Item(57605),
    Item(57609),
    Item(57607),
    Sep,
    Item(57665),
    End,

    Popup(1012), // Edit
    Item(57643),
    Item(57644),
    Sep,
    Item(57635),
    Item(57634),
    Item(57637),
    Item(57632),
    Sep,
    Item(57642),
    Item(33573),
    Item(33599),
    Item(33633),
    Item(33635),
    Item(33636),
    Item(33638),
    Item(33643),
    Item(33600),
    Sep,
    Item(33568),
    Item(33570),
    Item(33602),
    Item(33569),
    Item(33571),
    Item(33592),
    Sep,
    Item(35268),
    Item(35269),
    Item(35270),
    End,

    Popup(1013), // View
    Item(34068),
    Sep,
    Item(34089),
    Item(34090),
    Item(34091),
    Item(34092),
    Item(34093),
    Item(34088),
    Sep,
    Item(33681),
    Item(33683),
    Item(33682),
    Item(33877),
    Item(33689),
    Item(33690),
    Item(33691),
    Item(33685),
    Item(33686),
    Item(33979),
    Sep,
    Item(33891),
    Item(33892),
    Item(33890),
    Item(34087),
    Item(33884),
    End,

    Popup(1014), // Model
    Item(33668),
    Item(33684),
    Item(33680),
    Item(33692),
    Item(33687),
    Item(33688),
    Sep,
    Popup(1019),
    Item(33574),
    Item(33575),
    Item(33576),
    Item(33577),
    Item(33578),
    Item(33579),
    Item(33580),
    Item(33581),
    Item(33582),
    Item(33583),
    Item(33584),
    Item(33585),
    Item(33586),
    Item(33587),
    Item(33588),
    Item(33589),
    Item(33590),
    Item(33591),
    End,
    End,

    Popup(1015), // Transform
    Item(kCmdAutoRotate),
    Sep,
    Item(33885),
    Item(33886),
    Item(33887),
    Item(33888),
    Sep,
    Item(33875),
    Item(33894),
    Item(33893),
    Item(33898),
    Item(33878),
    Item(33598),
    End,

    Popup(1016), // Structure
    Item(33868),
    Item(33889),
    Item(33368),
    Item(33596),
    Item(33594),
    Item(33601),
    Sep,
    Item(33870),
    Item(33872),
    Item(33895),
    Item(33879),
    Item(33880),
    Item(33881),
    Item(33882),
    Item(33644),
    Item(33645),
    Item(33646),
    Sep,
    Item(33630),
    Item(33631),
    Item(33632),
    Item(33637),
    Sep,
    Item(33634),
    Item(33871),
    Item(33874),
    Item(33876),
    Item(33873),
    Sep,
    Item(33639),
    Item(33642),
    Item(33640),
    Item(33641),
    Sep,
    Item(33883),
    Item(33897),
    Sep,
    Item(33572),
    Item(33593),
    Item(33597),
    Sep,
    Item(33969),
    Item(33970),
    Item(33971),
    Item(33978),
    Item(33980),
    Item(33968),
    Sep,
    Item(33972),
    Item(33974),
    Item(33973),
    Item(33975),
    End,

    ExamplesPopup,

    Popup(kWindowPopupTitle),
    Item(34069),
    Item(34102),
    Item(34097),
    End,

    Popup(1018), // Help
    Item(57671),
    Item(32776),
    Item(32783),
    Sep,
    Item(57664),
    End,
};

QString ItemText(uint32_t id)
{
    return LoadResString(id == kCmdSave ? kSaveTextId : id);
}

void AddItem(QMenu* menu, uint32_t id, CWnd* window)
{
    const QString text = ItemText(id);
    QAction* action = menu->addAction(text);
    SetCommandIdOf(action, id);
    // The id is read when the item is chosen: the Shift variants swap it while the popup is open.
    const HWND target = window ? window->GetSafeHwnd() : nullptr;
    QObject::connect(action, &QAction::triggered, action, [action, target] {
        const uint32_t command = CommandIdOf(action);
        if (command != kNoCommandId && IsWindow(target))
            PostMessage(target, WM_COMMAND, command & 0xFFFF, 0);
    });
    const qsizetype tab = text.indexOf(u'\t');
    if (tab >= 0) {
        action->setShortcut(QKeySequence::fromString(text.mid(tab + 1), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

// Alt released alone would move the keyboard focus to the menu bar; in the model view Alt is held through a
// drag's release to keep the model turning, which must leave the focus in the view. Alt with a mnemonic still
// opens the menus.
class NoAltNavigationStyle : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

std::vector<uint32_t> CommandIds()
{
    std::vector<uint32_t> ids;
    for (const Entry& entry : kMenuTable)
        if (entry.kind == Kind::Item)
            ids.push_back(entry.id);
    return ids;
}

void Build(QMenuBar* bar, CWnd* window, const std::function<CCmdTarget*()>& targetOf,
    const std::function<void(QMenu*, int)>& beforeUpdate)
{
    auto* style = new NoAltNavigationStyle;
    style->setParent(bar);
    bar->setStyle(style);
    std::vector<QMenu*> open;
    int topLevel = 0;
    for (const Entry& entry : kMenuTable) {
        switch (entry.kind) {
        case Kind::Popup: {
            QMenu* menu
                = open.empty() ? bar->addMenu(LoadResString(entry.id)) : open.back()->addMenu(LoadResString(entry.id));
            if (open.empty() && beforeUpdate)
                QObject::connect(menu, &QMenu::aboutToShow, menu,
                    [menu, index = topLevel, beforeUpdate] { beforeUpdate(menu, index); });
            if (open.empty())
                ++topLevel;
            if (entry.id == kWindowPopupTitle)
                QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { WindowListMenu::Refresh(menu); });
            ConnectMenuUpdate(menu, targetOf);
            open.push_back(menu);
            break;
        }
        case Kind::Examples: {
            // The items open their example without the command filter's say, as items without an update
            // handler; they are made once, with the menu.
            QMenu* menu = bar->addMenu(LoadResString(entry.id));
            ++topLevel;
            if (const CWinQNApp* app = CWinQNApp::Instance())
                app->Examples().AddTo(menu, [](uint32_t id) {
                    if (CWinQNApp* current = CWinQNApp::Instance())
                        current->OpenExample(id);
                });
            else
                CExamplesMenu().AddTo(menu, {});
            break;
        }
        case Kind::End:
            open.pop_back();
            break;
        case Kind::Separator:
            open.back()->addSeparator();
            break;
        case Kind::Item:
            AddItem(open.back(), entry.id, window);
            break;
        }
    }
}

void ApplyShiftVariants(QMenu* popup, int index, bool shiftHeld, bool spinning)
{
    if (!popup)
        return;
    if (index == kFilePopup) {
        if (shiftHeld)
            CUtils::ReplaceMenuItemText(popup, kCmdSave, kCmdSaveDiagnostics, 5011);
        else
            CUtils::ReplaceMenuItemText(popup, kCmdSaveDiagnostics, kCmdSave, 5010);
    } else if (index == kTransformPopup) {
        if (shiftHeld)
            CUtils::ReplaceMenuItemText(popup, kCmdAutoRotate, kCmdAutoRotateAll, spinning ? 5084 : 5083);
        else
            CUtils::ReplaceMenuItemText(popup, kCmdAutoRotateAll, kCmdAutoRotate, 5081);
    }
}

} // namespace StructureMenus
