#include "model/crystal_geometry.h"

#include "geometry_test_support.h"

#include <cmath>

using namespace geometry_test;

namespace {

TEST(CrystalGeometry, DistancesTakeAtomsWhereTheyAreWithoutWrapping)
{
    auto s = MakeCrystal(
        CellSpec{}, {SiteSpec{"Na", {{0, 0, 0}, {0.5f, 0, 0}}}, SiteSpec{"Cl", {{0.1f, 0, 0}, {0.9f, 0, 0}}}});
    EXPECT_NEAR(AtomDistance(s.get(), 0, 1), 2.5, 1e-6);
    EXPECT_NEAR(AtomDistance(s.get(), 2, 3), 4.0, 1e-5);
    EXPECT_EQ(AtomDistance(s.get(), 0, 99), 0.0);

    // An oblique cell: the law of cosines with gamma.
    s->gamma = 120;
    s->atoms[1].fract[1] = 0.5f; // (0.5, 0.5, 0) in a 5 A hexagonal cell: |a + b| / 2 = 2.5
    EXPECT_NEAR(AtomDistance(s.get(), 0, 1), 2.5, 1e-5);
}

TEST(CrystalGeometry, DistanceUncertaintyPropagatesCellAndCoordinateErrors)
{
    auto s = MakeCrystal(CellSpec{}, {SiteSpec{"Na", {{0, 0, 0}}}, SiteSpec{"Cl", {{0.5f, 0, 0}}}});
    double d = 0, su = -1;
    AtomDistanceSU(s.get(), 0, 1, d, &su);
    EXPECT_EQ(su, 0.0); // no uncertainties held

    s->hasCoordSU = 1;
    AtomDistanceSU(s.get(), 0, 1, d, &su);
    EXPECT_EQ(su, 0.0); // all uncertainties zero

    // d = a dx: sigma(d) = dx sigma(a).
    s->cellSU[0] = 0.01f;
    AtomDistanceSU(s.get(), 0, 1, d, &su);
    EXPECT_NEAR(su, 0.5 * 0.01, 1e-7);
    // Both ends' x uncertain by 0.001: sigma(d) = a sqrt(2) 0.001.
    s->cellSU[0] = 0;
    s->sites[0].fractSU[0] = s->sites[1].fractSU[0] = 0.001f;
    AtomDistanceSU(s.get(), 0, 1, d, &su);
    EXPECT_NEAR(su, 5 * std::sqrt(2.0) * 0.001, 1e-6);
    // The out-parameter for the uncertainty may be left out.
    AtomDistanceSU(s.get(), 0, 1, d, nullptr);
    EXPECT_NEAR(d, 2.5, 1e-6);
}

TEST(CrystalGeometry, AnglesIncludingStraightAndDegenerate)
{
    auto s = MakeCrystal(CellSpec{}, {SiteSpec{"C", {{0, 0, 0}, {0.2f, 0, 0}, {0.4f, 0, 0}, {0.2f, 0.2f, 0}}}});
    struct Case {
        int a, b, c;
        double angle;
    } cases[] = {
        {0, 1, 2, 180}, // collinear, b between
        {0, 1, 3, 90}, {1, 0, 3, 45}, {0, 1, 0, 0}, // c on a: the two arms coincide
    };
    for (const Case& k : cases) {
        double angle = -1, dab = 0, dbc = 0, dca = 0;
        AtomAngle(s.get(), k.a, k.b, k.c, angle, dab, dbc, dca);
        EXPECT_NEAR(angle, k.angle, 1e-3) << k.a << k.b << k.c;
        EXPECT_NEAR(dab, AtomDistance(s.get(), k.a, k.b), 1e-9);
    }
}

TEST(CrystalGeometry, ReciprocalCellAndPlaneSpacings)
{
    auto cube = MakeCrystal(CellSpec{}, {});
    ReciprocalCellRec r;
    ASSERT_TRUE(ReciprocalCell(cube.get(), r));
    EXPECT_NEAR(r.a, 0.2, 1e-9);
    EXPECT_NEAR(r.b, 0.2, 1e-9);
    EXPECT_NEAR(r.c, 0.2, 1e-9);
    EXPECT_NEAR(r.alpha, 90, 1e-9);
    EXPECT_NEAR(r.gamma, 90, 1e-9);

    auto hexagonal = MakeCrystal(CellSpec{3, 3, 7, 90, 90, 120}, {});
    ASSERT_TRUE(ReciprocalCell(hexagonal.get(), r));
    EXPECT_NEAR(r.gamma, 60, 1e-9);

    struct Case {
        const StructureRec* s;
        float h, k, l;
        float d;
    } cases[] = {
        {cube.get(), 1, 1, 0, 5 / std::sqrt(2.0f)}, {cube.get(), 1, 0, 0, 5},
        {cube.get(), 1, 1, 1, 5 / std::sqrt(3.0f)}, {hexagonal.get(), 1, 0, 0, 3 * std::sqrt(3.0f) / 2},
        {hexagonal.get(), 1, 1, 0, 1.5f}, {hexagonal.get(), 0, 0, 2, 3.5f}, {cube.get(), 0, 0, 0, 0}, // no plane
    };
    for (const Case& k : cases)
        EXPECT_NEAR(DSpacing(k.s, k.h, k.k, k.l), k.d, 1e-5) << k.h << k.k << k.l;
}

TEST(CrystalGeometry, UnusableCellsGiveNoResultsInsteadOfInfinities)
{
    const CellSpec cells[] = {
        {0, 5, 5, 90, 90, 90}, // zero edge
        {5, 5, -1, 90, 90, 90}, // negative edge
        {5, 5, 5, 0, 90, 90}, // zero angle
        {5, 5, 5, 90, 180, 90}, // straight angle
        {5, 5, 5, 60, 60, 120}, // the three axes lie in one plane
        {5, 5, NAN, 90, 90, 90}, // not a number
        {5, 5, 5, 90, 90, INFINITY},
    };
    for (const CellSpec& cell : cells) {
        auto s = MakeCrystal(cell, {SiteSpec{"Na", {{0, 0, 0}}}});
        ReciprocalCellRec r;
        EXPECT_FALSE(IsCellUsable(s.get()));
        EXPECT_FALSE(ReciprocalCell(s.get(), r));
        EXPECT_EQ(DSpacing(s.get(), 1, 0, 0), 0.0f);
        double density = -1, volume = -1;
        EXPECT_FALSE(CrystalDensity(s.get(), density, &volume));
        EXPECT_EQ(density, 0.0);
        EXPECT_EQ(volume, 0.0);
        double packed = -1;
        PackingVolume(s.get(), packed);
        EXPECT_EQ(packed, 0.0);
    }
}

TEST(CrystalGeometry, FormulaText)
{
    auto salt = MakeRockSalt();
    QString text;
    EXPECT_TRUE(FormulaText(salt.get(), text));
    EXPECT_EQ(text, QStringLiteral("Cl 1.00 Na 1.00"));

    // Mixed occupancy; elements in code order (Fe, Ni, O).
    auto mixed = MakeCrystal(
        CellSpec{}, {SiteSpec{"O", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}}, SiteSpec{"Fe", {{0.25f, 0, 0}, {0.75f, 0, 0}}}});
    mixed->sites[1].elements[1] = El("Ni");
    mixed->sites[1].occupancies[0] = 0.5f;
    mixed->sites[1].occupancies[1] = 0.5f;
    // A third occupant at or below the counted minimum occupancy is left out.
    mixed->sites[1].elements[2] = El("Co");
    mixed->sites[1].occupancies[2] = 0.001f;
    EXPECT_TRUE(FormulaText(mixed.get(), text));
    EXPECT_EQ(text, QStringLiteral("Fe 0.50 Ni 0.50 O 1.00"));

