#pragma once

// Qt's own dialogs remember what a test chose in them (the file dialog its last folder) in the user's settings
// file, which every test program of the machine would share: a test that saves into /proc would send the next
// program's Open dialog there, where reading a kernel file blocks. Each test program keeps them in a folder of its
// own, gone when it ends.
#include <QSettings>
#include <QTemporaryDir>

inline void KeepQtSettingsPrivateToThisTestProgram()
{
    static QTemporaryDir folder;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder.path());
}
