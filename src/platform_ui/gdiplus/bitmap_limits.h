#pragma once

namespace Gdiplus {

// Whether a bitmap of this size may be made at all: larger ones are refused before any memory is taken, so that
// a caller free to choose the size (a printed page's resolution) can stay within what is allowed.
bool BitmapSizeAllowed(int width, int height);

} // namespace Gdiplus
