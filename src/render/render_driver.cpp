/*
 * Decides whether a view needs painting or only copying, and runs each paint as one picture or as
 * two eyes. UpdateModelView copies the buffered picture, or calls RenderModelView, which hands
 * each eye to PaintModel. ComposeStereoImage then takes the eye's picture and tells the eyes apart
 * by structure->stereoEye, so that field must be set before each PaintModel call. An anaglyph's
 * eyes also share the CStereoLock that PaintAnaglyph holds on its stack. The render guard keeps a
 * second render on the same render state from starting meanwhile.
 */
#include "render/render_driver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/drawing_resolution.h"
#include "core/perf_timer.h"
#include "core/status.h"
#include "model/model_style.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "render/atom_sprites.h"
#include "render/paint_model.h"
#include "render/render_state.h"
#include "render/render_view.h"
#include "render/sprite_inputs.h"

namespace {

// The stereo bitmap, locked from the merge of the first eye to that of the second. It lives for one stereo pair
// in RenderModelView and is unlocked on every way out of it; the merge of the second eye is skipped when the
// first could not lock it.
class CStereoLock {
public:
    // ComposeStereoImage is not passed this object and finds it through Active(), so the lock must
    // exist before the first eye is painted.
    CStereoLock() { gActive = this; }
    ~CStereoLock()
    {
        Unlock();
        gActive = nullptr;
    }
    CStereoLock(const CStereoLock&) = delete;
    CStereoLock& operator=(const CStereoLock&) = delete;

    bool Lock(Gdiplus::Bitmap* bitmap, const Gdiplus::Rect& rect)
    {
        Unlock();
        if (!bitmap
            || bitmap->LockBits(&rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                   Gdiplus::PixelFormat32bppARGB, &data_)
                != Gdiplus::Ok)
            return false;
        // Set only once LockBits has succeeded, so IsLocked() reports a real lock and Unlock()
        // never releases bits that were not locked.
        bitmap_ = bitmap;
        return true;
    }
    void Unlock()
    {
        // The test lets Unlock() run twice: ComposeStereoImage unlocks before it announces the
        // picture, and the destructor calls it again.
        if (bitmap_)
            bitmap_->UnlockBits(&data_);
        bitmap_ = nullptr;
    }
    bool IsLocked() const { return bitmap_ != nullptr; }
    const Gdiplus::BitmapData& Data() const { return data_; }

    static CStereoLock* Active() { return gActive; }

private:
    static inline CStereoLock* gActive = nullptr;
    Gdiplus::Bitmap* bitmap_ = nullptr;
    Gdiplus::BitmapData data_;
};

// The render guard, put back to its previous value on every way out.
class CRenderGuard {
public:
    // The old value is read in the initialiser, before the body overwrites it.
    CRenderGuard()
        : previous_(CurrentRenderState().renderGuard)
    {
        CurrentRenderState().renderGuard = true;
    }
    ~CRenderGuard() { CurrentRenderState().renderGuard = previous_; }
    CRenderGuard(const CRenderGuard&) = delete;
    CRenderGuard& operator=(const CRenderGuard&) = delete;

private:
    bool previous_;
};

// What a stereo pair turns and shifts, saved before the first eye and put back after the second, so that
// repeated stereo frames do not drift by the rounding of turning there and back.
struct ViewSnapshot {
    explicit ViewSnapshot(StructureRec* s)
        : structure(s)
        , plane(s->latticePlane)
    {
        std::copy(s->orientation, s->orientation + 9, orientation);
        std::copy(s->viewDirection, s->viewDirection + 3, viewDirection);
        std::copy(s->plotCentre, s->plotCentre + 3, plotCentre);
        std::copy(s->planePivot, s->planePivot + 3, planePivot);
    }
    ~ViewSnapshot()
    {
        std::copy(orientation, orientation + 9, structure->orientation);
        std::copy(viewDirection, viewDirection + 3, structure->viewDirection);
        std::copy(plotCentre, plotCentre + 3, structure->plotCentre);
        std::copy(planePivot, planePivot + 3, structure->planePivot);
        structure->latticePlane = plane;
        structure->stereoEye = 0;
        // Must come after the orientation is put back, so that the coordinates are worked out for
        // the restored view and not for the last eye.
        CalcOrthogonalCoordinates(structure, false);
    }
    ViewSnapshot(const ViewSnapshot&) = delete;
    ViewSnapshot& operator=(const ViewSnapshot&) = delete;

