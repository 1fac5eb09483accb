/*
 * Checks which inversion and dihedral terms are derived from a molecule's atoms and bonds, the
 * constants they carry and the energies they give. Molecules are laid out by hand, one finder is
 * run on them through BuiltWith, and the resulting term list is counted, read or summed. The
 * expected energies come from a separate calculation: plane normals for inversions, a closed
 * formula in the twist angle for dihedrals.
 */
#include "relax_test_support.h"

#include "relax/dihedral_terms.h"
#include "relax/inversion_terms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace relax_test;

namespace {

// A centre with three neighbours around it in the xy plane, raised by `height` above them.
RelaxMoleculeData Pyramid(const char* centre, std::array<const char*, 3> ends, float height)
{
    // The ends stand about 120 degrees apart at radius 1.2 (0.6 squared plus 1.04 squared is
    // 1.4416, whose root is 1.2007), so height 0 gives a flat centre with nearly equal bonds.
    return MakeMolecule(
        {{centre, 0, 0, height}, {ends[0], 1.2f, 0, 0}, {ends[1], -0.6f, 1.04f, 0}, {ends[2], -0.6f, -1.04f, 0}},
        {{0, 1}, {0, 2}, {0, 3}});
}

// Takes the molecule by value, so a const row of a case table can be passed and stays without
// terms.
RelaxMoleculeData WithInversions(RelaxMoleculeData data)
{
    return BuiltWith(std::move(data), FindInversions);
}

RelaxMoleculeData WithDihedrals(RelaxMoleculeData data)
{
    return BuiltWith(std::move(data), FindDihedrals);
}

// The inversion energy of a term from the angle between each bond and the plane of the other two, measured
// through the plane's normal: 2,500,000 (1 - cos omega)^2 per bond.
double PlaneAngleEnergy(const RelaxMoleculeData& data, const RelaxInversionRec& term)
{
    const RelaxAtomRec& c = data.atoms[term.centre];
    double bonds[3][3];
    int k = 0;
    for (int index : {term.neighbourA, term.neighbourB, term.neighbourC}) {
        const RelaxAtomRec& n = data.atoms[index];
        bonds[k][0] = n.x - c.x;
        bonds[k][1] = n.y - c.y;
        bonds[k][2] = n.z - c.z;
        ++k;
    }
    double energy = 0;
    for (k = 0; k < 3; ++k) {
        const double* v = bonds[k];
        // The indices wrap round, so each bond is measured against the other two: for k = 1 these
        // are bonds 2 and 0.
        const double* a = bonds[(k + 1) % 3];
        const double* b = bonds[(k + 2) % 3];
        // The cross product is normal to the plane of the other two bonds. It must not vanish, so
        // those two bonds may not lie on one line, or the division below has no meaning.
        const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        // The angle to the plane is the complement of the angle to its normal, so the normalised
        // dot product is the sine. The absolute value makes both sides of the plane count alike.
        const double sinOmega = std::abs(v[0] * n[0] + v[1] * n[1] + v[2] * n[2])
            / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double cosOmega = std::sqrt(1 - sinOmega * sinOmega);
        energy += 2500000 * (1 - cosOmega) * (1 - cosOmega);
    }
    return energy;
}

} // namespace

TEST(InversionTerms, WhichCentresAreKeptPlanar)
{
    struct Case {
        const char* name;
        RelaxMoleculeData molecule;
        // One term for each set of three neighbours at a centre that is kept flat: one for three
        // neighbours, four for four.
        size_t terms;
    };
    RelaxMoleculeData formamide = MakeMolecule({{"N", 0, 0, 0}, {"C", 1.35f, 0, 0}, {"H", -0.5f, 0.87f, 0},
                                                   {"H", -0.5f, -0.87f, 0}, {"O", 2, 1.1f, 0}, {"H", 2, -0.9f, 0}},
        {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}});
    // Platinum and iron are both laid out by Tetrahedral and yet differ in their count, so the
    // choice does not follow from that layout but from the centre's element. Ammonia against
    // formamide shows that a nitrogen's neighbours matter as well.
    const Case cases[] = {
        {"boron trifluoride", Pyramid("B", {"F", "F", "F"}, 0), 1},
        {"trigonal carbon", Pyramid("C", {"C", "H", "H"}, 0), 1},
        {"ammonia", Pyramid("N", {"H", "H", "H"}, 0.38f), 0},
        {"formamide: the carbon and the nitrogen", formamide, 2},
        {"methane", Tetrahedral("C", {"H", "H", "H", "H"}, 1.09f), 0},
        {"square-planar platinum", Tetrahedral("Pt", {"Cl", "Cl", "Cl", "Cl"}, 2.3f), 4},
        {"four-coordinate iron (109.47 degrees)", Tetrahedral("Fe", {"Cl", "Cl", "Cl", "Cl"}, 2.2f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithInversions(c.molecule).inversions.size(), c.terms);
    }
}

