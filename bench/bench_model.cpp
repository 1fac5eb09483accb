// Cost of the bond and coordination searches on rock-salt crystals of about 10,000 and 100,000 atoms, per
// atom, against a plain pass over the atoms (fractional to view coordinates) measured in the same run as the
// baseline; of the polyhedra of a whole crystal; and of the convex hull on typical coordination polyhedra,
// against copying their points.
//
// The per-atom time ("per_atom") of each search should stay the same from 10,000 to 100,000 atoms: the
// searches go through a cell list, so their cost grows linearly with the number of atoms.
#include "core/linear_algebra.h"
#include "model/bond_search.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "model_search_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A P 1 cell of n x n x n rock-salt cells (8 n^3 atoms), every atom inside the plot range.
// With `twins`, a third site repeats every Cl atom at exactly its position, so that every Na sees its ligands
// twice and every polyhedron reports overlapping atoms.
std::unique_ptr<StructureRec> MakeSupercell(int n, bool twins = false)
{
    auto s = NewRockSaltBlock(n);
    const auto& fcc = kFaceCentred;
    const int perSite = 4 * n * n * n;
    const int numSites = twins ? 3 : 2;
    s->numSites = numSites;
    s->numSpheres = 2;
    s->sites = NewSiteArray(numSites);
    s->spheres = NewSphereArray(2);
    int count = 0;
    s->atoms = NewAtomArray(numSites * perSite, 0, 0, 0, count);
    s->numAtoms = s->numAtomsInCell = count;
    const char* symbols[3] = {"Na", "Cl", "Cl"};
    for (int site = 0; site < numSites; ++site) {
        SiteRec& r = s->sites[site];
        const int sphere = std::min(site, 1);
        r.elements[0] = QNTypes::CQNElement(QString::fromLatin1(symbols[site]));
        r.occupancies[0] = 1;
        r.sphere = sphere;
        r.numInCell = perSite;
        r.firstAtom = site * perSite;
        r.lastAtom = r.firstAtom + perSite - 1;
        s->spheres[sphere].element = r.elements[0];
        s->spheres[sphere].radius = 1.4f; // Na-Cl bonds up to 1.15 x 2.8 = 3.22 A
        int next = r.firstAtom;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                for (int k = 0; k < n; ++k) {
                    for (const auto& p : fcc) {
                        AtomRec& atom = s->atoms[next++];
                        atom.site = site;
                        atom.sphere = sphere;
                        atom.fract[0] = (i + p[0] + 0.5f * sphere) / n;
                        atom.fract[1] = (j + p[1]) / n;
                        atom.fract[2] = (k + p[2]) / n;
                    }
                }
            }
        }
        r.fract[0] = s->atoms[r.firstAtom].fract[0];
    }
    for (int i = 0; i < s->numAtoms; ++i) {
        AtomRec& atom = s->atoms[i];
        for (int r = 0; r < 3; ++r)
            atom.view[r] = s->orientation[3 * r] * atom.fract[0] + s->orientation[3 * r + 1] * atom.fract[1]
                + s->orientation[3 * r + 2] * atom.fract[2];
    }
    s->bondSpecs[0].elementFrom = s->sites[0].elements[0];
    s->bondSpecs[0].elementTo = s->sites[1].elements[0];
    s->bondSpecs[0].Bmax = 3.0f;
    s->numBondSpecs = 1;
    return s;
}

void BM_Baseline_ViewCoordinates(benchmark::State& state)
{
    auto s = MakeSupercell(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < s->numAtoms; ++i) {
            AtomRec& atom = s->atoms[i];
            for (int r = 0; r < 3; ++r)
                atom.view[r] = s->orientation[3 * r] * atom.fract[0] + s->orientation[3 * r + 1] * atom.fract[1]
                    + s->orientation[3 * r + 2] * atom.fract[2];
        }
        benchmark::ClobberMemory();
    }
    PerAtom(state, *s);
}