    StructureRec* structure;
    LatticePlaneRec plane;
    float orientation[9];
    float viewDirection[3];
    float plotCentre[3];
    float planePivot[3];
};

void TurnAboutVertical(StructureRec* structure, float degrees)
{
    const float angles[3] = {0, degrees, 0};
    RotateStructure(structure, angles);
}

// Eye 2 is painted at +h and eye 1 at -h: with a separation of 6 degrees the turns are +3, then
// -6, which ends at -3. The centre moves by +shift for eye 2 and by -shift for eye 1, and it is
// unshifted while the structure turns.
void PaintAnaglyph(CRenderView* view, StructureRec* structure, int paintMode, bool transparent)
{
    const float s = structure->display.stereoSeparation;
    const float h = s * 0.5f;
    const float pi = static_cast<float>(std::acos(-1.0));
    const float t = static_cast<float>(std::tan(double(h * pi / 180.0f)));
    const float screen = static_cast<float>(ScreenRes());
    // The screen resolution divides out apart from rounding, which leaves the standout times the
    // tangent of half the separation, scaled by PlotRes() / plotScale.
    const float shift = -((screen / structure->plotScale) * (structure->display.stereoStandout * 0.39370078f) * t)
        * static_cast<float>(PlotRes()) / screen;
    // Declared before the snapshot and so destroyed after it: the view is restored first, then the
    // lock is dropped.
    CStereoLock lock;
    ViewSnapshot snapshot(structure);
    TurnAboutVertical(structure, h);
    structure->plotCentre[0] += shift;
    structure->stereoEye = 2;
    PaintModel(view, paintMode, transparent);
    structure->plotCentre[0] -= shift;
    TurnAboutVertical(structure, -s);
    structure->plotCentre[0] -= shift;
    structure->stereoEye = 1;
    PaintModel(view, paintMode, transparent);
}

// The turns run opposite to the anaglyph's, eye 2 at -h and eye 1 at +h, and the centre is not
// shifted. No lock is needed, since nothing is merged.
void PaintSideBySide(CRenderView* view, StructureRec* structure, int paintMode, bool transparent)
{
    const float s = structure->display.stereoSeparation;
    const float h = s * 0.5f;
    ViewSnapshot snapshot(structure);
    TurnAboutVertical(structure, -h);
    structure->stereoEye = 2;
    PaintModel(view, paintMode, transparent);
    TurnAboutVertical(structure, s);
    structure->stereoEye = 1;
    PaintModel(view, paintMode, transparent);
}

// One rectangle serves for both the stereo bitmap and the eye's picture, so that pixel (0, 0) of
// the two locks is the same place. Fractions are cut off, and without a main bitmap it is empty.
Gdiplus::Rect LockRect(CRenderView* view)
{
    CImageBuffer& main = view->MainBuffer();
    if (!main.GetBitmap())
        return Gdiplus::Rect();
    const Gdiplus::RectF& used = main.UsedRect().FloatForm();
    return Gdiplus::Rect(int(used.X), int(used.Y), int(used.Width), int(used.Height));
}

} // namespace

void MergeAnaglyphEye(const Gdiplus::BitmapData& eye, const Gdiplus::BitmapData& stereo, int stereoEye)
{
    const Gdiplus::UINT width = std::min(eye.Width, stereo.Width);
    const Gdiplus::UINT height = std::min(eye.Height, stereo.Height);
    for (Gdiplus::UINT y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(eye.Scan0) + y * eye.Stride);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(stereo.Scan0) + y * stereo.Stride);
        if (stereoEye == 2) {
            // Overwrites whatever the stereo picture held, so it needs no clearing: an eye pixel
            // 0xFF804020 is stored as 0xFF80FFFF.
            for (Gdiplus::UINT x = 0; x < width; ++x)
                out[x] = in[x] | 0xFF00FFFFu;
        } else {
            // The AND relies on green and blue being 255 from the first eye. With 0xFF80FFFF
            // stored, an eye pixel 0xFF102030 becomes the mask 0xFFFF2030 and the result is
            // 0xFF802030.
            for (Gdiplus::UINT x = 0; x < width; ++x)
                out[x] &= in[x] | 0xFFFF0000u;
        }
    }
}

