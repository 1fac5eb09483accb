/*
 * Fits the first bond specification that matches an element pair to a given bond length, or adds
 * one when none matches.
 */
#include "model/bond_spec_fitting.h"

#include "model/bond_search.h"
#include "model/structure_rec.h"

#include <algorithm>

namespace {

constexpr float kBelowLength = 0.001f; // Angstrom

} // namespace

void FitBondSpecToLength(StructureRec* structure, QNTypes::CQNElement a, QNTypes::CQNElement b, float length)
{
    if (!structure)
        return;
    const int count = std::clamp(structure->numBondSpecs, 0, int(StructureRec::kMaxBondSpecs));
    for (int i = 0; i < count; ++i) {
        BondSpecRec& spec = structure->bondSpecs[i];
        if ((spec.elementFrom == a && spec.elementTo == b) || (spec.elementFrom == b && spec.elementTo == a)) {
            spec.Bmax = std::max(spec.Bmax, length);
            // A Bmin of 1.5 with a length of 1.2 becomes 1.199, so the bond lies inside the range
            // rather than on its edge.
            if (spec.Bmin > length)
                spec.Bmin = length - kBelowLength;
            return;
        }
    }
    if (AddBondSpec(structure, a, b, length) < 0)
        throw CQNXTooManyBonds(kExceptionMessage, 0, 31);
}
