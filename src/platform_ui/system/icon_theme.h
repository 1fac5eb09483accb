#pragma once

#include <QString>

// The icons of the program's own dialogs (folders and files in the file dialog) come from an icon theme. Qt
// knows the desktop's theme only on the desktops it has a theme plug-in for; elsewhere it names none, and the
// dialogs would show no icons at all. This takes the desktop's theme where Qt reports one, else the one the user
// chose in the GTK settings, and an installed theme with the common icons to fall back on.
void UseDesktopIconTheme();
// The theme fallen back on: the first of the common desktop themes installed in the folders searched for icons (the
// set-up installs the first); empty when none is.
QString InstalledFallbackIconTheme();
