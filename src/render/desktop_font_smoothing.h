#pragma once

// The desktop's font smoothing, as the fontconfig settings a Linux desktop's own programs follow give it for the
// default font: off when antialiasing is switched off or not set at all, ClearType when a sub-pixel order (rgb,
// bgr, vrgb or vbgr) is set, standard antialiasing otherwise.
#include <QByteArray>

#include "render/formatted_text.h"

// From the current fontconfig configuration (the user's and the system's files).
FontSmoothing ReadDesktopFontSmoothing();
// From a fontconfig configuration given as its XML text; off when the text cannot be read as one.
FontSmoothing FontSmoothingOfConfiguration(const QByteArray& configurationXml);
