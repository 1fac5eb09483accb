/*
 * Builds the version text from the program's version resource, taking the build number from a
 * separate query of its ProductVersion string.
 */
#include "core/app_version.h"

#include "core/format_string.h"
#include "core/version_utils.h"
#include "platform/strings/string_table.h"
#include "platform/system/version_resource.h"

#include <QStringList>

namespace {

constexpr uint32_t kVersionLineStringId = 1153;

} // namespace

int GetFileBuildNumber()
{
    QString resource;
    if (!QueryVersionResourceValue(QStringLiteral("\\StringFileInfo\\080904b0\\ProductVersion"), resource))
        return 0;
    // Needs exactly four comma-separated parts: "1, 3, 6, 300" gives 300, while dotted text gives
    // 0.
    const QStringList numbers = resource.split(u',');
    if (numbers.size() != 4)
        return 0;
    bool ok = false;
    const uint32_t build = numbers[3].trimmed().toUInt(&ok);
    // Keeps the low 16 bits, so 65537 would give 1.
    return ok ? int(build & 0xFFFF) : 0;
}

QString AppVersionLine()
{
    QString product, legal, version;
    if (!CUtils::GetAppVersionInfo(product, legal, version, nullptr))
        return QString();
    return FormatString(LoadResString(kVersionLineStringId), qUtf16Printable(version), GetFileBuildNumber());
}
