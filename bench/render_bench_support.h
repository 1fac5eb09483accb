#pragma once

// What the renderer benchmarks share: one lighting set, and timing that reports a run against a floor measured
// in the same process.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/drawing_resolution.h"
#include "model/display_settings.h"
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
