/*
 * Checks the functions that create, resize, renumber and free the arrays of a StructureRec. These
 * arrays refer to one another by index: atoms name a site and a sphere, sites name their first and
 * last atom, and bond lists, polyhedra and vectors name atoms. A typical test therefore builds a
 * small crystal or molecule, makes one edit and checks that the remaining references still meet
 * the right records. Other tests cover ownership of raw blocks as they are taken, adopted and
 * replaced. New records copy global defaults, which InitialiseGlobals fills from the preferences,
 * so tests of those values set the preferences first.
 */
#include "model_test_support.h"

#include "model/record_blocks.h"
#include "platform/strings/string_table.h"

#include <QObject>

#include <cmath>

using namespace model_test;

namespace {

class RecordArraysTest : public ModelTest { };

// Repeating the cell puts the copies of an atom within its site's run, not at the end of the
// array. Three Fe and one O doubled along a become Fe at 0 to 5 and O at 6 and 7, so the O atom
// moves from index 3 to 6 and old atom indices lose their meaning.
TEST_F(RecordArraysTest, CellRepeatsKeepTheAtomsOfASiteTogether)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 3, 0.1f}, {kO, 1, 0.6f}});
    // Selection, bond, polyhedron and vector are there to be lost: the expectations below require
    // that none of them survives the repeat.
    s.atoms[1].selected = 1;
    LinkAtoms(&s, 0, 3);
    s.atoms[0].polyPtr = MakePolyhedron(0, {{3}});
    s.AddVector();

    ASSERT_TRUE(SetCellRepeats(&s, 2, 1, 1));
    ASSERT_EQ(s.numAtoms, 8);
    EXPECT_EQ(s.sites[0].firstAtom, 0);
    EXPECT_EQ(s.sites[0].lastAtom, 5);
    EXPECT_EQ(s.sites[1].firstAtom, 6);
    EXPECT_EQ(s.sites[1].lastAtom, 7);
    // Whole cells follow one another inside a site: the three Fe of the first cell, then the same
    // three with 1 added to x.
    const float expectedX[8] = {0.1f, 0.2f, 0.3f, 1.1f, 1.2f, 1.3f, 0.6f, 1.6f};
    const int expectedSite[8] = {0, 0, 0, 0, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(s.atoms[i].fract[0], expectedX[i], 1e-6) << i;
        EXPECT_EQ(s.atoms[i].site, expectedSite[i]) << i;
        // The repeated atoms start plain.
        EXPECT_EQ(s.atoms[i].selected, 0);
        EXPECT_EQ(s.atoms[i].numBonds, 0);
        EXPECT_EQ(s.atoms[i].polyPtr, nullptr);
    }
    EXPECT_EQ(s.numVectors, 0);
    EXPECT_EQ(s.numCells[0], 2);
    EXPECT_EQ(s.numCells[2], 1);

    // Going back to one cell takes the first cell's atoms.
    ASSERT_TRUE(SetCellRepeats(&s, 1, 1, 1));
    EXPECT_EQ(s.numAtoms, 4);
    // O is back at index 3 with x at 0.6, so the shift of the earlier repeat has not stuck to the
    // first cell.
    EXPECT_EQ(s.sites[1].firstAtom, 3);
    EXPECT_NEAR(s.atoms[3].fract[0], 0.6f, 1e-6);
}

TEST_F(RecordArraysTest, CellRepeatsRunXFastestAndMoveEllipsoidAxes)
{
    StructureRec s;
    BuildCrystal(s, {{kNa, 1, 0.25f}});
    s.hasADP = 1;
    for (int k = 0; k < 9; ++k)
        s.atoms[0].ellipsoidAxes[k] = 0.5f;
    ASSERT_TRUE(SetCellRepeats(&s, 2, 2, 2));
    ASSERT_EQ(s.numAtoms, 8);
    for (int i = 0; i < 8; ++i) {
        // The bits of the index are the cell shifts, x lowest. Atom 5 is 101 in binary and so lies
        // one cell along x and one along z.
        const float shift[3] = {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)};
        for (int axis = 0; axis < 3; ++axis) {
            // Elements 6 to 8 must move with the cell. They behave as a position, so leaving them
            // behind would tear the ellipsoid from its atom.
            EXPECT_FLOAT_EQ(s.atoms[i].ellipsoidAxes[3 * 2 + axis], 0.5f + shift[axis]) << i;
        }
        EXPECT_FLOAT_EQ(s.atoms[i].fract[0], 0.25f + shift[0]);
        EXPECT_FLOAT_EQ(s.atoms[i].fract[2], 0.5f + shift[2]);
    }
}

// A zero or negative repeat is refused before anything changes, so the two atoms are still there.
// A null structure gives the same answer.
TEST_F(RecordArraysTest, CellRepeatsRefuseAnEmptyRepeat)
{
    StructureRec s;
    BuildCrystal(s, {{kNa, 2, 0.0f}});
    EXPECT_FALSE(SetCellRepeats(&s, 2, 0, 1));
    EXPECT_FALSE(SetCellRepeats(&s, 1, 1, -1));
    EXPECT_EQ(s.numAtoms, 2);
    EXPECT_FALSE(SetCellRepeats(nullptr, 1, 1, 1));
}

// The repeats multiply the count only if all three are positive: 3 x 2 x 2 x 1 = 12, but 3 with
// repeats 0, 2, 2 stays 3. A count of atoms that is not positive gives a null array.
TEST_F(RecordArraysTest, NewAtomArrayCountsRepeatsOnlyWhenAllArePositive)
{
    struct Case {
        int n, a, b, c, expected;
    };
    const Case cases[] = {{3, 2, 2, 1, 12}, {3, 0, 2, 2, 3}, {5, 1, 1, 1, 5}, {0, 2, 2, 2, 0}, {-1, 1, 1, 1, 0}};
    for (const Case& c : cases) {
        // An impossible start value, so the test notices if the count is not written in the cases
        // that return null.
        int count = -7;
        // The function returns a raw array that the caller owns; the smart pointer frees it with
        // the matching array delete.
        std::unique_ptr<AtomRec[]> atoms(NewAtomArray(c.n, c.a, c.b, c.c, count));
        EXPECT_EQ(count, c.expected);
        EXPECT_EQ(atoms == nullptr, c.expected == 0);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(atoms[i].site, -1);
            EXPECT_EQ(atoms[i].visible, 1);
        }
    }
}

