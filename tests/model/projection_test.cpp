#include "crystal_fixture.h"
#include "model/plot_range.h"
#include "model/projection.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace crystal_fixture;

namespace {

// A 10 Angstrom cube seen along c at `scale` pixels per Angstrom: one cell edge is 10 x scale pixels.
void CubeView(StructureRec& s, float scale)
{
    const float m[9] = {10, 0, 0, 0, 10, 0, 0, 0, 10};
    std::copy(m, m + 9, s.orientation);
    s.plotScale = scale;
    s.viewWidth = 200;
    s.viewHeight = 100;
}

// The same place in view space, links and label, and unless `pixelsToo` is false the same pixel.
bool SamePoint(const CellPointRec& a, const CellPointRec& b, bool pixelsToo = true)
{
    return std::equal(a.view, a.view + 3, b.view) && (!pixelsToo || (a.pixelX == b.pixelX && a.pixelY == b.pixelY))
        && a.labelFlag == b.labelFlag && a.numLinks == b.numLinks && std::equal(a.links, a.links + a.numLinks, b.links);
}

TEST(Projection, RoundsHalfAwayFromZero)
{
    StructureRec s;
    s.plotScale = 1;
    const float p[3] = {2.5f, 2.5f, 0};
    int x = 0, y = 0;
    ProjectPoint(&s, p, x, y, 0, 0);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -3);
    const float q[3] = {-2.5f, -1.49f, 0};
    ProjectPoint(&s, q, x, y, 10, 10);
    EXPECT_EQ(x, 3) << "-2.5 + 5";
    EXPECT_EQ(y, 6) << "5 + 1.49";

    // With perspective, a point at the front reference keeps the plot scale; deeper points shrink.
    s.display.usePerspective = 1;
    s.display.viewDistance = 20;
    s.frontZ = 4;
    const float front[3] = {10, 0, 4};
    const float deep[3] = {10, 0, -16};
    ProjectPoint(&s, front, x, y, 0, 0);
    EXPECT_EQ(x, 10);
    ProjectPoint(&s, deep, x, y, 0, 0);
    EXPECT_EQ(x, 5);
}

TEST(CellOutline, CellsCoverTheRangeWhereItReachesFarEnough)
{
    const struct {
        float low, high;
        bool single;
        float first, last; // the outline's extent along a
    } cases[] = {{0, 1, false, 0, 1}, {0.3f, 2.5f, false, 1, 2}, {0, 2.8f, false, 0, 3}, {0.2f, 1.8f, false, 0, 2},
        {0.3f, 1.8f, false, 1, 2}, {-0.2f, 0.9f, true, 0, 1}, {0.6f, 2.9f, true, 1, 2}};
    for (const auto& c : cases) {
        StructureRec s;
        CubeView(s, 1);
        s.range[0] = c.low;
        s.range[1] = c.high;
        s.display.singleUnitCell = c.single;
        BuildCellOutline(&s);
        ASSERT_GT(s.numCellPoints, 0);
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < s.numCellPoints; ++i) {
            low = std::min(low, s.cellPoints[i].view[0]);
            high = std::max(high, s.cellPoints[i].view[0]);
        }
        EXPECT_NEAR(low, 10 * c.first, 1e-4f) << c.low << ".." << c.high;
        EXPECT_NEAR(high, 10 * c.last, 1e-4f) << c.low << ".." << c.high;
    }
}

TEST(CellOutline, EdgesAreCutIntoSegmentsOfAboutThreePixels)
{
    const struct {
        float scale;
        int perEdge;
    } cases[] = {{1.0f, 4}, {0.1f, 2}, {0.5f, 2}, {3.0f, 12}, {100.0f, 128}};
    for (const auto& c : cases) {
        StructureRec s;
        CubeView(s, c.scale);
        BuildCellOutline(&s);
        // One cell: 8 edges along a and b of perEdge points; seen down c, the c edges are points (2 each).
        EXPECT_EQ(s.numCellPoints, 8 * c.perEdge + 4 * 2) << c.scale;
    }
    StructureRec block;
    CubeView(block, 1);
    block.range[1] = 2.8f; // three cells along a
    BuildCellOutline(&block);
    EXPECT_EQ(block.numCellPoints, 4 * 4 * 3 + 4 * (4 * 2 + 2 * 2))
        << "(ny+1)(nz+1) ka nx + (nx+1)(kb ny (nz+1) + kc nz (ny+1))";
}