TEST(InversionTerms, SquarePlanarCentreTakesEveryTripleInAscendingOrder)
{
    // Neighbours listed out of index order, slightly off the square within the plane (with two bonds exactly
    // opposite, the plane of those two is a line).
    RelaxMoleculeData data = WithInversions(MakeMolecule(
        {{"Pt", 0, 0, 0}, {"Cl", 2.3f, 0, 0}, {"Cl", 0.1f, 2.3f, 0}, {"Cl", -2.3f, 0.1f, 0}, {"Cl", 0, -2.3f, 0}},
        {{0, 4}, {0, 2}, {0, 3}, {0, 1}}));
    ASSERT_EQ(data.inversions.size(), 4u);
    // The bonds were given in the order 4, 2, 3, 1; the terms must still come out sorted, within
    // each triple and from one triple to the next.
    const int triples[4][3] = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(data.inversions[t].neighbourA, triples[t][0]);
        EXPECT_EQ(data.inversions[t].neighbourB, triples[t][1]);
        EXPECT_EQ(data.inversions[t].neighbourC, triples[t][2]);
        EXPECT_EQ(data.inversions[t].K, 5000.0f);
        EXPECT_EQ(data.inversions[t].s0, 1.0);
    }
    // All atoms have z = 0, so each bond lies in the plane of any other two, every omega is 0 and
    // 1 - cos omega vanishes.
    EXPECT_NEAR(InversionEnergy(data), 0, 1e-6);
}

TEST(InversionTerms, EnergyGrowsAsTheCentreLeavesThePlane)
{
    // Starting below zero lets the flat molecule, whose energy is about 0, pass the strict
    // comparison.
    double previous = -1;
    // By PlaneAngleEnergy the energy peaks near height 0.85 (1.2 divided by the root of 2), where
    // the bonds are at right angles and omega is 90 degrees. Height 1.0 is past the peak but still
    // above the value at 0.5, so a height added between them can break the strict rise.
    for (float height : {0.0f, 0.05f, 0.2f, 0.5f, 1.0f}) {
        RelaxMoleculeData data = WithInversions(Pyramid("B", {"F", "F", "F"}, height));
        ASSERT_EQ(data.inversions.size(), 1u);
        const double energy = InversionEnergy(data);
        // The absolute part of the tolerance serves the flat case, the relative part the energies
        // in the millions at large heights.
        EXPECT_NEAR(energy, PlaneAngleEnergy(data, data.inversions[0]), 1e-6 + 1e-7 * energy) << height;
        EXPECT_GT(energy, previous) << height;
        previous = energy;
    }
}

