// Cost of the distance explorer's search, 0 to 4 Angstrom from every site to every element, on P 1 rock-salt
// blocks of about 10,000 and 100,000 atoms with one site per atom (the case where the explorer has the most
// to do), against the model's bond search over the same atoms and the same 4 Angstrom reach.
//
// BM_Ratios measures all three in one run and reports the two ratios that matter: the search's cost per atom at
// 100,000 atoms over that at 10,000 ("per_atom_100k_over_10k"; it stays near 1 because the search goes through
// the cell list) and the 10,000-atom search over the bond search ("search_over_bonds").
#include "core/linear_algebra.h"
#include "model/bond_search.h"
#include "model/distance_search.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "model_search_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr float kReach = 4.0f;

// A P 1 cell of n x n x n rock-salt cells (8 n^3 atoms, every one its own site): the Na sites, then the Cl.
std::unique_ptr<StructureRec> MakeBlock(int n)
{
    auto s = NewRockSaltBlock(n);
    const auto& fcc = kFaceCentred;
    const int perElement = 4 * n * n * n;
    s->numSites = 2 * perElement;
    s->sites = NewSiteArray(s->numSites);
    s->numSpheres = 2;
    s->spheres = NewSphereArray(2);
    int count = 0;
    s->atoms = NewAtomArray(s->numSites, 0, 0, 0, count);
    s->numAtoms = s->numAtomsInCell = count;
    const QNTypes::CQNElement elements[2]
        = {QNTypes::CQNElement(QString::fromLatin1("Na")), QNTypes::CQNElement(QString::fromLatin1("Cl"))};
    int next = 0;
    for (int sphere = 0; sphere < 2; ++sphere) {
        s->spheres[sphere].element = elements[sphere];
        s->spheres[sphere].radius = 1.4f;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k) {
                    for (const auto& p : fcc) {
                        AtomRec& atom = s->atoms[next];
                        SiteRec& site = s->sites[next];
                        atom.site = next;
                        atom.sphere = sphere;
                        atom.fract[0] = (i + p[0] + 0.5f * sphere) / n;
                        atom.fract[1] = (j + p[1]) / n;
                        atom.fract[2] = (k + p[2]) / n;
                        for (int r = 0; r < 3; ++r)
                            atom.view[r] = s->orientation[3 * r] * atom.fract[0]
                                + s->orientation[3 * r + 1] * atom.fract[1] + s->orientation[3 * r + 2] * atom.fract[2];
                        site.elements[0] = elements[sphere];
                        site.occupancies[0] = 1;
                        site.sphere = sphere;
                        site.numInCell = 1;
                        site.firstAtom = site.lastAtom = next;
                        std::copy(atom.fract, atom.fract + 3, site.fract);
                        ++next;
                    }
                }
            }
        }
    }
    // The bond search's reach: every pair the distance search measures.
    const int pairs[3][2] = {{0, 1}, {0, 0}, {1, 1}};
    for (int k = 0; k < 3; ++k) {
        s->bondSpecs[k].elementFrom = elements[pairs[k][0]];
        s->bondSpecs[k].elementTo = elements[pairs[k][1]];
        s->bondSpecs[k].Bmax = kReach;
    }
    s->numBondSpecs = 3;
    return s;
}

struct Search {
    std::unique_ptr<StructureRec> structure;
    std::vector<int> from;
    std::vector<QNTypes::CQNElement> to;
    std::vector<DistanceHitRec> hits;

    explicit Search(int n)
        : structure(MakeBlock(n))
    {
        for (int i = 0; i < structure->numSites; ++i)
            from.push_back(i);
        to = {structure->spheres[0].element, structure->spheres[1].element};
    }
    void Run()
    {
        hits.clear();
        FindDistances(structure.get(), from, to, 0, kReach, hits);
        benchmark::DoNotOptimize(hits.data());
    }
};

void BM_Baseline_BondSearch(benchmark::State& state)
{
    auto s = MakeBlock(static_cast<int>(state.range(0)));
    TimeSearchAllBonds(state, s.get());
}

void BM_DistanceSearch(benchmark::State& state)
{
    Search search(static_cast<int>(state.range(0)));
    search.Run(); // the first run also grows the result vector
    for (auto _ : state)
        search.Run();
    PerAtom(state, *search.structure);
    state.counters["distances"] = static_cast<double>(search.hits.size());
}

// The best of a few runs, in seconds.
template <class Work> double BestSeconds(Work&& work)
{
    double best = 1e30;
    for (int k = 0; k < 3; ++k) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_Ratios(benchmark::State& state)
{
    Search small(11), large(23);
    double perAtomRatio = 0, overBonds = 0;
    for (auto _ : state) {
        const double smallSeconds = BestSeconds([&] { small.Run(); });
        const double largeSeconds = BestSeconds([&] { large.Run(); });
        const double bondSeconds = BestSeconds([&] { SearchAllBonds(small.structure.get()); });
        perAtomRatio = (largeSeconds / large.structure->numAtoms) / (smallSeconds / small.structure->numAtoms);
        overBonds = smallSeconds / bondSeconds;
    }
    state.counters["per_atom_100k_over_10k"] = perAtomRatio;
    state.counters["search_over_bonds"] = overBonds;
}

// 11^3 x 8 = 10,648 atoms; 23^3 x 8 = 97,336 atoms.
#define ATOM_SIZES Arg(11)->Arg(23)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_BondSearch)->ATOM_SIZES;
BENCHMARK(BM_DistanceSearch)->ATOM_SIZES;
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
