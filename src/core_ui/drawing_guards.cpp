/*
 * Scope guards that save drawing state in the constructor and put it back in the destructor. The
 * device context guard also handles where the painter came from: lent by GetDC, opened on an
 * image, or owned by the caller. Release and Restore may be called early; they clear the pointers,
 * so the destructor then finds nothing to do. The guarded objects must outlive their guards unless
 * ownership was passed.
 */
#include "core_ui/drawing_guards.h"

#include "core/drawing_resolution.h"
#include "core_ui/device_context.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"

#include <QImage>
#include <QPainter>

CSavedDCGuard::CSavedDCGuard(const QWidget* window)
    : window_(window)
    , dc_(GetDC(window))
    , windowDC_(true)
    , releaseToScreen_(true)
{
    Save();
}

CSavedDCGuard::CSavedDCGuard(QImage* image)
    : image_(image)
    , releaseToScreen_(true)
{
    if (image && !image->isNull()) {
        imagePainter_ = std::make_unique<QPainter>();
        // dc_ is set only if painting could begin, so Dc() is null for a missing or null image or
        // a failed begin.
        if (imagePainter_->begin(image))
            dc_ = imagePainter_.get();
    }
    Save();
}

CSavedDCGuard::CSavedDCGuard(QPainter* dc, bool releaseToScreen)
    : dc_(dc)
    , releaseToScreen_(releaseToScreen)
{
    Save();
}

CSavedDCGuard::~CSavedDCGuard()
{
    Release();
}

void CSavedDCGuard::Save()
{
    // QPainter can save only while active; saved_ records this so that restore() is matched with
    // exactly one save().
    if (dc_ && dc_->isActive()) {
        dc_->save();
        saved_ = true;
    }
}

void CSavedDCGuard::Release()
{
    // The state must be restored first, while the painter is still active; the steps below end it.
    if (dc_ && saved_)
        dc_->restore();
    saved_ = false;
    // Tested before the flags because the image constructor sets releaseToScreen_ too, though its
    // painter belongs to this guard and not to GetDC.
    if (image_) {
        if (imagePainter_)
            imagePainter_->end();
        imagePainter_.reset();
    } else if (dc_ && (windowDC_ || releaseToScreen_)) {
        ReleaseDC(window_, dc_);
    }
    window_ = nullptr;
    image_ = nullptr;
    dc_ = nullptr;
}

CGraphicsStateGuard::CGraphicsStateGuard(Gdiplus::Graphics* graphics, bool owns)
    : graphics_(graphics)
    , owns_(owns)
{
    if (graphics_)
        state_ = graphics_->Save();
}

CGraphicsStateGuard::~CGraphicsStateGuard()
{
    Restore();
}

void CGraphicsStateGuard::Restore()
{
    if (!graphics_)
        return;
    // Pending drawing is flushed while the guarded state still applies, and deletion waits until
    // the state is back.
    graphics_->Flush();
    graphics_->Restore(state_);
    if (owns_)
        delete graphics_;
    graphics_ = nullptr;
    state_ = 0;
}

CSmoothingModeGuard::CSmoothingModeGuard(Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode mode)
    : graphics_(graphics)
{
    if (!graphics_)
        return;
    saved_ = graphics_->GetSmoothingMode();
    graphics_->SetSmoothingMode(EffectiveMode(mode));
}

CSmoothingModeGuard::~CSmoothingModeGuard()
{
    // The saved mode passes through the same rule, so at a plot resolution of 300 or more an
    // antialiased mode comes back as None.
    if (graphics_)
        graphics_->SetSmoothingMode(EffectiveMode(saved_));
}

Gdiplus::SmoothingMode CSmoothingModeGuard::EffectiveMode(Gdiplus::SmoothingMode requested)
{
    using namespace Gdiplus;
    const bool plain
        = requested == SmoothingModeDefault || requested == SmoothingModeHighSpeed || requested == SmoothingModeNone;
    return !plain && PlotRes() >= 300 ? SmoothingModeNone : requested;
}

float PointsToPixelsY(Gdiplus::Graphics* graphics, float points)
{
    const float dpi = graphics ? graphics->GetDpiY() : Gdiplus::Bitmap::kDefaultDpi;
    // At 96 dpi, 9 points give 9 * 96 / 72 = 12 pixels.
    return points * dpi / 72;
}
