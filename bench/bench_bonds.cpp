// A frame of 2,000 bonds as the ball-and-stick pass draws them while the model turns: shaded cylinders in
// screen quality and in draft quality (fast rotation). The floor, measured in the same run, strokes each bond
// as one plain line as wide as the cylinder: bonds per second against it tell what sampling, shading and
// banding a cylinder cost beyond putting its pixels down.
// The wire frame's halos, 20,000 antialiased lines two pixels wide of random short lengths and directions, are
// drawn through the span filler as outlines summed in coverage rows (0) and stepped directly (1), against the
// floor of the same lines one pixel wide in the same run.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "core/drawing_resolution.h"
#include "model/model_style.h"
#include "model/projection.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/bond_drawing.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render/triangle_raster.h"
#include "render_bench_support.h"

#include <cmath>
#include <random>
#include <vector>

using namespace Gdiplus;

namespace {

constexpr int kBonds = 2000;
constexpr float kBondRadius = 0.15f; // 12 pixels across at 40 pixels per Angstrom

// Pairs of atoms 1.5 Angstrom apart in random directions, spread over a 20 Angstrom view.
struct BondScene {
    StructureRec s;

    BondScene()
    {
        int count = 0;
        s.atoms = NewAtomArray(2 * kBonds, 0, 0, 0, count);
        s.numAtoms = count;
        s.spheres = NewSphereArray(1);
        s.numSpheres = 1;
        s.plotScale = 40;
        s.frontZ = 10;
        s.backZ = -10;
        s.maxDim = 20;
        s.model = ModelCodeOf(ModelStyle::BallAndStick);
        s.display.bondStyle = 1;
        s.display.bondColor1 = s.display.bondColor2 = QNGraphics::CColor(0xFF8080C0u);
        for (int k = 0; k < 4; ++k) {
            s.display.diffuse[k] = 0.7f;
            s.display.ambient[k] = 0.3f;
            s.display.specular[k] = 0.5f;
            s.display.phong[k] = 20;
        }
        s.display.lightDn[2] = 1;
        s.display.intAmbient = s.display.intPtSource = 1;
        std::mt19937 random(7);
        std::uniform_real_distribution<float> place(-9.0f, 9.0f), turn(-1.0f, 1.0f);
        for (int b = 0; b < kBonds; ++b) {
            AtomRec& a = s.atoms[2 * b];
            AtomRec& c = s.atoms[2 * b + 1];
            a.sphere = c.sphere = 0;
            float d[3] = {turn(random), turn(random), turn(random)};
            const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-3f;
            for (int i = 0; i < 3; ++i) {
                a.view[i] = place(random) * (i == 2 ? 0.5f : 1.0f);
                c.view[i] = a.view[i] + 1.5f * d[i] / length;
            }
            if (c.view[2] > a.view[2])
                std::swap(a.view, c.view);
            ProjectPoint(&s, a.view, a.pixelX, a.pixelY, 800, 800);
            ProjectPoint(&s, c.view, c.pixelX, c.pixelY, 800, 800);
        }
    }
};

void Prepare(bool fast)
{
    CurrentRenderState() = RenderState{};
    CurrentRenderState().plotMethod = 1;
    CurrentRenderState().fastRotationInUse = fast;
    CurrentRenderState().paintWidth = CurrentRenderState().paintHeight = 800;
    gScreenRes = gPlotRes = 96;
}

void BM_Baseline_PlainWideLines(benchmark::State& state)
{
    BondScene scene;
    Prepare(false);
    Bitmap bitmap(800, 800);
    Graphics g(&bitmap);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    Pen pen(Color(0xFF8080C0u), 2 * kBondRadius * scene.s.plotScale);
    for (auto _ : state)
        for (int b = 0; b < kBonds; ++b) {
            const AtomRec& a = scene.s.atoms[2 * b];
            const AtomRec& c = scene.s.atoms[2 * b + 1];
            g.DrawLine(&pen, a.pixelX, a.pixelY, c.pixelX, c.pixelY);
        }
    state.SetItemsProcessed(state.iterations() * kBonds);
}

void DrawFrame(benchmark::State& state, bool fast)
{
    BondScene scene;
    Prepare(fast);
    Bitmap bitmap(800, 800);
    Graphics g(&bitmap);
    for (auto _ : state)
        for (int b = 0; b < kBonds; ++b)
            DrawBond(&g, &scene.s, 2 * b, 2 * b + 1, 0, 0, kBondRadius, 0);
    state.SetItemsProcessed(state.iterations() * kBonds);
    CurrentRenderState() = RenderState{};
}

void BM_ShadedCylinders(benchmark::State& state)
{
    DrawFrame(state, false);
}

void BM_ShadedCylindersFastRotation(benchmark::State& state)
{
    DrawFrame(state, true);
}

struct LineEnds {
    PointF a, b;
};

std::vector<LineEnds> HaloLines()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(10.0f, 1900.0f), across(10.0f, 1070.0f), reach(-25.0f, 25.0f);
    std::vector<LineEnds> lines(20000);
    for (LineEnds& line : lines) {
        // Whole pixels, as bonds are projected.
        line.a = PointF(std::round(place(random)), std::round(across(random)));
        line.b = PointF(line.a.X + std::round(reach(random)), line.a.Y + std::round(reach(random)));
    }
    return lines;
}

