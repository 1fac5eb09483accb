#include "model/bond_search.h"

#include "geometry_test_support.h"
#include "model/spatial_index.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <set>

using namespace geometry_test;

namespace {

TEST(BondSpecs, DefaultTableRowsInTheirOrder)
{
    const std::vector<BondSpecRec>& table = DefaultBondTable();
    ASSERT_EQ(table.size(), 21u);
    EXPECT_EQ(table[0].elementFrom, El("C"));
    EXPECT_EQ(table[6].elementTo, El("Cl"));
    EXPECT_FLOAT_EQ(table[15].Bmax, 1.73f); // Si-O
    EXPECT_EQ(table[15].elementFrom, El("Si"));
    EXPECT_EQ(table[20].elementFrom, El("Ti"));
    for (const BondSpecRec& row : table) {
        EXPECT_EQ(row.Bmin, 0.0f);
        EXPECT_EQ(row.color1.GetValue(), 0xFF000000u);
    }
}

TEST(BondSpecs, AddBondSpecWidensTheSamePairEitherWayAndRefusesAFullTable)
{
    StructureRec s;
    s.display.bondStyle = 3;
    s.display.bondColor1 = QNGraphics::CColor(0xFF112233u);
    EXPECT_EQ(AddBondSpec(&s, El("Si"), El("O"), 1.6f), 0);
    EXPECT_EQ(s.bondSpecs[0].style, 3);
    EXPECT_EQ(s.bondSpecs[0].color1.GetValue(), 0xFF112233u);
    s.bondSpecs[0].Bmin = 1.0f;
    EXPECT_EQ(AddBondSpec(&s, El("O"), El("Si"), 1.5f), 0); // shorter: kept, Bmin dropped
    EXPECT_FLOAT_EQ(s.bondSpecs[0].Bmax, 1.6f);
    EXPECT_EQ(s.bondSpecs[0].Bmin, 0.0f);
    EXPECT_EQ(AddBondSpec(&s, El("O"), El("Si"), 1.7f), 0);
    EXPECT_FLOAT_EQ(s.bondSpecs[0].Bmax, 1.7f);
    EXPECT_EQ(s.bondSpecs[0].elementFrom, El("Si"));
    EXPECT_EQ(AddBondSpec(&s, El("O"), El("O"), 1.6f), 1);

    s.numBondSpecs = StructureRec::kMaxBondSpecs;
    EXPECT_EQ(AddBondSpec(&s, El("Si"), El("O"), 9.0f), -1);
    EXPECT_FLOAT_EQ(s.bondSpecs[0].Bmax, 1.7f);
    EXPECT_EQ(s.numBondSpecs, StructureRec::kMaxBondSpecs);
}

TEST(AutoBonds, PairsOfAtomsInAMolecule)
{
    struct Case {
        const char* a;
        const char* b;
        float distance;
        float radius;
        float bmax; // 0: no bond
    } cases[] = {
        {"C", "C", 1.534f, 0.7f, 1.535f},
        {"C", "C", 1.689f, 0.7f, 1.69f}, // rounded up to 1.690, capped by the table's 1.69
        {"C", "C", 1.70f, 0.7f, 0}, // beyond the table's row though within the radii rule
        {"O", "Si", 1.60f, 0.1f, 1.601f}, // the table lists Si first
        {"Fe", "Fe", 2.2f, 1.0f, 2.201f}, // not in the table: 1.15 x (1.0 + 1.0) = 2.3
        {"Fe", "Fe", 2.4f, 1.0f, 0},
    };
    for (const Case& k : cases) {
        auto s = MakeMolecule({{k.a, {0, 0, 0}, k.radius}, {k.b, {k.distance, 0, 0}, k.radius}});
        AutoGenerateBonds(s.get());
        if (k.bmax == 0) {
            EXPECT_EQ(s->numBondSpecs, 0) << k.a << k.b << k.distance;
            EXPECT_EQ(s->atoms[0].numBonds, 0);
            continue;
        }
        ASSERT_EQ(s->numBondSpecs, 1) << k.a << k.b << k.distance;
        EXPECT_FLOAT_EQ(s->bondSpecs[0].Bmax, k.bmax);
        EXPECT_EQ(s->bondSpecs[0].Bmin, 0.0f);
        EXPECT_EQ(BondList(s->atoms[0]), std::vector<int>{1});
        EXPECT_EQ(BondList(s->atoms[1]), std::vector<int>{0});
        EXPECT_EQ(s->sites[0].CN, 1);
        EXPECT_EQ(s->sites[1].CN, 1);
    }
}

TEST(AutoBonds, LonelyAndCoincidentAtomsMakeNoBonds)
{
    RecordingReporter log;
    auto single = MakeMolecule({{"C", {0, 0, 0}}});
    AutoGenerateBonds(single.get());
    EXPECT_EQ(single->numBondSpecs, 0);

    auto twins = MakeMolecule({{"C", {0, 0, 0}}, {"C", {0.01f, 0, 0}}});
    AutoGenerateBonds(twins.get());
    EXPECT_EQ(twins->numBondSpecs, 0);
    EXPECT_EQ(twins->atoms[0].numBonds, 0);
    EXPECT_TRUE(log.Logged(QStringLiteral("Two atoms found with the same coordinates")));
    EXPECT_TRUE(log.Logged(QStringLiteral("{ no. 0 'C1' ( C) } and { no. 1 'C2' ( C) }")));
}

TEST(AutoBonds, TheHundredAndFirstPairIsRefusedButItsBondStillCounts)
{
    // 101 far-apart pairs of atoms, each pair of an element of its own.
    auto s = std::make_unique<StructureRec>();
    s->isMolecule = 1;
    const int pairs = StructureRec::kMaxBondSpecs + 1;
    s->numSites = s->numSpheres = 2 * pairs;
    s->sites = NewSiteArray(s->numSites);
    s->spheres = NewSphereArray(s->numSpheres);
    int count = 0;
    s->atoms = NewAtomArray(s->numSites, 0, 0, 0, count);
    s->numAtoms = count;
    for (int i = 0; i < s->numSites; ++i) {
        const int p = i / 2;
        const QString symbol = QString(QChar('A' + p / 26)) + QChar('a' + p % 26);
        s->sites[i].elements[0] = QNTypes::CQNElement(symbol);
        s->sites[i].firstAtom = s->sites[i].lastAtom = i;
        s->sites[i].numInCell = 1;
        s->sites[i].sphere = i;
        s->spheres[i].element = s->sites[i].elements[0];
        s->spheres[i].radius = 1.0f;
        s->atoms[i].site = s->atoms[i].sphere = i;
        s->atoms[i].view[0] = 10.0f * p + (i % 2);
    }
    RecordingReporter log;
    AutoGenerateBonds(s.get());
    EXPECT_EQ(s->numBondSpecs, StructureRec::kMaxBondSpecs);
    EXPECT_TRUE(log.Logged(QStringLiteral("Maximum number of bond specifications exceeded")));
    const int last = s->numSites - 1;
    EXPECT_EQ(s->sites[last].CN, 1);
    EXPECT_EQ(BondList(s->atoms[last]), std::vector<int>{last - 1});
}

TEST(AutoBonds, RockSaltCoordinationAndBondsAcrossCellFaces)
{
    auto s = MakeRockSalt(5.64f);
    AutoGenerateBonds(s.get());
    ASSERT_EQ(s->numBondSpecs, 1);
    EXPECT_FLOAT_EQ(s->bondSpecs[0].Bmax, 2.821f);
    EXPECT_EQ(s->sites[0].CN, 6);
    EXPECT_EQ(s->sites[1].CN, 6);
    EXPECT_EQ(s->sites[0].pstyl, -1);

    // Two sites whose only contact is across the cell face x = 0.
    auto face = MakeCrystal(
        CellSpec{}, {SiteSpec{"Na", {{0.1f, 0.5f, 0.5f}}, 0.7f}, SiteSpec{"Cl", {{0.8f, 0.5f, 0.5f}}, 0.7f}});
    AutoGenerateBonds(face.get());
    ASSERT_EQ(face->numBondSpecs, 1);
    EXPECT_FLOAT_EQ(face->bondSpecs[0].Bmax, 1.501f);
    EXPECT_EQ(face->sites[0].CN, 1);
    EXPECT_EQ(face->sites[1].CN, 1);
    // Within the plot range they are 3.5 A apart: no bond is drawn.
    EXPECT_EQ(face->atoms[0].numBonds, 0);

    bool nothing = true;
    EXPECT_TRUE(SearchCoordination(face.get(), nothing));
    EXPECT_FALSE(nothing);
    EXPECT_EQ(face->sites[0].CN, 1);
    EXPECT_EQ(face->sites[1].CN, 1);
}

// A reach of more than a cell: images are kept from the reach below the central copy up to the last
// translation tried, and every pair among them is counted in the log, while the coordination stays that of one
// site.
TEST(AutoBonds, AReachBeyondACellCountsEveryPairOfTheKeptImages)
{
    RecordingReporter log;
    // A chain of C 1.2 A apart along a, in a cell 1.2 A wide along b and c: the table's 1.69 reaches 0.70 of a
    // cell along a and 1.41 cells along b and c, where two cells are tried on each side.
    auto s = MakeCrystal(CellSpec{2.4f, 1.2f, 1.2f},
        {SiteSpec{"C", {{0.25f, 0.5f, 0.5f}}, 0.7f}, SiteSpec{"C", {{0.75f, 0.5f, 0.5f}}, 0.7f}});
    AutoGenerateBonds(s.get());
    ASSERT_EQ(s->numBondSpecs, 1);
    EXPECT_FLOAT_EQ(s->bondSpecs[0].Bmax, 1.201f);
    EXPECT_EQ(s->sites[0].CN, 6);
    EXPECT_EQ(s->sites[1].CN, 6);
    // Images at x = 0.75 .. 2.25 and y, z = 1.5 .. 4.5: a 4 x 4 x 4 block with 3 x 16 x 3 bonds along its edges.
    EXPECT_TRUE(log.Logged(QStringLiteral("  144  C -  C bonds ... from  1.200 to  1.200")));
    EXPECT_TRUE(log.Logged(QStringLiteral("Total of 144 bonds generated")));
}

TEST(AutoBonds, RefusesCellsAndRadiiThatCannotBeSearched)
{
    auto flat = MakeRockSalt();
    flat->alpha = 60;
    flat->beta = 60;
    flat->gamma = 120;
    EXPECT_THROW(AutoGenerateBonds(flat.get()), CQNXDegenerateCell);

    auto huge = MakeRockSalt();
    huge->spheres[0].radius = 1e6f;
    try {
        AutoGenerateBonds(huge.get());
        FAIL() << "no exception";
    } catch (const CQNXSearchDistanceTooLarge& e) {
        EXPECT_EQ(e.Type(), kExceptionMessage);
        EXPECT_TRUE(e.Body().contains(QStringLiteral("2300000.00"))) << e.Body().toStdString();
    }

    auto nan = MakeRockSalt();
    nan->spheres[0].radius = NAN;
    nan->spheres[1].radius = NAN;
    SetSpec(*nan, 0, "Na", "Cl", 0, NAN);
    EXPECT_NO_THROW(SearchAllBonds(nan.get()));
    EXPECT_EQ(nan->atoms[0].numBonds, 0);

    // A molecule whose one specification would bond every atom to every other is refused before its bond
    // lists outgrow memory.
    auto crowd = std::make_unique<StructureRec>();
    crowd->isMolecule = 1;
    const int n = 4200;
    crowd->numSites = n;
    crowd->sites = NewSiteArray(n);
    int count = 0;
    crowd->atoms = NewAtomArray(n, 0, 0, 0, count);
    crowd->numAtoms = count;
    for (int i = 0; i < n; ++i) {
        crowd->sites[i].elements[0] = El("C");
        crowd->sites[i].firstAtom = crowd->sites[i].lastAtom = i;
        crowd->atoms[i].site = i;
        crowd->atoms[i].view[0] = static_cast<float>(i % 16);
        crowd->atoms[i].view[1] = static_cast<float>(i / 16 % 16);
        crowd->atoms[i].view[2] = static_cast<float>(i / 256);
    }
    SetSpec(*crowd, 0, "C", "C", 0, 1e4f);
    EXPECT_THROW(SearchAllBonds(crowd.get()), CQNXSearchDistanceTooLarge);
    EXPECT_EQ(crowd->atoms[0].numBonds, 0);

    std::vector<NeighbourRec> neighbours;
    EXPECT_THROW(
        FindSiteNeighbours(huge.get(), 0, QNTypes::CQNElement(), 1e9f, 0, neighbours, 10), CQNXSearchDistanceTooLarge);
    EXPECT_THROW(FindSiteNeighbours(flat.get(), 0, QNTypes::CQNElement(), 3, 0, neighbours, 10), CQNXDegenerateCell);
    BondCountsRec counts;
    EXPECT_THROW(SearchBondsBetween(huge.get(), El("Na"), El("Cl"), 1e9f, 0, counts), CQNXSearchDistanceTooLarge);
}

TEST(AutoBonds, SiteRecordsThatOverstateTheirAtomsAreReadWithinTheAtomArray)
{
    // The Cl site claims far more cell atoms than the array holds, and the Na site starts past its end.
    auto s = MakeRockSalt(5.64f);
    s->sites[1].numInCell = 0x7FFFFFFF;
    AutoGenerateBonds(s.get());
    EXPECT_EQ(s->sites[0].CN, 6);
    std::vector<NeighbourRec> out;
    EXPECT_EQ(FindSiteNeighbours(s.get(), 0, El("Cl"), 3.0f, 0, out, 100), 6);
    s->sites[0].firstAtom = 1000;
    EXPECT_EQ(FindSiteNeighbours(s.get(), 1, El("Na"), 3.0f, 0, out, 100), 0);
    BondCountsRec counts;
    EXPECT_TRUE(SearchBondsBetween(s.get(), El("Cl"), El("Na"), 3.0f, 0, counts));
    EXPECT_EQ(counts.maxA, 0);
}

TEST(SearchAllBonds, RangesIncludeTheirEdges)
{
    struct Case {
        float bmin, bmax;
        bool bonded;
    } cases[] = {{1.5f, 2.0f, true}, {1.0f, 1.5f, true}, {1.0f, 1.25f, false}, {1.75f, 2.0f, false}};
    for (const Case& k : cases) {
        auto s = MakeMolecule({{"Fe", {0.25f, 0, 0}}, {"O", {1.75f, 0, 0}}});
        SetSpec(*s, 0, "Fe", "O", k.bmin, k.bmax);
        SearchAllBonds(s.get());
        EXPECT_EQ(s->atoms[0].numBonds, k.bonded ? 1 : 0) << k.bmin << ".." << k.bmax;
        EXPECT_EQ(s->atoms[1].numBonds, k.bonded ? 1 : 0);
    }
}

TEST(SearchAllBonds, SameElementPairsOnceNeverSelfAndNoDuplicates)
{
    auto s = MakeMolecule({{"C", {0, 0, 0}}, {"C", {1.5f, 0, 0}}, {"C", {3.0f, 0, 0}}, {"O", {0, 1.4f, 0}}});
    SetSpec(*s, 0, "C", "C", 0, 1.6f);
    SetSpec(*s, 1, "C", "C", 1.0f, 1.55f); // covers the same pairs again
    SetSpec(*s, 2, "O", "C", 0, 1.45f);
    SearchAllBonds(s.get());
    EXPECT_EQ(BondList(s->atoms[0]), (std::vector<int>{1, 3}));
    EXPECT_EQ(BondList(s->atoms[1]), (std::vector<int>{0, 2}));
    EXPECT_EQ(BondList(s->atoms[2]), (std::vector<int>{1}));
    EXPECT_EQ(BondList(s->atoms[3]), (std::vector<int>{0}));
}

TEST(SearchAllBonds, CrystalBondsOnlyInsideThePlotRangeAndSitesInAnyOrder)
{
    // Sites not grouped by element (O, Fe, O): both O runs take part.
    auto s = MakeCrystal(CellSpec{10, 10, 10, 90, 90, 90},
        {SiteSpec{"O", {{0.3f, 0.5f, 0.5f}}}, SiteSpec{"Fe", {{0.5f, 0.5f, 0.5f}}},
            SiteSpec{"O", {{0.7f, 0.5f, 0.5f}, {0.5f, 0.7f, 0.5f}}}});
    SetSpec(*s, 0, "Fe", "O", 0, 2.1f);
    SearchAllBonds(s.get());
    std::vector<int> bonds = BondList(s->atoms[1]);
    std::sort(bonds.begin(), bonds.end());
    EXPECT_EQ(bonds, (std::vector<int>{0, 2, 3}));

    s->range[1] = 0.6f; // x up to 0.6: the O at x = 0.7 falls outside
    SearchAllBonds(s.get());
    bonds = BondList(s->atoms[1]);
    std::sort(bonds.begin(), bonds.end());
    EXPECT_EQ(bonds, (std::vector<int>{0, 3}));
    EXPECT_EQ(s->atoms[2].numBonds, 0);
}

TEST(SearchCoordination, SumsOverSpecificationsAndFlagsEmptyOnes)
{
    auto s = MakeRockSalt(5.64f);
    SetSpec(*s, 0, "Na", "Cl", 0, 3.0f);
    SetSpec(*s, 1, "Na", "Na", 0, 4.0f);
    SetSpec(*s, 2, "Cl", "Cl", 0, 1.0f);
    bool nothing = false;
    EXPECT_TRUE(SearchCoordination(s.get(), nothing));
    EXPECT_TRUE(nothing);
    EXPECT_EQ(s->sites[0].CN, 6 + 12);
    EXPECT_EQ(s->sites[1].CN, 6);

    s->numBondSpecs = 0;
    EXPECT_FALSE(SearchCoordination(s.get(), nothing));
    EXPECT_EQ(s->sites[0].CN, 0);
}

TEST(CountingSearches, RockSaltNeighbourCounts)
{
    auto s = MakeRockSalt(5.64f);
    struct Case {
        const char* a;
        const char* b;
        float maximum, minimum;
        int minA, maxA, minB, maxB;
    } cases[] = {
        {"Na", "Cl", 3.0f, 0, 6, 6, 6, 6},
        {"Na", "Na", 4.0f, 0, 12, 12, 12, 12},
        {"Na", "Na", 4.0f, 3.9f, 12, 12, 12, 12},
        {"Na", "Na", 3.9f, 0, 0, 0, 0, 0},
        {"Na", "Cl", 5.0f, 3.0f, 8, 8, 8, 8}, // the next shell of Cl at 4.88 A
        {"Na", "Cl", 2.0f, 0, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        BondCountsRec counts;
        EXPECT_TRUE(SearchBondsBetween(s.get(), El(k.a), El(k.b), k.maximum, k.minimum, counts));
        EXPECT_EQ(counts.minA, k.minA) << k.a << k.b << k.maximum;
        EXPECT_EQ(counts.maxA, k.maxA);
        EXPECT_EQ(counts.minB, k.minB);
        EXPECT_EQ(counts.maxB, k.maxB);
    }

    // A water-like molecule: O has two H, each H one O.
    auto m = MakeMolecule({{"O", {0, 0, 0}}, {"H", {0.96f, 0, 0}}, {"H", {-0.24f, 0.93f, 0}}});
    BondCountsRec counts;
    EXPECT_TRUE(SearchMoleculeBondsBetween(m.get(), El("O"), El("H"), 1.0f, 0, counts));
    EXPECT_EQ(counts.minA, 2);
    EXPECT_EQ(counts.maxA, 2);
    EXPECT_EQ(counts.minB, 1);
    EXPECT_EQ(counts.maxB, 1);
    EXPECT_TRUE(SearchMoleculeBondsBetween(m.get(), El("H"), El("H"), 2.0f, 0, counts));
    EXPECT_EQ(counts.maxA, 1);
    EXPECT_EQ(counts.maxB, 1);
}

// A limit already passed times out after the first A site or atom, the last one included, and the search keeps
// every count made so far, the B side's too.
TEST(CountingSearches, TimeOutKeepsPartialCountsAndReportsWithoutThrowing)
{
    // Na at the corner has two Cl at 2.5 A along x; the centred Na has none within 3 A but eight Na at 4.33 A.
    auto s = MakeCrystal(CellSpec{},
        {SiteSpec{"Na", {{0, 0, 0}}}, SiteSpec{"Na", {{0.5f, 0.5f, 0.5f}}}, SiteSpec{"Cl", {{0.5f, 0, 0}}}});
    auto water = MakeMolecule({{"O", {0, 0, 0}}, {"H", {0.96f, 0, 0}}, {"H", {-0.24f, 0.93f, 0}}});
    struct Case {
        const StructureRec* structure;
        const char* a;
        const char* b;
        float maximum;
        const char* logged;
        int minA, maxA, minB, maxB;
    } cases[] = {
        // The corner Na only: its two Cl, each counted once for the one Cl atom.
        {s.get(), "Na", "Cl", 3.0f, "1 of 2 sites searched (50% complete)", 2, 2, 2, 2},
        // The one Cl site is the last: still timed; the centred Na counted nothing.
        {s.get(), "Cl", "Na", 3.0f, "1 of 1 sites searched (100% complete)", 2, 2, 0, 2},
        // A = B: the B side is the A side's partial counts.
        {s.get(), "Na", "Na", 4.5f, "1 of 2 sites searched (50% complete)", 8, 8, 8, 8},
        // A molecule with one O atom, the last: both H counted.
        {water.get(), "O", "H", 1.0f, "1 of 1 sites searched (100% complete)", 2, 2, 1, 1},
    };
    ConsoleAlerts alerts;
    for (const Case& k : cases) {
        RecordingReporter log;
        BondCountsRec counts;
        const bool finished = k.structure->isMolecule
            ? SearchMoleculeBondsBetween(k.structure, El(k.a), El(k.b), k.maximum, 0, counts, -1.0)
            : SearchBondsBetween(k.structure, El(k.a), El(k.b), k.maximum, 0, counts, -1.0);
        EXPECT_FALSE(finished) << k.a << k.b;
        EXPECT_TRUE(log.Logged(QStringLiteral("Bond search terminated with %1.").arg(QLatin1String(k.logged))))
            << k.a << k.b << ": " << log.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(counts.minA, k.minA) << k.a << k.b;
        EXPECT_EQ(counts.maxA, k.maxA) << k.a << k.b;
        EXPECT_EQ(counts.minB, k.minB) << k.a << k.b;
        EXPECT_EQ(counts.maxB, k.maxB) << k.a << k.b;
    }
    // Each time-out shows its alert once, through the reporting every exception goes through; a finished search
    // raises none.
    BondCountsRec counts;
    EXPECT_TRUE(SearchBondsBetween(s.get(), El("Na"), El("Cl"), 3.0f, 0, counts));
    EXPECT_EQ(counts.minA, 0);
    EXPECT_EQ(counts.maxA, 2);
    const QStringList shown = alerts.Take();
    ASSERT_EQ(shown.size(), 4) << shown.join(QLatin1Char('\n')).toStdString();
    for (const QString& alert : shown) {
        EXPECT_TRUE(alert.startsWith(QStringLiteral("Lumenic : [5a68:0000:")));
        EXPECT_TRUE(alert.endsWith(QStringLiteral(
            "] : Bond search timed out. (The bond search operation has exceeded the maximum allowed time. See the "
            "Log for details.)")));
    }
}

TEST(SiteNeighbours, NearestFirstWithFilterAndLimit)
{
    auto s = MakeRockSalt(5.64f);
    std::vector<NeighbourRec> out;
    EXPECT_EQ(FindSiteNeighbours(s.get(), 0, QNTypes::CQNElement(), 4.0f, 0, out, 100), 18);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(out[k].distance, 2.82f, 1e-4);
        EXPECT_EQ(out[k].site, 1);
    }
    for (int k = 6; k < 18; ++k) {
        EXPECT_NEAR(out[k].distance, 2.82f * std::sqrt(2.0f), 1e-4);
        EXPECT_EQ(out[k].site, 0);
    }
    EXPECT_EQ(FindSiteNeighbours(s.get(), 0, El("Na"), 4.0f, 0, out, 100), 12);
    EXPECT_EQ(FindSiteNeighbours(s.get(), 0, QNTypes::CQNElement(), 4.0f, 3.0f, out, 100), 12);
    EXPECT_EQ(FindSiteNeighbours(s.get(), 0, QNTypes::CQNElement(), 4.0f, 0, out, 5), 5);

    // Oblique cells reach neighbours that a search by edge length alone would miss.
    auto oblique = MakeCrystal(CellSpec{4, 4, 4, 90, 90, 30}, {SiteSpec{"Na", {{0, 0, 0}}}});
    EXPECT_EQ(FindSiteNeighbours(oblique.get(), 0, QNTypes::CQNElement(), 2.1f, 0, out, 100), 2);
    EXPECT_NEAR(out[0].distance, 2 * 4 * std::sin(15 * M_PI / 180), 1e-4); // |a - b|

    // Uncertainties come with the distances when the structure has them.
    s->hasCoordSU = 1;
    s->cellSU[0] = s->cellSU[1] = s->cellSU[2] = 0.01f;
    FindSiteNeighbours(s.get(), 0, El("Cl"), 3.0f, 0, out, 100);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_NEAR(out[0].su, 0.005f, 1e-5);
}

TEST(SpatialIndex, CandidatesCoverEveryPointWithinReach)
{
    // Random clouds, dense and sparse, against a direct check of every point.
    QRandomGenerator random(7);
    struct Case {
        int points;
        float spread;
        float h;
    } cases[] = {{500, 20, 2.5f}, {300, 1e6f, 3.0f}, {200, 10, 50.0f}, {50, 0, 1.0f}};
    for (const Case& k : cases) {
        CSpatialIndex index;
        std::vector<std::array<float, 3>> points;
        for (int i = 0; i < k.points; ++i) {
            std::array<float, 3> p{};
            for (float& v : p)
                v = static_cast<float>(random.generateDouble()) * k.spread;
            points.push_back(p);
            index.Add(i, p.data());
        }
        index.SortIndex(k.h);
        std::vector<int> found;
        for (int q = 0; q < 40; ++q) {
            const float* p = points[static_cast<size_t>(q)].data();
            index.FindIndexCandidates(p, k.h, found);
            const std::set<int> got(found.begin(), found.end());
            EXPECT_EQ(got.size(), found.size()); // each once
            for (int i = 0; i < k.points; ++i) {
                const float* o = points[static_cast<size_t>(i)].data();
                const bool inCube
                    = std::fabs(o[0] - p[0]) <= k.h && std::fabs(o[1] - p[1]) <= k.h && std::fabs(o[2] - p[2]) <= k.h;
                EXPECT_EQ(got.count(i) == 1, inCube) << k.spread << " " << q << " " << i;
            }
        }
    }
}

TEST(SpatialIndex, PeriodicImagesSurroundTheCentralCopy)
{
    auto s = MakeCrystal(CellSpec{}, {SiteSpec{"Na", {{0.1f, 0.5f, 0.5f}}}});
    CSpatialIndex index;
    index.BuildPeriodicIndex(s.get(), 0, 0, 1.0f); // 1 A reaches 0.2 of a cell
    EXPECT_EQ(index.CentralShift()[0], 1);
    // The atom at x = 0.1 has an image beyond the far face (x = 2.1, within 0.2 of 2); along y and z only the
    // central copy lies within reach.
    EXPECT_EQ(index.size(), 2);
    float centre[3];
    index.CentralViewPosition(s.get(), s->atoms[0].fract, centre);
    EXPECT_NEAR(centre[0], 5.5f, 1e-5);
    EXPECT_NEAR(centre[1], 7.5f, 1e-5);
}

TEST(SpatialIndex, PeriodicImagesFromTheReachBelowToTheLastTranslation)
{
    struct Case {
        float x; // fractional, along a only; y = z = 0.5
        float radius; // in 5 A cells
        int shift;
        int images; // along a; one along b and c while the reach stays below half a cell
    } cases[] = {
        {0.1f, 1.0f, 1, 2}, // 1.1 and 2.1
        {0.9f, 1.0f, 1, 2}, // 0.9 and 1.9
        {0.5f, 2.0f, 1, 1}, // 0.5 and 2.5 lie 0.1 beyond the reach of 0.4 cells
        {0.5f, 7.0f, 2, 4}, // e = 1.4: 1.5 .. 4.5; 0.5 lies below
        {0.1f, 7.0f, 2, 4}, // 1.1 .. 4.1
        {0.9f, 7.0f, 2, 5}, // 0.9 .. 4.9
    };
    for (const Case& k : cases) {
        auto s = MakeCrystal(CellSpec{5, 50, 50}, {SiteSpec{"Na", {{k.x, 0.5f, 0.5f}}}});
        CSpatialIndex index;
        index.BuildPeriodicIndex(s.get(), 0, 0, k.radius);
        EXPECT_EQ(index.CentralShift()[0], k.shift) << k.x << " " << k.radius;
        EXPECT_EQ(index.size(), k.images) << k.x << " " << k.radius;
    }
}

} // namespace