// The expected values follow floor(high) - floor(low) + 1. The range -1.2 to 0.3 touches cells -2,
// -1 and 0, which makes three, and an upper limit of exactly 1 already counts the next cell. A
// limit that is not a number gives one cell.
TEST_F(RecordArraysTest, PlotRangeCellCounts)
{
    struct Case {
        float low, high;
        int expected;
    };
    const Case cases[]
        = {{0.0f, 1.0f, 2}, {-0.5f, 1.5f, 3}, {0.0f, 0.99f, 1}, {-1.2f, 0.3f, 3}, {0.2f, 2.0f, 3}, {0.0f, NAN, 1}};
    // One structure serves all cases because each case overwrites all six limits.
    StructureRec s;
    for (const Case& c : cases) {
        for (int axis = 0; axis < 3; ++axis) {
            s.range[2 * axis] = c.low;
            s.range[2 * axis + 1] = c.high;
        }
        int na = 0, nb = 0, nc = 0;
        GetPlotRangeCellCounts(&s, na, nb, nc);
        EXPECT_EQ(na, c.expected) << c.low << ".." << c.high;
        EXPECT_EQ(nb, c.expected);
        EXPECT_EQ(nc, c.expected);
    }
}

// A link is stored in the lists of both atoms, and the site's coordination number follows it.
// Linking twice adds nothing, and removing the last bond also releases the list, leaving a null
// pointer.
TEST_F(RecordArraysTest, LinkingAndUnlinkingKeepBondListsSymmetric)
{
    StructureRec s;
    BuildMolecule(s, {kO, kNa, kNa});
    LinkAtoms(&s, 0, 1);
    LinkAtoms(&s, 0, -2); // a negative index names the same atom
    LinkAtoms(&s, 1, 0); // already linked: nothing added
    EXPECT_EQ(Bonds(s.atoms[0]), (std::vector<int>{1, 2}));
    EXPECT_EQ(Bonds(s.atoms[1]), (std::vector<int>{0}));
    EXPECT_EQ(s.sites[0].CN, 2);
    EXPECT_EQ(s.sites[2].CN, 1);

    EXPECT_FALSE(UnlinkAtoms(&s, 1, 2)); // not linked
    EXPECT_TRUE(UnlinkAtoms(&s, 0, 1));
    EXPECT_EQ(Bonds(s.atoms[0]), (std::vector<int>{2}));
    EXPECT_EQ(s.atoms[1].numBonds, 0);
    EXPECT_EQ(s.atoms[1].bonds, nullptr);
    EXPECT_EQ(s.sites[1].CN, 0);

    // Out-of-range partners are refused when linking; an index left in a list can still be removed.
    LinkAtoms(&s, 0, 9);
    EXPECT_EQ(Bonds(s.atoms[0]), (std::vector<int>{2}));
    // AddBondToAtom works on one list without knowing the structure, so it accepts an index that
    // LinkAtoms refuses. It still ignores a duplicate: the second call leaves the list at 0 and 9.
    AddBondToAtom(s.atoms[2], 9);
    AddBondToAtom(s.atoms[2], 9);
    EXPECT_EQ(Bonds(s.atoms[2]), (std::vector<int>{0, 9}));
    // There is no atom 9 whose list could be changed, so only the entry in atom 2 goes.
    EXPECT_TRUE(UnlinkAtoms(&s, 2, 9));
    EXPECT_EQ(Bonds(s.atoms[2]), (std::vector<int>{0}));
}

// Fe1 (1 atom), O1 (3 atoms), Na1 (2 atoms); Fe bonded to the O atoms with a polyhedron, a vector on each kind.
void BuildThreeSites(StructureRec& s)
{
    // The atoms are numbered Fe 0, O 1 to 3 and Na 4 and 5; the indices in the tests that use this
    // structure rest on that order.
    BuildCrystal(s, {{kFe, 1, 0.0f}, {kO, 3, 0.2f}, {kNa, 2, 0.6f}});
    for (int o = 1; o <= 3; ++o)
        LinkAtoms(&s, 0, o);
    LinkAtoms(&s, 4, 5);
    s.atoms[0].polyPtr = MakePolyhedron(0, {{1, 2, 3}});
    s.atoms[4].polyPtr = MakePolyhedron(4, {{5}});
    // One vector on an atom of each site, so that deleting any one site removes one vector and
    // keeps two.
    for (int atom : {0, 2, 5}) {
        s.AddVector();
        s.vectors[s.numVectors - 1].atom = atom;
    }
    s.numBondSpecs = 2;
    s.bondSpecs[0].elementFrom = Element(kFe);
    s.bondSpecs[0].elementTo = Element(kO);
    s.bondSpecs[1].elementFrom = Element(kNa);
    s.bondSpecs[1].elementTo = Element(kNa);
}

// Removing the three O atoms moves Na from 4 and 5 to 1 and 2. Every reference to them has to drop
// by three: bonds, the polyhedron's centre and vertices, and the vector. References to O itself
// disappear with their owners or are taken out of the lists.
TEST_F(RecordArraysTest, DeleteSiteRemovesItsAtomsAndRenumbersEverythingElse)
{
    StructureRec s;
    BuildThreeSites(s);
    DeleteSite(&s, 1);

    ASSERT_EQ(s.numSites, 2);
    ASSERT_EQ(s.numAtoms, 3);
    EXPECT_EQ(s.numAtomsInCell, 3);
    EXPECT_EQ(s.sites[1].elements[0], Element(kNa));
    EXPECT_EQ(s.sites[1].firstAtom, 1);
    EXPECT_EQ(s.sites[1].lastAtom, 2);
    EXPECT_EQ(s.atoms[1].site, 1);
    EXPECT_EQ(s.atoms[2].site, 1);
    EXPECT_EQ(s.atoms[0].numBonds, 0);
    EXPECT_EQ(s.atoms[0].polyPtr, nullptr); // its ligands are gone
    EXPECT_EQ(Bonds(s.atoms[1]), (std::vector<int>{2}));
    ASSERT_NE(s.atoms[1].polyPtr, nullptr);
    EXPECT_EQ(s.atoms[1].polyPtr->centreAtom, 1);
    EXPECT_EQ(FaceVertices(s.atoms[1].polyPtr, 0), (std::vector<int>{2}));
    ASSERT_EQ(s.numVectors, 2);
    EXPECT_EQ(s.vectors[0].atom, 0);
    // Vector 0 stays on Fe; the one on O is gone, and the one on Na goes from atom 5 to atom 2.
    EXPECT_EQ(s.vectors[1].atom, 2);
    // The O sphere went with its only site; the Fe-O specification with it.
    ASSERT_EQ(s.numSpheres, 2);
    EXPECT_EQ(s.sites[1].sphere, 1);
    EXPECT_EQ(s.atoms[2].sphere, 1);
    // The Fe-O specification needs an O sphere and cannot outlive it, so Na-Na moves up to the
    // first slot.
    ASSERT_EQ(s.numBondSpecs, 1);
    EXPECT_EQ(s.bondSpecs[0].elementFrom, Element(kNa));

    DeleteSite(&s, 5); // no such site
    EXPECT_EQ(s.numSites, 2);
}