void BM_SearchAllBonds(benchmark::State& state)
{
    auto s = MakeSupercell(static_cast<int>(state.range(0)));
    TimeSearchAllBonds(state, s.get());
}

void BM_SearchCoordination(benchmark::State& state)
{
    auto s = MakeSupercell(static_cast<int>(state.range(0)));
    bool nothing = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchCoordination(s.get(), nothing));
    PerAtom(state, *s);
}

void BM_AutoGenerateBonds(benchmark::State& state)
{
    auto s = MakeSupercell(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AutoGenerateBonds(s.get());
        benchmark::DoNotOptimize(s->numBondSpecs);
    }
    PerAtom(state, *s);
}

// 11^3 x 8 = 10,648 atoms; 23^3 x 8 = 97,336 atoms.
#define ATOM_SIZES Arg(11)->Arg(23)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ViewCoordinates)->ATOM_SIZES;
BENCHMARK(BM_SearchAllBonds)->ATOM_SIZES;
BENCHMARK(BM_SearchCoordination)->ATOM_SIZES;
BENCHMARK(BM_AutoGenerateBonds)->ATOM_SIZES;

// Polyhedra of a crystal whose every Na polyhedron holds six pairs of coinciding ligands, each pair reported by
// the atoms at its position.
void BM_DefinePolyhedraWithOverlaps(benchmark::State& state)
{
    auto s = MakeSupercell(static_cast<int>(state.range(0)), true);
    SearchAllBonds(s.get());
    // Atoms inside the block have every neighbour; those on its faces miss some and get no polyhedron.
    for (int i = 0; i < s->numAtoms; ++i) {
        SiteRec& site = s->sites[s->atoms[i].site];
        site.CN = std::max(site.CN, s->atoms[i].numBonds);
    }
    for (auto _ : state) {
        DefinePolyhedra(s.get());
        benchmark::DoNotOptimize(s->atoms[0].polyPtr);
    }
    int made = 0;
    for (int i = 0; i < s->numAtoms; ++i)
        made += s->atoms[i].polyPtr != nullptr;
    state.counters["polyhedra"] = made;
    PerAtom(state, *s);
}

// 9^3 x 12 = 8,748 atoms; 20^3 x 12 = 96,000 atoms.
BENCHMARK(BM_DefinePolyhedraWithOverlaps)->Arg(9)->Arg(20)->Unit(benchmark::kMillisecond);

// Hulls: tetrahedron, octahedron, cube, cuboctahedron.
std::vector<Vector3> Polyhedron(int kind)
{
    std::vector<Vector3> p;
    switch (kind) {
    case 4:
        p = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
        break;
    case 6:
        p = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
        break;
    case 8:
        for (int i = 0; i < 8; ++i)
            p.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
        break;
    default:
        for (int a = -1; a <= 1; a += 2) {
            for (int b = -1; b <= 1; b += 2) {
                p.push_back({float(a), float(b), 0});
                p.push_back({float(a), 0, float(b)});
                p.push_back({0, float(a), float(b)});
            }
        }
        break;
    }
    return p;
}

void BM_Baseline_CopyPoints(benchmark::State& state)
{
    const std::vector<Vector3> points = Polyhedron(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Vector3> copy = points;
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_ConvexHull(benchmark::State& state)
{
    const std::vector<Vector3> points = Polyhedron(static_cast<int>(state.range(0)));
    StructureRec s;
    for (auto _ : state) {
        int distinct = 0;
        PolyhedronRec* poly = BuildConvexHull(&s, points, distinct);
        SortFaceVertices(points, poly);
        benchmark::DoNotOptimize(poly);
        FreePolyhedron(poly);
    }
}

BENCHMARK(BM_Baseline_CopyPoints)->Arg(4)->Arg(6)->Arg(8)->Arg(12);
BENCHMARK(BM_ConvexHull)->Arg(4)->Arg(6)->Arg(8)->Arg(12);

} // namespace
