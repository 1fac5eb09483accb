#pragma once

// The lattice plane dialog's colour sample: the plane's colour, with its opacity, over the structure's background
// on the left half and over white on the right, inside a margin of white.
#include "core/colour.h"

#include <QImage>

QImage PaintLatticePlanePreview(int width, int height, QNGraphics::CColor background, QNGraphics::CColor plane);

// The sample while its control is off: nothing but the system's window colour.
QImage PaintDisabledLatticePlanePreview(int width, int height);
