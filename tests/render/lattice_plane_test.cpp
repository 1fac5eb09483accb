/*
 * Cuts a cubic cell with a plane and checks the polygon, its drawing, moving the plane, splitting
 * a depth-sorted list by it and fitting it to selected atoms. Each structure that is tested gets
 * its geometry from one cube builder, in which view coordinates are ten times the fractional ones.
 * The order of steps matters: the face normal is set first, SetLatticePlaneFromIndices turns it
 * into the view normal, and a pivot changed after that takes effect when the polygon is built
 * again.
 */
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/lattice_plane.h"
#include "render_model_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

// A 10 Angstrom cube seen along c, with visible atoms at two opposite corners so that the plane's box is the
// unit cell; the plot centre in the middle. Atoms beyond the corners may be added.
void Cube(StructureRec& s, std::vector<std::array<float, 3>> extra = {})
{
    const int n = 2 + static_cast<int>(extra.size());
    s.numSites = 1;
    s.sites = NewSiteArray(1);
    s.sites[0].firstAtom = 0;
    s.sites[0].lastAtom = n - 1;
    int count = 0;
    s.atoms = NewAtomArray(n, 0, 0, 0, count);
    s.numAtoms = count;
    // The two corners go in front, so they are atoms 0 and 1 and the added atoms start at index 2,
    // where the fitting tests begin to select.
    extra.insert(extra.begin(), {std::array<float, 3>{0, 0, 0}, std::array<float, 3>{1, 1, 1}});
    for (int i = 0; i < n; ++i) {
        s.atoms[i].site = 0;
        for (int axis = 0; axis < 3; ++axis) {
            s.atoms[i].fract[axis] = extra[i][axis];
            s.atoms[i].view[axis] = 10 * extra[i][axis];
        }
    }
    s.a = s.b = s.c = 10;
    // The cell and its matrices have to agree: right angles and edges of 10 give a metric tensor
    // with 10 x 10 = 100 on the diagonal and an orientation matrix with 10.
    const float g[9] = {100, 0, 0, 0, 100, 0, 0, 0, 100};
    const float m[9] = {10, 0, 0, 0, 10, 0, 0, 0, 10};
    std::copy(g, g + 9, s.metricTensor);
    std::copy(m, m + 9, s.orientation);
    s.plotCentre[0] = s.plotCentre[1] = s.plotCentre[2] = 5;
    s.plotScale = 10;
}

// Distinct corners, as a check that none is stored twice.
size_t DistinctVertices(const StructureRec& s)
{
    std::set<std::array<long, 3>> corners;
    for (int v = 0; v < s.numPlaneVertices; ++v) {
        const float* p = s.latticePlane.vertices[v].view;
        // Rounded to a thousandth of an Angstrom, so that float noise does not make two corners
        // out of one.
        corners.insert({std::lround(p[0] * 1000), std::lround(p[1] * 1000), std::lround(p[2] * 1000)});
    }
    return corners.size();
}

} // namespace

TEST(LatticePlane, PolygonHasEachCornerOnce)
{
    const struct {
        float h, k, l;
        float pivot[3];
        int vertices;
    } cases[] = {
        {1, 0, 0, {5, 5, 5}, 4}, // through the centre: a square
        {1, 1, 1, {5, 5, 5}, 6}, // a hexagon
        {1, 0, 0, {0, 5, 5}, 4}, // on a box face
        {1, 1, 0, {5, 5, 5}, 4}, // containing two box edges
        {1, 1, 1, {0, 0, 0}, 1}, // touching one corner
        {1, 1, 1, {10, 10, 0}, 3}, // through three corners
        {1, 0, 0, {12, 5, 5}, 0}, // missing the box
    };
    // For the (111) cases the sum x + y + z of the pivot decides. A sum of 15 cuts six edges
    // halfway, 0 meets only the corner at the origin, and 20 passes through (10, 10, 0), (10, 0,
    // 10) and (0, 10, 10). The last case has x = 12, outside the range 0 to 10.
    for (const auto& c : cases) {
        StructureRec s;
        Cube(s);
        s.planeFaceNormal[0] = c.h;
        s.planeFaceNormal[1] = c.k;
        s.planeFaceNormal[2] = c.l;
        SetLatticePlaneFromIndices(&s);
        // The pivot of the case goes in after the indices are applied, so the polygon has to be
        // built again for it.
        std::copy(c.pivot, c.pivot + 3, s.planePivot);
        EXPECT_EQ(BuildLatticePlanePolygon(&s), c.vertices) << c.h << c.k << c.l << " at " << c.pivot[0];
        EXPECT_EQ(DistinctVertices(s), static_cast<size_t>(c.vertices));
        for (int v = 0; v < s.numPlaneVertices; ++v) {
            const float* p = s.latticePlane.vertices[v].view;
            const float* n = s.latticePlane.normalView;
            // The plane equation: a corner lies in the plane when its product with the normal
            // equals that of the pivot.
            EXPECT_NEAR(p[0] * n[0] + p[1] * n[1] + p[2] * n[2],
                c.pivot[0] * n[0] + c.pivot[1] * n[1] + c.pivot[2] * n[2], 1e-3f);
        }
    }
}

