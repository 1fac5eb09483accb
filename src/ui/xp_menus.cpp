#include "ui/xp_menus.h"

#include "platform/messages/window.h"
#include "platform/system/os_version.h"

#include <QAction>
#include <QMenu>

#include <set>

namespace {

std::set<HWND> gMenuXPWindows; // the windows that carry the menu mark
int gMenuHookCount = 0;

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

bool HasXPMenus(const CWnd* window)
{
    return window && gMenuXPWindows.count(window->GetSafeHwnd()) != 0 && IsWindow(window->GetSafeHwnd());
}

void RefreshXPMenus(CWnd* window)
{
    if (IsWindowsXP() && HasXPMenus(window))
        SetXPMenuStyle(window, nullptr, true, true);
}

bool SetXPMenuStyle(CWnd*, QMenu*, bool, bool)
{
    // The flat owner-drawn style is not available in this program, on any system: the menus stay the toolkit's,
    // and the caller hears that nothing was styled.
    return false;
}

bool DrawMenuItemXP(CWnd*)
{
    return false;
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
                return 0x20000 + index;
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
