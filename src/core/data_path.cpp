#include "core/data_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FindDataPath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + u'/' + name;
    // The per-user folder comes first in this list, the shared ones after it.
    for (const QString& base : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << base + u'/' + QLatin1String(kDataFolderName) + u'/' + name;
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!info.exists())
            continue;
        QString found = QDir::cleanPath(info.absoluteFilePath());
        if (info.isDir())
            found += u'/';
        return found;
    }
    return QString();
}
