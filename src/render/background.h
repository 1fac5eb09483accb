#pragma once

// The background of every picture of a model: a plain colour, a gradient in one of four shapes, or a picture in
// one of four layouts over a colour or gradient. Gradients and pictures are drawn into one process-wide cache
// and only copied while the window, the settings, the transparency and the view size stay the same. UI thread
// only.
#include "core/colour.h"
#include "core/qn_rect.h"
#include "model/model_cache.h"
#include "render/engine_exceptions.h"

namespace Gdiplus {
class Graphics;
class Image;
} // namespace Gdiplus
struct StructureRec;

// Gradient shapes (`backGradientStyle`); any other value draws the linear gradient.
enum GradientStyleCode : int32_t {
    kGradientLinear = 5,
    kGradientReflected = 6,
    kGradientRadial = 7,
    kGradientDiamond = 8,
};

// Picture layouts (`backPicLayout`); any other value clears the view to opaque white.
enum BackPicLayoutCode : int32_t {
    kBackPicTile = 1,
    kBackPicCentre = 2,
    kBackPicScale = 3,
    kBackPicFill = 4,
};

// Draws the background of the view rectangle. A transparent paint clears to the background colour with alpha 0
// (or draws the gradient, when one is set) and never draws the picture. A structure that holds no picture but
// names a file has it decoded for the paint. `decoded`, when given, carries that decoding from call to call of
// one paint: an empty one is filled, a filled one is used as it is, so that PlainOpaqueBackground and this
// decode the file once between them.
void DrawViewBackground(Gdiplus::Graphics* graphics, StructureRec* structure, const CQNRect& view, bool transparent,
    OwnedCacheObject* decoded = nullptr);

// The opaque colour DrawViewBackground would clear the view to, for a paint that clears each band's rows as the
// band starts rather than the whole picture on one thread first; false where it draws anything else (a picture,
// a gradient, a transparent paint). The cached background is let go as DrawViewBackground lets it go. `decoded`
// as for DrawViewBackground.
bool PlainOpaqueBackground(
    StructureRec* structure, bool transparent, Gdiplus::ARGB& colour, OwnedCacheObject* decoded = nullptr);

// Sets every pixel the graphics' clip lets through to `colour`, as its Clear does: straight into the pixels for a
// clip of at most one rectangle.
void ClearToColour(Gdiplus::Graphics* graphics, Gdiplus::ARGB colour);

// The gradient, or the background colour (with alpha 0 when transparent); never the picture.
void FillPlainBackground(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const CQNRect& view, bool transparent);

// Fills the view with a gradient from `start` to `stop`. Linear and reflected gradients run across the view at
// `angle` + 90 degrees, their colour change confined to the middle `scale` of it (scale above 1 shows the middle
// of a longer ramp); radial and diamond gradients fill the view rectangle scaled by `scale` about its centre
// over the stop colour, the diamond turned by `angle` + 45 degrees.
void DrawGradientFill(QNGraphics::CColor start, QNGraphics::CColor stop, float angle, float scale, const CQNRect& view,
    Gdiplus::Graphics* graphics, int32_t style);

// Repeats the picture across the view from its top-left corner.
void TileBackgroundPicture(
    Gdiplus::Graphics* graphics, Gdiplus::Image* picture, const Gdiplus::Rect& pictureRect, const CQNRect& view);

// Lets the cached background go (at exit, and in tests).
void FreeBackgroundCache();
// Whether a drawn background is held for the paints that follow.
bool IsBackgroundCached();

// Lets the document reader load background pictures as the paint caches them; start-up calls it once.
void InstallBackgroundPictureLoader();
