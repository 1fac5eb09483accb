#include "platform/system/host_system.h"

#include <QSysInfo>

namespace {

// Qt says "unknown" where os-release names nothing.
QString KnownOrEmpty(const QString& value)
{
    return value == QLatin1String("unknown") ? QString() : value;
}

} // namespace

HostSystemInfo CurrentHostSystem()
{
    HostSystemInfo info;
    info.kernelType = QSysInfo::kernelType();
    info.kernelRelease = QSysInfo::kernelVersion();
    info.distribution = KnownOrEmpty(QSysInfo::productType());
    info.distributionVersion = KnownOrEmpty(QSysInfo::productVersion());
    return info;
}
