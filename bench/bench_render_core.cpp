// Cost of preparing a paint: every atom projected to its pixel and the depth-sort list rebuilt and ordered, for
// 10,000 and 100,000 atoms at random depths, per atom, against a plain copy of the atom array measured in the
// same run ("vs_copy", the ratio of the two per-atom times).
//
// The per-atom time should stay about the same from 10,000 to 100,000 atoms: the projection is one pass and the
// sort is a radix sort whose work grows linearly with the list.
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/depth_sort.h"
#include "render/render_state.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace {

constexpr int kSites = 16;

// `n` visible atoms spread over a 40 Angstrom box, in kSites sites of equal size.
std::unique_ptr<StructureRec> MakeAtoms(int n)
{
    auto s = std::make_unique<StructureRec>();
    s->numSites = kSites;
    s->sites = NewSiteArray(kSites);
    int count = 0;
    s->atoms = NewAtomArray(n, 0, 0, 0, count);
    s->numAtoms = count;
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> coordinate(-20, 20);
    for (int i = 0; i < n; ++i) {
        AtomRec& atom = s->atoms[i];
        atom.site = i * kSites / n;
        for (float& v : atom.view)
            v = coordinate(random);
    }
    for (int site = 0; site < kSites; ++site) {
        s->sites[site].firstAtom = site * n / kSites;
        s->sites[site].lastAtom = (site + 1) * n / kSites - 1;
    }
    s->plotScale = 15;
    s->maxDim = 40;
    CurrentRenderState().paintWidth = 800;
    CurrentRenderState().paintHeight = 600;
    return s;
}

// Nanoseconds per atom of copying the atom array: the best of a few batches, so that a busy machine disturbs the
// floor less.
double CopyNanosPerAtom(const StructureRec& s)
{
    std::vector<AtomRec> copy(static_cast<size_t>(s.numAtoms));
    const int rounds = std::max(1, 1000000 / s.numAtoms);
    double best = 0;
    for (int batch = 0; batch < 5; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < rounds; ++r) {
            std::copy(s.atoms, s.atoms + s.numAtoms, copy.begin());
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        const double perAtom = took.count() / (static_cast<double>(rounds) * s.numAtoms);
        best = batch == 0 ? perAtom : std::min(best, perAtom);
    }
    return best;
}

void BM_Baseline_CopyAtoms(benchmark::State& state)
{
    auto s = MakeAtoms(static_cast<int>(state.range(0)));
    std::vector<AtomRec> copy(static_cast<size_t>(s->numAtoms));
    for (auto _ : state) {
        std::copy(s->atoms, s->atoms + s->numAtoms, copy.begin());
        benchmark::ClobberMemory();
    }
    state.counters["per_atom"] = benchmark::Counter(
        static_cast<double>(s->numAtoms), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ProjectAndSort(benchmark::State& state)
{
    auto s = MakeAtoms(static_cast<int>(state.range(0)));
    const double floor = CopyNanosPerAtom(*s);
    const auto start = std::chrono::steady_clock::now();
    int64_t rounds = 0;
    for (auto _ : state) {
        ProjectAllPoints(s.get());
        BuildZSortList(s.get(), 0.5f);
        benchmark::DoNotOptimize(s->zSortItems);
        ++rounds;
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double perAtom = took.count() / (static_cast<double>(std::max<int64_t>(rounds, 1)) * s->numAtoms);
    state.counters["per_atom"] = benchmark::Counter(
        static_cast<double>(s->numAtoms), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["vs_copy"] = perAtom / floor;
}

} // namespace

BENCHMARK(BM_Baseline_CopyAtoms)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectAndSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
