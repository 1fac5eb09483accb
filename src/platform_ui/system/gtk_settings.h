#pragma once

#include <QString>

// A value the user set in the GTK settings file (`key` in settings.ini under $XDG_CONFIG_HOME's gtk-4.0, else
// gtk-3.0): the desktop's own choices, such as its theme and icon theme, where the toolkit does not report them.
// Empty when no file sets it.
QString GtkSetting(const QString& key);
