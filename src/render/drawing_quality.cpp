#include "render/drawing_quality.h"

#include "core/drawing_resolution.h"
#include "render/render_state.h"

using namespace Gdiplus;

SmoothingMode ResolutionSmoothing()
{
    return PlotRes() < 300 ? SmoothingModeHighQuality : SmoothingModeNone;
}

SmoothingMode ScreenQualitySmoothing()
{
    return IsScreenQuality() ? ResolutionSmoothing() : SmoothingModeHighSpeed;
}

void RestoreSmoothingMode(Graphics* graphics, SmoothingMode saved)
{
    if (!graphics)
        return;
    if (PlotRes() >= 300 && saved != SmoothingModeDefault && saved != SmoothingModeHighSpeed
        && saved != SmoothingModeNone)
        saved = SmoothingModeNone;
    graphics->SetSmoothingMode(saved);
}

CDrawingModes::CDrawingModes(Graphics* graphics, SmoothingMode smoothing, CompositingMode compositing)
    : graphics_(graphics)
    , smoothing_(graphics ? graphics->GetSmoothingMode() : SmoothingModeDefault)
    , compositing_(graphics ? graphics->GetCompositingMode() : CompositingModeSourceOver)
{
    if (!graphics_)
        return;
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