    // A site standing for no atom of the cell adds nothing and does not make the divisor 0.
    mixed->sites[0].numInCell = 0;
    EXPECT_TRUE(FormulaText(mixed.get(), text));
    EXPECT_EQ(text, QStringLiteral("Fe 0.50 Ni 0.50 O 0.00"));

    StructureRec empty;
    EXPECT_FALSE(FormulaText(&empty, text));
    EXPECT_TRUE(text.isEmpty());
}

TEST(CrystalGeometry, Density)
{
    auto salt = MakeRockSalt(5.64f);
    double density = 0, volume = 0;
    ASSERT_TRUE(CrystalDensity(salt.get(), density, &volume));
    EXPECT_NEAR(volume, 5.64 * 5.64 * 5.64, 1e-3);
    const double mass = 4 * (22.99 + 35.453);
    EXPECT_NEAR(density, mass * 1660.56 / volume, 2.0);
    EXPECT_NEAR(density, 2164, 5);

    // Partial occupancy counts by weight.
    salt->sites[0].occupancies[0] = 0.5f;
    double half = 0;
    ASSERT_TRUE(CrystalDensity(salt.get(), half, nullptr));
    EXPECT_NEAR(half, (2 * 22.99 + 4 * 35.453) * 1660.56 / volume, 2.0);

    // An element without a mass, and a molecule, have no density.
    salt->sites[0].elements[0] = El("Xq");
    EXPECT_FALSE(CrystalDensity(salt.get(), density, nullptr));
    EXPECT_EQ(density, 0.0);
    auto molecule = MakeMolecule({{"C", {0, 0, 0}}});
    EXPECT_FALSE(CrystalDensity(molecule.get(), density, nullptr));
    EXPECT_EQ(density, 0.0);
}

