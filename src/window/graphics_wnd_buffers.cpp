// The structure window's image buffers: sized for the view, released and reused, the preview for the file cache
// and the document, and the model rendered once at a chosen size.
#include "platform/string_names.h"
#include "window/graphics_wnd.h"

#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/drawing_resolution.h"
#include "core/message.h"
#include "core/status.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/formatted_text.h"
#include "render/image_services.h"
#include "render/render_driver.h"
#include "render/text_look.h"
#include "window/graphics_pane.h"
#include "window/imaging_pane.h"
#include "window/window_exceptions.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {

bool ShowsAnaglyph(const StructureRec* structure)
{
    return structure && structure->display.stereoEnabled && structure->display.stereoMode == kStereoAnaglyph;
}

// Drops a buffer's bitmap and empties its rectangle.
void DropBitmap(CImageBuffer& buffer)
{
    buffer.SetFixed(false);
    buffer.Allocate(CQNRect(), Gdiplus::Bitmap::kDefaultDpi, Gdiplus::Bitmap::kDefaultDpi, false);
}

// Puts the render-at-size scales back on every way out.
class CRenderScales {
public:
    CRenderScales(StructureRec* structure, float plotScaleFactor, int plotRes, float outputScale)
        : structure_(structure)
        , plotScale_(structure->plotScale)
        , plotRes_(gPlotRes)
        , outputScale_(CurrentTextLook().outputScale)
    {
        structure_->plotScale *= plotScaleFactor;
        gPlotRes = plotRes;
        CurrentTextLook().outputScale = outputScale;
    }
    ~CRenderScales()
    {
        structure_->plotScale = plotScale_;
        gPlotRes = plotRes_;
        CurrentTextLook().outputScale = outputScale_;
    }
    CRenderScales(const CRenderScales&) = delete;
    CRenderScales& operator=(const CRenderScales&) = delete;

private:
    StructureRec* structure_;
    float plotScale_;
    int plotRes_;
    float outputScale_;
};

// The status display and the frame's copying of rendered frames stay off for a scope.
class CQuietRender {
public:
    explicit CQuietRender(CGraphicsWnd* frame)
        : frame_(frame)
        , suppressed_(frame->SuppressFrameCopy())
    {
        StatusEnable(false);
        frame_->SetSuppressFrameCopy(true);
    }
    ~CQuietRender()
    {
        frame_->SetSuppressFrameCopy(suppressed_);
        StatusEnable(true);
    }
    CQuietRender(const CQuietRender&) = delete;
    CQuietRender& operator=(const CQuietRender&) = delete;

private:
    CGraphicsWnd* frame_;
    bool suppressed_;
};

} // namespace

void CGraphicsWnd::AllocImageBuffers()
{
    AllocImageBuffers(nullptr, 0, 0);
}

void CGraphicsWnd::AllocImageBuffers(const CQNRect* wanted, int resolutionX, int resolutionY)
{
    std::unique_ptr<Gdiplus::Graphics> graphics;
    if (CImagingPane* pane = GetImagingPane())
        graphics = pane->CreateGraphics();
    float dpiX = float(resolutionX), dpiY = float(resolutionY);
    if (resolutionX == 0 || resolutionY == 0) {
        dpiX = graphics ? graphics->GetDpiX() : float(gScreenRes);
        dpiY = graphics ? graphics->GetDpiY() : float(gScreenRes);
    }
    CImageBuffer& main = MainBuffer();
    CQNRect rect;
    if (wanted)
        rect = *wanted;
    else if (main.IsFixed() && main.GetBitmap())
        rect = main.UsedRect();
    else
        rect = GetImageRect();
    if (CImageBuffer::IsEmptyRect(rect))
        return;
    const bool exact = wanted != nullptr;
    if (!main.GetBitmap() || main.NeedsRealloc(rect, exact))
        main.Allocate(rect, dpiX, dpiY, exact);
    else
        main.SetUsedRect(rect);
    if (wanted)
        main.SetFixed(true);

    StructureRec* structure = GetStructure();
    CImageBuffer& stereo = StereoBuffer();
    if (!ShowsAnaglyph(structure))
        return;
    if (stereo.GetBitmap() && !stereo.NeedsRealloc(rect, exact)) {
        stereo.SetUsedRect(rect);
        return;
    }
    try {
        stereo.Allocate(rect, dpiX, dpiY, exact);
    } catch (...) {
        // Without its buffer the anaglyph cannot be drawn: the window goes on in mono.
        structure->display.stereoEnabled = 0;
        CQNXCantDoRedBlueStereo(kExceptionMessage, 0, 0).ReportException();
    }
}

