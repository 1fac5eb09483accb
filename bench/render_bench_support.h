#pragma once

// What the renderer benchmarks share: one lighting set, and timing that reports a run against a floor measured
// in the same process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "core/drawing_resolution.h"
#include "model/display_settings.h"
#include "model/model_style.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/render_state.h"

namespace renderbench {

// Screen resolution, sprite plotting, the paint size, and the program's usual light from the upper left.
inline void SetUpRenderer(DisplaySettingsRec& d, int width, int height)
{
    gScreenRes = gPlotRes = 96;
    CurrentRenderState().plotMethod = 1;
    CurrentRenderState().paintWidth = width;
    CurrentRenderState().paintHeight = height;
    d.diffuse[kReflectAtom] = 0.6f;
    d.ambient[kReflectAtom] = 0.2f;
    d.specular[kReflectAtom] = 0.5f;
    d.phong[kReflectAtom] = 30;
    d.lightDn[0] = -0.5f;
    d.lightDn[1] = 0.5f;
    d.lightDn[2] = 0.7071f;
    d.intAmbient = d.intPtSource = 1;
}

// A ball-and-stick structure lit by SetUpRenderer for a picture of width x height, at plot scale `scale`, with
// `types` sites and atom types (site i of type i, drawn at the type's radius, shaded style 14) and `atoms` atoms;
// the caller sets the radii, colours and the atoms' types and pixels.
inline void SetUpSpriteScene(StructureRec& s, int types, int atoms, float scale, int width, int height)
{
    SetUpRenderer(s.display, width, height);
    s.display.bsSphereRadFrac = 1;
    s.display.minBSSphereRadius = 0;
    s.model = ModelCodeOf(ModelStyle::BallAndStick);
    s.plotScale = scale;
    s.numSites = s.numSpheres = types;
    s.sites = NewSiteArray(types);
    s.spheres = NewSphereArray(types);
    for (int i = 0; i < types; ++i) {
        s.sites[i].sphere = i;
        s.spheres[i].style = 14;
    }
    int count = 0;
    s.atoms = NewAtomArray(atoms, 0, 0, 0, count);
    s.numAtoms = count;
}

// A structure and the picture it is drawn into.
struct PictureScene {
    StructureRec structure;
    Gdiplus::Bitmap picture;
    std::unique_ptr<Gdiplus::Graphics> graphics;

    PictureScene(int width, int height)
        : picture(width, height)
        , graphics(new Gdiplus::Graphics(&picture))
    {
    }
};

// Mean seconds of one call over `rounds` calls, after one call to warm up.
template <typename Work> double MeanSeconds(int rounds, Work work)
{
    work();
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        work();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

// Runs the benchmark loop and reports the mean time per iteration as a multiple of `floorSeconds` under `name`.
template <typename Work>
void RunAgainstFloor(benchmark::State& state, const char* name, double floorSeconds, int itemsPerIteration, Work work)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    state.counters[name] = total / double(state.iterations()) / floorSeconds;
}

} // namespace renderbench