// A document can hold a bond entry as a negative index (the same atom): the site's atoms still leave every
// partner's list, and the deletion ends.
TEST_F(RecordArraysTest, DeleteSiteEndsOnNegativeBondEntries)
{
    StructureRec s;
    BuildThreeSites(s);
    ASSERT_EQ(Bonds(s.atoms[5]), (std::vector<int>{4}));
    // Na atom 5 now names its partner 4 by a negative index, so the site to be deleted itself
    // holds such an entry.
    s.atoms[5].bonds[0] = -4;
    LinkAtoms(&s, 1, 5);
    // The link just made is the last entry of atom 1. Turning it negative puts the same kind of
    // entry in an atom that stays, where it has to be found and removed.
    s.atoms[1].bonds[s.atoms[1].numBonds - 1] = -5;
    DeleteSite(&s, 2);

    ASSERT_EQ(s.numSites, 2);
    ASSERT_EQ(s.numAtoms, 4);
    EXPECT_EQ(Bonds(s.atoms[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Bonds(s.atoms[1]), (std::vector<int>{0})); // the O atom's entry of the departed Na went too
}

// The molecule is a chain Na 0, O 1, Fe 2, O 3. Without atom 1 the Na has no bond left, and Fe and
// the second O become 1 and 2, still bonded to each other.
TEST_F(RecordArraysTest, DeleteAtomOfAMoleculeRenumbersAtomsSitesAndVectors)
{
    StructureRec s;
    BuildMolecule(s, {kNa, kO, kFe, kO});
    LinkAtoms(&s, 0, 1);
    LinkAtoms(&s, 1, 2);
    LinkAtoms(&s, 2, 3);
    s.atoms[2].polyPtr = MakePolyhedron(2, {{1, 3}});
    s.atoms[3].polyPtr = MakePolyhedron(3, {{2}});
    for (int atom : {1, 3}) {
        s.AddVector();
        s.vectors[s.numVectors - 1].atom = atom;
    }
    s.numBondSpecs = 1;
    s.bondSpecs[0].elementFrom = Element(kFe);
    s.bondSpecs[0].elementTo = Element(kO);

    DeleteAtom(&s, 1);
    ASSERT_EQ(s.numAtoms, 3);
    ASSERT_EQ(s.numSites, 3);
    EXPECT_EQ(s.numAtomsInCell, 3);
    for (int i = 0; i < 3; ++i) {
        // In a molecule an atom and its site share one index, so both arrays must close the gap
        // together.
        EXPECT_EQ(s.atoms[i].site, i);
        EXPECT_EQ(s.sites[i].firstAtom, i);
        EXPECT_EQ(s.sites[i].lastAtom, i);
    }
    EXPECT_EQ(s.atoms[0].numBonds, 0);
    EXPECT_EQ(Bonds(s.atoms[1]), (std::vector<int>{2}));
    EXPECT_EQ(Bonds(s.atoms[2]), (std::vector<int>{1}));
    EXPECT_EQ(s.atoms[1].polyPtr, nullptr); // the Fe lost a ligand
    ASSERT_NE(s.atoms[2].polyPtr, nullptr);
    // The O polyhedron lost no vertex and is kept with new numbers: centre 3 becomes 2 and vertex
    // 2 becomes 1.
    EXPECT_EQ(s.atoms[2].polyPtr->centreAtom, 2);
    EXPECT_EQ(FaceVertices(s.atoms[2].polyPtr, 0), (std::vector<int>{1}));
    ASSERT_EQ(s.numVectors, 1);
    EXPECT_EQ(s.vectors[0].atom, 2);
    // The first O's sphere went with it; the spheres after it moved down.
    ASSERT_EQ(s.numSpheres, 3);
    // The Fe sphere moves from 2 to 1. The surviving O has a sphere of its own, which is also why
    // the Fe-O specification remains.
    EXPECT_EQ(s.atoms[1].sphere, 1);
    EXPECT_EQ(s.spheres[1].element, Element(kFe));
    EXPECT_EQ(s.numBondSpecs, 1);
}

// FindSphere looks at spheres through the sites that use them, because the polyhedron style
// compared belongs to the site. The Na sphere matches in element but no site uses it, so it is not
// found.
TEST_F(RecordArraysTest, SpheresAreFoundOnlyThroughTheirSites)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 1, 0.0f}, {kO, 1, 0.5f}});
    s.sites[1].pstyl = kPolyStyleStickCentre;
    s.AddSphere(); // used by no site
    s.spheres[2].element = Element(kNa);
    const QNGraphics::CColor grey(kDefaultSphereArgb);

    struct Case {
        uint16_t element;
        int pstyl;
        float radius;
        bool found;
        // On a miss the index is the number of spheres, 3 here, which is where an added sphere
        // would land.
        int index;
    };
    // The radius has a tolerance: 1.009 still matches 1.0 and 1.02 does not. The style has none,
    // so O is found with its own style and missed with style 3.
    const Case cases[] = {
        {kFe, -1, 1.0f, true, 0},
        {kFe, -1, 1.009f, true, 0},
        {kFe, -1, 1.02f, false, 3},
        {kFe, kPolyStyleStickCentre, 1.0f, false, 3},
        {kO, kPolyStyleStickCentre, 1.0f, true, 1},
        {kO, 3, 1.0f, false, 3},
        {kNa, -1, 1.0f, false, 3},
    };
    for (const Case& c : cases) {
        int index = -5;
        EXPECT_EQ(FindSphere(&s, 0, Element(c.element), c.pstyl, grey, c.radius, index), c.found) << c.element;
        EXPECT_EQ(index, c.index);
    }
    EXPECT_FALSE(SpheresEquivalent(&s, 0, 2));
}

