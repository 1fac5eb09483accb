#include "render/band_painting.h"

#include <QCoreApplication>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/drawing_resolution.h"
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

// The first row of each band and, last, the row after the last band: equal heights, or, with the work of each row,
// equal shares of the work, every band at least one row high.
std::vector<int> BandEdges(const QRect& rows, int bands, const std::vector<float>* rowWork)
{
    std::vector<int> edges(size_t(bands) + 1);
    for (int band = 0; band <= bands; ++band)
        edges[size_t(band)] = rows.top() + int(int64_t(rows.height()) * band / bands);
    if (!rowWork)
        return edges;
    // Every row costs something to clear and to pass over, besides the drawing that reaches it.
    const auto work = [&](int y) {
        const float w = y >= 0 && y < int(rowWork->size()) ? (*rowWork)[size_t(y)] : 0.0f;
        return 1.0 + (std::isfinite(w) && w > 0 ? double(w) : 0.0);
    };
    double total = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        total += work(y);
    double done = 0;
    int y = rows.top();
    for (int band = 1; band < bands; ++band) {
        const double share = total * band / bands;
        // Leave at least one row for this band and for each band still to come.
        const int latest = rows.bottom() + 1 - (bands - band);
        while (y < latest && (y < edges[size_t(band) - 1] + 1 || done + work(y) <= share)) {
            done += work(y);
            ++y;
        }
        edges[size_t(band)] = y;
    }
    return edges;
}

} // namespace

int FrameBandCount()
{
    const int asked = CurrentRenderContext().paths.frameBands;
    return asked > 0 ? std::min(asked, kMaxBands) : AutomaticBandCount();
}

void PaintInBands(Gdiplus::Graphics* graphics, int bands, const std::function<void(Gdiplus::Graphics*)>& draw,
    const std::vector<float>* rowWork)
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
    const std::vector<int> edges = BandEdges(rows, bands, rowWork);
    const CRenderContext& caller = CurrentRenderContext();
    const DrawingResolutionRec frameResolution = CurrentDrawingResolution();
    const Gdiplus::RectF frameBounds = FrameVisibleBounds(graphics);
    painter.workers.Run(bands, [&](int band) {
        // Every band, the calling thread's too, draws at the resolution the frame started with.
        const CDrawingResolutionScope resolution(frameResolution);
        CRenderContext& context = *painter.contexts[size_t(band)];
        context.state = caller.state;
        context.paths = caller.paths;
        context.text = caller.text;
        context.testDrawers = caller.testDrawers;
        context.testShaders = caller.testShaders;
        // Only the first band runs on the calling thread, which may show progress.
        context.reportsProgress = band == 0 && caller.reportsProgress;
        context.frameVisibleBounds = frameBounds;
        struct BandBoundsScope {
            CRenderContext& context;
            ~BandBoundsScope() { context.frameVisibleBounds.reset(); }
        } boundsScope{context};
        CRenderContextScope scope(context);
        const int top = edges[size_t(band)];
        const int bottom = edges[size_t(band) + 1];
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

Gdiplus::RectF FrameVisibleBounds(Gdiplus::Graphics* graphics)
{
    if (const std::optional<Gdiplus::RectF>& frame = CurrentRenderContext().frameVisibleBounds)
        return *frame;
    Gdiplus::RectF visible;
    graphics->GetVisibleClipBounds(&visible);
    return visible;
}

int WorkerPiecesFor(int64_t records)
{
    constexpr int64_t kRecordsWorthPieces = 16384;
    return records < kRecordsWorthPieces ? 1 : FrameBandCount();
}

std::pair<int, int> PieceOfRange(int count, int piece, int pieces)
{
    return {int(int64_t(count) * piece / pieces), int(int64_t(count) * (piece + 1) / pieces)};
}

void RunOnBandWorkers(int count, const std::function<void(int)>& task)
{
    BandPainter& painter = ProgramBandPainter();
    std::unique_lock busy(painter.busy, std::try_to_lock);
    if (!busy.owns_lock() || count <= 1) {
        for (int i = 0; i < count; ++i)
            task(i);
        return;
    }
    // The tasks prepare the caller's paint: they read its render context and its resolution on every thread.
    CRenderContext& caller = CurrentRenderContext();
    const DrawingResolutionRec resolution = CurrentDrawingResolution();
    painter.workers.Run(count, [&](int i) {
        const CRenderContextScope context(caller);
        const CDrawingResolutionScope held(resolution);
        task(i);
    });
}