TEST(CellOutline, DashedEdgesLinkEveryOtherSegment)
{
    for (bool solid : {false, true}) {
        StructureRec s;
        CubeView(s, 1);
        s.display.unitCellSolidLines = solid;
        s.display.showUnitCellLabels = 1;
        BuildCellOutline(&s);
        ASSERT_EQ(s.numCellPoints, 40);
        // The first a edge: points 0..3, from the origin to (10, 0, 0).
        auto linked = [&](int i, int j) {
            const CellPointRec& p = s.cellPoints[i];
            return std::count(p.links, p.links + p.numLinks, j) == 1;
        };
        EXPECT_TRUE(linked(0, 1) && linked(1, 0));
        EXPECT_EQ(linked(1, 2), solid);
        EXPECT_TRUE(linked(2, 3) && linked(3, 2));
        EXPECT_FALSE(linked(3, 4)) << "lines are not joined to each other";
        for (int i = 0; i < s.numCellPoints; ++i)
            EXPECT_LE(s.cellPoints[i].numLinks, 2);
        std::vector<Vector3> labelled;
        for (int i = 0; i < s.numCellPoints; ++i)
            if (s.cellPoints[i].labelFlag)
                labelled.emplace_back(s.cellPoints[i].view[0], s.cellPoints[i].view[1], s.cellPoints[i].view[2]);
        const std::vector<Vector3> corners = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
        EXPECT_EQ(labelled, corners);
        // Pixels: the origin lies 0 from the plot centre (0) at the middle of the view.
        EXPECT_EQ(s.cellPoints[0].pixelX, 100);
        EXPECT_EQ(s.cellPoints[0].pixelY, 50);
        EXPECT_EQ(s.cellPoints[3].pixelX, 110);
    }
}

// While the view turns the grid is rebuilt every frame into the block it already has; a grid of fewer points in
// a larger block must come out as one built afresh, with nothing left of the points before (links, labels), and
// a grid that grows again within the block keeps it too.
TEST(CellOutline, RebuiltIntoTheKeptBlockEqualsAFreshOutline)
{
    StructureRec s;
    CubeView(s, 3.0f);
    s.display.showUnitCellLabels = 1;
    s.display.unitCellSolidLines = 1;
    BuildCellOutline(&s);
    const CellPointRec* block = s.cellPoints;
    const int before = s.numCellPoints;
    // A mark in the block's last point, past a smaller grid: a block made anew, even at the same address, has
    // lost it.
    constexpr int32_t kMark = -12345;
    for (const float scale : {1.0f, 2.0f, 3.0f}) {
        StructureRec fresh;
        CubeView(fresh, scale);
        BuildCellOutline(&fresh);
        const bool marked = fresh.numCellPoints < before;
        ASSERT_GE(s.cellPointRoom, before);
        if (marked)
            s.cellPoints[before - 1].pixelX = kMark;
        CubeView(s, scale);
        s.display.showUnitCellLabels = 0;
        s.display.unitCellSolidLines = 0;
        BuildCellOutline(&s);
        ASSERT_EQ(s.numCellPoints, fresh.numCellPoints) << scale;
        EXPECT_LE(s.numCellPoints, before);
        EXPECT_EQ(s.cellPoints, block) << "a smaller grid keeps the block";
        ASSERT_GE(s.cellPointRoom, before);
        if (marked) {
            EXPECT_EQ(s.cellPoints[before - 1].pixelX, kMark) << "scale " << scale << ": the block was made anew";
        }
        for (int i = 0; i < s.numCellPoints; ++i) {
            ASSERT_TRUE(SamePoint(s.cellPoints[i], fresh.cellPoints[i])) << "scale " << scale << " point " << i;
        }
    }
}

