// Picking on every mouse move: the atom under a random pixel of a model of 10,000 and of 100,000 atoms fitted to
// an 800 x 800 view, through the grid over screen positions made once per frame, against trying every atom of
// the depth-sort list from the front (measured in the same run: "x_scan" is a pick's time as a multiple of the
// scan's, and the pick's own time should stay flat while the scan's grows with the atoms). The grid's making,
// once per frame, is reported against projecting the frame's atoms ("x_projection"), and so is the region test
// that a lasso of 360 points round the middle of the view ends in.
#include <benchmark/benchmark.h>

#include "model/model_style.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/depth_sort.h"
#include "render/picking.h"
#include "render/region_selection.h"
#include "render_bench_support.h"

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kView = 800;
constexpr int kPixels = 4096; // random pixels per round

// A jittered block of atoms 2.5 Angstrom apart, scaled to fill the view as a fit would.
struct PickScene {
    StructureRec s;
    std::vector<std::pair<int, int>> pixels;

    explicit PickScene(int atoms)
    {
        const int side = static_cast<int>(std::ceil(std::cbrt(double(atoms))));
        const float extent = 2.5f * float(side);
        int count = 0;
        s.atoms = NewAtomArray(atoms, 0, 0, 0, count);
        s.numAtoms = count;
        s.spheres = NewSphereArray(1);
        s.numSpheres = 1;
        s.sites = NewSiteArray(1);
        s.numSites = 1;
        s.sites[0].sphere = 0;
        s.sites[0].firstAtom = 0;
        s.sites[0].lastAtom = count - 1;
        s.model = ModelCodeOf(ModelStyle::BallAndStick);
        s.plotScale = float(kView) / extent;
        const int width = std::max(2, static_cast<int>(2 * 0.6f * s.plotScale));
        s.spheres[0].atomRect[2] = s.spheres[0].atomRect[3] = width;
        s.maxDim = extent;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
        for (int i = 0; i < count; ++i) {
            AtomRec& a = s.atoms[i];
            a.sphere = 0;
            a.site = 0;
            const int cell[3] = {i % side, (i / side) % side, i / (side * side)};
            for (int k = 0; k < 3; ++k)
                a.view[k] = 2.5f * float(cell[k]) - extent / 2 + jitter(random);
        }
        renderbench::SetUpRenderer(s.display, kView, kView);
        ComputeFrontReferenceZ(&s);
        BuildZSortList(&s, 0);
        ProjectAllPoints(&s);
        if (s.numZSortItems != count)
            throw std::logic_error("every atom must be in the depth-sort list");
        std::uniform_int_distribution<int> pixel(0, kView - 1);
        for (int k = 0; k < kPixels; ++k)
            pixels.emplace_back(pixel(random), pixel(random));
    }
};

CQNRect ViewRect()
{
    CQNRect rect;
    rect.SetXYWH(0, 0, kView, kView);
    return rect;
}

void BM_PickAtRandomPixel(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    const CQNRect view = ViewRect();
    int found = 0;
    // The scan is slow on a large model: timed over the first pixels only, and scaled to a round's.
    constexpr int kScanned = 256;
    const double scan = renderbench::MeanSeconds(1, [&] {
        for (int k = 0; k < kScanned; ++k) {
            int radius = 0;
            found += PickAtomByScan(&scene.s, scene.pixels[k].first, scene.pixels[k].second, radius) >= 0;
        }
    });
    renderbench::RunAgainstFloor(state, "x_scan", scan * kPixels / kScanned, kPixels, [&] {
        for (const auto& [x, y] : scene.pixels)
            found += PickAt(&scene.s, view, CQNPoint(float(x), float(y))).kind == kPickAtom;
    });
    benchmark::DoNotOptimize(found);
}

void BM_GridPerFrame(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    const CQNRect view = ViewRect();
    const double projection = renderbench::MeanSeconds(5, [&] { ProjectAllPoints(&scene.s); });
    renderbench::RunAgainstFloor(state, "x_projection", projection, 1, [&] {
        MarkPixelPositionsChanged();
        benchmark::DoNotOptimize(PickAt(&scene.s, view, CQNPoint(400, 400)));
    });
}

void BM_LassoRegion(benchmark::State& state)
{
    PickScene scene(static_cast<int>(state.range(0)));
    Gdiplus::GraphicsPath path;
    std::vector<Gdiplus::PointF> points;
    for (int k = 0; k < 360; ++k) {
        const float angle = float(k) * float(M_PI) / 180.0f, r = (k % 2 ? 0.3f : 0.35f) * float(kView);
        points.emplace_back(float(kView) / 2 + r * std::cos(angle), float(kView) / 2 + r * std::sin(angle));
    }
    path.AddLines(points.data(), int(points.size()));
    path.CloseFigure();
    const double projection = renderbench::MeanSeconds(5, [&] { ProjectAllPoints(&scene.s); });
    renderbench::RunAgainstFloor(
        state, "x_projection", projection, 1, [&] { SelectInRegion(&scene.s, SelectionRegionOf(path), true); });
}

} // namespace

BENCHMARK(BM_LassoRegion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickAtRandomPixel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridPerFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
