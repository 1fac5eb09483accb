// The hot path of atom drawing: a shaded sprite put on the picture inside its disc clip with source-copy
// compositing, from a cached bitmap and as a plain picture, against a plain per-pixel copy of the disc's pixels
// measured in the same run as the baseline. Also the cost of turning a clip shape into pixel spans.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform_ui/gdiplus/gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr int kSprite = 41;
constexpr int kTarget = 512;

struct Scene {
    Bitmap sprite{kSprite, kSprite};
    Bitmap target{kTarget, kTarget};
    std::unique_ptr<Region> disc{CreatePixelCircleRegion(Rect(0, 0, kSprite, kSprite))};
    Scene()
    {
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
                sprite.SetPixel(x, y, Color(uint8_t(255), uint8_t(x * 6), uint8_t(y * 6), 128));
    }
};

// Positions spread over the target so that each blit lands somewhere else.
Point Position(int64_t i)
{
    return Point(int((i * 37) % (kTarget - kSprite)), int((i * 91) % (kTarget - kSprite)));
}

void BM_Baseline_PerPixelDiscCopy(benchmark::State& state)
{
    Scene scene;
    const QImage& sprite = scene.sprite.Pixels();
    QImage& target = scene.target.Pixels();
    const QRegion spans = scene.disc->DevicePixels(QTransform());
    int64_t i = 0;
    for (auto _ : state) {
        const Point at = Position(i++);
        for (const QRect& r : spans)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const auto* src = reinterpret_cast<const uint32_t*>(sprite.constScanLine(y));
                auto* dst = reinterpret_cast<uint32_t*>(target.scanLine(y + at.Y));
                for (int x = r.left(); x <= r.right(); ++x)
                    dst[x + at.X] = src[x];
            }
        benchmark::ClobberMemory();
    }
}

template <bool kCached> void BlitInDisc(benchmark::State& state)
{
    Scene scene;
    Graphics g(&scene.target);
    g.SetCompositingMode(CompositingModeSourceCopy);
    CachedBitmap cached(&scene.sprite, &g);
    int64_t i = 0;
    for (auto _ : state) {
        const Point at = Position(i++);
        const GraphicsState saved = g.Save();
        std::unique_ptr<Region> clip(scene.disc->Clone());
        clip->Translate(at.X, at.Y);
        g.SetClip(clip.get(), CombineModeIntersect);
        if (kCached)
            g.DrawCachedBitmap(&cached, at.X, at.Y);
        else
            g.DrawImage(&scene.sprite, Rect(at.X, at.Y, kSprite, kSprite), 0, 0, kSprite, kSprite, UnitPixel);
        g.Restore(saved);
    }
}

void BM_CachedBitmapInDisc(benchmark::State& state)
{
    BlitInDisc<true>(state);
}
void BM_DrawImageInDisc(benchmark::State& state)
{
    BlitInDisc<false>(state);
}

void BM_EllipseClipToSpans(benchmark::State& state)
{
    GraphicsPath ellipse;
    ellipse.AddEllipse(0.3f, 0.7f, float(state.range(0)), float(state.range(0)) * 0.8f);
    for (auto _ : state) {
        Region region(&ellipse);
        benchmark::DoNotOptimize(region.DevicePixels(QTransform()));
    }
}

} // namespace

BENCHMARK(BM_Baseline_PerPixelDiscCopy);
BENCHMARK(BM_CachedBitmapInDisc);
BENCHMARK(BM_DrawImageInDisc);
BENCHMARK(BM_EllipseClipToSpans)->Arg(41)->Arg(400);
