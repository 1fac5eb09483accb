// The whole rebuild of a crystal (symmetry expansion, view coordinates, coordination, plot range with its atom
// regeneration and bond search, polyhedra, extent) on spinel blocks of about 10,000, 100,000 and 1,000,000 atoms. The
// baseline, measured in the same run, copies an atom array of the same size: items per second of the rebuild
// against it tell the cost per atom, and the three sizes tell whether that cost stays flat. The first rebuild of
// a process is measured against the warm ones in the same run.
#include "core/linear_algebra.h"
#include "model/bulk_memory.h"
#include "model/plot_range.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "model/symmetry_expansion.h"
#include "spacegroup/spacegroup_parse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// MgAl2O4 in F d -3 m (origin 2): 56 atoms in the cell; a range 0..n makes (n + 1)^3 cells of atoms.
void BuildSpinel(StructureRec& s, float cells)
{
    s.Reset(false);
    s.awaitingFirstPlot = 0;
    s.a = s.b = s.c = 8.08f;
    ParseSpaceGroupSymbol(QStringLiteral("F d -3 m [2]"), 0, 90, 90, 90, 0, s.spacegroup);
    Matrix3x3 orientation;
    MakeCellMatrix(orientation, s.a, s.b, s.c, 90, 90, 90);
    std::copy(orientation.m, orientation.m + 9, s.orientation);
    struct {
        const char* label;
        const char* element;
        float x, y, z;
    } sites[] = {
        {"Mg1", "Mg", 0.125f, 0.125f, 0.125f}, {"Al1", "Al", 0.5f, 0.5f, 0.5f}, {"O1", "O", 0.2625f, 0.2625f, 0.2625f}};
    s.numSites = 3;
    s.sites = NewSiteArray(3);
    for (int i = 0; i < 3; ++i) {
        s.sites[i].label = QString::fromLatin1(sites[i].label);
        s.sites[i].elements[0] = QNTypes::CQNElement(QString::fromLatin1(sites[i].element));
        s.sites[i].occupancies[0] = 1;
        s.sites[i].fract[0] = sites[i].x;
        s.sites[i].fract[1] = sites[i].y;
        s.sites[i].fract[2] = sites[i].z;
    }
    const char* metals[] = {"Mg", "Al"};
    for (const char* metal : metals) {
        BondSpecRec& spec = s.bondSpecs[s.numBondSpecs++];
        spec.elementFrom = QNTypes::CQNElement(QString::fromLatin1(metal));
        spec.elementTo = QNTypes::CQNElement(QStringLiteral("O"));
        spec.Bmin = 1.7f;
        spec.Bmax = 2.1f;
    }
    const float range[6] = {0, cells, 0, cells, 0, cells};
    std::copy(range, range + 6, s.range);
}

// (n + 1)^3 cells of 56 atoms: about 12,000, 97,000 and 984,000 atoms.
int CellsFor(int64_t atoms)
{
    return atoms >= 1000000 ? 25 : atoms >= 100000 ? 11 : 5;
}

void BM_Baseline_CopyAtoms(benchmark::State& state)
{
    StructureRec s;
    BuildSpinel(s, static_cast<float>(CellsFor(state.range(0))));
    PlotStructure(&s, QStringLiteral("bench"), false, true, false, true, false);
    for (auto _ : state) {
        auto copy = CopyAtomArray(&s);
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetItemsProcessed(state.iterations() * s.numAtoms);
    state.counters["atoms"] = s.numAtoms;
}

void BM_ExpandSymmetry(benchmark::State& state)
{
    StructureRec s;
    BuildSpinel(s, 0.999f);
    for (auto _ : state) {
        ExpandSymmetry(&s);
        benchmark::DoNotOptimize(s.atoms);
    }
    state.SetItemsProcessed(state.iterations() * s.numAtoms);
}

void BM_PlotStructure(benchmark::State& state)
{
    const float cells = static_cast<float>(CellsFor(state.range(0)));
    int64_t atoms = 0;
    int visible = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<StructureRec>();
        BuildSpinel(*s, cells);
        state.ResumeTiming();
        PlotStructure(s.get(), QStringLiteral("bench"), false, true, false, true, false);
        state.PauseTiming();
        atoms = s->numAtoms;
        visible = 0;
        for (int i = 0; i < s->numAtoms; ++i)
            visible += s->atoms[i].visible;
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * atoms);
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["visible"] = visible;
}

// Seconds of one rebuild of a new structure of `cells`; the structure is made and destroyed untimed.
double TimeOneRebuild(float cells)
{
    auto s = std::make_unique<StructureRec>();
    BuildSpinel(*s, cells);
    const auto start = std::chrono::steady_clock::now();
    PlotStructure(s.get(), QStringLiteral("bench"), false, true, false, true, false);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    s.reset();
    return elapsed.count();
}

// The first rebuild of a large crystal in a process against the ones after it. The blocks kept for reuse are
// given back before each round, so that its first rebuild takes its memory fresh from the system as in a new
// process. Reported: the first, the fastest of the warm ones after it, and first / warm.
void BM_PlotStructureFirstAndWarm(benchmark::State& state)
{
    const float cells = static_cast<float>(CellsFor(state.range(0)));
    constexpr int kWarmRebuilds = 3;
    double first = 0;
    double warm = 0;
    for (auto _ : state) {
        TrimBulkMemory();
        first = TimeOneRebuild(cells);
        warm = TimeOneRebuild(cells);
        for (int i = 1; i < kWarmRebuilds; ++i)
            warm = std::min(warm, TimeOneRebuild(cells));
        state.SetIterationTime(first);
    }
    state.counters["first_s"] = first;
    state.counters["warm_s"] = warm;
    state.counters["first_over_warm"] = first / warm;
}

// Growing the range from one cell: the atom regeneration, carried states, visibility, bonds and extent.
void BM_SetPlotRange(benchmark::State& state)
{
    const float cells = static_cast<float>(CellsFor(state.range(0)));
    StructureRec s;
    BuildSpinel(s, 0.999f);
    PlotStructure(&s, QStringLiteral("bench"), false, true, false, true, false);
    for (auto _ : state) {
        state.PauseTiming();
        SetCellRepeats(&s, 1, 1, 1);
        const float one[6] = {0, 0.999f, 0, 0.999f, 0, 0.999f};
        std::copy(one, one + 6, s.range);
        state.ResumeTiming();
        SetPlotRange(&s, 0, cells, 0, cells, 0, cells);
    }
    state.SetItemsProcessed(state.iterations() * s.numAtoms);
    state.counters["atoms"] = s.numAtoms;
}

BENCHMARK(BM_Baseline_CopyAtoms)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandSymmetry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotStructure)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotStructureFirstAndWarm)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPlotRange)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