// The radii 1.0 and 1.005 are close enough to count as equal, so the two O spheres merge and the
// lower index stays. The Fe sphere differs and keeps its colour and its place.
TEST_F(RecordArraysTest, DuplicateSpheresMergeIntoTheFirst)
{
    StructureRec s;
    BuildCrystal(s, {{kO, 1, 0.0f}, {kFe, 1, 0.3f}, {kO, 2, 0.6f}});
    s.spheres[1].color = QNGraphics::CColor(0xFFAA0000u);
    s.spheres[2].radius = 1.005f;
    EXPECT_TRUE(SpheresEquivalent(&s, 0, 2));
    EXPECT_FALSE(SpheresEquivalent(&s, 0, 1));

    MergeDuplicateSpheres(&s);
    ASSERT_EQ(s.numSpheres, 2);
    EXPECT_EQ(s.sites[2].sphere, 0);
    // Atoms hold their own sphere index besides the site's, so both have to be redirected.
    EXPECT_EQ(s.atoms[2].sphere, 0);
    EXPECT_EQ(s.atoms[3].sphere, 0);
    EXPECT_EQ(s.sites[1].sphere, 1);
    EXPECT_EQ(s.spheres[1].color.GetValue(), 0xFFAA0000u);
}

TEST_F(RecordArraysTest, PurgesDropSpheresNobodyUses)
{
    // Declared before the structure and so destroyed after it: the cached object held by a sphere
    // reports its release to this counter.
    ReleaseCounter counter;
    StructureRec s;
    BuildCrystal(s, {{kO, 1, 0.0f}, {kFe, 2, 0.3f}});
    s.AddSphere(); // sphere 2: only an invisible atom uses it
    s.spheres[2].offAtom = std::make_shared<CountedCacheObject>(counter);
    s.AddSphere(); // sphere 3: a visible atom uses it
    s.atoms[1].sphere = 2;
    s.atoms[1].visible = 0;
    s.atoms[2].sphere = 3;

    // A sphere stays if a visible atom uses it; use by a hidden atom does not save it. Sphere 2
    // goes and takes its cached object along, and the old sphere 3 becomes 2.
    PurgeUnusedSpheres(&s);
    ASSERT_EQ(s.numSpheres, 3);
    EXPECT_EQ(counter.released, 1);
    EXPECT_EQ(s.atoms[1].sphere, 1); // back to its site's sphere
    EXPECT_EQ(s.atoms[2].sphere, 2);

    // The stricter purge asks the sites alone. The sphere that atom 2 had for itself goes as well,
    // and the atom falls back to its site's sphere.
    PurgeSpheresUnusedBySites(&s);
    ASSERT_EQ(s.numSpheres, 2);
    for (int i = 0; i < s.numAtoms; ++i)
        EXPECT_EQ(s.atoms[i].sphere, s.sites[s.atoms[i].site].sphere);
}

// Indices above the deleted sphere drop by one, in sites as well as atoms, while lower ones stay.
// With two spheres left, index 2 is past the end and the second call does nothing.
TEST_F(RecordArraysTest, DeleteSphereLowersLaterIndices)
{
    StructureRec s;
    BuildCrystal(s, {{kO, 1, 0.0f}, {kFe, 1, 0.3f}, {kNa, 1, 0.6f}});
    DeleteSphere(&s, 1);
    ASSERT_EQ(s.numSpheres, 2);
    EXPECT_EQ(s.spheres[1].element, Element(kNa));
    EXPECT_EQ(s.sites[2].sphere, 1);
    EXPECT_EQ(s.atoms[2].sphere, 1);
    EXPECT_EQ(s.sites[0].sphere, 0);
    DeleteSphere(&s, 2);
    EXPECT_EQ(s.numSpheres, 2);
}

TEST_F(RecordArraysTest, ArraysGrowAndShrink)
{
    FakePreferences preferences;
    preferences.records.vectorColor = QNGraphics::CColor(0xFF00AA00u);
    preferences.records.vectorStyle = 2;
    preferences.records.bondStyle = 5;
    preferences.records.atomStyle = 3;
    // Must come after the preferences are set and before any record is made, since the styles and
    // the vector colour expected below reach new records through the defaults filled here.
    InitialiseGlobals(false, 96);
    EXPECT_EQ(gScreenRes, 96);
    EXPECT_EQ(gPlotRes, 96);
    EXPECT_EQ(preferences.created, 1);

    StructureRec s;
    BuildMolecule(s, {kO, kO});
    // Set by hand so that the end of the vector part can show DeleteAllVectors clearing the flag.
    s.atoms[0].hasVectors = 1;
    for (int i = 0; i < 3; ++i)
        s.AddVector();
    ASSERT_EQ(s.numVectors, 3);
    EXPECT_EQ(s.vectors[2].color.GetValue(), 0xFF00AA00u);
    EXPECT_EQ(s.vectors[2].style, 2);
    EXPECT_FLOAT_EQ(s.vectors[2].UVW[2], 1.0f);
    s.vectors[1].selected = 1;
    EXPECT_TRUE(HasSelectedVectors(&s));
    EXPECT_TRUE(HasSelection(&s));
    DeleteVector(&s, 3); // past the end
    EXPECT_EQ(s.numVectors, 3);
    // The selected vector is the one deleted, so the selection must vanish with it rather than
    // pass to the vector that moves into its slot.
    DeleteVector(&s, 1);
    EXPECT_EQ(s.numVectors, 2);
    EXPECT_FALSE(HasSelectedVectors(&s));
    DeleteAllVectors(&s);
    EXPECT_EQ(s.vectors, nullptr);
    EXPECT_EQ(s.atoms[0].hasVectors, 0);

    s.AddCustomBond();
    // An index of -1 means no atom has been chosen for this end yet.
    EXPECT_EQ(s.customBonds[0].atomFrom, -1);
    EXPECT_EQ(s.customBonds[0].style, 5);
    EXPECT_EQ(s.spheres[1].style, 3);

    // Sites resize keeping what fits.
    s.sites[1].CN = 4;
    ResizeSiteArray(&s, 3);
    EXPECT_EQ(s.numSites, 3);
    EXPECT_EQ(s.sites[1].CN, 4);
    EXPECT_EQ(s.sites[2].sphere, -1);
    EXPECT_EQ(s.sites[2].atomStyle, 3);
    // A size of zero is refused and the array stays as it was, unlike ReplaceSiteArray, where zero
    // leaves no array.
    ResizeSiteArray(&s, 0);
    EXPECT_EQ(s.numSites, 3);
    ResizeSiteArray(&s, 1);
    EXPECT_EQ(s.numSites, 1);

    // Requests for zero or fewer records give a null pointer, not an empty block.
    EXPECT_EQ(NewCustomBondArray(0), nullptr);
    EXPECT_EQ(NewVectorArray(-2), nullptr);
    EXPECT_EQ(NewCellPointArray(0), nullptr);
}

