#include "app/run_only_qt_settings.h"

#include "platform/ipc/runtime_folder.h"

#include <QDir>
#include <QSettings>
#include <QString>

#include <cstdlib>
#include <unistd.h>

namespace {

QString& RunFolder()
{
    static auto* folder = new QString; // read by the exit handler, after the statics have gone
    return *folder;
}

void RemoveRunFolder()
{
    if (!RunFolder().isEmpty())
        QDir(RunFolder()).removeRecursively();
}

} // namespace

void KeepQtSettingsForTheRunOnly()
{
    if (!RunFolder().isEmpty())
        return;
    const QString runtime = PrivateRuntimeFolder();
    if (runtime.isEmpty())
        return;
    RunFolder() = runtime + QStringLiteral("/qt-settings-%1").arg(::getpid());
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, RunFolder());
    // At the very end: Qt writes the colour dialog's choices while its own statics go, after the application.
    std::atexit(RemoveRunFolder);
}
