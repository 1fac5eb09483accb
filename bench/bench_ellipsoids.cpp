// Lit thermal ellipsoids, each a mesh of many small facets: 1,000 ellipsoids of 20 to 60 pixels in a draft frame
// while turning and in a still frame, each by its fast path and, in the same run, by its reference (the graphics'
// own calls per facet). Each reports its time as a multiple of the floor ("x_floor"): every body's bounding square
// filled with its colour straight into the pixels, the least any drawing of the bodies writes.
#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/vector3.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/ellipsoid_drawing.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render_bench_support.h"

using namespace Gdiplus;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCount = 1000;

struct Body {
    Vector3 e[3];
    Vector3 c;
    ARGB colour;
};

struct Scene {
    StructureRec structure;
    Bitmap picture{kWidth, kHeight};
    std::unique_ptr<Graphics> graphics{new Graphics(&picture)};
    std::vector<Body> bodies;

    Scene()
    {
        StructureRec& s = structure;
        renderbench::SetUpRenderer(s.display, kWidth, kHeight);
        s.plotScale = 1; // view units are pixels
        QRandomGenerator random(5);
        for (int i = 0; i < kCount; ++i) {
            const float size = 10 + float(random.bounded(20.0)); // semi-axes of 10 to 30 pixels
            const Vector3 c(float(random.bounded(double(kWidth - 80))) - kWidth / 2.0f + 40,
                float(random.bounded(double(kHeight - 80))) - kHeight / 2.0f + 40, 0);
            // A turned frame: orthogonal axes of three lengths.
            const float a = float(random.bounded(6.28)), b = float(random.bounded(6.28));
            const Vector3 u1(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
            const Vector3 helper = std::fabs(u1.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
            const Vector3 u2 = u1.Cross(helper) / u1.Cross(helper).Length();
            const Vector3 u3 = u1.Cross(u2);
            bodies.push_back(
                {{c + u1 * size, c + u2 * (size * 0.7f), c + u3 * (size * 0.5f)}, c, 0xFF000000u | random.generate()});
        }
    }

    void DrawAll()
    {
        for (const Body& body : bodies)
            DrawShadedEllipsoid(graphics.get(), &structure, body.e, body.c, body.colour, 1.0f);
        graphics->Flush();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void SetPaths(bool draft, bool fastFill)
{
    CurrentRenderState().fastRotationInUse = draft;
    CurrentRenderContext().paths.fastFacetFill = fastFill;
}

double FloorSeconds()
{
    static const double seconds = [] {
        Scene& scene = TheScene();
        QImage& pixels = scene.picture.Pixels();
        return renderbench::MeanSeconds(10, [&] {
            for (const Body& body : scene.bodies) {
                float reach = 0;
                for (const Vector3& end : body.e)
                    reach = std::max(reach, (end - body.c).Length());
                const Gdiplus::PointF centre = ProjectViewPoint(&scene.structure, body.c);
                const int x0 = std::max(0, int(centre.X - reach)), x1 = std::min(kWidth, int(centre.X + reach) + 1);
                const int y0 = std::max(0, int(centre.Y - reach)), y1 = std::min(kHeight, int(centre.Y + reach) + 1);
                for (int y = y0; y < y1; ++y) {
                    auto* line = reinterpret_cast<uint32_t*>(pixels.scanLine(y));
                    std::fill(line + x0, line + x1, body.colour);
                }
            }
        });
    }();
    return seconds;
}

template <bool kDraft, bool kFast> void DrawEllipsoids(benchmark::State& state)
{
    Scene& scene = TheScene();
    const double floor = FloorSeconds();
    SetPaths(kDraft, kFast);
    renderbench::RunAgainstFloor(state, "x_floor", floor, kCount, [&] { scene.DrawAll(); });
    state.counters["floor_ms"] = floor * 1000;
    SetPaths(false, true);
}

void BM_DraftFacets(benchmark::State& state)
{
    DrawEllipsoids<true, true>(state);
}

void BM_DraftReferenceFacets(benchmark::State& state)
{
    DrawEllipsoids<true, false>(state);
}

void BM_StillFrameFacets(benchmark::State& state)
{
    DrawEllipsoids<false, true>(state);
}

void BM_StillFrameReferenceFacets(benchmark::State& state)
{
    DrawEllipsoids<false, false>(state);
}

} // namespace

BENCHMARK(BM_DraftFacets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftReferenceFacets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillFrameFacets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillFrameReferenceFacets)->Unit(benchmark::kMillisecond);