// A reader replaces a whole array at once: every kind comes back with n default records, or none for n <= 0,
// and what the old records owned goes with them (the sanitizer build sees a leak or a double free).
TEST_F(RecordArraysTest, ArraysAreReplacedByDefaultRecords)
{
    // One row for each kind of array, so that a single loop runs the same steps on all five. The
    // lambdas capture nothing and therefore convert to plain function pointers.
    struct Kind {
        const char* name;
        void (*replace)(StructureRec*, int);
        // Returns -1 when the array pointer is null, which keeps a missing array apart from a
        // count that merely says zero.
        int (*count)(const StructureRec&);
        bool (*isDefault)(const StructureRec&, int);
    };
    const Kind kinds[] = {
        {"sites", ReplaceSiteArray, [](const StructureRec& s) { return s.sites ? s.numSites : -1; },
            [](const StructureRec& s, int i) { return s.sites[i].sphere == gDefaultSite.sphere; }},
        {"atoms", ReplaceAtomArray, [](const StructureRec& s) { return s.atoms ? s.numAtoms : -1; },
            [](const StructureRec& s, int i) { return s.atoms[i].numBonds == 0 && !s.atoms[i].polyPtr; }},
        {"spheres", ReplaceSphereArray, [](const StructureRec& s) { return s.spheres ? s.numSpheres : -1; },
            [](const StructureRec& s, int i) { return s.spheres[i].style == gDefaultSphere.style; }},
        {"custom bonds", ReplaceCustomBondArray,
            [](const StructureRec& s) { return s.customBonds ? s.numCustomBonds : -1; },
            [](const StructureRec& s, int i) { return s.customBonds[i].atomFrom == -1; }},
        {"vectors", ReplaceVectorArray, [](const StructureRec& s) { return s.vectors ? s.numVectors : -1; },
            [](const StructureRec& s, int i) { return s.vectors[i].atom == gDefaultVector.atom; }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        StructureRec s;
        BuildCrystal(s, {{kFe, 2, 0.1f}, {kO, 1, 0.6f}});
        // Bonds, a polyhedron and changed indices give the old records something to own and
        // something to leave behind; a block reused without a reset would fail the default check.
        LinkAtoms(&s, 0, 2);
        s.atoms[0].polyPtr = MakePolyhedron(0, {{2}});
        s.AddCustomBond();
        s.customBonds[0].atomFrom = 1;
        s.AddVector();
        s.vectors[0].atom = 2;

        // Four is more than any of these arrays holds beforehand, so the count cannot be right by
        // chance.
        kind.replace(&s, 4);
        ASSERT_EQ(kind.count(s), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(kind.isDefault(s, i)) << i;
        kind.replace(&s, 0);
        EXPECT_EQ(kind.count(s), -1);
        kind.replace(nullptr, 3);
    }
}

TEST_F(RecordArraysTest, AdoptedAtomsReplaceTheOldOnesWithWhatTheyOwned)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 2, 0.1f}, {kO, 1, 0.6f}});
    LinkAtoms(&s, 0, 2);
    int made = 0;
    AtomRec* atoms = NewAtomArray(5, 0, 0, 0, made);
    atoms[4].selected = 1;
    // The structure takes over this very block, as the pointer comparison shows, and frees the old
    // atoms with their bond lists. From here on the test must not free it.
    AdoptAtomArray(&s, atoms, made);
    ASSERT_EQ(s.atoms, atoms);
    ASSERT_EQ(s.numAtoms, 5);
    EXPECT_EQ(s.atoms[4].selected, 1);
    // With no structure to take them, the atoms are freed rather than lost.
    AtomRec* orphans = NewAtomArray(2, 0, 0, 0, made);
    AdoptAtomArray(nullptr, orphans, made);
}

// A paint that draws half the drawing list takes the whole list out and puts it back afterwards.
TEST_F(RecordArraysTest, DrawingListIsTakenAndPutBack)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 3, 0.1f}});
    ZSortItemRec* whole = NewZSortItemArray(3);
    for (int i = 0; i < 3; ++i)
        whole[i] = ZSortItemRec{i, kZSortAtom};
    ReplaceZSortItems(&s, whole, 3);

    int count = -1;
    // Taking the list hands ownership to the caller and leaves the structure with a null pointer
    // and a zero count. Without that, putting in the half list below would free the whole one
    // still in use.
    EXPECT_EQ(TakeZSortItems(&s, count), whole);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(s.zSortItems, nullptr);
    EXPECT_EQ(s.numZSortItems, 0);

    ZSortItemRec* half = NewZSortItemArray(1);
    // Must be copied while the test still holds the whole list.
    half[0] = whole[2];
    ReplaceZSortItems(&s, half, 1);
    ASSERT_EQ(s.numZSortItems, 1);
    EXPECT_EQ(s.zSortItems[0].index, 2);
    ReplaceZSortItems(&s, whole, count); // frees the half
    EXPECT_EQ(s.zSortItems, whole);
    EXPECT_EQ(s.numZSortItems, 3);

    EXPECT_EQ(TakeZSortItems(nullptr, count), nullptr);
    EXPECT_EQ(count, 0);
    // Replacing with null frees the whole list, which the structure owned again.
    ReplaceZSortItems(&s, nullptr, 0);
    EXPECT_EQ(s.zSortItems, nullptr);
    EXPECT_EQ(s.numZSortItems, 0);
}

