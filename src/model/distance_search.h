#pragma once

// Interatomic distances for the distance explorer: from chosen sites to the atoms of chosen elements, within a
// range, each distinct distance between two sites once with its standard uncertainty.
//
// A crystal's sites stand for all their symmetry equivalents, so the search measures from one atom of each
// "from" site (its first) to every unit-cell atom of the "to" sites and every lattice translation of them
// that lies within the maximum, across cell faces included. Those are all the distinct distances: any other
// atom of the "from" site is carried onto the first by a symmetry operation that carries the "to" atoms onto
// themselves. The translations come from CSpatialIndex, so the cost grows with the atoms near each "from"
// atom, never with all pairs. A molecule is searched where its atoms are.
#include "core/element.h"
#include "model/structure_rec.h"

#include <cstdint>
#include <functional>
#include <vector>

// One distance found.
struct DistanceHitRec {
    int32_t fromSite = 0;
    int32_t toSite = 0;
    float distance = 0; // Angstrom
    float su = 0; // its standard uncertainty; 0 without coordinate uncertainties
};

// How far a search came: the "from" sites searched of those asked for.
struct DistanceSearchProgress {
    int searched = 0;
    int total = 0;
    bool Complete() const { return searched >= total; }
    // 0..100; a search with nothing to do is complete.
    double Percent() const { return total > 0 ? 100.0 * searched / total : 100.0; }
};

// Two distances between the same pair of sites closer than this are one distance seen from equivalent atoms.
constexpr float kDistinctDistance = 1e-4f; // Angstrom

// Appends to `out`, site by site in the order of `fromSites`, the distances d with minimum <= d <= maximum from
// each "from" site to the sites whose first element is among `toElements`, nearest first within a site (ties
// by "to" site). A site's distance 0 to itself is not a distance. Sites outside the structure are skipped.
// Shows progress on the status line; `keepGoing` (may be empty) is asked before each "from" site and stops the
// search when it answers false. Throws CQNXDegenerateCell or CQNXSearchDistanceTooLarge for a crystal whose
// cell or maximum cannot be searched.
DistanceSearchProgress FindDistances(const StructureRec* structure, const std::vector<int>& fromSites,
    const std::vector<QNTypes::CQNElement>& toElements, float minimum, float maximum, std::vector<DistanceHitRec>& out,
    const std::function<bool()>& keepGoing = {});
