#include "platform_ui/system/gtk_settings.h"

#include "platform/system/regular_file.h"

#include <QDir>

#include <cstdlib>
#include <variant>

namespace {

// The largest settings file read: a real one holds a few dozen lines.
constexpr qint64 kMaxSettingsFileSize = 256 * 1024;

// `key`'s value in a settings file. Only a regular file of a bounded size is read, and only the lines that set the
// key are decoded.
QString SettingInFile(const QString& path, const QByteArray& key)
{
    const auto read = ReadRegularFile(path, kMaxSettingsFileSize);
    if (!std::holds_alternative<QByteArray>(read))
        return {};
    for (const QByteArray& raw : std::get<QByteArray>(read).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith(key))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return QString::fromUtf8(line.mid(equals + 1)).trimmed().remove(QLatin1Char('"'));
    }
    return {};
}

} // namespace

QString GtkSetting(const QString& key)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const QString configHome
        = config && *config ? QString::fromLocal8Bit(config) : QDir::homePath() + QLatin1String("/.config");
    for (const char* folder : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"}) {
        const QString value = SettingInFile(configHome + QLatin1String(folder), key.toUtf8());
        if (!value.isEmpty())
            return value;
    }
    return {};
}