CImageBuffer* CGraphicsWnd::GetImageBuffer(bool allocate)
{
    if (allocate)
        AllocImageBuffers(nullptr, 0, 0);
    return &MainBuffer();
}

void CGraphicsWnd::ResetImageBuffers(bool reallocate)
{
    DropBitmap(MainBuffer());
    if (!state_.keepStereo)
        DropBitmap(StereoBuffer());
    if (reallocate)
        AllocImageBuffers(nullptr, 0, 0);
}

void CGraphicsWnd::ReleaseRenderCaches()
{
    StructureRec* structure = GetStructure();
    if (IsClosing() || !structure)
        return;
    for (int i = 0; i < structure->numSpheres; ++i)
        FreeSphereCache(structure->spheres[i]);
    DropBitmap(MainBuffer());
    if (!state_.keepStereo)
        DropBitmap(StereoBuffer());
}

std::unique_ptr<Gdiplus::Bitmap> CGraphicsWnd::MakePreviewImage()
{
    CImageBuffer* buffer = GetImageBuffer(true);
    if (!buffer || !buffer->GetBitmap())
        return nullptr;
    const CQNRect view = GetImageRect();
    CQNRect target;
    target.SetXYWH(0, 0, view.FloatForm().Width, view.FloatForm().Height);
    CQNRect bounds;
    bounds.SetXYWH(0, 0, float(kPreviewExtent), float(kPreviewExtent));
    target.FitInto(bounds);
    const int width = int(std::lround(target.FloatForm().Width));
    const int height = int(std::lround(target.FloatForm().Height));
    std::unique_ptr<Gdiplus::Bitmap> preview;
    try {
        preview = CreateArgbBitmap(width, height);
        Gdiplus::Graphics graphics(preview.get());
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
        const Gdiplus::RectF& used = buffer->UsedRect().FloatForm();
        graphics.DrawImage(buffer->GetBitmap(), Gdiplus::RectF(0, 0, float(width), float(height)), used.X, used.Y,
            used.Width, used.Height, Gdiplus::UnitPixel);
    } catch (...) {
        // The preview is optional: whatever was made so far goes back.
    }
    return preview;
}

std::unique_ptr<Gdiplus::Bitmap> CGraphicsWnd::RenderImageAtSize(
    int width, int height, int resolution, bool transparent)
{
    StructureRec* structure = GetStructure();
    if (!structure || width < 1 || height < 1 || resolution < 1)
        return nullptr;
    const CQNRect view = GetImageRect();
    const int viewWidth = view.IntForm().Width > 0 ? view.IntForm().Width : width;
    const int viewHeight = view.IntForm().Height > 0 ? view.IntForm().Height : height;
    std::optional<CProgress<float>> progress;
    if (width >= kProgressRenderExtent && height >= kProgressRenderExtent)
        progress.emplace(StringIds::kCopyingImageStatus, 0.0f, 0.0f, 100.0f);
    std::unique_ptr<Gdiplus::Bitmap> result;
    try {
        // Inside: a picture too large to allocate leaves the window to be put back like a failed render.
        ReleaseRenderCaches();
        CQNRect wanted;
        wanted.SetXYWH(0, 0, float(width), float(height));
        AllocImageBuffers(&wanted, resolution, resolution);
        CQuietRender quiet(this);
        // Lines, pens and text grow with the picture as they do on a printed page; the model's scale follows
        // the width.
        const int screenRes = gScreenRes > 0 ? gScreenRes : 96;
        const int pointScale = 72 * width / viewWidth;
        const float outputScale = float(screenRes) * float(height) / (float(resolution) * float(viewHeight));
        CRenderScales scales(structure, float(pointScale) / 72.0f, screenRes * width / viewWidth, outputScale);
        RenderModelView(this, kPaintExport, false, transparent);
        CImageBuffer& source = ShowsAnaglyph(structure) && StereoBuffer().GetBitmap() ? StereoBuffer() : MainBuffer();
        if (Gdiplus::Bitmap* bitmap = source.GetBitmap())
            result.reset(bitmap->Clone(source.UsedRect().IntForm()));
    } catch (...) {
        // A failed render must not leave the window drawing at the chosen size.
        ResetImageBuffers(false);
        RedrawAfterRender();
        throw;
    }
    ResetImageBuffers(false);
    RedrawAfterRender();
    return result;
}

void CGraphicsWnd::RedrawAfterRender()
{
    if (CImagingPane* pane = GetImagingPane()) {
        // The sprites were shaded for the chosen size; the screen needs its own again.
        pane->SetRebuildSprites();
        pane->SetForceRender();
        pane->RedrawPane();
    }
    CQNMsgGeneral(QNMsgDocWndModified, reinterpret_cast<LPARAM>(GetSafeHwnd()), 0, false).Send(CQNMessage::kSync);
}
