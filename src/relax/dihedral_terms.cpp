/*
 * Builds a molecule's torsion terms and sums their energy. FindDihedrals runs ForEachTorsion once
 * to count and once to fill data.dihedrals, and DihedralPotentialSelection sets each new term's n,
 * phi0 and V from atom j. DihedralEnergy takes fresh angles from the atoms but relies on that
 * list, whose array indices go stale if atoms are reordered.
 */
#include "relax/dihedral_terms.h"

#include "relax/relax_geometry.h"
#include "relax/relax_text.h"
#include "relax/term_list.h"

#include <cmath>

namespace {

bool IsTerminalElement(const RelaxAtomRec& atom)
{
    return atom.IsHydrogen() || atom.Is("O ") || atom.Is("F ") || atom.Is("Cl") || atom.Is("Br") || atom.Is("I ");
}

// Calls add(i, j, k, l) with array indices for every torsion that starts at a terminal atom, in array order.
// False when a neighbour cannot be found.
template <typename Add> bool ForEachTorsion(const RelaxMoleculeData& data, Add add)
{
    // A chain with terminal atoms at both ends is visited from each end: ethane gives 6 hydrogens
    // times 3, or 18 calls, for 9 distinct torsions.
    for (int32_t i = 0; i < data.AtomCount(); ++i) {
        const RelaxAtomRec& first = data.atoms[i];
        if (!IsTerminalElement(first) || first.NeighbourCount() != 1)
            continue;
        const int32_t j = data.FindAtomIndex(first.neighbours[0]);
        if (j < 0)
            return false;
        const RelaxAtomRec& second = data.atoms[j];
        if (second.NeighbourCount() != 3 && second.NeighbourCount() != 4)
            continue;
        // For such a nitrogen, k is dropped if it is a carbon without exactly three neighbours or
        // a nitrogen with three; a nitrogen with two still passes.
        const bool planarNitrogen = second.Is("N ") && second.NeighbourCount() == 3;
        for (int32_t kId : second.neighbours) {
            if (kId == first.id)
                continue;
            const int32_t k = data.FindAtomIndex(kId);
            if (k < 0)
                return false;
            const RelaxAtomRec& third = data.atoms[k];
            if (third.NeighbourCount() < 2)
                continue;
            // From an amine-like nitrogen only torsions towards trigonal carbons count.
            if (planarNitrogen
                && ((third.Is("C ") && third.NeighbourCount() != 3) || (third.Is("N ") && third.NeighbourCount() == 3)))
                continue;
            for (int32_t lId : third.neighbours) {
                if (lId == second.id)
                    continue;
                const int32_t l = data.FindAtomIndex(lId);
                if (l < 0)
                    return false;
                add(i, j, k, l);
            }
        }
    }
    return true;
}

} // namespace

bool DihedralPotentialSelection(RelaxMoleculeData& data, int32_t term)
{
    RelaxDihedralRec& dihedral = data.dihedrals[term];
    const RelaxAtomRec& j = data.atoms[dihedral.j];
    if (j.NeighbourCount() == 3) {
        dihedral.n = 2;
        // This is pi, so 50 * (1 + cos(2 phi - pi)) is 0 at phi 0 or pi and 100 at pi/2, which
        // favours a flat arrangement.
        dihedral.phi0 = 2 * std::atan2(1.0, 0.0);
        dihedral.V = 50;
        return true;
    }
    if (j.NeighbourCount() == 4) {
        dihedral.n = 3;
        dihedral.phi0 = 0;
        int carbons = 0;
        for (int32_t id : j.neighbours) {
            const RelaxAtomRec* n = data.FindAtom(id);
            carbons += n && n->Is("C ") ? 1 : 0;
        }
        // With V 0 the term stays in the list but adds nothing. Otherwise 5 * (1 + cos(3 phi))
        // falls from 10 at phi 0 to 0 at 60 degrees.
        dihedral.V = j.Is("C ") && carbons == 3 ? 0 : 5;
        return true;
    }
    return false;
}

bool FindDihedrals(RelaxMoleculeData& data)
{
    data.dihedrals.clear();
    int32_t count = 0;
    const bool found = ForEachTorsion(data, [&](int32_t, int32_t, int32_t, int32_t) { ++count; });
    if (!ReserveTermList(data, data.dihedrals, count, FormatRelaxText(QStringLiteral("Number of dihedrals: %d"), count),
            QStringLiteral("malloc failed at FindDihedrals()")))
        return false;
    // A failed first pass leaves a partial count, so the second pass adds nothing and the list
    // ends up empty.
    bool selected = found;
    ForEachTorsion(data, [&](int32_t i, int32_t j, int32_t k, int32_t l) {
        if (!selected)
            return;
        RelaxDihedralRec dihedral;
        dihedral.i = i;
        dihedral.j = j;
        dihedral.k = k;
        dihedral.l = l;
        data.dihedrals.push_back(dihedral);
        selected = DihedralPotentialSelection(data, static_cast<int32_t>(data.dihedrals.size()) - 1);
    });
    if (!selected) {
        PostRelaxText(data, QStringLiteral("potential search failed at DihedralPotentialSelection()"));
        data.dihedrals.clear();
        return false;
    }
    return true;
}

double RelaxTorsionAngle(const RelaxAtomRec& i, const RelaxAtomRec& j, const RelaxAtomRec& k, const RelaxAtomRec& l)
{
    const RelaxVector b1 = RelaxBond(i, j);
    const RelaxVector b2 = RelaxBond(j, k);
    const RelaxVector b3 = RelaxBond(k, l);
    const RelaxVector n1 = b1.Cross(b2);
    const RelaxVector n2 = b2.Cross(b3);
    const RelaxVector m1 = n1.Cross(b2.Unit());
    // n1 is perpendicular to b2, so m1 is as long as n1 and the lengths cancel without
    // normalising. The result lies between -pi and pi, with 0 when i and l are on the same side.
    return std::atan2(m1.Dot(n2), n1.Dot(n2));
}

double DihedralEnergy(const RelaxMoleculeData& data)
{
    double energy = 0;
    for (const RelaxDihedralRec& d : data.dihedrals) {
        const double phi = RelaxTorsionAngle(data.atoms[d.i], data.atoms[d.j], data.atoms[d.k], data.atoms[d.l]);
        // For phi0 of 0 or pi the cosine is even in phi, so the angle's sign does not affect the
        // energy.
        energy += static_cast<double>(d.V) * (1 + std::cos(d.n * phi - d.phi0));
    }
    return energy;
}
