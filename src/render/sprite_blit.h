#pragma once

// The hot path of every frame: an opaque, unscaled sprite copied into the picture row by row between the ends of
// its disc's pixel rows, with no region objects and no painter. It covers exactly the pixels that clipping to the
// disc and drawing the cached bitmap with source-copy compositing would (the reference, kept beside it).
#include <QImage>
#include <QRegion>
#include <vector>

#include "platform_ui/gdiplus/graphics.h"
#include "render/sprite_cache.h"

class CVisibleDisc;

// Copies the rows of `spans` (relative to the sprite) of `sprite` into the graphics' bitmap with the sprite's
// top-left corner at world (x, y), within the graphics' clip. `sprite` may hold only a window of the whole
// sprite, the window's corner at `origin` in it; rows beyond the window are left out. False, with nothing
// drawn, when the graphics cannot be served this way (no bitmap, a locked one, a transform other than a
// whole-pixel move, a clip of more than one rectangle).
bool BlitSpriteSpans(Gdiplus::Graphics* graphics, const QImage& sprite, const std::vector<SpriteSpanRec>& spans, int x,
    int y, QPoint origin = QPoint(0, 0));
// The same for the showing pixels of an atom's visible part, given in world pixels of the graphics.
bool BlitSpriteVisible(Gdiplus::Graphics* graphics, const QImage& sprite, const CVisibleDisc& visible, int x, int y);