// Appending one record at a time must not copy the whole block each time: a long bond list is built in a
// bounded number of reallocations, keeps its order, and shrinks in place.
TEST_F(RecordArraysTest, AppendingGrowsBlocksGeometrically)
{
    // The capacity may exceed the request but never fall short of it, from zero up to about a
    // million.
    for (const int n : {0, 1, 16, 17, 100, 1000, 1 << 20})
        EXPECT_GE(model_blocks::BlockCapacity(n), n) << n;
    // Spare room is limited to an eighth: at most 1125 slots for 1000 entries.
    EXPECT_LE(model_blocks::BlockCapacity(1000), 1000 + 1000 / 8);

    AtomRec atom;
    int reallocations = 0;
    for (int i = 0; i < 4000; ++i) {
        const int32_t* before = atom.bonds;
        AddBondToAtom(atom, i);
        // A change of address stands for a reallocation. Growing by one entry at a time could move
        // the block thousands of times over 4000 appends, so the bound of 200 tells the two ways
        // apart.
        reallocations += atom.bonds != before;
    }
    ASSERT_EQ(atom.numBonds, 4000);
    EXPECT_LT(reallocations, 200);
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(atom.bonds[i], i);
    const int32_t* block = atom.bonds;
    EXPECT_TRUE(RemoveBondFromAtom(atom, 7));
    // Removal closes the gap within the same block, so entry 8 now stands at position 7 and the
    // order is kept.
    EXPECT_EQ(atom.bonds, block);
    EXPECT_EQ(atom.bonds[7], 8);
    EXPECT_EQ(atom.numBonds, 3999);
    ClearAtom(atom);
    EXPECT_EQ(atom.bonds, nullptr);
}

// The defaults are a snapshot taken by InitialiseGlobals. Style 8 is set later and must not reach
// the new records, which still get 4.
TEST_F(RecordArraysTest, DefaultRecordsKeepTheirStartUpValues)
{
    FakePreferences preferences;
    preferences.records.atomStyle = 4;
    preferences.records.ellipsoidStyle = 12;
    InitialiseGlobals(false, 96);
    preferences.records.atomStyle = 8; // changed after start-up

    std::unique_ptr<SiteRec[]> sites(NewSiteArray(2));
    std::unique_ptr<AtomSphereRec[]> spheres(NewSphereArray(1));
    EXPECT_EQ(sites[1].atomStyle, 4);
    EXPECT_EQ(sites[1].ellipsoidStyle, 12);
    EXPECT_EQ(sites[1].pstyl, -1);
    EXPECT_FLOAT_EQ(sites[1].U[4], 1.0f);
    // A new site has its first atom after its last. This marks an empty run, so a loop from first
    // to last does not execute.
    EXPECT_GT(sites[1].firstAtom, sites[1].lastAtom);
    EXPECT_EQ(spheres[0].style, 4);
    EXPECT_EQ(spheres[0].color.GetValue(), kDefaultSphereArgb);

    // The skip flag leaves the default records as they are.
    InitialiseGlobals(true, 120);
    EXPECT_EQ(gDefaultSite.atomStyle, 4);
    // The resolution is updated even though the defaults are skipped.
    EXPECT_EQ(gPlotRes, 120);
}

// Old and new atoms are paired by place because a regeneration may reorder them. Old atom 1 is
// found again at index 0, old 3 at 2 and old 2 at 3, and their states and vectors follow; old atom
// 0 has moved too far and loses its selection.
TEST_F(RecordArraysTest, AtomStatesFollowAtomsThatKeepTheirPlace)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 2, 0.1f}, {kO, 2, 0.5f}});
    s.AddSphere();
    s.atoms[0].selected = 1; // (0.1) will move too far
    s.atoms[1].labelShown = 1; // (0.2) stays within the tolerance
    s.atoms[3].sphere = 2; // (0.6) a sphere of its own within its site
    s.atoms[3].hasVectors = 1;
    for (int atom : {3, 1, 0}) {
        s.AddVector();
        s.vectors[s.numVectors - 1].atom = atom;
    }
    // A copy is needed because the steps below change the same atoms in place.
    std::unique_ptr<AtomRec[]> old = CopyAtomArray(&s);
    const int oldCount = s.numAtoms;

    // Regenerate: the same sites with their atoms in another order, one of them moved.
    s.atoms[0].fract[0] = 0.2f + 0.00005f;
    // The shift of 0.0001 in x is tolerated, as the last check of this test shows; the 0.0002 in y
    // is what breaks the match.
    s.atoms[1].fract[0] = 0.1f - 0.0001f;
    s.atoms[1].fract[1] = 0.5f + 0.0002f;
    s.atoms[2].fract[0] = 0.6f;
    s.atoms[3].fract[0] = 0.5f;
    for (int i = 0; i < 4; ++i) {
        s.atoms[i].selected = s.atoms[i].labelShown = s.atoms[i].hasVectors = 0;
        // Each atom goes back to its site's sphere, as after a regeneration, so sphere 2 can
        // return only from the old copy.
        s.atoms[i].sphere = s.atoms[i].site;
    }
    RestoreAtomStates(old.get(), oldCount, &s);

    EXPECT_EQ(s.atoms[0].labelShown, 1);
    EXPECT_EQ(s.atoms[0].selected, 0);
    EXPECT_EQ(s.atoms[1].selected, 0); // 0.0002 away in y: dropped
    EXPECT_EQ(s.atoms[2].sphere, 2);
    EXPECT_EQ(s.atoms[2].hasVectors, 1);
    EXPECT_EQ(s.atoms[3].sphere, 1);
    EXPECT_EQ(s.atoms[3].hasVectors, 0);
    EXPECT_EQ(s.vectors[0].atom, 2);
    EXPECT_EQ(s.vectors[1].atom, 0);
    EXPECT_EQ(s.vectors[2].atom, 0); // its atom found no match: the index stays

    // Selection survives within the tolerance.
    s.atoms[1].fract[1] = 0.5f;
    RestoreAtomStates(old.get(), oldCount, &s);
    EXPECT_EQ(s.atoms[1].selected, 1);
}

// A collected entry fits an atom only if both the site label and the view position agree. Atoms
// without an entry are hidden, and those with one regain their visibility and selection.
TEST_F(RecordArraysTest, VisibleAtomsAreMatchedByLabelAndPlace)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 2, 0.1f}, {kO, 1, 0.5f}});
    s.sites[0].label = CSiteLabel(QStringLiteral("Fe1"));
    s.sites[1].label = CSiteLabel(QStringLiteral("O1"));
    s.atoms[1].selected = 1;
    s.atoms[2].visible = 0;
    std::vector<VisibleAtomRec> collected;
    CollectVisibleAtoms(&s, collected);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[1].selected, 1);

    // After a rebuild: atom 0 moved, atom 1 stayed, atom 2 became visible where atom 1 was but with another label.
    s.atoms[0].view[0] += 0.001f;
    // Cleared so that the selection found afterwards must come from the collected entry.
    s.atoms[1].selected = 0;
    s.atoms[2].visible = 1;
    std::copy_n(s.atoms[1].view, 3, s.atoms[2].view);
    ApplyVisibleAtoms(&s, collected);
    EXPECT_EQ(s.atoms[0].visible, 0);
    EXPECT_EQ(s.atoms[1].visible, 1);
    EXPECT_EQ(s.atoms[1].selected, 1);
    EXPECT_EQ(s.atoms[2].visible, 0);

    // An entry is used once.
    uint8_t selected = 0;
    // The position and label are not those of an unused entry: the one at this place belonged to
    // atom 1 and was taken by it above.
    EXPECT_FALSE(MatchCollectedAtom(s.atoms[1].view, s.sites[0].label, collected, selected));
}

