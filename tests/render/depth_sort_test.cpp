#include "model/model_test_support.h"
#include "render/depth_sort.h"
#include "render/render_state.h"
#include "support/fresh_render_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr uint16_t kC = 0x4300;

// A molecule of `n` carbon atoms, all visible, on a 200 x 100 paint at one pixel per Angstrom.
void Molecule(StructureRec& s, int n)
{
    model_test::BuildMolecule(s, {kC});
    if (n > 1)
        model_test::BuildAtomsOnOwnSites(s, n);
    s.plotScale = 1;
    s.maxDim = 10;
    CurrentRenderState().paintWidth = 200;
    CurrentRenderState().paintHeight = 100;
}

// A crystal of `n` atoms (as Molecule makes them) whose `points` cell points are depth-sorted with them.
void CellWithAtoms(StructureRec& s, int n, int points)
{
    Molecule(s, n);
    s.isMolecule = 0;
    s.display.showUnitCell = 1;
    s.display.unitCellOverlapCorrection = 1;
    s.numCellPoints = points;
    s.cellPoints = NewCellPointArray(points);
}

std::vector<int> SortedAtoms(const StructureRec& s)
{
    std::vector<int> order;
    for (int i = 0; i < s.numZSortItems; ++i)
        order.push_back(s.zSortItems[i].kind == kZSortAtom ? s.zSortItems[i].index : -1 - s.zSortItems[i].index);
    return order;
}

class DepthSort : public ::testing::Test {
protected:
    testsupport::FreshRenderContext render_;
};

} // namespace

TEST_F(DepthSort, ProjectionRoundsHalfAwayFromZeroAndKeepsTheFrontPlaneUnderPerspective)
{
    StructureRec s;
    Molecule(s, 1);
    CurrentRenderState().paintWidth = 0;
    CurrentRenderState().paintHeight = 0;
    const struct {
        float x, y, z;
        bool perspective;
        int px, py;
    } cases[] = {
        {2.5f, -2.5f, 0, false, 3, 3},
        {-2.5f, 2.5f, 0, false, -3, -3},
        {2.49f, -1.5f, 0, false, 2, 2},
        {40, 20, 4, true, 40, -20},
        {40, 20, -16, true, 20, -10}, // one view distance behind: half size
        {40, 20, -100, false, 40, -20},
    };
    s.frontZ = 4;
    s.display.viewDistance = 20;
    for (const auto& c : cases) {
        s.display.usePerspective = c.perspective;
        s.atoms[0].view[0] = c.x;
        s.atoms[0].view[1] = c.y;
        s.atoms[0].view[2] = c.z;
        ProjectAllPoints(&s);
        EXPECT_EQ(s.atoms[0].pixelX, c.px) << c.x << " " << c.z;
        EXPECT_EQ(s.atoms[0].pixelY, c.py) << c.y << " " << c.z;
    }
    // A hidden atom keeps where it was last drawn.
    s.atoms[0].visible = 0;
    s.atoms[0].view[0] = 99;
    ProjectAllPoints(&s);
    EXPECT_EQ(s.atoms[0].pixelX, 40);
}

TEST_F(DepthSort, FrontReferenceTakesVisibleAtomsAndTheirVectorTips)
{
    StructureRec s;
    Molecule(s, 3);
    s.atoms[0].view[2] = 1;
    s.atoms[1].view[2] = 5;
    s.atoms[2].view[2] = 9;
    s.atoms[2].visible = 0; // the nearest atom is hidden
    ComputeFrontReferenceZ(&s);
    EXPECT_FLOAT_EQ(s.frontZ, 5);
    EXPECT_FLOAT_EQ(s.backZ, -5);

    s.AddVector();
    s.vectors[0].atom = 0;
    s.vectors[0].tipView[2] = 7;
    ComputeFrontReferenceZ(&s);
    EXPECT_FLOAT_EQ(s.frontZ, 7);
    s.vectors[0].atom = 2; // the tip of a hidden atom's vector does not count
    ComputeFrontReferenceZ(&s);
    EXPECT_FLOAT_EQ(s.frontZ, 5);

    StructureRec empty;
    empty.frontZ = 3;
    empty.backZ = -8;
    ComputeFrontReferenceZ(&empty);
    EXPECT_EQ(empty.frontZ, 0);
    EXPECT_EQ(empty.backZ, -8);
}