void ComposeStereoImage(CRenderView* view, Gdiplus::Bitmap* eyeImage)
{
    StructureRec* structure = view ? view->GetStructure() : nullptr;
    if (!structure || !eyeImage)
        return;
    const Gdiplus::Rect rect = LockRect(view);
    const int stereoMode = structure->display.stereoEnabled ? structure->display.stereoMode : 0;
    if (stereoMode == kStereoSideBySide) {
        // Eye 1 is painted second, so a pair is announced once, when both eyes are done.
        if (structure->stereoEye == 1)
            view->OnFrameRendered(eyeImage);
        return;
    }
    // Mono, and a stereo mode without a picture of its own, which is painted as mono.
    if (stereoMode != kStereoAnaglyph) {
        view->OnFrameRendered(eyeImage);
        return;
    }
    // Brings the stereo bitmap into being if the view has none yet; AllocImageBuffers provides it
    // only for an anaglyph.
    view->AllocImageBuffers();
    Gdiplus::Bitmap* stereo = view->StereoBuffer().GetBitmap();
    CStereoLock* lock = CStereoLock::Active();
    // Active() is null outside PaintAnaglyph; then nothing is merged or announced.
    if (!lock || !stereo)
        return;
    Gdiplus::BitmapData eye;
    if (structure->stereoEye == 2) {
        if (!lock->Lock(stereo, rect))
            return;
        if (eyeImage->LockBits(&rect, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &eye) != Gdiplus::Ok) {
            // The stereo picture was not written: the second eye must not merge into it and show it.
            lock->Unlock();
            return;
        }
        MergeAnaglyphEye(eye, lock->Data(), 2);
        view->SetStereoImagePresent(true);
        eyeImage->UnlockBits(&eye);
    } else if (structure->stereoEye == 1) {
        // Nothing to merge into when the first eye could not lock the stereo picture.
        if (!lock->IsLocked())
            return;
        if (eyeImage->LockBits(&rect, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &eye) == Gdiplus::Ok) {
            MergeAnaglyphEye(eye, lock->Data(), 1);
            view->SetStereoImagePresent(true);
            eyeImage->UnlockBits(&eye);
        }
        // Must precede the announcement, because GDI+ does not draw a bitmap whose bits are
        // locked.
        lock->Unlock();
        view->OnFrameRendered(stereo);
    }
}

// `out` is left as it was for a null view or an unlisted mode. Printing takes the view rectangle
// without touching the buffers; the other modes make sure of the buffers first and get an empty
// rectangle if there is still no bitmap.
void GetPaintRect(Gdiplus::Graphics* graphics, CRenderView* view, int paintMode, CQNRect& out)
{
    if (!view)
        return;
    if (paintMode == kPaintPrint) {
        out = view->GetImageRect();
    } else if (paintMode == kPaintWindow || paintMode == kPaintForTarget || paintMode == kPaintExport) {
        view->AllocImageBuffers();
        out = view->MainBuffer().GetBitmap() ? view->MainBuffer().UsedRect() : CQNRect();
    }
    StructureRec* structure = view->GetStructure();
    if (!structure)
        return;
    // The flag belongs to a single paint, so it is cleared before the sprites are prepared for
    // this one.
    CurrentRenderState().atomsAsWireFrame = false;
    if (!AtomSpritesCurrent(structure))
        PrepareAtomSprites(graphics, structure);
    else if (ModelStyleOf(structure->model) == ModelStyle::ThermalEllipsoids)
        PrepareEllipsoidRadii(structure); // measured in the view, so they follow every turn; nothing is shaded
}

