#include "platform_ui/system/icon_theme.h"

#include "platform_ui/system/gtk_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Themes that carry the common icons, the one the set-up installs first.
const char* const kFallbackThemes[] = {"Adwaita", "breeze"};

// The theme every other inherits from: it holds almost no icons of its own.
const QLatin1String kBaseTheme("hicolor");

// Where the desktop keeps icon themes: the icons folder of each XDG data folder and ~/.icons. Qt searches them only
// on platforms with a desktop theme of their own; the others (a display of its own) would find no theme at all.
void SearchDesktopIconFolders()
{
    QStringList folders = QIcon::themeSearchPaths();
    QStringList desktop{QDir::homePath() + QLatin1String("/.icons")};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        desktop << data + QLatin1String("/icons");
    bool added = false;
    for (const QString& folder : desktop) {
        if (!folders.contains(folder)) {
            folders << folder;
            added = true;
        }
    }
    if (added)
        QIcon::setThemeSearchPaths(folders);
}

bool IsInstalledIconTheme(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return false;
    for (const QString& folder : QIcon::themeSearchPaths())
        if (QFileInfo(folder + QLatin1Char('/') + name + QLatin1String("/index.theme")).isFile())
            return true;
    return false;
}

bool NamesNoTheme(const QString& name)
{
    return name.isEmpty() || name == kBaseTheme;
}

} // namespace

QString InstalledFallbackIconTheme()
{
    for (const char* name : kFallbackThemes)
        if (IsInstalledIconTheme(QLatin1String(name)))
            return QLatin1String(name);
    return {};
}

void UseDesktopIconTheme()
{
    SearchDesktopIconFolders();
    const QString fallback = InstalledFallbackIconTheme();
    if (NamesNoTheme(QIcon::fallbackThemeName()) && !fallback.isEmpty())
        QIcon::setFallbackThemeName(fallback);
    if (!NamesNoTheme(QIcon::themeName()))
        return;
    const QString chosen = GtkSetting(QStringLiteral("gtk-icon-theme-name"));
    if (IsInstalledIconTheme(chosen))
        QIcon::setThemeName(chosen);
    else if (!fallback.isEmpty())
        QIcon::setThemeName(fallback);
}