TEST_F(DepthSort, ListRunsFarToNearAndKeepsTheOrderOfEqualDepths)
{
    // Small lists and lists long enough for the bulk sort alike.
    for (int n : {7, 3000}) {
        StructureRec s;
        Molecule(s, n);
        std::mt19937 random(n);
        std::uniform_int_distribution<int> depth(-5, 5); // many equal depths
        for (int i = 0; i < n; ++i)
            s.atoms[i].view[2] = static_cast<float>(depth(random)) * 0.5f;
        s.atoms[1].view[2] = -0.0f; // equal to +0
        s.atoms[2].visible = 0;
        BuildZSortList(&s, 0.3f);
        ASSERT_EQ(s.numZSortItems, n - 1);
        // Reference: ordered by the comparator, equal keys in the order the list was made (index order).
        std::vector<int> expected;
        for (int i = 0; i < n; ++i)
            if (i != 2)
                expected.push_back(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return CompareZSortItems({a, kZSortAtom}, {b, kZSortAtom}) < 0;
        });
        EXPECT_EQ(SortedAtoms(s), expected) << n;
    }
}

TEST_F(DepthSort, CellPointGoesBehindAnAtomAtTheSameDepth)
{
    StructureRec s;
    CellWithAtoms(s, 2, 2);
    s.atoms[0].view[2] = 2;
    s.atoms[1].view[2] = 1;
    s.cellPoints[0].view[2] = 2; // level with atom 0
    s.cellPoints[1].view[2] = 1.2f; // within the smallest radius in front of atom 1
    s.cellPoints[0].labelFlag = s.cellPoints[1].labelFlag = 1; // corner letters: both points draw
    BuildZSortList(&s, 0.3f);
    EXPECT_EQ(SortedAtoms(s), (std::vector<int>{-2, 1, -1, 0}));
    EXPECT_EQ(CompareZSortItems({0, kZSortCellPoint}, {0, kZSortAtom}), -1);
    EXPECT_EQ(CompareZSortItems({0, kZSortAtom}, {0, kZSortAtom}), 0);

    // Without the overlap correction the cell is drawn apart from the atoms.
    s.display.unitCellOverlapCorrection = 0;
    BuildZSortList(&s, 0.3f);
    EXPECT_EQ(SortedAtoms(s), (std::vector<int>{1, 0}));
}

// A dash is drawn from its nearer end (both ends when level), a corner letter from its point: the other points
// draw nothing and are not listed.
TEST_F(DepthSort, ListsEveryCellPointWhetherItDrawsOrNot)
{
    StructureRec s;
    CellWithAtoms(s, 1, 7);
    const float z[7] = {0.5f, 0.25f, 3, 4, 2, 2, -1};
    for (int i = 0; i < 7; ++i)
        s.cellPoints[i].view[2] = z[i];
    auto dash = [&](int a, int b) {
        s.cellPoints[a].links[s.cellPoints[a].numLinks++] = b;
        s.cellPoints[b].links[s.cellPoints[b].numLinks++] = a;
    };
    dash(0, 1); // drawn from 0
    dash(2, 3); // drawn from 3
    dash(4, 5); // level: drawn from both
    s.cellPoints[6].labelFlag = 1; // a lone corner with its letter
    s.atoms[0].view[2] = 10;
    BuildZSortList(&s, 0.5f);
    EXPECT_EQ(SortedAtoms(s), (std::vector<int>{-7, -2, -1, -5, -6, -3, -4, 0}));
}

TEST_F(DepthSort, DepthCueingLeavesOutAtomsItWouldFadeCompletely)
{
    const struct {
        float z; // normalised depth z / 10 + 0.1 with the front atom at 9
        float opacityUpper, opacityLower;
        bool kept;
    } cases[] = {
        {8.5f, 0.005f, 1, false}, {8.5f, 0.01f, 1, true}, // beyond the upper base (0.9)
        {7.0f, 0.005f, 1, true}, // on the plateau
        {-0.5f, 1, 0.005f, false}, {-0.5f, 1, 0.01f, true}, // behind the lower base (0.1)
    };
    for (const auto& c : cases) {
        StructureRec s;
        Molecule(s, 2);
        s.display.useDepthCueing = 1;
        s.display.depthCue = DepthCueRec{1, c.opacityUpper, 0.9f, 0.8f, 0.3f, 0.1f, c.opacityLower, 0};
        s.atoms[0].view[2] = 9; // the front reference
        s.atoms[0].visible = 0;
        s.AddVector();
        s.vectors[0].atom = 1;
        s.vectors[0].tipView[2] = 9;
        s.atoms[1].view[2] = c.z;
        BuildZSortList(&s, 0.1f);
        EXPECT_EQ(s.numZSortItems, c.kept ? 1 : 0) << c.z << " " << c.opacityUpper << " " << c.opacityLower;
    }
}
