/*
 * Adds an energy penalty that pulls a centre and its neighbours into one plane. FindInversions
 * decides from element, neighbour count and natural angle which atoms form terms, and stores each
 * term as the indices of a centre and three neighbours. InversionEnergy then reads the current
 * positions through those indices, so the list stays valid while atoms move but not if data.atoms
 * is reordered or resized.
 */
#include "relax/inversion_terms.h"

#include "relax/relax_geometry.h"
#include "relax/relax_text.h"
#include "relax/term_list.h"

#include <algorithm>
#include <array>

namespace {

constexpr float kInversionK = 5000;
constexpr double kInversionS0 = 1.0;

// Centres that are pyramidal unless conjugated with a trigonal carbon.
bool IsPyramidalElement(const RelaxAtomRec& atom)
{
    for (const char* symbol : {"N ", "O ", "P ", "S ", "As", "Se", "Sb", "Te", "Bi", "Po"}) {
        if (atom.Is(symbol))
            return true;
    }
    return false;
}

// How many terms the atom forms: 1 for three neighbours, 4 for four, or none.
int32_t InversionTermsAt(const RelaxMoleculeData& data, const RelaxAtomRec& atom)
{
    const int32_t n = atom.NeighbourCount();
    if (n == 3) {
        if (!IsPyramidalElement(atom))
            return 1;
        // One three-coordinate carbon neighbour is enough: the nitrogen of an amide gets a term,
        // that of ammonia none.
        for (int32_t id : atom.neighbours) {
            const RelaxAtomRec* neighbour = data.FindAtom(id);
            if (neighbour && neighbour->Is("C ") && neighbour->NeighbourCount() == 3)
                return 1;
        }
        return 0;
    }
    // A natural angle of 90 degrees: square-planar or octahedral types.
    if (n == 4 && atom.cosTheta0 > -0.001 && atom.cosTheta0 < 0.001)
        return 4;
    return 0;
}

} // namespace

bool FindInversions(RelaxMoleculeData& data)
{
    data.inversions.clear();
    // Both loops ask InversionTermsAt, so the count passed to ReserveTermList matches the number
    // of terms pushed below.
    int32_t count = 0;
    for (const RelaxAtomRec& atom : data.atoms)
        count += InversionTermsAt(data, atom);
    if (!ReserveTermList(data, data.inversions, count,
            FormatRelaxText(QStringLiteral("Number of inversion centres: %d"), count),
            QStringLiteral("malloc failed at FindInversions()")))
        return false;
    for (int32_t c = 0; c < data.AtomCount(); ++c) {
        const RelaxAtomRec& atom = data.atoms[c];
        const int32_t terms = InversionTermsAt(data, atom);
        if (terms == 0)
            continue;
        const int32_t n = terms == 1 ? 3 : 4; // the neighbour count of such a centre
        std::array<int32_t, 4> neighbours{};
        for (int32_t k = 0; k < n; ++k) {
            // Ids are turned into indices once, here, because InversionEnergy uses the stored
            // indices directly. An id without an atom therefore ends the build and drops the terms
            // already made.
            neighbours[k] = data.FindAtomIndex(atom.neighbours[k]);
            if (neighbours[k] < 0) {
                PostRelaxText(data, QStringLiteral("Failed at InverPotentialSelection()"));
                PostRelaxText(data, QStringLiteral("Cannot identify atoms in inversion term."));
                data.inversions.clear();
                return false;
            }
        }
        // Sorted by index, so that the triples do not depend on the order in which the atom lists
        // its neighbours.
        std::sort(neighbours.begin(), neighbours.begin() + n);
        // Three neighbours: one term; four: the triples (1,2,3), (1,2,4), (1,3,4), (2,3,4).
        static constexpr int kTriples[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
        for (int t = 0; t < terms; ++t) {
            RelaxInversionRec inversion;
            inversion.K = kInversionK;
            inversion.s0 = kInversionS0;
            inversion.centre = c;
            inversion.neighbourA = neighbours[kTriples[t][0]];
            inversion.neighbourB = neighbours[kTriples[t][1]];
            inversion.neighbourC = neighbours[kTriples[t][2]];
            data.inversions.push_back(inversion);
        }
    }
    return true;
}

double InversionEnergy(const RelaxMoleculeData& data)
{
    double energy = 0;
    for (const RelaxInversionRec& inversion : data.inversions) {
        const RelaxAtomRec& centre = data.atoms[inversion.centre];
        const RelaxVector bonds[3] = {RelaxBond(centre, data.atoms[inversion.neighbourA]),
            RelaxBond(centre, data.atoms[inversion.neighbourB]), RelaxBond(centre, data.atoms[inversion.neighbourC])};
        for (int k = 0; k < 3; ++k) {
            const RelaxVector& v = bonds[k];
            // Both must have unit length: a + b and a - b are at right angles only then, their dot
            // product being |a|^2 - |b|^2.
            const RelaxVector a = bonds[(k + 1) % 3].Unit();
            const RelaxVector b = bonds[(k + 2) % 3].Unit();
            // An orthonormal pair spanning the plane of the other two bonds.
            const RelaxVector p = (a + b).Unit();
            const RelaxVector q = (a - b).Unit();
            const RelaxVector projection = p * p.Dot(v) + q * q.Dot(v);
            // The projection never points away from v, so s runs from 0 to 1 and is the same above
            // and below the plane. A bond lying in the plane has s = 1 and costs nothing; one 30
            // degrees out of it has s = 0.866, a deviation of -0.134 and a cost of 500 * 5000 *
            // 0.01795, about 44900.
            const double s = RelaxCosine(v, projection);
            const double deviation = s - inversion.s0;
            energy += 500 * static_cast<double>(inversion.K) * deviation * deviation;
        }
    }
    return energy;
}
