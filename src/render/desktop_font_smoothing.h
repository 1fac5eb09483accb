#pragma once

// The desktop's font smoothing, as the fontconfig settings a Linux desktop's own programs follow give it for the
// default font: off only when antialiasing is switched off, ClearType when a sub-pixel order (rgb, bgr, vrgb or
// vbgr) is set, standard antialiasing otherwise, also when the settings say nothing or cannot be read.
#include <QByteArray>

#include "render/formatted_text.h"

// From the current fontconfig configuration (the user's and the system's files).
FontSmoothing ReadDesktopFontSmoothing();
// From a fontconfig configuration given as its XML text; standard antialiasing when the text cannot be read as one.
FontSmoothing FontSmoothingOfConfiguration(const QByteArray& configurationXml);