// Hidden atoms are treated in two ways: CountSelectedAtoms includes the hidden atom 1 and gives 2,
// while FirstSelectedAtom passes over it and gives 3.
TEST_F(RecordArraysTest, SelectionQueries)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 1, 0.1f}, {kO, 3, 0.5f}});
    EXPECT_FALSE(HasSelection(&s));
    EXPECT_EQ(FirstSelectedAtom(&s), -1);
    s.atoms[1].selected = 1;
    s.atoms[1].visible = 0;
    s.atoms[3].selected = 1;
    EXPECT_EQ(CountSelectedAtoms(&s), 2);
    EXPECT_EQ(FirstSelectedAtom(&s), 3);
    EXPECT_TRUE(HasSelection(&s));
    AddTextBox(&s)->selected = 1;
    AddTextBox(&s);
    EXPECT_EQ(s.CountSelectedTextBoxes(), 1);
    EXPECT_TRUE(HasSelectedTextBoxes(&s));
    EXPECT_FALSE(HasSelection(nullptr));
    EXPECT_EQ(CountSelectedAtoms(nullptr), 0);

    EXPECT_TRUE(AreAtomsSortedBySite(&s));
    s.atoms[2].site = -1;
    // An atom without a site is left out of the order check. Counting -1 as a site number would
    // make the sequence 0, 1, -1, 1 look unsorted.
    EXPECT_TRUE(AreAtomsSortedBySite(&s));
    s.atoms[0].site = 1;
    s.atoms[3].site = 0;
    // The site numbers are now 1, 1, -1, 0. Even with -1 passed over, 0 after 1 is a step back.
    EXPECT_FALSE(AreAtomsSortedBySite(&s));
}

TEST_F(RecordArraysTest, ElementCounts)
{
    StructureRec s;
    BuildCrystal(s, {{kO, 1, 0.0f}, {kO, 1, 0.1f}, {kNa, 1, 0.2f}, {kFe, 1, 0.3f}, {kO, 1, 0.4f}});
    // CountElements counts runs of equal neighbours: O O, Na, Fe and O make four.
    // CountDistinctElements counts O once and gives three.
    EXPECT_EQ(CountElements(&s), 4);
    EXPECT_EQ(CountDistinctElements(&s), 3);
    EXPECT_FALSE(AreSitesSortedByElement(&s));
    StructureRec sorted;
    BuildCrystal(sorted, {{kFe, 1, 0.0f}, {kNa, 1, 0.1f}, {kO, 1, 0.2f}});
    EXPECT_TRUE(AreSitesSortedByElement(&sorted));
    EXPECT_EQ(CountElements(nullptr), 0);

    SiteRec a = s.sites[0];
    SiteRec b = a;
    // Occupancies may differ slightly: 0.00009 passes. The second addition comes on top of it, so
    // the difference that fails is 0.00029.
    b.occupancies[0] += 0.00009f;
    EXPECT_TRUE(SameSiteOccupancy(a, b));
    b.occupancies[0] += 0.0002f;
    EXPECT_FALSE(SameSiteOccupancy(a, b));
}

TEST_F(RecordArraysTest, AtomAtPointAndDepthSortPositions)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 1, 0.1f}, {kO, 2, 0.5f}});
    int index = -1;
    // An offset of 0.0005 still finds the atom, whereas the point 0.01 further on does not. The
    // element has to match as well, so asking for Fe at the O position fails.
    const float nearO[3] = {s.atoms[2].view[0] + 0.0005f, s.atoms[2].view[1], s.atoms[2].view[2]};
    EXPECT_TRUE(FindAtomAtPoint(&s, nearO, Element(kO), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(FindAtomAtPoint(&s, nearO, Element(kFe), index));
    const float away[3] = {nearO[0] + 0.01f, nearO[1], nearO[2]};
    EXPECT_FALSE(FindAtomAtPoint(&s, away, Element(kO), index));

    s.numCellPoints = 1;
    s.cellPoints = NewCellPointArray(1);
    s.cellPoints[0].view[1] = 7.0f;
    s.numZSortItems = 3;
    s.zSortItems = NewZSortItemArray(3);
    // The kind decides which array the index refers to: atom 1 in the first entry and cell point 0
    // in the second.
    s.zSortItems[0] = {1, kZSortAtom};
    s.zSortItems[1] = {0, kZSortCellPoint};
    s.zSortItems[2] = {0, ZSortKind{9}}; // no kind of entry
    float point[3] = {};
    ASSERT_TRUE(GetZSortItemPosition(&s, 0, point));
    EXPECT_FLOAT_EQ(point[0], s.atoms[1].view[0]);
    ASSERT_TRUE(GetZSortItemPosition(&s, 1, point));
    EXPECT_FLOAT_EQ(point[1], 7.0f);
    EXPECT_FALSE(GetZSortItemPosition(&s, 2, point));
    // There are three entries, so index 3 is past the end and is refused like the unknown kind.
    EXPECT_FALSE(GetZSortItemPosition(&s, 3, point));
}

// The text depends on the coordination number and the number of polyhedron faces together. Six
// neighbours with one face and six with eight faces have different names, and a pair outside the
// table, such as three with two faces, gives an empty text and false.
TEST_F(RecordArraysTest, CoordinationTextFromBondsAndPolyhedra)
{
    struct Case {
        int CN;
        int faces; // 0: no polyhedron
        bool inRange;
        uint32_t stringId; // 0: empty text
        // A molecule's fractional coordinates go negative on the far side of its origin: the range keeps no atom out.
        bool molecule = false;
    };
    const Case cases[] = {
        {0, 0, true, 2410},
        {1, 0, true, 2411},
        {2, 0, true, 2412},
        {3, 1, true, 2413},
        {4, 1, true, 2414},
        {6, 1, true, 2415},
        {4, 4, true, 2416},
        {6, 8, true, 2420},
        {12, 20, true, 2432},
        {3, 2, true, 0},
        {6, 21, true, 0},
        {6, 8, false, 0},
        {6, 8, false, 2420, true},
        {-1, 0, true, 0},
        {5, 0, true, 0},
    };
    for (const Case& c : cases) {
        StructureRec s;
        BuildCrystal(s, {{kFe, 1, 0.5f}});
        s.sites[0].CN = c.CN;
        s.isMolecule = c.molecule ? 1 : 0;
        // The atom is placed outside the range. For a crystal that suppresses the text; for a
        // molecule the same 6 and 8 still give string 2420.
        if (!c.inRange)
            s.atoms[0].fract[0] = c.molecule ? -0.25f : 1.5f;
        // The faces are left without vertices, which shows that just their number is looked at.
        if (c.faces > 0)
            s.atoms[0].polyPtr = NewPolyhedron(c.faces);
        QString text;
        EXPECT_EQ(GetSiteCoordinationText(&s, 0, text), c.stringId != 0)
            << c.CN << " " << c.faces << (c.molecule ? " molecule" : "");
        EXPECT_EQ(text, c.stringId ? LoadResString(c.stringId) : QString());
    }
    QString text;
    StructureRec s;
    BuildCrystal(s, {{kFe, 1, 0.5f}});
    s.sites[0].CN = 6;
    s.atoms[0].polyPtr = NewPolyhedron(8);
    ASSERT_TRUE(GetSiteCoordinationText(&s, 0, text));
    // Compared with a literal, because the loop above takes its expected text from the same string
    // table and would not notice a wrong entry there.
    EXPECT_EQ(text, QStringLiteral("octahedral"));
}

// A specification stays only if both its elements have a sphere. Fe-O and O-O pass, and the two
// with Na fall out.
TEST_F(RecordArraysTest, BondSpecificationsNeedBothElementsAmongTheSpheres)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 1, 0.0f}, {kO, 1, 0.5f}});
    const uint16_t pairs[4][2] = {{kFe, kO}, {kNa, kO}, {kO, kO}, {kFe, kNa}};
    s.numBondSpecs = 4;
    for (int i = 0; i < 4; ++i) {
        s.bondSpecs[i].elementFrom = Element(pairs[i][0]);
        s.bondSpecs[i].elementTo = Element(pairs[i][1]);
        // The upper limit doubles as a tag with the original index, so the survivors can be
        // recognised as 0 and 2 after they move together.
        s.bondSpecs[i].Bmax = static_cast<float>(i);
    }
    s.PurgeUnusedBondSpecs();
    ASSERT_EQ(s.numBondSpecs, 2);
    EXPECT_FLOAT_EQ(s.bondSpecs[0].Bmax, 0.0f);
    EXPECT_FLOAT_EQ(s.bondSpecs[1].Bmax, 2.0f);

    // With no spheres left no element is present, so every remaining specification has to go.
    FreeSphereArray(&s);
    s.PurgeUnusedBondSpecs();
    EXPECT_EQ(s.numBondSpecs, 0);
}

