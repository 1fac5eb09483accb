// Cost of relaxing an alkane chain of about 30 and about 300 atoms: one annealing run of a fixed number of
// passes (every pass moves one atom and recomputes every term of the molecule), against one evaluation of all
// the terms measured in the same run as the baseline. per_step shows how the cost of a pass grows with the
// molecule: the non-bonded list, up to N(N-1)/2 pairs, dominates.
#include "relax/dihedral_terms.h"
#include "relax/inversion_terms.h"
#include "relax/monte_carlo.h"
#include "relax/non_bonded_terms.h"
#include "relax/pair_terms.h"
#include "relax/relax_parameters.h"
#include "relax/three_body_terms.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kPasses = 2000;

void AddAtom(RelaxMoleculeData& data, const char* symbol, float x, float y, float z)
{
    RelaxAtomRec atom;
    atom.id = data.AtomCount();
    atom.SetSymbol(symbol);
    atom.x = x;
    atom.y = y;
    atom.z = z;
    data.atoms.push_back(atom);
}

void Bond(RelaxMoleculeData& data, int a, int b)
{
    data.atoms[a].neighbours.push_back(b);
    data.atoms[b].neighbours.push_back(a);
}

// C(n)H(2n+2), a zigzag chain slightly off its natural shape.
RelaxMoleculeData Alkane(int carbons)
{
    RelaxMoleculeData data;
    for (int i = 0; i < carbons; ++i)
        AddAtom(data, "C", 1.27f * i, (i % 2) * 0.9f, 0.02f * (i % 3));
    for (int i = 1; i < carbons; ++i)
        Bond(data, i - 1, i);
    for (int i = 0; i < carbons; ++i) {
        const float side = (i % 2) ? 0.6f : -0.6f;
        const float x = 1.27f * i;
        const float y = (i % 2) * 0.9f + side;
        const int hydrogens = (i == 0 || i == carbons - 1) ? 3 : 2;
        const float offsets[3][3] = {{0, 0, 0.9f}, {0, 0, -0.9f}, {i == 0 ? -1.0f : 1.0f, 0, 0}};
        for (int h = 0; h < hydrogens; ++h) {
            AddAtom(data, "H", x + offsets[h][0], y + offsets[h][1], offsets[h][2]);
            Bond(data, i, data.AtomCount() - 1);
        }
    }
    return data;
}

RelaxMoleculeData WithTerms(int carbons)
{
    RelaxMoleculeData data = Alkane(carbons);
    AssignElementParameters(data);
    AssignSpecialBonding(data);
    AssignNonBondedParameters(data);
    FindPairs(data);
    FindThrees(data);
    FindInversions(data);
    FindDihedrals(data);
    FindNonBonded(data);
    return data;
}

void BM_Baseline_AllTerms(benchmark::State& state)
{
    const RelaxMoleculeData data = WithTerms(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RelaxTotalEnergy(data));
    state.counters["atoms"] = data.AtomCount();
    state.counters["non_bonded"] = static_cast<double>(data.nonBonded.size());
}

void BM_AnnealingRun(benchmark::State& state)
{
    const RelaxMoleculeData start = Alkane(static_cast<int>(state.range(0)));
    RelaxRunOptions options;
    options.seed = 17;
    options.stepLimit = kPasses;
    for (auto _ : state) {
        state.PauseTiming();
        RelaxMoleculeData data = start;
        state.ResumeTiming();
        benchmark::DoNotOptimize(RelaxMolecule(data, options));
    }
    state.counters["atoms"] = start.AtomCount();
    state.counters["per_step"]
        = benchmark::Counter(kPasses, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Baseline_AllTerms)->Arg(9)->Arg(99)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnnealingRun)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond);
