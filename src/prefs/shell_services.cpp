#include "prefs/shell_services.h"

#include <utility>

bool gFastRotation = false;

namespace {

PrefsShellServices& Services()
{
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
        if (software.IsValid())
            key = software;
        else
            key = RegistryKey::Root(hive, false).Open(QStringLiteral("Software"), false);
    } else {
        key = key.Open(QStringLiteral("Software"), false);
    }
    if (!key.IsValid())
        return RegistryKey();
    QString path = QStringLiteral("VelmoraWorks Software\\RorEV");
    if (!subKey.isEmpty())
        path += QLatin1Char('\\') + subKey;
    return key.IsWritable() ? key.Create(path) : key.Open(path, false);
}