void RenderModelView(CRenderView* view, int paintMode, bool showStatus, bool transparent)
{
    // Tested before the guard below is built, since the guard sets the very flag that is read
    // here.
    if (CurrentRenderState().renderGuard || !view)
        return;
    CRenderGuard guard;
    StructureRec* structure = view->GetStructure();
    if (!structure || !structure->IsPlotReady())
        return;
    CPerfTimer timer(true);
    // Status output starts disabled and is released only if the caller wants it and the view is
    // neither being dragged nor spinning.
    CStatusDisabler quiet;
    if (showStatus && !CurrentRenderState().trackingUserAction && !view->IsSpinning())
        quiet.Release();
    const DisplaySettingsRec& d = structure->display;
    if (d.stereoEnabled && d.stereoMode == kStereoAnaglyph) {
        PaintAnaglyph(view, structure, paintMode, transparent);
    } else if (ShowsSideBySideStereo(d)) {
        PaintSideBySide(view, structure, paintMode, transparent);
    } else {
        // Mono, and any stereo mode a document names that has no picture of its own: drawn as mono rather than
        // as a blank pane.
        structure->stereoEye = 0;
        PaintModel(view, paintMode, transparent);
    }
    if (!view->IsExportRunning() && !view->IsPrintingOrPreviewing())
        view->OnReplotted(CurrentRenderState().fastRotationInUse);
    // The timer stops after OnReplotted, so the stored time includes whatever that call does
    // before it returns. A render that returned early leaves the previous time in place.
    structure->lastRenderTime = timer.Stop();
}

void UpdateModelView(CRenderView* view, Gdiplus::Graphics* target, bool recalculate, bool rebuildSprites, bool force)
{
    StructureRec* structure = view ? view->GetStructure() : nullptr;
    if (!structure)
        return;
    // Owns the pane graphics when no target was given; a caller's target is only borrowed.
    std::unique_ptr<Gdiplus::Graphics> own;
    Gdiplus::Graphics* surface = target;
    if (!surface) {
        own = view->CreatePaneGraphics();
        surface = own.get();
    }
    if (!surface)
        return;
    const Gdiplus::GraphicsState state = surface->Save();
    const CQNRect viewRect = view->GetImageRect();
    const bool anaglyph = structure->display.stereoEnabled && structure->display.stereoMode == kStereoAnaglyph;
    CImageBuffer* buffer = nullptr;
    // Tries to fit the candidate to the view. If it has no bitmap or refuses the rectangle, the
    // buffers are allocated and a repaint is forced, as a new bitmap holds no picture. `buffer`
    // stays null if there is still no bitmap.
    auto choose = [&](CImageBuffer& candidate) {
        if (!candidate.GetBitmap() || !candidate.SetUsedRect(viewRect)) {
            force = true;
            view->AllocImageBuffers();
        }
        if (candidate.GetBitmap())
            buffer = &candidate;
    };
    if (anaglyph)
        choose(view->StereoBuffer());
    // Also the fallback for an anaglyph whose stereo buffer could not be had.
    if (!buffer)
        choose(view->MainBuffer());
    CQNRect source;
    if (buffer && buffer->GetBitmap())
        source = buffer->UsedRect();
    // Here a set dirty mark is what permits a plain copy; a buffer without it is painted again.
    if (!buffer || !buffer->IsDirty())
        force = true;
    const Gdiplus::CompositingMode compositing = surface->GetCompositingMode();
    // Source copy replaces the surface's pixels, alpha included, instead of blending the picture
    // over what was there.
    surface->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    if (recalculate || rebuildSprites || force) {
        CStatusDisabler quiet;
        // Coordinates come first, then sprites, then the paint, so that each step works from the
        // results of the one before.
        if (recalculate)
            CalcOrthogonalCoordinates(structure, true);
        if ((rebuildSprites && structure->numSpheres > 0) || !AtomSpritesCurrent(structure))
            PrepareAtomSprites(surface, structure);
        // A given target wins over a running export or print.
        const int mode = target ? kPaintForTarget : view->IsExportingOrPrinting() ? kPaintPrint : kPaintWindow;
        RenderModelView(view, mode, false, false);
        // Only a caller's target is drawn on here; in the other modes this function copies nothing
        // to the surface after the paint.
        if (mode == kPaintForTarget) {
            if (buffer && buffer->GetBitmap())
                surface->DrawImage(buffer->GetBitmap(), 0, 0);
        }
    } else if (buffer) {
        // Reached only when `force` stayed false, so the buffer has a bitmap that accepted the
        // view rectangle. Its used part is fitted into the view and centred.
        CQNRect dest;
        dest.AssignFloat(source);
        dest.FitInto(viewRect);
        dest.CenterIn(viewRect);
        const Gdiplus::RectF& s = source.FloatForm();
        surface->DrawImage(buffer->GetBitmap(), dest.FloatForm(), s.X, s.Y, s.Width, s.Height, Gdiplus::UnitPixel);
        SendSubtitle();
    }
    surface->SetCompositingMode(compositing);
    surface->Restore(state);
}
