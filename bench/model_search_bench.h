#pragma once

// What the benchmarks of searches over a whole structure share: their counters (the atom count and the time per
// atom) and the timing of the model's bond search.
#include "core/linear_algebra.h"
#include "model/bond_search.h"
#include "model/structure_rec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// The rock-salt cell edge of the benchmark crystals, in Angstrom.
constexpr float kRockSaltEdge = 5.64f;
// The face-centred positions of a cubic cell, fractional.
constexpr float kFaceCentred[4][3] = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};

// An empty crystal whose cell is a cube of n x n x n rock-salt cells, looked at down c.
inline std::unique_ptr<StructureRec> NewRockSaltBlock(int n)
{
    auto s = std::make_unique<StructureRec>();
    s->isMolecule = 0;
    s->a = s->b = s->c = kRockSaltEdge * n;
    Matrix3x3 m;
    MakeCellMatrix(m, s->a, s->b, s->c, 90, 90, 90);
    std::copy(m.m, m.m + 9, s->orientation);
    return s;
}

inline void PerAtom(benchmark::State& state, const StructureRec& s)
{
    state.counters["atoms"] = s.numAtoms;
    // Seconds per atom (printed with an SI prefix: 100n is 100 ns).
    state.counters["per_atom"]
        = benchmark::Counter(s.numAtoms, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(s.numAtoms);
}

inline void TimeSearchAllBonds(benchmark::State& state, StructureRec* s)
{
    for (auto _ : state) {
        SearchAllBonds(s);
        benchmark::DoNotOptimize(s->atoms[0].numBonds);
    }
    PerAtom(state, *s);
}
