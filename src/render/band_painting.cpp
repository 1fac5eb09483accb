#include "render/band_painting.h"

#include <QCoreApplication>
#include <QRect>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "render/band_workers.h"
#include "render/render_context.h"

namespace {

// More bands than rows or than any machine's cores only adds walks of the drawing.
constexpr int kMaxBands = 256;

int AutomaticBandCount()
{
    static const int count = [] {
        if (const char* forced = std::getenv("LUMENIC_PAINT_BANDS")) {
            char* end = nullptr;
            const long value = std::strtol(forced, &end, 10);
            if (end != forced && *end == '\0' && value >= 1)
                return int(std::min<long>(value, kMaxBands));
        }
        return int(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1u, unsigned(kMaxBands)));
    }();
    return count;
}

// The workers and the bands' render contexts, whose scratch tables keep their capacity from frame to frame.
struct BandPainter {
    std::mutex busy;
    CBandWorkers workers;
    std::vector<std::unique_ptr<CRenderContext>> contexts;
};

BandPainter& ProgramBandPainter();

void StopBandWorkers()
{
    ProgramBandPainter().workers.Stop();
}

BandPainter& ProgramBandPainter()
{
    static BandPainter painter;
    static const bool stopsWithQt = [] {
        qAddPostRoutine(&StopBandWorkers);
        return true;
    }();
    (void)stopsWithQt;
    return painter;
}

void CopyModes(const Gdiplus::Graphics& from, Gdiplus::Graphics& to)
{
    to.SetSmoothingMode(from.GetSmoothingMode());
    to.SetCompositingMode(from.GetCompositingMode());
    to.SetCompositingQuality(from.GetCompositingQuality());
    to.SetPixelOffsetMode(from.GetPixelOffsetMode());
    to.SetInterpolationMode(from.GetInterpolationMode());
    to.SetTextRenderingHint(from.GetTextRenderingHint());
    to.SetTextContrast(from.GetTextContrast());
}

} // namespace

int FrameBandCount()
{
    const int asked = CurrentRenderContext().paths.frameBands;
    return asked > 0 ? std::min(asked, kMaxBands) : AutomaticBandCount();
}

void PaintInBands(Gdiplus::Graphics* graphics, int bands, const std::function<void(Gdiplus::Graphics*)>& draw)
{
    Gdiplus::Bitmap* bitmap = graphics ? graphics->Target() : nullptr;
    QRect rows;
    if (bitmap && !bitmap->IsLocked()) {
        rows = QRect(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
        if (const std::optional<QRegion>& clip = graphics->DeviceClip())
            rows &= clip->boundingRect();
    }
    bands = std::min({bands, rows.height(), kMaxBands});
    BandPainter& painter = ProgramBandPainter();
    std::unique_lock busy(painter.busy, std::try_to_lock);
    if (bands <= 1 || !busy.owns_lock()) {
        draw(graphics);
        return;
    }
    // Ends the graphics' own painter, so that from here on only the bands' painters write into the pixels, and
    // makes the pixels the bitmap's own, so that the bands' writes reach no copy.
    QImage& pixels = bitmap->Pixels();
    uchar* bits = pixels.bits();
    const int stride = int(pixels.bytesPerLine());
    const int width = pixels.width(), height = pixels.height();
    const Gdiplus::REAL dpiX = bitmap->GetHorizontalResolution(), dpiY = bitmap->GetVerticalResolution();
    Gdiplus::Matrix world;
    graphics->GetTransform(&world);
    while (int(painter.contexts.size()) < bands)
        painter.contexts.push_back(std::make_unique<CRenderContext>());
    const CRenderContext& caller = CurrentRenderContext();
    painter.workers.Run(bands, [&](int band) {
        CRenderContext& context = *painter.contexts[size_t(band)];
        context.state = caller.state;
        context.paths = caller.paths;
        // Only the first band runs on the calling thread, which may show progress.
        context.reportsProgress = band == 0 && caller.reportsProgress;
        CRenderContextScope scope(context);
        const int top = rows.top() + int(int64_t(rows.height()) * band / bands);
        const int bottom = rows.top() + int(int64_t(rows.height()) * (band + 1) / bands);
        // A bitmap over the frame's own memory: the picture it is made from goes before it draws, so that its
        // pixels are shared with nothing and its painter writes straight into the frame.
        Gdiplus::Bitmap alias(QImage(bits, width, height, stride, QImage::Format_ARGB32));
        alias.SetResolution(dpiX, dpiY);
        Gdiplus::Graphics own(&alias);
        CopyModes(*graphics, own);
        own.SetClip(graphics);
        own.IntersectClip(Gdiplus::Rect(0, top, width, bottom - top));
        own.SetTransform(&world);
        draw(&own);
    });
}