TEST(LatticePlane, HexagonCornersGoRoundThePolygon)
{
    StructureRec s;
    Cube(s);
    // Neither normal nor pivot is set here, so the hexagon depends on the values a new
    // StructureRec starts with.
    SetLatticePlaneFromIndices(&s);
    ASSERT_EQ(s.numPlaneVertices, 6);
    // Neighbours in the list are neighbours on the hexagon: all six sides have the same length.
    const auto side = [&](int v) {
        const float* a = s.latticePlane.vertices[v].view;
        // The remainder joins the last corner to the first. Each side joins two edge midpoints and
        // is 5 x sqrt(2), about 7.07 long; a wrong order would put a diagonal of at least 12.2
        // among them.
        const float* b = s.latticePlane.vertices[(v + 1) % 6].view;
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    for (int v = 0; v < 6; ++v)
        EXPECT_NEAR(side(v), side(0), 1e-3f) << v;
}

// The outline drawn over the picture while the plane is dragged keeps the colour's alpha; the drawn plane's edge
// is opaque.
class LatticePlaneOutlineTest : public render_test::DrawingTest { };

TEST_F(LatticePlaneOutlineTest, TheDraggedOutlineKeepsTheColoursAlpha)
{
    StructureRec s;
    Cube(s);
    s.plotScale = 5;
    const float indices[3] = {0, 0, 1};
    std::copy(indices, indices + 3, s.planeFaceNormal);
    SetLatticePlaneFromIndices(&s);
    ASSERT_EQ(s.numPlaneVertices, 4);
    s.display.latticePlaneColor = QNGraphics::CColor(0x80FF0000u);
    s.display.latticePlaneTransparency = 1; // a fill that shows nothing
    CQNRect paint;
    paint.SetXYWH(0, 0, 100, 100);
    // With the fill invisible and a white background, any pixel that is not white belongs to the
    // outline, whichever function drew it.
    for (const bool outlineOnly : {true, false}) {
        SCOPED_TRACE(outlineOnly);
        Gdiplus::Bitmap bitmap(100, 100);
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFFu));
        if (outlineOnly)
            DrawLatticePlaneOutline(paint, &graphics, &s);
        else
            DrawLatticePlane(paint, &graphics, &s);
        const QImage image = bitmap.ToQImage();
        int drawn = 0, leastGreen = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != 0xFFFFFFFFu) {
                    ++drawn;
                    // The lowest green value shows the strongest red. Alpha 0x80 over white leaves
                    // 127, and the limit 0x7E allows one step of rounding; a pixel painted twice
                    // would fall to about 63 and fail. Opaque red leaves 0.
                    leastGreen = std::min(leastGreen, qGreen(image.pixel(x, y)));
                }
        EXPECT_GT(drawn, 100) << "the square's outline";
        // Half-transparent red over white is no redder than (255, 127, 127).
        if (outlineOnly)
            EXPECT_GE(leastGreen, 0x7E);
        else
            EXPECT_LT(leastGreen, 0x10);
    }
}

TEST(LatticePlane, ZeroNormalIsRefused)
{
    StructureRec s;
    Cube(s);
    s.planeFaceNormal[0] = s.planeFaceNormal[1] = s.planeFaceNormal[2] = 0;
    // A stale count, so that the build at the end has something to reset to 0.
    s.numPlaneVertices = 5;
    EXPECT_THROW(SetLatticePlaneFromIndices(&s), CQNXZeroVector);
    // The call throws but leaves a usable normal, (0, 0, 1), in place of the zero one.
    EXPECT_EQ(s.planeFaceNormal[2], 1);
    EXPECT_EQ(s.planeFaceNormal[0], 0);

    // A normal of no length finds no polygon, rather than every edge "in plane".
    s.latticePlane.normalView[0] = s.latticePlane.normalView[1] = s.latticePlane.normalView[2] = 0;
    EXPECT_EQ(BuildLatticePlanePolygon(&s), 0);
    EXPECT_EQ(s.numPlaneVertices, 0);
}

