/*
 * Checks the life of a structure record: copying, handing over, assigning, resetting and taking
 * defaults from the preferences. FillStructure gives a record something in each area that owns
 * memory, and a ReleaseCounter counts how often the cache objects are destroyed, so both a leak
 * and a double release show up as a wrong number. The later tests cover values the record derives,
 * such as the ellipsoid scale and the contrast colour, and compare the scale table with a formula
 * computed here.
 */
#include "model/ellipsoid_scale.h"
#include "model_test_support.h"

#include <cmath>
#include <memory>

using namespace model_test;

namespace {

class StructureRecTest : public ModelTest { };

// A crystal with everything a copy has to carry: bonds, polyhedra, filled sphere caches, vectors, annotations,
// custom bonds, identity, cache entry and background picture.
void FillStructure(StructureRec& s, ReleaseCounter& counter)
{
    // Site 0 is iron with atom 0, and site 1 is oxygen with atoms 1 to 3. The bonds, faces and
    // checks below rely on this numbering.
    BuildCrystal(s, {{kFe, 1, 0.0f}, {kO, 3, 0.2f}});
    s.guid = CUuid(kProductGuidText);
    s.title = QStringLiteral("FeO3");
    // Only a non-null marker made from the address of the counter. It does not point to a cache
    // entry and must not be followed; the copy test compares the field with null.
    s.cacheEntry = reinterpret_cast<CFileCacheEntry*>(&counter);
    s.backPicture = std::make_unique<CountedCacheObject>(counter);
    s.display.backPictureKey = QStringLiteral("marble");
    s.display.fontName = QStringLiteral("Arial");
    s.a = 4.2f;
    s.spacegroup = CSpacegroup(225);
    s.numBondSpecs = 1;
    s.bondSpecs[0].elementFrom = Element(kFe);
    s.bondSpecs[0].elementTo = Element(kO);
    s.bondSpecs[0].Bmax = 2.3f;
    for (int o = 1; o <= 3; ++o)
        LinkAtoms(&s, 0, o);
    s.atoms[0].polyPtr = MakePolyhedron(0, {{1, 2, 3}, {3, 2}});
    for (int i = 0; i < s.numSpheres; ++i) {
        s.spheres[i].offAtom = std::make_shared<CountedCacheObject>(counter);
        s.spheres[i].cloudRgn = std::make_shared<CountedCacheObject>(counter);
    }
    s.AddVector();
    s.vectors[0].atom = 2;
    s.AddCustomBond();
    s.customBonds[0].atomFrom = 1;
    // The count and the array are set by hand here and have to agree, because the copy relies on
    // the count.
    s.numCellPoints = 2;
    s.cellPoints = NewCellPointArray(2);
    s.cellPoints[1].links[0] = 1;
    AddTextBox(&s)->text = QStringLiteral("note");
    s.notesText = QStringLiteral("plain notes");
}

TEST_F(StructureRecTest, CopySurvivesItsSourceAndSharesNothingFreed)
{
    ReleaseCounter counter;
    // Held by pointer so that the source can be destroyed halfway through the test, while the copy
    // lives on.
    auto source = std::make_unique<StructureRec>();
    FillStructure(*source, counter);
    StructureRec copy(source.get());

    // Identity, title, cache entry and loaded picture stay with the source. The key of the picture
    // in the display settings is copied, as checked further down.
    EXPECT_TRUE(copy.guid.IsNil());
    EXPECT_TRUE(copy.title.isEmpty());
    EXPECT_EQ(copy.cacheEntry, nullptr);
    EXPECT_EQ(copy.backPicture, nullptr);
    // These comparisons need both records alive. They go down to the corner list of a face, since
    // a block shared at any depth would be freed along with the source.
    EXPECT_NE(copy.atoms, source->atoms);
    EXPECT_NE(copy.atoms[0].bonds, source->atoms[0].bonds);
    EXPECT_NE(copy.atoms[0].polyPtr, source->atoms[0].polyPtr);
    EXPECT_NE(copy.atoms[0].polyPtr->Faces()[0].vertices, source->atoms[0].polyPtr->Faces()[0].vertices);
    // Copying a whole structure leaves the sphere caches empty, whereas assigning a single
    // AtomSphereRec shares them.
    for (int i = 0; i < copy.numSpheres; ++i) {
        EXPECT_EQ(copy.spheres[i].offAtom, nullptr);
        EXPECT_EQ(copy.spheres[i].cloudRgn, nullptr);
    }

    // From here on only the copy is read. If it still pointed into the source, the checks below
    // would read freed memory.
    source.reset();
    // Two spheres with two cache entries each and the background picture, each released once.
    EXPECT_EQ(counter.released, 5);

    EXPECT_EQ(copy.numSites, 2);
    EXPECT_EQ(copy.numAtoms, 4);
    EXPECT_EQ(Bonds(copy.atoms[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Bonds(copy.atoms[3]), (std::vector<int>{0}));
    ASSERT_NE(copy.atoms[0].polyPtr, nullptr);
    EXPECT_EQ(copy.atoms[0].polyPtr->nFaces, 2);
    // Counts the corners of all faces, 3 + 2, so the shared corners 2 and 3 count twice.
    EXPECT_EQ(copy.atoms[0].polyPtr->nVert, 5);
    EXPECT_EQ(FaceVertices(copy.atoms[0].polyPtr, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FaceVertices(copy.atoms[0].polyPtr, 1), (std::vector<int>{3, 2}));
    EXPECT_EQ(copy.atoms[1].polyPtr, nullptr);
    ASSERT_EQ(copy.numVectors, 1);
    EXPECT_EQ(copy.vectors[0].atom, 2);
    ASSERT_EQ(copy.numCustomBonds, 1);
    EXPECT_EQ(copy.customBonds[0].atomFrom, 1);
    ASSERT_EQ(copy.numCellPoints, 2);
    EXPECT_EQ(copy.cellPoints[1].links[0], 1);
    ASSERT_EQ(copy.textBoxes.size(), 1u);
    EXPECT_EQ(copy.textBoxes.front().text, QStringLiteral("note"));
    EXPECT_EQ(copy.numBondSpecs, 1);
    EXPECT_FLOAT_EQ(copy.bondSpecs[0].Bmax, 2.3f);
    EXPECT_FLOAT_EQ(copy.a, 4.2f);
    EXPECT_EQ(copy.spacegroup, CSpacegroup(225));
    EXPECT_EQ(copy.display.backPictureKey, QStringLiteral("marble"));
    EXPECT_EQ(copy.display.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(copy.notesText, QStringLiteral("plain notes"));
    EXPECT_EQ(copy.sites[1].firstAtom, 1);
}

// Taking a structure hands over every array block as it is and copies the values; the source keeps no array.
TEST_F(StructureRecTest, TakeFromHandsOverTheArraysAndCopiesTheValues)
{
    ReleaseCounter counter;
    StructureRec source;
    FillStructure(source, counter);
    // Remembered before the hand-over, because afterwards the source no longer has them. Equal
    // addresses prove that the block moved and was not copied, including the bond list inside an
    // atom.
    const AtomRec* atoms = source.atoms;
    const int32_t* bonds = source.atoms[0].bonds;
    StructureRec target;
    // The target already has contents of its own, which the taken arrays must replace.
    BuildMolecule(target, {kO});

    target.TakeFrom(source);
    EXPECT_EQ(target.atoms, atoms);
    EXPECT_EQ(target.atoms[0].bonds, bonds);
    EXPECT_EQ(target.numAtoms, 4);
    EXPECT_EQ(target.numVectors, 1);
    EXPECT_EQ(target.numCellPoints, 2);
    EXPECT_EQ(target.a, 4.2f);
    EXPECT_EQ(target.textBoxes.size(), 1u);
    EXPECT_TRUE(target.guid.IsNil());
    // Each call gets a pointer to the array member and one to its count, so every array that
    // ForEachArray visits is checked without being named here. A count left above zero beside a
    // null array would send later loops through a null pointer.
    ForEachArray([&source](auto block, auto count) {
        EXPECT_EQ(source.*block, nullptr);
        EXPECT_EQ(source.*count, 0);
    });
}

TEST_F(StructureRecTest, AssignmentReplacesEverythingAndSelfAssignmentKeepsIt)
{
    ReleaseCounter counter;
    StructureRec target;
    FillStructure(target, counter);
    StructureRec source;
    BuildMolecule(source, {kNa});

    target = source;
    EXPECT_EQ(counter.released, 5); // the target's own caches and picture went with its old contents
    EXPECT_EQ(target.numAtoms, 1);
    EXPECT_EQ(target.numVectors, 0);
    EXPECT_TRUE(target.textBoxes.empty());
    EXPECT_EQ(target.isMolecule, 1);

    // An assignment that freed the target's arrays before copying would lose the very data it is
    // about to read when both sides are the same record.
    const StructureRec& same = target;
    target = same;
    EXPECT_EQ(target.numAtoms, 1);
    EXPECT_EQ(target.numSites, 1);
}

TEST_F(StructureRecTest, SphereCopiesShareTheCacheWhichIsReleasedOnce)
{
    ReleaseCounter counter;
    {
        AtomSphereRec a;
        a.element = Element(kFe);
        a.radius = 1.3f;
        a.offAtom = std::make_shared<CountedCacheObject>(counter);
        AtomSphereRec b;
        b = a;
        EXPECT_EQ(b.offAtom, a.offAtom);
        EXPECT_EQ(b.element, a.element);
        EXPECT_FLOAT_EQ(b.radius, 1.3f);
        // Gives up only the reference held by a. The object lives on because b still holds it, and
        // it is released once, when the block ends.
        FreeSphereCache(a);
        EXPECT_EQ(counter.released, 0);
        EXPECT_NE(b.offAtom, nullptr);
    }
    EXPECT_EQ(counter.released, 1);
}

TEST_F(StructureRecTest, ResetKeepsTheBondTableUnlessDefaultsAreSet)
{
    // Created before the record, because the constructor already takes its defaults from the
    // preferences.
    FakePreferences preferences;
    preferences.display.bondStyle = 4;
    preferences.display.bondColor1 = QNGraphics::CColor(0xFF112233u);
    preferences.display.bondColor2 = QNGraphics::CColor(0xFF445566u);
    ReleaseCounter counter;
    StructureRec s;
    FillStructure(s, counter);

    // Empties the contents and drops the caches and the picture, but leaves the bond table with
    // its count.
    s.Reset(false);
    EXPECT_EQ(s.numBondSpecs, 1);
    EXPECT_EQ(s.bondSpecs[0].elementFrom, Element(kFe));
    EXPECT_EQ(s.numAtoms, 0);
    EXPECT_EQ(s.atoms, nullptr);
    EXPECT_EQ(s.numSpheres, 0);
    EXPECT_TRUE(s.textBoxes.empty());
    EXPECT_TRUE(s.display.backPictureKey.isEmpty());
    EXPECT_EQ(s.backPicture, nullptr);
    EXPECT_TRUE(s.guid.IsNil());
    EXPECT_EQ(counter.released, 5);

    s.Reset(true);
    EXPECT_EQ(s.numBondSpecs, 0);
    // Goes through the whole fixed array and not just up to numBondSpecs, which is 0 now. Entries
    // beyond the count must hold the preferred style and colours too.
    for (const BondSpecRec& spec : s.bondSpecs) {
        EXPECT_EQ(spec.elementFrom, QNTypes::CQNElement());
        EXPECT_EQ(spec.style, 4);
        EXPECT_EQ(spec.color1.GetValue(), 0xFF112233u);
        EXPECT_EQ(spec.color2.GetValue(), 0xFF445566u);
    }
    // The filled record had a = 4.2 and space group 225, so both the cell and the symmetry have
    // gone back to their defaults.
    EXPECT_FLOAT_EQ(s.a, 5.0f);
    EXPECT_FLOAT_EQ(s.gamma, 90.0f);
    EXPECT_TRUE(s.spacegroup.IsP1());
    EXPECT_EQ(s.spacegroup.GetRow(), 0);
    EXPECT_EQ(s.awaitingFirstPlot, 1);
}

TEST_F(StructureRecTest, SetDefaultsTakesTheDisplaySettingsFromThePreferences)
{
    FakePreferences preferences;
    preferences.display.atomStyle = 7;
    preferences.display.fontName = QStringLiteral("Times New Roman");
    preferences.display.backColor = QNGraphics::CColor(0xFFFFFFFFu);
    preferences.display.ellipsoidProbability = 0.5f;
    preferences.display.stereoEnabled = 1; // not a preference: SetDefaults puts it back
    preferences.display.stereoMode = kStereoSideBySide;
    preferences.display.stickCentreRadFrac = 3.0f;
    StructureRec s;
    // The constructor has applied the preferences exactly once.
    EXPECT_EQ(preferences.applied, 1);
    EXPECT_EQ(s.display.atomStyle, 7);
    EXPECT_EQ(s.display.fontName, QStringLiteral("Times New Roman"));
    // Derived, not read from the preferences: the white background gives black contrast, and the
    // probability 0.5 gives the scale 1.5382 below.
    EXPECT_EQ(s.display.contrastColor.GetValue(), 0xFF000000u);
    EXPECT_FLOAT_EQ(s.display.ellipsoidScale, 1.5382f);
    EXPECT_EQ(s.display.stereoEnabled, 0);
    EXPECT_EQ(s.display.stereoMode, kStereoAnaglyph);
    // The 3.0 set in the preferences does not get through.
    EXPECT_FLOAT_EQ(s.display.stickCentreRadFrac, 1.1f);

    // Later changes of the preferences reach a record when it is reset with defaults.
    preferences.display.atomStyle = 9;
    s.Reset(true);
    EXPECT_EQ(s.display.atomStyle, 9);
}

TEST_F(StructureRecTest, EllipsoidScaleFollowsTheClampedProbability)
{
    struct Case {
        float probability;
        float scale;
    };
    // Probabilities outside the table take its nearest end: -1 and 0 get the scale of 0.01, while
    // 1 and 2 get that of the last row, 0.9999999. 0.504 gets exactly the scale of 0.5, so a row
    // is used as it stands and nothing is interpolated between rows.
    const Case cases[] = {
        {0.5f, 1.5382f},
        {-1.0f, 0.3389f},
        {0.0f, 0.3389f},
        {2.0f, 5.9503f},
        {1.0f, 5.9503f},
        {0.01f, 0.3389f},
        {0.99f, 3.3682f},
        {0.504f, 1.5382f},
        {0.9995f, 4.2107f},
    };
    for (const Case& c : cases) {
        FakePreferences preferences;
        preferences.display.ellipsoidProbability = c.probability;
        StructureRec s;
        EXPECT_FLOAT_EQ(s.display.ellipsoidScale, c.scale) << c.probability;
    }
}

// sqrt of the chi-square quantile with three degrees of freedom, by bisection on its distribution function.
double ChiSquare3RootQuantile(double p)
{
    // The chance that a point of a three-dimensional normal distribution lies within r standard
    // deviations of the centre. It rises steadily with r, which the bisection needs.
    auto cdf = [](double r) { return std::erf(r / std::sqrt(2.0)) - std::sqrt(2.0 / M_PI) * r * std::exp(-r * r / 2); };
    double lo = 0.0;
    // Far above the largest scale in the table, about 5.95, so the root lies between the bounds.
    // Each step moves the lower bound up when the chance at the middle is below p, and the upper
    // bound down otherwise; 200 halvings exhaust the precision of a double.
    double hi = 20.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (cdf(mid) < p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

TEST_F(StructureRecTest, EllipsoidScaleTableMatchesTheClosedForm)
{
    ASSERT_EQ(kEllipsoidScaleRows, 120u);
    // Starting at 0 makes the first row prove that its probability is positive; after that each
    // row must be greater than the one before, so there are no duplicates.
    float previous = 0.0f;
    for (std::size_t i = 0; i < kEllipsoidScaleRows; ++i) {
        const EllipsoidScaleRow& row = kEllipsoidScaleTable[i];
        EXPECT_GT(row.probability, previous) << i;
        previous = row.probability;
        // The rows are decimal probabilities; near 1 the float's own rounding would move the quantile.
        const double decimal = QString::number(row.probability, 'g', 7).toDouble();
        // Half a unit in the fourth decimal allows for the rounding of the table, and the extra
        // 1e-6 for storing the scale as a float.
        EXPECT_NEAR(row.scale, ChiSquare3RootQuantile(decimal), 0.00005 + 1e-6) << decimal;
    }
    EXPECT_FLOAT_EQ(kEllipsoidScaleTable[kEllipsoidScaleRows - 1].probability, 0.9999999f);
}

TEST_F(StructureRecTest, ContrastColourFollowsTheBackgroundLuminance)
{
    struct Case {
        uint32_t back;
        uint32_t contrast;
    };
    // The grey values 7F and 80 pin the switch between 127 and 128. Green counts as light while
    // red and blue count as dark, so the channels are weighted and not averaged. The last row has
    // alpha 0 and still gets opaque black, so the alpha of the background plays no part.
    const Case cases[] = {
        {0xFFFFFFFFu, 0xFF000000u},
        {0xFF000000u, 0xFFFFFFFFu},
        {0xFF0000FFu, 0xFFFFFFFFu},
        {0xFF00FF00u, 0xFF000000u},
        {0xFFFF0000u, 0xFFFFFFFFu},
        {0xFF7F7F7Fu, 0xFFFFFFFFu},
        {0xFF808080u, 0xFF000000u},
        {0x00FFFFFFu, 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContrastColorFor(QNGraphics::CColor(c.back)).GetValue(), c.contrast) << std::hex << c.back;
}

TEST_F(StructureRecTest, PlotIsReadyOnlyWhenLaidOutAndNotBusy)
{
    StructureRec s;
    // A new record still awaits its first plot, so it is not ready.
    EXPECT_FALSE(s.IsPlotReady());
    struct Case {
        uint8_t updatePending;
        uint8_t awaitingFirstPlot;
        float plotScale;
        bool ready;
    };
    // The first row meets all three conditions, and each later row breaks exactly one of them.
    const Case cases[] = {
        {0, 0, 40.0f, true},
        {0, 0, 0.0f, false},
        {1, 0, 40.0f, false},
        {0, 1, 40.0f, false},
    };
    for (const Case& c : cases) {
        s.updatePending = c.updatePending;
        s.awaitingFirstPlot = c.awaitingFirstPlot;
        s.plotScale = c.plotScale;
        EXPECT_EQ(s.IsPlotReady(), c.ready);
    }
}

TEST_F(StructureRecTest, DefaultsWithoutPreferencesAreTheRecordsOwn)
{
    // No FakePreferences exists here, so the record keeps its built-in values.
    StructureRec s;
    EXPECT_TRUE(s.guid.IsNil());
    EXPECT_EQ(s.awaitingFirstPlot, 1);
    EXPECT_FLOAT_EQ(s.maxDim, 1.0f);
    EXPECT_EQ(s.model, 1);
    const float range[6] = {0, 1, 0, 1, 0, 1};
    EXPECT_TRUE(std::equal(range, range + 6, s.range));
    EXPECT_FLOAT_EQ(s.viewDirection[2], 1.0f);
    EXPECT_FLOAT_EQ(s.planeFaceNormal[1], 1.0f);
    // No preferences: a black background with white text.
    EXPECT_EQ(s.display.backColor.GetValue(), 0xFF000000u);
    EXPECT_EQ(s.display.contrastColor.GetValue(), 0xFFFFFFFFu);
}

TEST_F(StructureRecTest, CopyGuidAttachesAReplacementToTheSameWindow)
{
    StructureRec window;
    window.guid = CUuid(kProductGuidText);
    StructureRec replacement;
    replacement.title = QStringLiteral("old");
    replacement.CopyGuid(window);
    EXPECT_EQ(replacement.guid, window.guid);
    // The window has no title, and the replacement's own title does not survive the call.
    EXPECT_TRUE(replacement.title.isEmpty());
}

TEST_F(StructureRecTest, GetAtomsOfNoStructureIsNull)
{
    // Callers may pass a null structure and get a null array back.
    EXPECT_EQ(StructureRec::GetAtoms(nullptr), nullptr);
    StructureRec s;
    BuildMolecule(s, {kO});
    EXPECT_EQ(StructureRec::GetAtoms(&s), s.atoms);
}

} // namespace