TEST(DihedralTerms, TorsionsStartAtTerminalAtoms)
{
    struct Case {
        const char* name;
        RelaxMoleculeData molecule;
        // A torsion counts once for each end it is started from. Ethane has 3 x 3 H-C-C-H paths
        // and 18 terms, ethene 2 x 2 paths and 8 terms; methanol's three paths count once each,
        // and the single path of hydrogen peroxide gives none.
        size_t terms;
    };
    const Case cases[] = {
        {"ethane", Ethane(), 18},
        {"ethene",
            MakeMolecule({{"C", 0, 0, 0}, {"C", 1.33f, 0, 0}, {"H", -0.6f, 0.9f, 0}, {"H", -0.6f, -0.9f, 0},
                             {"H", 1.9f, 0.9f, 0}, {"H", 1.9f, -0.9f, 0}},
                {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}),
            8},
        {"methanol",
            MakeMolecule({{"C", 0, 0, 0}, {"O", 1.41f, 0, 0}, {"H", 1.7f, 0.9f, 0}, {"H", -0.4f, 1, 0},
                             {"H", -0.4f, -0.5f, 0.9f}, {"H", -0.4f, -0.5f, -0.9f}},
                {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}}),
            3},
        {"hydrogen peroxide",
            MakeMolecule({{"O", 0, 0, 0}, {"O", 1.47f, 0, 0}, {"H", -0.3f, 0.9f, 0}, {"H", 1.8f, 0, 0.9f}},
                {{0, 1}, {0, 2}, {1, 3}}),
            0},
        // The amine hydrogens face an sp3 carbon: skipped; the methyl hydrogens reach both of them.
        {"methylamine",
            MakeMolecule({{"N", 0, 0, 0}, {"H", -0.4f, 0.9f, 0}, {"H", -0.4f, -0.5f, 0.8f}, {"C", 1.47f, 0, 0},
                             {"H", 1.9f, 1, 0}, {"H", 1.9f, -0.5f, 0.9f}, {"H", 1.9f, -0.5f, -0.9f}},
                {{0, 1}, {0, 2}, {0, 3}, {3, 4}, {3, 5}, {3, 6}}),
            6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithDihedrals(c.molecule).dihedrals.size(), c.terms);
    }
}

TEST(DihedralTerms, BarriersByTheCentralBond)
{
    // Acetaldehyde: O=C(H)-CH3. The O and the aldehyde H start twofold terms through the trigonal carbon;
    // the methyl hydrogens threefold ones.
    RelaxMoleculeData acetaldehyde
        = WithDihedrals(MakeMolecule({{"C", 0, 0, 0}, {"O", -0.6f, 1, 0}, {"H", -0.6f, -0.9f, 0}, {"C", 1.5f, 0, 0},
                                         {"H", 1.9f, 1, 0}, {"H", 1.9f, -0.5f, 0.9f}, {"H", 1.9f, -0.5f, -0.9f}},
            {{0, 1}, {0, 2}, {0, 3}, {3, 4}, {3, 5}, {3, 6}}));
    // The O and the aldehyde H each reach three methyl hydrogens, and each of the three methyl
    // hydrogens reaches both of them: 12 terms.
    ASSERT_EQ(acetaldehyde.dihedrals.size(), 3u + 3u + 3u * 2u);
    for (const RelaxDihedralRec& d : acetaldehyde.dihedrals) {
        SCOPED_TRACE(d.i);
        // The second atom of the path tells the two kinds apart: 0 is the trigonal carbon next to
        // the O and the aldehyde H, 3 the methyl carbon.
        if (d.j == 0) {
            EXPECT_EQ(d.n, 2);
            // The sums in EnergyOverTwists fit V (1 + cos(n phi - phi0)) for each term. With n = 2
            // and phi0 = pi it is lowest in the flat positions, 0 and 180 degrees; with n = 3 and
            // phi0 = 0 at 60, 180 and 300.
            EXPECT_EQ(d.phi0, M_PI);
            EXPECT_EQ(d.V, 50.0f);
        } else {
            EXPECT_EQ(d.n, 3);
            EXPECT_EQ(d.phi0, 0);
            EXPECT_EQ(d.V, 5.0f);
        }
    }

    // Isobutane: the tertiary hydrogen's torsions run through a carbon with three carbon neighbours.
    RelaxMoleculeData isobutane = Tetrahedral("C", {"H", "C", "C", "C"}, 1.53f);
    for (int methyl = 2; methyl <= 4; ++methyl) {
        // A copy, not a reference: push_back below can move the atom array while the carbon's
        // position is still needed.
        const RelaxAtomRec c = isobutane.atoms[methyl];
        for (int h = 0; h < 3; ++h) {
            RelaxAtomRec hydrogen;
            // Taken before the atom is appended, so the id equals the index it will have.
            hydrogen.id = isobutane.AtomCount();
            hydrogen.SetSymbol("H");
            // The places are rough, merely outward from the carbon and apart from each other,
            // because only the barriers are checked here and no energy.
            hydrogen.x = c.x * 1.5f + static_cast<float>(h) * 0.3f;
            hydrogen.y = c.y * 1.5f;
            hydrogen.z = c.z * 1.5f - static_cast<float>(h) * 0.3f;
            hydrogen.neighbours = {methyl};
            // Bonds are listed at both ends, so the carbon has to learn of the hydrogen as well.
            isobutane.atoms[methyl].neighbours.push_back(hydrogen.id);
            isobutane.atoms.push_back(hydrogen);
        }
    }
    isobutane = WithDihedrals(isobutane);
    int barrierless = 0;
    for (const RelaxDihedralRec& d : isobutane.dihedrals) {
        if (d.i == 1) {
            EXPECT_EQ(d.V, 0.0f);
            ++barrierless;
        } else {
            EXPECT_EQ(d.V, 5.0f);
        }
    }
    // From the tertiary hydrogen through the centre to 3 methyl carbons with 3 hydrogens each
    // makes 9 terms; they are kept in the list with a barrier of 0, not left out.
    EXPECT_EQ(barrierless, 9);
}

