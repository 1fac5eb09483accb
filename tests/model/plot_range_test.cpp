/*
 * Checks which atoms a plot range shows and how large the structure is drawn. The range tests
 * start from rock salt, whose atoms sit at known half steps of the cell, so counts can be worked
 * out by hand: the preview, the range actually set, clusters and bonds are held against them. The
 * scale tests use a host with an adjustable window and follow scale, label size and measured
 * extent through resizing. Ranges that are refused, for their size or for want of memory, must
 * leave the structure as it was.
 */
#include "crystal_fixture.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/rebuild_pipeline.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <new>
#include <vector>

using namespace crystal_fixture;

namespace {

// Stands in for a window whose size, sprite width and existence a test can change between calls.
// The size is written even when hasWindow is false, so the model has to go by the result.
class SizedHost : public CModelViewHost {
public:
    SizedHost() { SetModelViewHost(this); }
    ~SizedHost() override { SetModelViewHost(nullptr); }
    bool GetImageSize(StructureRec*, int& w, int& h) override
    {
        w = width;
        h = height;
        return hasWindow;
    }
    void ScaleChanged(StructureRec*) override { ++scaleNotices; }
    int AtomSpriteWidth(const StructureRec*, int) override { return sprite; }

    bool hasWindow = true;
    int width = 800, height = 600;
    int sprite = 0;
    int scaleNotices = 0;
};

void RockSalt(StructureRec& s)
{
    MakeCrystal(
        s, {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m", {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}});
    // Stopping at 0.999 leaves out the repeats on the far faces at 1, so the plot holds exactly
    // the 8 atoms of one cell.
    const float cell[6] = {0, 0.999f, 0, 0.999f, 0, 0.999f};
    std::copy(cell, cell + 6, s.range);
    s.awaitingFirstPlot = 0;
    PlotStructure(&s, "rock salt", false, true, false, true, false);
}

int VisibleAtoms(const StructureRec& s)
{
    int n = 0;
    // Adds up the flags themselves, so the sum is a count as long as a flag is 0 or 1.
    for (int i = 0; i < s.numAtoms; ++i)
        n += s.atoms[i].visible;
    return n;
}

TEST(PlotRange, NormalisingMovesByWholeCells)
{
    // A lower limit of 0 or more ends up in 0 to below 1, so 1.0 becomes 0. A negative one ends
    // above 0 and up to 1, so -1 becomes 1. The upper limit moves by the same whole number, except
    // that a reversed range is set to 0.1 above its lower limit: 0.8 to 0.5 becomes 0.8 to 0.9.
    const struct {
        float in[2], out[2];
    } cases[] = {{{-0.5f, 0.5f}, {0.5f, 1.5f}}, {{2.3f, 3.1f}, {0.3f, 1.1f}}, {{0.8f, 0.5f}, {0.8f, 0.9f}},
        {{-1.0f, 0.0f}, {1.0f, 2.0f}}, {{0.25f, 0.25f}, {0.25f, 0.25f}}, {{1.0f, 1.5f}, {0.0f, 0.5f}}};
    for (const auto& c : cases) {
        StructureRec s;
        s.range[0] = c.in[0];
        s.range[1] = c.in[1];
        NormalisePlotRange(&s);
        EXPECT_NEAR(s.range[0], c.out[0], 1e-6f) << c.in[0] << ".." << c.in[1];
        EXPECT_NEAR(s.range[1], c.out[1], 1e-6f) << c.in[0] << ".." << c.in[1];
    }
}

TEST(PlotRange, PreviewCountsWhatTheRangeShows)
{
    // Covers one cell with both faces, a shifted cell, uneven cuts, a cell without its far faces,
    // and a slab of no thickness.
    const float boxes[][6] = {{0, 1, 0, 1, 0, 1}, {-0.5f, 0.5f, 0, 1, 0, 1}, {0.2f, 1.7f, -0.1f, 0.6f, 0, 2},
        {0, 0.999f, 0, 0.999f, 0, 0.999f}, {2.5f, 3.5f, 0.5f, 0.5f, 0, 3}};
    for (const auto& box : boxes) {
        // A fresh structure per box, so that atoms generated for an earlier box cannot influence
        // the count.
        StructureRec s;
        RockSalt(s);
        const float low[3] = {box[0], box[2], box[4]};
        const float high[3] = {box[1], box[3], box[5]};
        // Asked before the range is set: the preview has to predict the count while the structure
        // still holds its old atoms.
        const int preview = CountAtomsInRange(&s, low, high);
        ASSERT_TRUE(SetPlotRange(&s, box[0], box[1], box[2], box[3], box[4], box[5]));
        EXPECT_EQ(preview, VisibleAtoms(s)) << box[0] << ".." << box[1];
    }
    StructureRec s;
    RockSalt(s);
    const float low[3] = {0, 0, 0}, high[3] = {1, 1, 1};
    // Atoms sit at 0, 0.5 and 1 along each axis, so 3 * 3 * 3 = 27: 14 sodium and 13 chlorine.
    EXPECT_EQ(CountAtomsInRange(&s, low, high), 27);
}

TEST(PlotRange, GrowingKeepsSelectionAndShowsEveryAtomInside)
{
    StructureRec s;
    RockSalt(s);
    ASSERT_EQ(s.numAtoms, 8);
    s.atoms[1].selected = 1;
    // The position is remembered, not the index, because growing the range may renumber the atoms.
    const float selected[3] = {s.atoms[1].fract[0], s.atoms[1].fract[1], s.atoms[1].fract[2]};
    s.atoms[2].visible = 0;
    ASSERT_TRUE(SetPlotRange(&s, 0, 1, 0, 1, 0, 1));
    EXPECT_EQ(VisibleAtoms(s), 27) << "an atom hidden on its own inside the range is shown again";
    int stillSelected = 0;
    for (int i = 0; i < s.numAtoms; ++i)
        if (s.atoms[i].selected) {
            ++stillSelected;
            EXPECT_TRUE(std::equal(selected, selected + 3, s.atoms[i].fract));
        }
    EXPECT_EQ(stillSelected, 1);

    // A hidden site stays hidden.
    s.sites[1].visible = 0;
    ASSERT_TRUE(SetPlotRange(&s, 0, 1, 0, 1, 0, 1));
    // Hiding the chlorine site takes 13 of the 27 atoms away. Contrast this with atom 2 above,
    // whose own flag was reset by the new range.
    EXPECT_EQ(VisibleAtoms(s), 14);
}

TEST(PlotRange, RangesThatWouldFillMemoryAreRefusedUnchanged)
{
    StructureRec s;
    RockSalt(s);
    const int atoms = s.numAtoms;
    // 200 cells along each axis with 8 atoms per cell would be 64 million atoms.
    EXPECT_THROW(SetPlotRange(&s, 0, 200, 0, 200, 0, 200), CQNXPlotRangeTooLarge);
    // A NaN makes comparisons false, and 1e30 is beyond what an integer cell count can hold. Both
    // must be caught before a conversion to whole cells.
    EXPECT_THROW(SetPlotRange(&s, 0, NAN, 0, 1, 0, 1), CQNXPlotRangeTooLarge);
    EXPECT_THROW(SetPlotRange(&s, 0, 1e30f, 0, 1, 0, 1), CQNXPlotRangeTooLarge);
    EXPECT_EQ(s.numAtoms, atoms);
    EXPECT_FLOAT_EQ(s.range[1], 0.999f);
    const float low[3] = {0, 0, 0}, high[3] = {1e9f, 1e9f, 1e9f};
    EXPECT_THROW(CountAtomsInRange(&s, low, high), CQNXPlotRangeTooLarge);
    // A reader's cell repeats go through the same check.
    EXPECT_THROW(CheckGeneratedAtomCount(&s, 2000, 2000, 2000), CQNXPlotRangeTooLarge);
    // 1000 cells of 8 atoms, 8000 in total, are let through.
    EXPECT_NO_THROW(CheckGeneratedAtomCount(&s, 10, 10, 10));
}

TEST(PlotScale, LabelsFollowTheScaleWhenAsked)
{
    SizedHost host;
    StructureRec s;
    // The start for the numbers below: size 40 at scale 10 is 80 at scale 20 and would be 160 at
    // scale 40, where the upper limit of 128 takes hold.
    s.plotScale = 10;
    s.display.fontSize = 40;
    s.display.atomLabelAutoScale = 1;
    EXPECT_TRUE(SetPlotScale(&s, false, 20, true));
    EXPECT_FLOAT_EQ(s.display.fontSize, 80);
    EXPECT_TRUE(SetPlotScale(&s, false, 40, false));
    EXPECT_FLOAT_EQ(s.display.fontSize, 128) << "clamped";
    // The scale is already 40, so there is no change to announce even though the last argument
    // asks for it.
    EXPECT_FALSE(SetPlotScale(&s, false, 40, true));
    // One notice from the three calls above: the first changed the scale and asked for it, the
    // second did not ask, the third changed nothing.
    EXPECT_EQ(host.scaleNotices, 1);
    s.display.atomLabelAutoScale = 0;
    // With automatic labels off the size stays as it is when the scale is halved.
    SetPlotScale(&s, false, 20, false);
    EXPECT_FLOAT_EQ(s.display.fontSize, 128);
    // The second argument makes the labels follow even so: 128 * 10 / 20 = 64.
    SetPlotScale(&s, true, 10, false);
    EXPECT_FLOAT_EQ(s.display.fontSize, 64);
}

// A scale that drives the labels into their clamp and comes back finds them at their size: the size follows the
// scale alone, through every way the scale changes, while a size set in between is the new starting point.
TEST(PlotScale, LabelsComeBackToTheirSizeWithTheScale)
{
    SizedHost host;
    StructureRec s;
    s.plotScale = 31.65f;
    s.display.fontSize = 12;
    s.display.atomLabelAutoScale = 1;
    // 12 * 1000 / 31.65 is about 379, well past the limit. Scaling back from the clamped 128 would
    // give about 4 instead of 12, which is what the next check rules out.
    SetPlotScale(&s, false, 1000, true);
    EXPECT_FLOAT_EQ(s.display.fontSize, 128) << "clamped";
    SetPlotScale(&s, false, 31.65f, true);
    EXPECT_FLOAT_EQ(s.display.fontSize, 12);
    SetPlotScale(&s, false, 10000, true);
    // With this extent the fit gives 600 / 10 = 60. The fit is a second way to change the scale,
    // and the labels have to follow it too, to about 22.75.
    s.maxDim = 10;
    ASSERT_TRUE(FitPlotScaleToView(&s, true));
    SetPlotScale(&s, false, 60, true);
    EXPECT_FLOAT_EQ(s.display.fontSize, 12 * 60 / 31.65f);
    // 12 * 0.01 / 31.65 is about 0.004, so the lower limit of 1 applies.
    SetPlotScale(&s, false, 0.01f, true);
    EXPECT_FLOAT_EQ(s.display.fontSize, 1) << "clamped";
    SetPlotScale(&s, false, 31.65f, true);
    EXPECT_FLOAT_EQ(s.display.fontSize, 12);

    s.display.fontSize = 20; // the user's own size, at this scale
    // Twice the scale at which 20 was set, hence 40; the former 12 no longer counts.
    SetPlotScale(&s, false, 63.3f, true);
    EXPECT_FLOAT_EQ(s.display.fontSize, 40);
}

// Memory running out for the atoms of a larger range: the structure keeps its range, its atoms and its vectors.
TEST(PlotRange, NoMemoryForTheAtomsOfALargerRangeLosesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator ends the process where the allocation would throw";
#endif
    SizedHost host;
    StructureRec s;
    RockSalt(s);
    s.AddVector();
    // A vector refers to its atom by index, so it also shows whether the atoms behind it were
    // disturbed.
    s.vectors[0].atom = 1;
    s.vectors[0].UVW[2] = 1;
    const int atoms = s.numAtoms;
    const std::vector<float> range(s.range, s.range + 6);
    // Room for what the process holds now and a little more, far from the atoms of 100 x 100 x 10 cells.
    long pages = 0;
    {
        // The first number in statm is the size of the process's address space in pages, the same
        // quantity that RLIMIT_AS bounds.
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    ASSERT_GT(pages, 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    rlimit tight = saved;
    // Lowers the soft limit alone, to the present size plus 64 MiB. The hard limit stays, so the
    // process may raise the soft one again afterwards.
    tight.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    // The outcome is just noted here. An ASSERT before the limit is restored could leave the test
    // with the process still short of memory.
    bool refused = false;
    try {
        // 100 * 100 * 10 cells hold 800,000 atoms, few enough for the count check. 64 MiB would
        // leave them about 84 bytes apiece, so the allocation is what fails.
        SetPlotRange(&s, 0, 99.5f, 0, 99.5f, 0, 9.5f);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    ::setrlimit(RLIMIT_AS, &saved);
    ASSERT_TRUE(refused);
    EXPECT_EQ(std::vector<float>(s.range, s.range + 6), range);
    EXPECT_EQ(s.numAtoms, atoms);
    ASSERT_EQ(s.numVectors, 1);
    EXPECT_EQ(s.vectors[0].atom, 1);
    EXPECT_EQ(s.vectors[0].UVW[2], 1);
}

TEST(PlotScale, FitAndRescaleToTheView)
{
    SizedHost host;
    StructureRec s;
    s.maxDim = 10;
    EXPECT_TRUE(FitPlotScaleToView(&s, false));
    // The tighter side decides: 600 / 10 = 60 against 800 / 10 = 80.
    EXPECT_FLOAT_EQ(s.plotScale, 60);
    s.display.stereoEnabled = 1;
    s.display.stereoMode = kStereoSideBySide;
    EXPECT_TRUE(FitPlotScaleToView(&s, false));
    // Each eye gets 400 pixels of the width, and 400 / 10 = 40 is now less than the 60 of the
    // height.
    EXPECT_FLOAT_EQ(s.plotScale, 40) << "half the width in side-by-side stereo";

    host.width = 600;
    host.height = 800;
    // The old diagonal is 500 and the new one 1000, so 40 becomes 80.
    EXPECT_TRUE(RescaleToViewSize(&s, 300, 400));
    EXPECT_FLOAT_EQ(s.plotScale, 80) << "the diagonal doubled";
    EXPECT_FALSE(RescaleToViewSize(&s, 0, 0)) << "no old size, no ratio";
    EXPECT_FLOAT_EQ(s.plotScale, 80);
    // Nothing drawn: nothing to keep inside the view, and the diagonal alone decides (1835.76 / 1000).
    host.width = 1600;
    host.height = 900;
    EXPECT_TRUE(RescaleToViewSize(&s, 800, 600));
    EXPECT_NEAR(s.plotScale, 146.86f, 0.01f);
    host.hasWindow = false;
    EXPECT_FALSE(FitPlotScaleToView(&s, false));
}

// A drawn model grows with the view's diagonal as long as it stays inside the new view; where the diagonal's growth
// would cut it off, it grows only until it fills 90 % of the view, or as much as it filled of the old one.
TEST(PlotScale, RescaleFollowsTheDiagonalUntilTheModelWouldLeaveTheView)
{
    SizedHost host;
    StructureRec s;
    // Two atoms 3 Angstrom apart, radius 1: drawn 5 Angstrom across and 2 down.
    MakeCrystal(s, {10, 10, 10, 90, 90, 90}, "P 1", {{"A", "Fe", 0.1f, 0.5f, 0.5f}, {"B", "O", 0.4f, 0.5f, 0.5f}});
    s.awaitingFirstPlot = 0;
    PlotStructure(&s, "two atoms", false, true, false, true, false);
    const struct {
        float scale; // before, pixels per Angstrom
        int oldWidth, oldHeight, width, height;
        float expected;
    } cases[] = {
        {48, 800, 600, 1600, 600, 82.0224f}, // 240 of 800 pixels across: 1708.80 / 1000 of that still fits
        {144, 800, 600, 900, 900, 162}, // 720 of 800 across: the diagonal's 1.2728 would pass 900, so 0.9 x 900 / 5
        {200, 800, 600, 900, 900, 225}, // 1000 of 800 across: 1.25 times the view, as before, so 1.125 x 200
    };
    for (const auto& c : cases) {
        // Written straight into the record, so that a case starts from its own scale and not from
        // the result of the case before.
        s.plotScale = c.scale;
        host.width = c.width;
        host.height = c.height;
        EXPECT_TRUE(RescaleToViewSize(&s, c.oldWidth, c.oldHeight));
        EXPECT_NEAR(s.plotScale, c.expected, 0.001f) << c.scale;
    }
}

TEST(PlotScale, ExtentCoversAtomsWithTheirRadii)
{
    SizedHost host;
    StructureRec s;
    MakeCrystal(s, {10, 10, 10, 90, 90, 90}, "P 1", {{"A", "Fe", 0.1f, 0.5f, 0.5f}, {"B", "O", 0.4f, 0.5f, 0.5f}});
    s.awaitingFirstPlot = 0;
    PlotStructure(&s, "two atoms", false, true, false, true, false);
    // Spheres of radius 1 (no element list): 3 Angstrom apart, plus a radius each side.
    EXPECT_NEAR(s.maxDim, 5.0f, 1e-4f);
    // The midpoint of the atoms at x = 1 and x = 4.
    EXPECT_NEAR(s.plotCentre[0], 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(s.plotScale, 600 / 5.0f);
    // Once drawn, the sprite's size counts: 240 pixels wide at 120 pixels per Angstrom is a radius of 1.
    host.sprite = 480;
    // 480 pixels at 120 per Angstrom is a width of 4, thus a radius of 2, and the extent grows to
    // 3 + 2 + 2 = 7.
    float centre[3], maxDim = 0;
    MeasureStructureExtent(&s, centre, maxDim);
    EXPECT_NEAR(maxDim, 7.0f, 1e-4f);

    StructureRec empty;
    empty.maxDim = 3;
    empty.plotCentre[1] = 4;
    // With no atoms to measure, the call hands back the extent and centre already stored.
    MeasureStructureExtent(&empty, centre, maxDim);
    EXPECT_EQ(maxDim, 3.0f);
    EXPECT_EQ(centre[1], 4.0f);

    // Without a sprite width the sphere's radius counts again. At 0.1 the lone atom measures 0.2
    // across, which is raised to 1.
    host.sprite = 0;
    StructureRec single;
    MakeCrystal(single, {10, 10, 10, 90, 90, 90}, "P 1", {{"A", "Fe", 0.1f, 0.5f, 0.5f}});
    single.awaitingFirstPlot = 0;
    PlotStructure(&single, "one atom", false, true, false, true, false);
    single.spheres[0].radius = 0.1f;
    MeasureStructureExtent(&single, centre, maxDim);
    EXPECT_EQ(maxDim, 1.0f) << "never below 1";

    // A structure still waiting for its first plot is not scaled automatically.
    single.awaitingFirstPlot = 1;
    EXPECT_FALSE(AutoScaleStructure(&single, true, true, false));
}

} // namespace

namespace {

TEST(PlotRange, ClusterShowsTheShellAroundItsCentre)
{
    SizedHost host;
    const struct {
        float inner, outer;
        int shown;
    } cases[] = {{0, 3, 7}, {0, 2, 1}, {2.9f, 4.1f, 13}, {0, 4.1f, 19}};
    for (const auto& c : cases) {
        StructureRec s;
        RockSalt(s);
        s.display.showUnitCell = 1;
        s.plotScale = 50;
        float centre[3] = {-1, 0, 0}; // a Na atom one cell away
        DefineCluster(&s, centre, c.inner, c.outer);
        EXPECT_EQ(s.display.showUnitCell, 0);
        EXPECT_FLOAT_EQ(centre[0], 1.0f) << "moved by whole cells with the range";
        // Computed after the call, because DefineCluster moves the centre it is given; the old
        // value would point to a cell outside the range.
        const Vector3 middle = OrientationOf(&s) * Vector3(centre[0], centre[1], centre[2]);
        int shown = 0;
        for (int i = 0; i < s.numAtoms; ++i) {
            if (!s.atoms[i].visible)
                continue;
            ++shown;
            const float d = (Vector3(s.atoms[i].view[0], s.atoms[i].view[1], s.atoms[i].view[2]) - middle).Length();
            EXPECT_TRUE(d < 0.01f || (d >= c.inner && d <= c.outer)) << d;
        }
        // The centre (always kept), its 6 chlorine neighbours at 2.82, 12 sodium at 3.99 Angstrom.
        EXPECT_EQ(shown, c.shown) << c.inner << ".." << c.outer;
    }
}

TEST(PlotRange, BoundsAndRangeChangesOfVisibleAtoms)
{
    StructureRec s;
    RockSalt(s);
    ASSERT_TRUE(ChangePlotRange(&s, false, 0, 1, 0, 1, 0, 0.5f, false));
    float low[3], high[3];
    GetVisibleAtomBounds(&s, low, high);
    EXPECT_EQ(low[0], 0.0f);
    EXPECT_EQ(high[0], 1.0f);
    EXPECT_EQ(high[2], 0.5f);
    // The atoms' own flags are left alone; hiding the sites is enough to take their atoms out of
    // the bounds.
    s.sites[0].visible = 0;
    s.sites[1].visible = 0;
    GetVisibleAtomBounds(&s, low, high);
    // A lower bound above the upper one marks the empty result, so a caller has to test for it
    // before using the box.
    EXPECT_GT(low[0], high[0]) << "nothing visible: empty bounds";

    StructureRec none;
    // An empty crystal is refused, while an empty molecule is accepted with the same arguments.
    EXPECT_FALSE(ChangePlotRange(&none, false, 0, 1, 0, 1, 0, 1, false));
    none.isMolecule = 1;
    EXPECT_TRUE(ChangePlotRange(&none, false, 0, 1, 0, 1, 0, 1, false));
}

TEST(RebuildPipeline, BondsFollowChangedSpecifications)
{
    StructureRec s;
    RockSalt(s);
    ASSERT_TRUE(SetPlotRange(&s, 0, 1, 0, 1, 0, 1));
    BondSpecRec& spec = s.bondSpecs[s.numBondSpecs++];
    spec.elementFrom = QNTypes::CQNElement(QStringLiteral("Na"));
    spec.elementTo = QNTypes::CQNElement(QStringLiteral("Na"));
    // Sodium atoms are 5.64 / sqrt(2), about 3.99, apart, so these limits catch the 12 nearest and
    // nothing nearer or farther.
    spec.Bmin = 3.9f;
    spec.Bmax = 4.1f;
    RegenerateBonds(&s);
    EXPECT_EQ(s.sites[0].CN, 12);
    // The specification names sodium at both ends, so chlorine gets no neighbours.
    EXPECT_EQ(s.sites[1].CN, 0);
    int bonded = 0;
    for (int i = 0; i < s.numAtoms; ++i)
        bonded += s.atoms[i].visible && s.atoms[i].numBonds > 0;
    // 8 corners and 6 face centres of the cell make the 14.
    EXPECT_EQ(bonded, 14) << "every sodium in the range has a sodium neighbour";
}

} // namespace
