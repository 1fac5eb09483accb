/*
 * Gives atoms without a direct bond their mutual energy. FindNonBonded lists the pairs within the
 * cutoff at the starting positions together with their combined constants, and NonBondedEnergy
 * adds them up at the current positions. The list is not renewed as atoms move.
 */
#include "relax/non_bonded_terms.h"

#include "relax/relax_geometry.h"
#include "relax/relax_text.h"
#include "relax/term_list.h"

#include <algorithm>
#include <cmath>

namespace {

// e^2 / (4 pi epsilon0) in eV Angstrom.
constexpr double kCoulomb = 14.4;

// Looks only in a's list, so it relies on bonds being listed by both atoms. Atoms that merely
// share a neighbour count as not bonded.
bool Bonded(const RelaxAtomRec& a, const RelaxAtomRec& b)
{
    return std::find(a.neighbours.begin(), a.neighbours.end(), b.id) != a.neighbours.end();
}

// Takes each pair once, with i < j. Squared distances spare a square root; a pair at exactly 16 is
// left out.
template <typename Take> void ForEachNonBondedPair(const RelaxMoleculeData& data, Take take)
{
    const double cutoff2 = kNonBondedCutoff * kNonBondedCutoff;
    for (int32_t i = 0; i < data.AtomCount(); ++i) {
        for (int32_t j = i + 1; j < data.AtomCount(); ++j) {
            if (!Bonded(data.atoms[i], data.atoms[j]) && RelaxDistanceSquared(data.atoms[i], data.atoms[j]) < cutoff2)
                take(i, j);
        }
    }
}

} // namespace

bool FindNonBonded(RelaxMoleculeData& data)
{
    data.nonBonded.clear();
    int32_t count = 0;
    ForEachNonBondedPair(data, [&](int32_t, int32_t) { ++count; });
    if (!ReserveTermList(data, data.nonBonded, count,
            FormatRelaxText(QStringLiteral("Number of non-bonded interactions is: %ld"), count),
            QStringLiteral("malloc failed at FindNonBonded()")))
        return false;
    ForEachNonBondedPair(data, [&](int32_t i, int32_t j) {
        const RelaxAtomRec& a = data.atoms[i];
        const RelaxAtomRec& b = data.atoms[j];
        RelaxNonBondedRec pair;
        // Distances combine by the arithmetic mean, depths by the geometric mean: x1 of 3 and 4
        // give 3.5, D1 of 0.1 and 0.4 give 0.2.
        const float sum = a.x1 + b.x1;
        pair.x = sum * 0.5;
        pair.D = std::sqrt(a.D1 * b.D1);
        pair.i = i;
        pair.j = j;
        data.nonBonded.push_back(pair);
    });
    return true;
}

double NonBondedPairEnergy(double x, double D, float qi, float qj, double r2)
{
    const double r = std::sqrt(r2);
    const double x2 = x * x;
    const double x6 = x2 * x2 * x2;
    const double r6 = r2 * r2 * r2;
    // This is (x/r)^6. At r = x it is 1, the bracket is -1 and the added D brings the term to
    // zero; far apart the term tends to D, not to zero. At r2 = 0 the result is not a number,
    // which the Monte Carlo loop tests for in its starting energy.
    const double ratio = x6 / r6;
    const double lennardJones = ratio * ratio + ratio * -2.0;
    return D * lennardJones + D + 6 * kCoulomb * qi * qj * std::erfc(r / 8) / r;
}

double NonBondedEnergy(const RelaxMoleculeData& data)
{
    double energy = 0;
    for (const RelaxNonBondedRec& pair : data.nonBonded) {
        const RelaxAtomRec& a = data.atoms[pair.i];
        const RelaxAtomRec& b = data.atoms[pair.j];
        energy += NonBondedPairEnergy(pair.x, pair.D, a.Z1, b.Z1, RelaxDistanceSquared(a, b));
    }
    return energy;
}
