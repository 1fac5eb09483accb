/*
 * Holds the callbacks the shell lends to the preferences, and opens or deletes the application's
 * registry key. The callbacks live in one static object that SetPrefsShellServices replaces whole.
 * The registry functions all build on kAppKeyPath, so opening and deletion address the same key.
 */
#include "prefs/shell_services.h"

#include <utility>

bool gFastRotation = false;

namespace {

// The application's key below the hive's "Software".
const QString kAppKeyPath = QStringLiteral("VelmoraWorks Software\\RorEV");

PrefsShellServices& Services()
{
    // Built on the first call, so static initialisers elsewhere may already use it.
    static PrefsShellServices services;
    return services;
}

} // namespace

void SetPrefsShellServices(PrefsShellServices services)
{
    Services() = std::move(services);
}

const PrefsShellServices& GetPrefsShellServices()
{
    return Services();
}

CSavesWindowState::~CSavesWindowState() = default;
CSavesWindowPlacement::~CSavesWindowPlacement() = default;

RegistryKey OpenAppRegKey(const QString& subKey, bool machineWide, bool readOnly)
{
    const RegistryHive hive = machineWide ? RegistryHive::LocalMachine : RegistryHive::CurrentUser;
    RegistryKey key = RegistryKey::Root(hive, !readOnly);
    if (!readOnly) {
        RegistryKey software = key.Create(QStringLiteral("Software"));
        // If Software cannot be had for writing, a read-only open takes over, and the path is then
        // opened rather than created.
        if (software.IsValid())
            key = software;
        else
            key = RegistryKey::Root(hive, false).Open(QStringLiteral("Software"), false);
    } else {
        key = key.Open(QStringLiteral("Software"), false);
    }
    if (!key.IsValid())
        return RegistryKey();
    QString path = kAppKeyPath;
    if (!subKey.isEmpty())
        path += QLatin1Char('\\') + subKey;
    return key.IsWritable() ? key.Create(path) : key.Open(path, false);
}

QString AppRegKeyPath()
{
    return QStringLiteral("Software\\") + kAppKeyPath;
}

bool DeleteAppRegKey()
{
    RegistryKey maker = RegistryKey::Root(RegistryHive::CurrentUser)
                            .Open(QStringLiteral("Software\\") + kAppKeyPath.section(u'\\', 0, 0));
    // For a path "A\B" the parent is A and this is B, so deletion leaves the parent key in place.
    const QString app = kAppKeyPath.section(u'\\', 1);
    if (!maker.IsValid() || !maker.Open(app, false).IsValid())
        return true;
    return maker.DeleteTree(app);
}
