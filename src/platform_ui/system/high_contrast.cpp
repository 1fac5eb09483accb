#include "platform_ui/system/high_contrast.h"

#include "platform/system/regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <QAccessibilityHints>
#endif

#include <cstdlib>

namespace {

std::optional<bool> gForced;
std::optional<bool> gCached;

// The largest settings file read: a real one holds a few dozen lines.
constexpr qint64 kMaxSettingsFileSize = 256 * 1024;

// The theme named in a GTK settings file: its "gtk-theme-name" key. Only a regular file of a bounded size is read,
// and only the lines that name the theme are decoded.
QString ThemeInSettingsFile(const QString& path)
{
    const auto read = ReadRegularFile(path, kMaxSettingsFileSize);
    if (!std::holds_alternative<QByteArray>(read))
        return {};
    for (const QByteArray& raw : std::get<QByteArray>(read).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith("gtk-theme-name"))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == "gtk-theme-name")
            return QString::fromUtf8(line.mid(equals + 1)).trimmed().remove(QLatin1Char('"'));
    }
    return {};
}

bool ReadDesktopAnswer()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    if (const QStyleHints* hints = QGuiApplication::styleHints())
        if (hints->accessibility()->contrastPreference() == Qt::ContrastPreference::HighContrast)
            return true;
#endif
    if (const char* theme = std::getenv("GTK_THEME"); theme && *theme)
        return IsHighContrastThemeName(QString::fromLocal8Bit(theme));
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const QString configHome
        = config && *config ? QString::fromLocal8Bit(config) : QDir::homePath() + QLatin1String("/.config");
    for (const char* folder : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"}) {
        const QString theme = ThemeInSettingsFile(configHome + QLatin1String(folder));
        if (!theme.isEmpty())
            return IsHighContrastThemeName(theme);
    }
    return false;
}

// Forgets the answer when the desktop's theme or the application's palette changes.
class CThemeWatch : public QObject {
public:
    // The toolkit tells the windows of a theme change, and the application of a palette change.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
            gCached.reset();
        return false;
    }
};

void WatchTheme()
{
    static QPointer<CThemeWatch> watch;
    QCoreApplication* app = QCoreApplication::instance();
    if (watch || !app)
        return;
    watch = new CThemeWatch;
    watch->setParent(app);
    app->installEventFilter(watch);
}

} // namespace

bool IsHighContrastThemeName(QStringView themeName)
{
    return themeName.contains(QLatin1String("HighContrast"), Qt::CaseInsensitive);
}

bool IsHighContrast()
{
    if (gForced)
        return *gForced;
    WatchTheme();
    if (!gCached)
        gCached = ReadDesktopAnswer();
    return *gCached;
}

void SetHighContrastForTesting(std::optional<bool> answer)
{
    gForced = answer;
    gCached.reset();
}