// A large block's outline is made line by line in pieces, which may run in any order: it must come out as when
// made whole, every point at its place with its links and labels.
TEST(CellOutline, AnOutlineMadeInPiecesEqualsOneMadeWhole)
{
    const auto block = [](StructureRec& s) {
        CubeView(s, 3.0f);
        s.range[1] = s.range[3] = s.range[5] = 9.9f;
        s.display.showUnitCellLabels = 1;
    };
    StructureRec whole, pieced;
    block(whole);
    block(pieced);
    BuildCellOutline(&whole);
    int ran = 0;
    BuildCellOutline(&pieced, [&](int, const std::function<void(int, int)>& task) {
        constexpr int kPieces = 7;
        for (int piece = kPieces - 1; piece >= 0; --piece, ++ran)
            task(piece, kPieces);
    });
    EXPECT_EQ(ran, 7) << "the outline of " << whole.numCellPoints << " points is handed to the runner";
    ASSERT_EQ(pieced.numCellPoints, whole.numCellPoints);
    for (int i = 0; i < whole.numCellPoints; ++i) {
        ASSERT_TRUE(SamePoint(pieced.cellPoints[i], whole.cellPoints[i])) << "point " << i;
    }
}

// A painter that places every point in its own picture has the outline built without pixels: the same points,
// links and labels, and the pixels the block held left as they were.
TEST(CellOutline, PixelsLeftToTheCallerStayAsTheyWere)
{
    const auto block = [](StructureRec& s) {
        CubeView(s, 3.0f);
        s.range[1] = s.range[3] = 1.9f;
        s.display.showUnitCellLabels = 1;
    };
    StructureRec placed, left;
    block(placed);
    block(left);
    BuildCellOutline(&placed);
    BuildCellOutline(&left);
    constexpr int32_t kMark = -12345;
    for (int i = 0; i < left.numCellPoints; ++i)
        left.cellPoints[i].pixelX = left.cellPoints[i].pixelY = kMark;
    BuildCellOutline(&left, {}, CellOutlinePixels::LeftToCaller);
    ASSERT_EQ(left.numCellPoints, placed.numCellPoints);
    for (int i = 0; i < placed.numCellPoints; ++i) {
        ASSERT_TRUE(SamePoint(left.cellPoints[i], placed.cellPoints[i], false)) << "point " << i;
        ASSERT_TRUE(left.cellPoints[i].pixelX == kMark && left.cellPoints[i].pixelY == kMark) << "point " << i;
    }
}

TEST(CellOutline, RangesThatWouldFillMemoryAreRefused)
{
    StructureRec s;
    CubeView(s, 1);
    s.range[1] = s.range[3] = s.range[5] = 900;
    EXPECT_THROW(BuildCellOutline(&s), CQNXPlotRangeTooLarge);
}

TEST(VectorTips, TipsFollowTheirAtoms)
{
    StructureRec s;
    CubeView(s, 1);
    s.numAtoms = 2;
    s.atoms = NewAtomArray(2, 0, 0, 0, s.numAtoms);
    s.atoms[1].fract[0] = 0.1f;
    s.atoms[1].fract[1] = 0.2f;
    s.atoms[1].fract[2] = 0.3f;
    s.AddVector();
    s.vectors[0].atom = 1;
    s.vectors[0].UVW[0] = 1.0f;
    s.vectors[0].UVW[2] = -0.5f;
    ComputeVectorTips(&s);
    EXPECT_FLOAT_EQ(s.vectors[0].tipFract[0], 1.1f);
    EXPECT_FLOAT_EQ(s.vectors[0].tipFract[2], -0.2f);
    EXPECT_FLOAT_EQ(s.vectors[0].tipView[0], 11.0f);
    EXPECT_FLOAT_EQ(s.vectors[0].tipView[1], 2.0f);
    EXPECT_FLOAT_EQ(s.vectors[0].tipView[2], -2.0f);
}

} // namespace
