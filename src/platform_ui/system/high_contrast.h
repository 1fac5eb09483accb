#pragma once

#include <QStringView>

#include <optional>

// Whether the desktop asks for high contrast. Linux has no one switch for it: the answer comes from the GTK theme
// the user chose (a theme whose name holds "HighContrast", from $GTK_THEME or the GTK settings file under
// $XDG_CONFIG_HOME) and, where the toolkit reports it, the desktop's contrast preference. It is read once and read
// again after the desktop's theme or the application's palette changes, so painting never waits on it.
bool IsHighContrast();
// For tests: forces the answer (nullopt: back to the desktop's).
void SetHighContrastForTesting(std::optional<bool> answer);
// A GTK theme name that stands for high contrast.
bool IsHighContrastThemeName(QStringView themeName);
