/*
 * Chooses smoothing modes from the plot resolution and the screen-quality flag, and swaps a
 * graphics object's modes for the length of a scope. The restoring step applies the resolution
 * limit again, so the mode put back can differ from the one saved.
 */
#include "render/drawing_quality.h"

#include "core/drawing_resolution.h"
#include "render/render_state.h"

Gdiplus::SmoothingMode ResolutionSmoothing()
{
    return PlotRes() < 300 ? Gdiplus::SmoothingModeHighQuality : Gdiplus::SmoothingModeNone;
}

Gdiplus::SmoothingMode ScreenQualitySmoothing()
{
    return IsScreenQualityDrawing() ? ResolutionSmoothing() : Gdiplus::SmoothingModeHighSpeed;
}

void RestoreSmoothingMode(Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode saved)
{
    if (!graphics)
        return;
    // At 600 a saved AntiAlias comes back as None, while at 299 it is kept.
    if (PlotRes() >= 300 && saved != Gdiplus::SmoothingModeDefault && saved != Gdiplus::SmoothingModeHighSpeed
        && saved != Gdiplus::SmoothingModeNone)
        saved = Gdiplus::SmoothingModeNone;
    graphics->SetSmoothingMode(saved);
}

CDrawingModes::CDrawingModes(
    Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode smoothing, Gdiplus::CompositingMode compositing)
    : graphics_(graphics)
    , smoothing_(graphics ? graphics->GetSmoothingMode() : Gdiplus::SmoothingModeDefault)
    , compositing_(graphics ? graphics->GetCompositingMode() : Gdiplus::CompositingModeSourceOver)
{
    // A null graphics makes the whole object do nothing, including its destructor.
    if (!graphics_)
        return;
    // The previous modes were already read in the initialiser list, before this overwrites them.
    graphics_->SetSmoothingMode(smoothing);
    graphics_->SetCompositingMode(compositing);
}

CDrawingModes::~CDrawingModes()
{
    if (!graphics_)
        return;
    graphics_->SetCompositingMode(compositing_);
    RestoreSmoothingMode(graphics_, smoothing_);
}