TEST(CrystalGeometry, PackingVolumeTakesOverlapsOffBothSpheres)
{
    // One atom per 10 x 10 x 12 A cell: a radius of 1 fills its sphere; a radius of 6 overlaps the four nearest
    // images (10 A away), each cutting a cap of height 1 (volume 17 pi / 3) off the sphere, and only touches the
    // two along c. With two sites, each overlap comes off both spheres.
    struct Case {
        float radius;
        double volume;
    } cases[] = {{1, 4.0 / 3.0 * M_PI}, {6, 4.0 / 3.0 * M_PI * 216 - 4 * 17 * M_PI / 3}};
    for (const Case& k : cases) {
        auto s = MakeCrystal(CellSpec{10, 10, 12, 90, 90, 90}, {SiteSpec{"Na", {{0.5f, 0.5f, 0.5f}}, k.radius}});
        double volume = 0;
        PackingVolume(s.get(), volume);
        EXPECT_NEAR(volume, k.volume, 1e-3 * k.volume) << k.radius;
    }
    // Two spheres of radius 3 at 5 A (and 20 A cells): each loses a cap of height 0.5.
    auto pair = MakeCrystal(CellSpec{20, 20, 20, 90, 90, 90},
        {SiteSpec{"Na", {{0.25f, 0.5f, 0.5f}}, 3}, SiteSpec{"Cl", {{0.5f, 0.5f, 0.5f}}, 3}});
    const double cap = M_PI / 3 * 0.25 * (9 - 0.5);
    double volume = 0;
    PackingVolume(pair.get(), volume);
    EXPECT_NEAR(volume, 2 * (36 * M_PI - cap), 1e-3);
    // Hidden sites neither fill nor cut.
    pair->sites[1].visible = 0;
    PackingVolume(pair.get(), volume);
    EXPECT_NEAR(volume, 36 * M_PI, 1e-3);
}

TEST(CrystalGeometry, PlaneNormal)
{
    struct Case {
        Vector3 p0, p1, p2, normal;
    } cases[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}}, // collinear
        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, // zero-length side
        {{2, 0, 0}, {0, 0, 0}, {0, 0, 3}, {0, -1, 0}},
    };
    for (const Case& k : cases) {
        Vector3 n(9, 9, 9);
        PlaneNormal(k.p0, k.p1, k.p2, n);
        EXPECT_NEAR(n.x, k.normal.x, 1e-6);
        EXPECT_NEAR(n.y, k.normal.y, 1e-6);
        EXPECT_NEAR(n.z, k.normal.z, 1e-6);
    }
}

} // namespace
