/*
 * Rolls the selected, shown atoms around an axis parallel to the view's z: the distance from the
 * middle in x becomes an angle, and the height above the lowest atom adds to the radius. The new
 * positions are computed for all atoms before any is written, because the final lift depends on
 * the largest drop among them. View and fractional coordinates are then updated together, and a
 * molecule's sites follow their atoms.
 */
#include "model/bend_atoms.h"

#include "core/matrix3x3.h"
#include "model/plot_range.h"
#include "model/record_array_checks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Sines and cosines this small are taken as 0, so that quarter and half turns land exactly.
constexpr float kNegligible = 1.0f / 16384.0f;

std::vector<int> BendableAtoms(const StructureRec* structure)
{
    std::vector<int> atoms;
    if (!structure || !structure->atoms)
        return atoms;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (atom.selected && model_records::AtomShown(structure, atom))
            atoms.push_back(i);
    }
    return atoms;
}

} // namespace

// The width in x divided by 2 pi: a width of 31.4 gives about 5, and the two ends then turn by
// half a circle each and meet. No atoms, or no width, give 0, which BendSelectedAtoms refuses.
float FullCircleBendRadius(const StructureRec* structure)
{
    const std::vector<int> atoms = BendableAtoms(structure);
    if (atoms.empty())
        return 0;
    float low = FLT_MAX;
    float high = -FLT_MAX;
    for (int i : atoms) {
        low = std::min(low, structure->atoms[i].view[0]);
        high = std::max(high, structure->atoms[i].view[0]);
    }
    return (high - low) / (2.0f * std::numbers::pi_v<float>);
}

bool BendSelectedAtoms(StructureRec* structure, float radius)
{
    const std::vector<int> atoms = BendableAtoms(structure);
    // A radius of 0 has no circle: every angle would be infinite.
    if (atoms.size() < 2 || !(std::fabs(radius) > 0) || !std::isfinite(radius))
        return false;
    Matrix3x3 orientation;
    std::copy(structure->orientation, structure->orientation + 9, orientation.m);
    Matrix3x3 toFractional;
    // Done before any atom is moved, as the fractional coordinates of every bent atom depend on
    // it.
    Invert3x3Checked(orientation, toFractional);
    float xLow = FLT_MAX;
    float xHigh = -FLT_MAX;
    float yLow = FLT_MAX;
    for (int i : atoms) {
        const AtomRec& atom = structure->atoms[i];
        xLow = std::min(xLow, atom.view[0]);
        xHigh = std::max(xHigh, atom.view[0]);
        yLow = std::min(yLow, atom.view[1]);
    }
    const float xc = (xLow + xHigh) / 2;
    std::vector<Vector3> bent;
    bent.reserve(atoms.size());
    float largestDrop = 0;
    for (int i : atoms) {
        const AtomRec& atom = structure->atoms[i];
        const float x = atom.view[0];
        const float y = atom.view[1];
        // The distance along x is kept as arc length for the lowest row. With radius 10, an atom 5
        // from the middle turns by 0.5 rad, ends 4.79 from the middle and drops by 1.22. A
        // negative radius makes that row's ends rise instead.
        const float theta = (x - xc) / radius;
        const float rho = (y - yLow) + radius;
        float s = std::sin(theta);
        if (std::fabs(s) < kNegligible)
            s = 0;
        const float half = std::sin(theta / 2);
        // This equals cos theta. At a quarter turn rounding leaves a tiny remainder, which the
        // next test sets to 0 so that the drop is exactly rho.
        float c = 1 - 2 * half * half;
        if (std::fabs(c) < kNegligible)
            c = 0;
        const float drop = (1 - c) * rho;
        largestDrop = std::max(largestDrop, drop);
        // The x value amounts to xc + s * rho, and z does not change.
        bent.push_back({x + (s * rho - (x - xc)), y - drop, atom.view[2]});
    }
    for (size_t n = 0; n < atoms.size(); ++n) {
        AtomRec& atom = structure->atoms[atoms[n]];
        // Everything is raised by the largest drop, so the atom that dropped most keeps its
        // height: in the example above the ends stay and the middle rises by 1.22.
        const Vector3 view{bent[n].x, bent[n].y + largestDrop, bent[n].z};
        const Vector3 fract = toFractional * view;
        atom.view[0] = view.x;
        atom.view[1] = view.y;
        atom.view[2] = view.z;
        atom.fract[0] = fract.x;
        atom.fract[1] = fract.y;
        atom.fract[2] = fract.z;
        // Here the atom's site holds the same position, so it must move too or the two would
        // disagree.
        if (structure->isMolecule && atom.site >= 0 && atom.site < structure->numSites)
            std::copy(atom.fract, atom.fract + 3, structure->sites[atom.site].fract);
    }
    return true;
}

bool BendSelectedAtomsAndRefit(StructureRec* structure, float radius)
{
    if (!BendSelectedAtoms(structure, radius))
        return false;
    float centre[3];
    float maxDim = structure->maxDim;
    // Measured after the bend, which changes the width and height; a refused bend leaves
    // plotCentre and maxDim as they were.
    MeasureStructureExtent(structure, centre, maxDim);
    std::copy(centre, centre + 3, structure->plotCentre);
    structure->maxDim = maxDim;
    return true;
}