TEST(LatticePlane, MovingAndSplittingByThePlane)
{
    StructureRec s;
    Cube(s);
    // Only two components are cleared. The third keeps its starting value, which must not be zero
    // or the next call would throw.
    s.planeFaceNormal[0] = s.planeFaceNormal[1] = 0;
    SetLatticePlaneFromIndices(&s); // (001): normal along the view axis
    const float onPlane[3] = {1, 2, 5};
    // The plane passes through z = 5, so this point is already on it, whatever its x and y. The
    // result 0 reports no move; the move to z = 2 below returns the four corners of the new
    // polygon.
    EXPECT_EQ(MoveLatticePlaneThrough(&s, onPlane), 0);
    const float deeper[3] = {0, 0, 2};
    EXPECT_EQ(MoveLatticePlaneThrough(&s, deeper), 4);
    EXPECT_NEAR(s.latticePlane.vertices[0].view[2], 2, 1e-5f);

    s.numZSortItems = 2;
    s.zSortItems = NewZSortItemArray(2);
    s.zSortItems[0] = ZSortItemRec{0, kZSortAtom}; // z 0: behind the plane at z 2
    s.zSortItems[1] = ZSortItemRec{1, kZSortAtom}; // z 10: in front
    for (int side : {-1, 1}) {
        int count = 0;
        // Each call returns a new array that the caller frees with delete[]. Both passes read the
        // same zSortItems, so a split must leave that list intact.
        ZSortItemRec* items = SplitZSortListByPlane(&s, side, count);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(items[0].index, side < 0 ? 0 : 1);
        delete[] items;
    }
}

TEST(MeanPlane, NoisyPointsNearAPlane)
{
    StructureRec s;
    std::mt19937 random(7);
    // In fractions of the cell: at most 0.002 Angstrom off the plane z = 5, far less than the
    // tolerances below.
    std::uniform_real_distribution<float> noise(-0.0002f, 0.0002f);
    std::vector<std::array<float, 3>> points;
    const float xy[5][2] = {{0.1f, 0.1f}, {0.9f, 0.2f}, {0.5f, 0.8f}, {0.2f, 0.7f}, {0.8f, 0.9f}};
    for (const auto& p : xy)
        points.push_back({p[0], p[1], 0.5f + noise(random)});
    Cube(s, points);
    // The two corner atoms stay unselected; at z 0 and 10 they would pull the fit away from the
    // plane.
    for (int i = 2; i < s.numAtoms; ++i)
        s.atoms[i].selected = 1;
    const MeanPlaneFit fit = ViewNormalToBestFitPlane(&s);
    EXPECT_EQ(fit.atoms, 5);
    EXPECT_TRUE(fit.converged);
    const float* n = s.latticePlane.normalView;
    // A fitted normal may point either way, so only its size along z is checked.
    EXPECT_NEAR(std::fabs(n[2]), 1, 1e-3f);
    EXPECT_NEAR(n[0], 0, 1e-3f);
    EXPECT_NEAR(n[1], 0, 1e-3f);
    EXPECT_EQ(s.showLatticePlane, 1);
    EXPECT_NEAR(s.planePivot[2], 5, 0.02f);
}

TEST(MeanPlane, CoplanarAtomsFinishAtOnce)
{
    // Four atoms on a tilted plane x + y + z = 1.5 (fractional): no residual, so no refinement.
    StructureRec s;
    Cube(s, {{0.5f, 0.5f, 0.5f}, {1.0f, 0.2f, 0.3f}, {0.1f, 0.9f, 0.5f}, {0.3f, 0.3f, 0.9f}});
    for (int i = 2; i < s.numAtoms; ++i)
        s.atoms[i].selected = 1;
    const MeanPlaneFit fit = ViewNormalToBestFitPlane(&s);
    EXPECT_TRUE(fit.converged);
    EXPECT_LT(fit.cycles, 100);
    const float* n = s.latticePlane.normalView;
    // A unit normal along (1, 1, 1) has components of 0.577, which add up to sqrt(3). No other
    // direction reaches that sum, so this one number fixes the normal up to its sign.
    EXPECT_NEAR(std::fabs(n[0] + n[1] + n[2]), std::sqrt(3.0f), 1e-3f);
}

TEST(MeanPlane, TooFewOrCollinearAtoms)
{
    const struct {
        std::vector<std::array<float, 3>> atoms;
        bool fits;
    } cases[] = {
        {{}, false}, {{{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}}, false},
        {{{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, {0.8f, 0.8f, 0.8f}}, false},
        {{{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.5f}}, true}, // exact plane, no refinement
    };
    // The failing cases are no atoms, and three or four atoms on the cell diagonal, through which
    // countless planes pass. In the last case only the final 0.5 takes an atom off that line, and
    // this is enough.
    for (const auto& c : cases) {
        StructureRec s;
        Cube(s, c.atoms);
        for (int i = 2; i < s.numAtoms; ++i)
            s.atoms[i].selected = 1;
        // A marker value: if it is still there after the throw, the failed fit has not written the
        // pivot.
        s.planePivot[0] = 7;
        if (!c.fits) {
            EXPECT_THROW(ViewNormalToBestFitPlane(&s), CQNXNoMeanPlane) << c.atoms.size();
            EXPECT_EQ(s.planePivot[0], 7) << "the plane is left as it was";
            EXPECT_EQ(s.showLatticePlane, 0);
            continue;
        }
        const MeanPlaneFit fit = ViewNormalToBestFitPlane(&s);
        EXPECT_EQ(fit.cycles, 0);
        EXPECT_EQ(fit.sumOfSquares, 0);
    }
}
