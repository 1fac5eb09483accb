#include "ui/xp_menus.h"

#include "platform/messages/window.h"
#include "platform/system/os_version.h"
#include "ui/xp_menu_style.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <set>

namespace {

std::set<HWND> gMenuXPWindows; // the windows that carry the menu mark
int gMenuHookCount = 0;
QRect gOpenMenuBarItem; // screen coordinates

const char* const kHookedProperty = "lumenicFlatMenuHooked";
const char* const kMarkProperty = "lumenicFlatMenus";

QMenuBar* OwnMenuBar(QWidget* window)
{
    return window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// The popup is made flat each time it opens, as the window's own popups are.
void HookPopup(CWnd* window, QMenu* popup)
{
    if (popup->property(kHookedProperty).toBool())
        return;
    popup->setProperty(kHookedProperty, true);
    const HWND owner = window ? window->GetSafeHwnd() : nullptr;
    QObject::connect(popup, &QMenu::aboutToShow, popup,
        [owner, popup] { SetXPMenuStyle(owner ? FromHandlePermanent(owner) : nullptr, popup, true, false); });
}

// A styled popup's items are drawn by the flat style, so a character typed while it is open is answered by
// MenuCharXP, not by the toolkit's own mnemonics: the first item with that mnemonic runs (or opens its submenu),
// even when another item shares the character; a character no item has does nothing.
class MenuCharFilter : public QObject {
public:
    explicit MenuCharFilter(QMenu* menu)
        : QObject(menu)
        , menu_(menu)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != menu_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        // Navigation and selection keys (arrows, Enter, Escape, Space) stay with the menu.
        if (text.size() != 1 || !text[0].isPrint() || text[0].isSpace())
            return false;
        const LRESULT answer = MenuCharXP(menu_, text[0], MF_POPUP);
        const QList<QAction*> items = menu_->actions();
        const int index = static_cast<int>(answer & 0xFFFF);
        if ((answer & 0xFFFF0000) != MNC_EXECUTE || index >= items.size())
            return true;
        QAction* item = items[index];
        if (!item->isEnabled() || !item->isVisible())
            return true;
        // As if the user chose the item and pressed Enter: the menu closes (or the submenu opens) its usual way.
        menu_->setActiveAction(item);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu_, &enter);
        return true;
    }

private:
    QMenu* menu_;
};

const char* const kMenuCharProperty = "lumenicFlatMenuChar";

void AnswerMenuChars(QMenu* menu)
{
    if (menu->property(kMenuCharProperty).toBool())
        return;
    menu->setProperty(kMenuCharProperty, true);
    menu->installEventFilter(new MenuCharFilter(menu));
}

} // namespace

bool IsWindowsXP()
{
    const OsVersionInfo v = CurrentOsVersion();
    if (v.majorVersion != 5)
        return false;
    if (v.minorVersion == 1)
        return true;
    return v.minorVersion == 2 && v.productType == kProductTypeWorkstation;
}

void EnableXPMenus(CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    if (IsWindowsXP())
        gMenuXPWindows.insert(window->GetSafeHwnd());
    else
        gMenuXPWindows.erase(window->GetSafeHwnd());
}

void EnableDialogXPMenus(QWidget* dialog)
{
    if (dialog)
        dialog->setProperty(kMarkProperty, IsWindowsXP());
}

bool HasXPMenus(const CWnd* window)
{
    return window && gMenuXPWindows.count(window->GetSafeHwnd()) != 0 && IsWindow(window->GetSafeHwnd());
}

bool HasDialogXPMenus(const QWidget* dialog)
{
    return dialog && dialog->property(kMarkProperty).toBool();
}

void RefreshXPMenus(CWnd* window)
{
    if (QWidget* widget = dynamic_cast<QWidget*>(window))
        RefreshXPMenuBar(window, OwnMenuBar(widget));
}

void RefreshDialogXPMenus(QWidget* dialog)
{
    if (IsWindowsXP() && HasDialogXPMenus(dialog))
        if (QMenuBar* bar = OwnMenuBar(dialog))
            SetXPMenuStyle(nullptr, bar, true, true);
}

void RefreshXPMenuBar(CWnd* window, QWidget* bar)
{
    if (IsWindowsXP() && HasXPMenus(window) && bar)
        SetXPMenuStyle(window, bar, true, true);
}

bool SetXPMenuStyle(CWnd* window, QWidget* menu, bool enable, bool menuBarMode)
{
    if (!IsWindowsXP())
        return false;
    if (!enable || !menu)
        return true;
    // Only a menu bar is styled in menu-bar mode, and a menu bar only in that mode.
    if (menuBarMode != (qobject_cast<QMenuBar*>(menu) != nullptr) || (!menuBarMode && !qobject_cast<QMenu*>(menu)))
        return true;
    // The items show no images: those come only from common-control toolbars, and the program's toolbar is a bar
    // of its own buttons.
    for (QAction* action : menu->actions())
        if (QMenu* popup = action->menu(); popup && !action->isSeparator())
            HookPopup(window, popup);
    if (auto* popup = qobject_cast<QMenu*>(menu))
        AnswerMenuChars(popup);
    if (menu->style() != FlatMenuStyle())
        menu->setStyle(FlatMenuStyle());
    return true;
}

uint32_t PackMenuItemXP(int height, int shortcutWidth, int textWidth)
{
    return (static_cast<uint32_t>(height) & 0xFFu) | ((static_cast<uint32_t>(shortcutWidth) & 0xFFu) << 8)
        | (static_cast<uint32_t>(textWidth) << 16);
}

QSize MeasureMenuItemXP(uint32_t data)
{
    const int h = static_cast<int>(data & 0xFFu);
    const int a = static_cast<int>((data >> 8) & 0xFFu);
    const int w = static_cast<int>(data >> 16);
    return h != 0 ? QSize(w + a + 42, h) : QSize(w + 4, 0);
}

int MenuItemHeightXP(int textHeight)
{
    return std::max(textHeight + 2, 16) + 4;
}

int MenuSeparatorHeightXP(int textHeight)
{
    return textHeight / 2 + 2;
}

QRect OpenMenuBarItemXP()
{
    return gOpenMenuBarItem;
}

void SetOpenMenuBarItemXP(const QRect& screenRect)
{
    gOpenMenuBarItem = screenRect;
}

LRESULT MenuCharXP(const QMenu* menu, QChar character, uint32_t flags)
{
    if (!IsWindowsXP() || !menu)
        return 0;
    if (flags != 0 && !((flags & MF_POPUP) && !(flags & MF_SYSMENU)))
        return 0;
    const QChar wanted = character.toUpper();
    const QList<QAction*> items = menu->actions();
    for (int index = 0; index < items.size(); ++index) {
        if (items[index]->isSeparator())
            continue;
        const QString text = items[index]->text().section(QLatin1Char('\t'), 0, 0).toUpper();
        for (int i = text.size() - 2; i >= 0; --i) {
            if (text[i] == QLatin1Char('&') && text[i + 1] == wanted && (i == 0 || text[i - 1] != QLatin1Char('&')))
                return MNC_EXECUTE + index;
        }
    }
    return 0;
}

void InstallMenuHook()
{
    if (IsWindowsXP())
        ++gMenuHookCount;
}

void RemoveMenuHook()
{
    if (IsWindowsXP() && gMenuHookCount > 0)
        --gMenuHookCount;
}

int MenuHookInstallCount()
{
    return gMenuHookCount;
}