void DrawLines(Graphics& g, const std::vector<LineEnds>& lines, float width)
{
    CSpanFiller filler(&g);
    for (const LineEnds& line : lines)
        filler.DrawLine(line.a, line.b, width, 0xFF404040u);
}

// A frame's bitmap on an opaque background (as a frame's is), antialiased, with a render context of its own, and
// lines to draw on it.
struct LineFrame {
    CRenderContext context;
    CRenderContextScope scope{context};
    const std::vector<LineEnds> lines = HaloLines();
    Bitmap bitmap{1920, 1080};
    Graphics g{&bitmap};
    LineFrame()
    {
        g.Clear(Color(0xFFFFFFFFu));
        g.SetSmoothingMode(SmoothingModeHighQuality);
    }
};

void BM_WireHalos(benchmark::State& state)
{
    LineFrame frame;
    const double floor = renderbench::MeanSeconds(5, [&] { DrawLines(frame.g, frame.lines, 1); });
    frame.context.paths.directNarrowLines = state.range(0) != 0;
    renderbench::RunAgainstFloor(
        state, "x_thin_lines", floor, int(frame.lines.size()), [&] { DrawLines(frame.g, frame.lines, 2); });
    state.counters["floor_ms"] = floor * 1000;
}

// A wire frame's bonds: each a one-pixel line over a halo two pixels wide, drawn together, against the halo and
// the line drawn in turn (the floor).
void BM_HaloedLines(benchmark::State& state)
{
    LineFrame frame;
    constexpr ARGB kHalo = 0xFFF0F0F0u, kLine = 0xFF404080u;
    auto inTurn = [](CSpanFiller& filler, const LineEnds& line) {
        filler.DrawLine(line.a, line.b, 2, kHalo);
        filler.DrawLine(line.a, line.b, 1, kLine);
    };
    const double floor = renderbench::MeanSeconds(5, [&] {
        CSpanFiller filler(&frame.g);
        for (const LineEnds& line : frame.lines)
            inTurn(filler, line);
    });
    renderbench::RunAgainstFloor(state, "x_in_turn", floor, int(frame.lines.size()), [&] {
        CSpanFiller filler(&frame.g);
        for (const LineEnds& line : frame.lines)
            if (!filler.DrawHaloedLine(line.a, line.b, 2, kHalo, 1, kLine))
                inTurn(filler, line);
    });
    state.counters["floor_ms"] = floor * 1000;
}

} // namespace

BENCHMARK(BM_HaloedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WireHalos)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_PlainWideLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadedCylinders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadedCylindersFastRotation)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