TEST(DihedralTerms, EnergyOverTwists)
{
    // Ethane: every H-C-C-H torsion is 60 degrees plus the twist modulo 120, so the sum is 90 (1 - cos 3t).
    for (double twist : {0.0, 20.0, 60.0, 90.0, -35.0}) {
        // The 18 terms of barrier 5 make the factor 90: a twist of 20 degrees gives 90 (1 - cos
        // 60) = 45, and 60 degrees, fully eclipsed, gives 180.
        RelaxMoleculeData data = WithDihedrals(Ethane(twist));
        EXPECT_NEAR(DihedralEnergy(data), 90 * (1 - std::cos(3 * Radians(twist))), 1e-4) << twist;
    }
    // Ethene twisted about its double bond: 8 x 50 (1 - cos 2t).
    for (double twist : {0.0, 30.0, 90.0, 150.0}) {
        // Turns the second pair of hydrogens about the x axis, on which the double bond lies. The
        // torsions become t or t + 180 degrees, which a twofold term cannot tell apart, so all 8
        // terms are equal; at 90 degrees they sum to 800.
        const float c = static_cast<float>(std::cos(Radians(twist)));
        const float s = static_cast<float>(std::sin(Radians(twist)));
        RelaxMoleculeData data = WithDihedrals(
            MakeMolecule({{"C", 0, 0, 0}, {"C", 1.33f, 0, 0}, {"H", -0.6f, 0.9f, 0}, {"H", -0.6f, -0.9f, 0},
                             {"H", 1.9f, 0.9f * c, 0.9f * s}, {"H", 1.9f, -0.9f * c, -0.9f * s}},
                {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}));
        EXPECT_NEAR(DihedralEnergy(data), 400 * (1 - std::cos(2 * Radians(twist))), 1e-4) << twist;
    }
}

TEST(DihedralTerms, TorsionAngleOfKnownGeometries)
{
    // No bonds are needed, since the angle is taken from the four atoms passed in.
    RelaxMoleculeData data = MakeMolecule({{"H", 0, 1, 0}, {"C", 0, 0, 0}, {"C", 1, 0, 0}, {"H", 1, 1, 0}}, {});
    for (double degrees : {0.0, 45.0, 90.0, 135.0, 180.0}) {
        // The last atom circles the central bond at radius 1, starting on the same side as the
        // first, so the torsion equals `degrees` by construction.
        data.atoms[3].y = static_cast<float>(std::cos(Radians(degrees)));
        data.atoms[3].z = static_cast<float>(std::sin(Radians(degrees)));
        // Only the size of the angle is compared, so the test does not depend on the sign given to
        // a turn.
        EXPECT_NEAR(std::abs(RelaxTorsionAngle(data.atoms[0], data.atoms[1], data.atoms[2], data.atoms[3])),
            Radians(degrees), 1e-6)
            << degrees;
    }
}
