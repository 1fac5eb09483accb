/*
 * Checks the angle terms of the relaxation: which angles are found, the natural cosine and force
 * constant each one gets, and the energy computed from them. Each test builds a small molecule,
 * passes it through FindThrees by way of WithThrees, and reads the resulting `threes` or hands the
 * data to ThreeBodyEnergy. The terms are built once from elements and bonds, while the energy
 * reads the current positions, so a test may move an atom in between. Many checks index `threes`
 * directly and so rely on the order in which the angles are listed.
 */
#include "relax_test_support.h"

#include "relax/three_body_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace relax_test;

namespace {

// Takes the molecule by value, so a shared or const one can be passed and stays without angle
// terms.
RelaxMoleculeData WithThrees(RelaxMoleculeData data)
{
    return BuiltWith(std::move(data), FindThrees);
}

// The ends must be given in neighbour-list order: 1, 2 finds an angle that 2, 1 does not. The
// result refers into `data`, which must outlive it. A miss records a failure and falls back to the
// first angle, so `threes` must not be empty.
const RelaxThreeRec& AngleAt(const RelaxMoleculeData& data, int centre, int end1, int end2)
{
    for (const RelaxThreeRec& three : data.threes) {
        if (three.centre == centre && three.end1 == end1 && three.end2 == end2)
            return three;
    }
    ADD_FAILURE() << "no angle " << end1 << "-" << centre << "-" << end2;
    return data.threes.front();
}

// A bent molecule: ends at `degrees` to each other about the centre, at the given distances.
RelaxMoleculeData Bent(
    const char* centre, const char* end1, const char* end2, double degrees, float d1 = 1.0f, float d2 = 1.0f)
{
    // The first end lies on the x axis and the second is turned from it in the xy plane. At 90
    // degrees with d2 = 1 it lands at about (0, 1).
    const float x = static_cast<float>(d2 * std::cos(Radians(degrees)));
    const float y = static_cast<float>(d2 * std::sin(Radians(degrees)));
    return MakeMolecule({{centre, 0, 0, 0}, {end1, d1, 0, 0}, {end2, x, y, 0}}, {{0, 1}, {0, 2}});
}

// The force-field angle constant written out: 664.12 kcal/mol (28.79898 eV) Z1 Z1 / rab^5 times
// (3 ra rb (1 - c^2) - rab^2 c), with bonds of 0.8 times the summed radii.
double ForceConstant(double z1, double z2, double r1, double r2, double rc, double c)
{
    const double ra = 0.8 * (r1 + rc);
    const double rb = 0.8 * (r2 + rc);
    // Law of cosines for the squared distance between the two ends, hence the power 2.5 below for
    // rab^5. For water, ra = rb = 0.8 x (0.354 + 0.658) = 0.8096 and c = -0.2505 give about 1.639,
    // and a constant of about 9.56.
    const double rab2 = ra * ra + rb * rb - 2 * ra * rb * c;
    return 28.79898 * z1 * z2 / std::pow(rab2, 2.5) * (3 * ra * rb * (1 - c * c) - rab2 * c);
}

} // namespace

