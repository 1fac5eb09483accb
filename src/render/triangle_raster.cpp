#include "render/triangle_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/span_raster.h"

using namespace Gdiplus;

namespace {

// The first pixel whose centre (index + 0.5 on the device) is at or after a device coordinate.
int FirstCentreAtOrAfter(double v)
{
    return int(std::ceil(v - 0.5));
}

constexpr double kLimit = 4194304.0;

} // namespace

uint32_t BlendOver(uint32_t destination, ARGB colour)
{
    const uint32_t a = colour >> 24;
    if (a == 255)
        return colour;
    if (a == 0)
        return destination;
    const uint32_t da = destination >> 24;
    // Weights in 1/255 steps: the source's a, what shows of the destination da (255 - a) / 255.
    const uint32_t under = (da * (255 - a) + 127) / 255;
    const uint32_t outA = a + under;
    uint32_t out = outA << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t s = (colour >> shift) & 0xFF, d = (destination >> shift) & 0xFF;
        out |= ((s * a + d * under + outA / 2) / outA) << shift;
    }
    return out;
}

CTriangleFiller::CTriangleFiller(Graphics* graphics)
{
    Bitmap* bitmap = graphics ? graphics->Target() : nullptr;
    if (!bitmap || bitmap->IsLocked() || !IsWholePixelTranslation(graphics->WorldTransform()))
        return;
    const std::optional<QRegion>& clip = graphics->DeviceClip();
    if (clip && clip->rectCount() > 1)
        return;
    pixels_ = &bitmap->Pixels();
    dx_ = graphics->WorldTransform().dx();
    dy_ = graphics->WorldTransform().dy();
    limit_ = QRect(0, 0, pixels_->width(), pixels_->height());
    if (clip)
        limit_ &= clip->boundingRect();
}

void CTriangleFiller::Fill(const PointF& a, const PointF& b, const PointF& c, ARGB colour)
{
    if (!pixels_ || (colour >> 24) == 0)
        return;
    // Device coordinates of the drawing layer's centres: whole world coordinates sit half a pixel in.
    struct Edge {
        double x0, y0, x1, y1;
    };
    const PointF corners[3] = {a, b, c};
    Edge edges[3];
    int count = 0;
    double minY = kLimit, maxY = -kLimit;
    for (int k = 0; k < 3; ++k) {
        double x0 = double(corners[k].X) + dx_ + 0.5, y0 = double(corners[k].Y) + dy_ + 0.5;
        double x1 = double(corners[(k + 1) % 3].X) + dx_ + 0.5, y1 = double(corners[(k + 1) % 3].Y) + dy_ + 0.5;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            return;
        if (y0 == y1)
            continue;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        edges[count++] = {x0, y0, x1, y1};
        minY = std::min(minY, y0);
        maxY = std::max(maxY, y1);
    }
    if (count < 2)
        return;
    const int firstRow = std::max(FirstCentreAtOrAfter(std::max(minY, -kLimit)), limit_.top());
    const int endRow = std::min(FirstCentreAtOrAfter(std::min(maxY, kLimit)), limit_.bottom() + 1);
    const bool opaque = (colour >> 24) == 255;
    for (int row = firstRow; row < endRow; ++row) {
        const double yc = row + 0.5;
        // With half-open edges a row crosses exactly two edges of a triangle, or none.
        double crossings[2];
        int n = 0;
        for (int k = 0; k < count && n < 2; ++k) {
            const Edge& e = edges[k];
            if (yc < e.y0 || yc >= e.y1)
                continue;
            crossings[n++] = e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
        }
        if (n < 2)
            continue;
        if (crossings[1] < crossings[0])
            std::swap(crossings[0], crossings[1]);
        const int x0 = std::max(FirstCentreAtOrAfter(std::max(crossings[0], -kLimit)), limit_.left());
        const int x1 = std::min(FirstCentreAtOrAfter(std::min(crossings[1], kLimit)), limit_.right() + 1);
        if (x1 <= x0)
            continue;
        auto* line = reinterpret_cast<uint32_t*>(pixels_->scanLine(row));
        if (opaque) {
            std::fill(line + x0, line + x1, colour);
        } else {
            for (int x = x0; x < x1; ++x)
                line[x] = BlendOver(line[x], colour);
        }
    }
}

void FillTriangleReference(Graphics* graphics, const PointF& a, const PointF& b, const PointF& c, ARGB colour)
{
    const GraphicsState saved = graphics->Save();
    graphics->SetSmoothingMode(SmoothingModeNone);
    graphics->SetCompositingMode(CompositingModeSourceOver);
    const PointF shifted[3]
        = {PointF(a.X + 0.5f, a.Y + 0.5f), PointF(b.X + 0.5f, b.Y + 0.5f), PointF(c.X + 0.5f, c.Y + 0.5f)};
    SolidBrush brush{Color(colour)};
    graphics->FillPolygon(&brush, shifted, 3);
    graphics->Restore(saved);
}