TEST_F(RecordArraysTest, NewAnnotationsStartVisibleAndEmpty)
{
    FakePreferences preferences;
    preferences.textBox.fontName = QStringLiteral("Courier New");
    preferences.textBox.textColor = QNGraphics::CColor(0xFF0000FFu);
    preferences.textBox.numArrows = 2;
    preferences.textBox.lineAnchor = 5;
    StructureRec s;
    TextBoxRec* box = AddTextBox(&s);
    ASSERT_NE(box, nullptr);
    // The returned pointer refers to the element inside the structure's list, so changes through
    // it reach the stored text box.
    EXPECT_EQ(box, &s.textBoxes.back());
    EXPECT_EQ(box->type, kTextBoxText);
    EXPECT_EQ(box->visible, 1);
    EXPECT_EQ(box->selected, 0);
    EXPECT_TRUE(box->text.isEmpty());
    EXPECT_EQ(box->nChars, 0);
    EXPECT_EQ(box->fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(box->textColor.GetValue(), 0xFF0000FFu);
    EXPECT_EQ(box->numArrows, 2);
    EXPECT_EQ(box->lineAnchor, 5);
    EXPECT_EQ(box->placement.keptByte, 1);
    EXPECT_FLOAT_EQ(box->placement.keptFloat, 1.0f);
    EXPECT_EQ(box->placement.boxRect[2], 0);
}

// The structure belonging to a window comes from an installed resolver. If there is no resolver,
// or it returns null as it does here for a null window, the default structure of the preferences
// is used.
TEST_F(RecordArraysTest, CurrentStructureFallsBackToTheDefaultSettings)
{
    FakePreferences preferences;
    StructureRec defaults;
    preferences.defaultStructure = &defaults;
    EXPECT_EQ(GetCurrentStructure(nullptr), &defaults);

    // Static because the resolver is a lambda without captures and can reach only variables that
    // outlive the call.
    static StructureRec* windowStructure = nullptr;
    StructureRec document;
    QObject window;
    windowStructure = &document;
    SetStructureForWindowResolver([](QObject* w) { return w ? windowStructure : nullptr; });
    EXPECT_EQ(GetCurrentStructure(&window), &document);
    EXPECT_EQ(GetCurrentStructure(nullptr), &defaults);
    // Uninstalled before the test ends, since the pointer it returns refers to a local document.
    SetStructureForWindowResolver(nullptr);
    EXPECT_EQ(GetCurrentStructure(&window), &defaults);
}

TEST_F(RecordArraysTest, PolyhedraAreOneBlockWithOwnedFaces)
{
    PolyhedronRec* poly = NewPolyhedron(3);
    EXPECT_EQ(poly->nFaces, 3);
    EXPECT_EQ(poly->centreAtom, 0);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(poly->Faces()[f].numVertices, 0);
        EXPECT_EQ(poly->Faces()[f].vertices, nullptr);
    }
    FreePolyhedron(poly);
    PolyhedronRec* source = MakePolyhedron(4, {{1, 2, 3}, {}, {5}});
    PolyhedronRec* copy = CopyPolyhedron(source);
    // The source is freed before the copy is read, so vertex lists shared between the two would
    // already be gone. The empty middle face checks that a face without vertices is copied as
    // such.
    FreePolyhedron(source);
    EXPECT_EQ(copy->centreAtom, 4);
    EXPECT_EQ(FaceVertices(copy, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy->Faces()[1].numVertices, 0);
    EXPECT_EQ(FaceVertices(copy, 2), (std::vector<int>{5}));
    FreePolyhedron(copy);
    EXPECT_EQ(CopyPolyhedron(nullptr), nullptr);
}

} // namespace