TEST(ThreeBodyTerms, NaturalAnglesAndConstantsByCentre)
{
    struct Case {
        const char* name;
        RelaxMoleculeData molecule;
        int centre, end1, end2;
        double cosTheta0;
        double K; // 0: the computed constant, checked elsewhere
    };
    // Shared by two cases to show that the ends matter as well as the centre: around the same
    // nitrogen, H-N-H and C-N-H get different natural angles.
    RelaxMoleculeData methylamine = MakeMolecule(
        {{"N", 0, 0, 0}, {"H", 1, 0, 0}, {"H", -0.5f, 0.87f, 0}, {"C", -0.5f, -0.87f, 0}}, {{0, 1}, {0, 2}, {0, 3}});
    // The positions hardly matter here, as the expected cosine follows from the elements and the
    // number of neighbours. For instance -1 is a linear centre, -0.5 is 120 degrees and 0 is 90
    // degrees.
    const Case cases[] = {
        {"methane", Tetrahedral("C", {"H", "H", "H", "H"}, 1.09f), 0, 1, 2, -0.33380685923, 8.364},
        {"ethene carbon", Tetrahedral("C", {"C", "H", "H", "H"}, 1.1f), 0, 1, 4, -0.33380685923, 8.364},
        {"amine H-N-H", methylamine, 0, 1, 2, -0.28234145684, 7.552},
        {"amine C-N-H", methylamine, 0, 1, 3, -0.5, 0},
        {"hydrogen bridge between aluminiums", Bent("H", "Al", "Al", 141), 0, 1, 2, -0.7771459614, 0},
        {"hydrogen bridge", Bent("H", "B", "B", 83.5), 0, 1, 2, 0.11320321376, 0},
        {"hydroperoxide", Bent("O", "H", "O", 95), 0, 1, 2, -0.08367784334, 0},
        {"hypochlorous acid", Bent("O", "Cl", "H", 103), 0, 1, 2, -0.2249610544, 0},
        {"alcohol", Bent("O", "C", "D", 104), 0, 1, 2, -0.25054897388, 0},
        {"siloxane", Bent("O", "Si", "C", 146), 0, 1, 2, -0.82903757255, 0},
        {"ether", Bent("O", "C", "C", 110), 0, 1, 2, -0.25054897388, 0},
        {"N-N-H", Bent("N", "H", "N", 109), 0, 1, 2, -0.3255682545, 0},
        {"azide end", Bent("N", "N", "C", 171), 0, 1, 2, -1, 0},
        {"imine", Bent("N", "C", "N", 111), 0, 1, 2, -0.36162457008, 0},
        {"phosphonium", Tetrahedral("P", {"H", "H", "H", "C"}, 1.4f), 0, 1, 2, -0.333806859, 0},
        {"disulfide", Bent("S", "S", "S", 109), 0, 1, 2, -0.333806859, 0},
        {"hydrogen sulfide", Bent("S", "H", "H", 92), 0, 1, 2, -0.03664370872, 0},
        {"thioether", Bent("S", "C", "H", 92), 0, 1, 2, -0.0366437087, 0},
        {"hydrogen selenide", Bent("Se", "H", "H", 91), 0, 1, 2, -0.01745240642, 0},
        {"selenoether", Bent("Se", "C", "C", 91), 0, 1, 2, -0.01047178411, 0},
        {"hydrogen telluride", Bent("Te", "H", "H", 90), 0, 1, 2, 0, 0},
        {"telluroether", Bent("Te", "C", "C", 90), 0, 1, 2, -0.00436330928, 0},
        {"water of iron", Bent("Fe", "O", "O", 150), 0, 1, 2, -1, 0},
        {"aluminate", Tetrahedral("Al", {"F", "F", "F", "F"}, 1.7f), 0, 1, 2, -0.33331324756, 0},
        {"silane", Tetrahedral("Si", {"H", "H", "H", "H"}, 1.5f), 0, 1, 2, -0.333806859, 0},
        {"sulfate-like sulfur", Tetrahedral("S", {"O", "O", "F", "F"}, 1.5f), 0, 1, 2, -0.333806859, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RelaxMoleculeData data = WithThrees(c.molecule);
        const RelaxThreeRec& three = AngleAt(data, c.centre, c.end1, c.end2);
        // Exact on purpose: the cosines are fixed table values, so a changed digit should fail
        // rather than pass within a tolerance.
        EXPECT_EQ(three.cosTheta0, c.cosTheta0);
        if (c.K != 0) {
            // The constant is held in float precision, and 8.364 has no exact binary form, so the
            // expected value is rounded the same way before comparing.
            EXPECT_EQ(three.K, static_cast<float>(c.K));
        }
    }
}

TEST(ThreeBodyTerms, TrigonalAndPyramidalCentres)
{
    struct Case {
        const char* name;
        const char* centre;
        std::array<const char*, 3> ends;
        double cosTheta0;
    };
    const Case cases[] = {
        {"ammonia", "N", {"H", "H", "H"}, -0.3056953049},
        {"amide-like", "N", {"C", "C", "H"}, -0.5},
        {"phosphine", "P", {"H", "H", "H"}, -0.0662739004},
        {"arsine", "As", {"H", "H", "H"}, -0.03141075905},
        {"deuterated arsine", "As", {"D", "D", "D"}, -0.03141075905},
        {"trimethylarsine", "As", {"C", "H", "H"}, -0.0366437087},
        {"stibine", "Sb", {"H", "H", "H"}, -0.02792163872},
        {"bismuthine", "Bi", {"H", "H", "H"}, -0.00837748241},
        {"trimethylbismuth", "Bi", {"C", "C", "C"}, 0},
        {"borane", "B", {"H", "H", "H"}, -0.5},
        {"carbocation-like", "C", {"H", "H", "H"}, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same positions, so the difference between ammonia and borane, say,
        // comes from the elements alone.
        const RelaxMoleculeData data = WithThrees(MakeMolecule(
            {{c.centre, 0, 0, 0.3f}, {c.ends[0], 1, 0, 0}, {c.ends[1], -0.5f, 0.87f, 0}, {c.ends[2], -0.5f, -0.87f, 0}},
            {{0, 1}, {0, 2}, {0, 3}}));
        ASSERT_EQ(data.threes.size(), 3u);
        // The first term joins the first two ends listed, so their order in a case selects the
        // angle checked: for {"C", "H", "H"} it is C-As-H, not H-As-H.
        EXPECT_EQ(data.threes[0].cosTheta0, c.cosTheta0);
    }
}

TEST(ThreeBodyTerms, WaterTakesTheComputedConstantOfItsTableAngle)
{
    const RelaxMoleculeData data = WithThrees(Bent("O", "H", "H", 104.45, 0.96f, 0.96f));
    ASSERT_EQ(data.threes.size(), 1u);
    EXPECT_EQ(data.threes[0].cosTheta0, -0.2495350406);
    // The constant is computed from the table cosine -0.25054897388, while the term keeps the
    // slightly different -0.2495350406 as its natural angle. Using one value for both would break
    // one of these two checks.
    EXPECT_NEAR(data.threes[0].K, ForceConstant(0.712, 0.712, 0.354, 0.354, 0.658, -0.25054897388), 1e-5);
    // A positive constant makes the natural angle the minimum of the squared energy term.
    EXPECT_GT(data.threes[0].K, 0);
}

// Four fluorines on sulfur give 4 x 3 / 2 = 6 angles of three kinds. The ends are all the same
// element, yet atoms 1 and 2 are treated as the axial pair and 3 and 4 as the equatorial one; the
// four mixed pairs get 89 degrees.
TEST(ThreeBodyTerms, SeeSawAnglesFollowTheHalogenFlags)
{
    const RelaxMoleculeData data = WithThrees(Tetrahedral("S", {"F", "F", "F", "F"}, 1.6f));
    ASSERT_EQ(data.threes.size(), 6u);
    EXPECT_EQ(AngleAt(data, 0, 1, 2).cosTheta0, -0.99275734192); // axial pair
    EXPECT_EQ(AngleAt(data, 0, 3, 4).cosTheta0, -0.20107792114); // equatorial pair
    for (auto [a, b] : {std::pair{1, 3}, std::pair{1, 4}, std::pair{2, 3}, std::pair{2, 4}})
        EXPECT_EQ(AngleAt(data, 0, a, b).cosTheta0, 0.01745240643);
}

TEST(ThreeBodyTerms, CentresWithManyNeighbours)
{
    // Octahedral: fifteen terms at 90 degrees, the trans pairs included.
    RelaxMoleculeData octahedron
        = MakeMolecule({{"S", 0, 0, 0}, {"F", 1.6f, 0, 0}, {"F", -1.6f, 0, 0}, {"F", 0, 1.6f, 0}, {"F", 0, -1.6f, 0},
                           {"F", 0, 0, 1.6f}, {"F", 0, 0, -1.6f}},
            {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    RelaxMoleculeData data = WithThrees(octahedron);
    ASSERT_EQ(data.threes.size(), 15u);
    for (const RelaxThreeRec& three : data.threes)
        EXPECT_EQ(three.cosTheta0, 0);
    // Five and seven neighbours keep the table angle of the centre.
    data = WithThrees(MakeMolecule({{"P", 0, 0, 0}, {"F", 1.6f, 0, 0}, {"F", -1.6f, 0, 0}, {"F", 0, 1.6f, 0},
                                       {"F", 0, -1.6f, 0}, {"F", 0, 0, 1.6f}},
        {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));
    ASSERT_EQ(data.threes.size(), 10u);
    // Ends 1 and 2 sit opposite each other, yet the term gets the same cosine as phosphine: the
    // natural angle is not read from the positions.
    EXPECT_EQ(data.threes[0].cosTheta0, -0.0662739004);
}

TEST(ThreeBodyTerms, EnergyOverGeometries)
{
    // A linear centre: 1000 (1 + cos theta), whatever K.
    for (auto [degrees, expected] : {std::pair{180.0, 0.0}, std::pair{90.0, 1000.0}, std::pair{120.0, 500.0}}) {
        // Carbon with two neighbours has a natural cosine of -1 and uses the linear form. At 120
        // degrees that is 1000 x (1 - 0.5) = 500. The tolerance leaves room for coordinates
        // rounded to float.
        RelaxMoleculeData co2 = WithThrees(Bent("C", "O", "O", degrees, 1.16f, 1.16f));
        EXPECT_NEAR(ThreeBodyEnergy(co2), expected, 1e-3) << degrees;
    }
    // Both ends in the same direction.
    RelaxMoleculeData folded
        = WithThrees(MakeMolecule({{"C", 0, 0, 0}, {"O", 1.16f, 0, 0}, {"O", 2.32f, 0, 0}}, {{0, 1}, {0, 2}}));
    // Here cos theta is 1, the upper end of the linear form: 1000 x (1 + 1). Both ends lie exactly
    // on the axis, so a much tighter tolerance holds.
    EXPECT_NEAR(ThreeBodyEnergy(folded), 2000, 1e-9);

    // A bent centre: 500 K (cos theta - cos theta0)^2, computed from the positions.
    for (double degrees : {104.45, 90.0, 120.0, 150.0, 60.0}) {
        RelaxMoleculeData water = WithThrees(Bent("O", "H", "H", degrees, 0.96f, 0.9f));
        const RelaxAtomRec& o = water.atoms[0];
        const RelaxAtomRec& h1 = water.atoms[1];
        const RelaxAtomRec& h2 = water.atoms[2];
        const double u[2] = {h1.x - o.x, h1.y - o.y};
        const double v[2] = {h2.x - o.x, h2.y - o.y};
        // Recomputed from the stored float positions instead of from `degrees`, because the
        // rounding of the coordinates alone could exceed the 1e-9 allowed below. The unequal bond
        // lengths show that only the direction counts.
        const double cosTheta = (u[0] * v[0] + u[1] * v[1]) / (std::hypot(u[0], u[1]) * std::hypot(v[0], v[1]));
        const double K = water.threes[0].K;
        // Adding 0.2495350406 subtracts the negative natural cosine. At 90 degrees, where cos
        // theta is 0, this comes to about 500 x 9.56 x 0.0623, or roughly 298.
        EXPECT_NEAR(ThreeBodyEnergy(water), 500 * K * std::pow(cosTheta + 0.2495350406, 2), 1e-9) << degrees;
    }
    // An end on the centre has no direction: cos theta counts as 0.
    RelaxMoleculeData collapsed = WithThrees(Bent("O", "H", "H", 104.45));
    // Moved only after the angle was built, so the term and its constant exist and just the energy
    // meets the zero-length bond. The expected value is finite and equals that of a right angle.
    collapsed.atoms[1].x = 0;
    EXPECT_NEAR(ThreeBodyEnergy(collapsed), 500.0 * collapsed.threes[0].K * std::pow(0.2495350406, 2), 1e-9);
}

TEST(ThreeBodyTerms, EveryPairOfNeighboursOnce)
{
    const RelaxMoleculeData data = WithThrees(Ethane());
    // Each carbon has four neighbours and so 6 pairs; the hydrogens have one neighbour and add
    // none.
    ASSERT_EQ(data.threes.size(), 12u);
    // Neighbour-list positions a < b at each centre, centres in array order.
    EXPECT_EQ(data.threes[0].end1, 1);
    EXPECT_EQ(data.threes[0].end2, 2);
    // The last pair of the first carbon, after (1,2), (1,3), (1,4), (2,3) and (2,4).
    EXPECT_EQ(data.threes[5].end1, 3);
    EXPECT_EQ(data.threes[5].end2, 4);
    EXPECT_EQ(data.threes[6].centre, 1);
    // The second carbon's neighbour list begins with the first carbon, so its angles start from
    // atom 0.
    EXPECT_EQ(data.threes[6].end1, 0);
}
