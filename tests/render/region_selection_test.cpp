/*
 * Checks which atoms, vectors and text boxes SelectInRegion marks, with and without toggling. The
 * fixture projects a small set of atoms to known pixels, a path is turned into a region by
 * SelectionRegionOf, and the selected flags are read back after the call. The choice rests on
 * pixel positions, so tests that need other places write the pixel fields directly after
 * projection. The flags last from call to call, so a test that wants an independent answer clears
 * them first.
 */
#include "render/region_selection.h"

#include "model/model_style.h"
#include "model/polyhedra.h"
#include "render/depth_sort.h"
#include "render/render_view.h"
#include "render_model_support.h"

#include <cmath>
#include <set>
#include <vector>

using namespace render_test;
using namespace Gdiplus;

namespace {

constexpr int kRegionView = 200;

// Five atoms at 10 pixels per Angstrom around the centre (100, 100) of a 200-pixel paint: the centre, the four
// corners of a square 100 pixels wide, and one just off the square's left edge.
//   atom 0 (100, 100), 1 (50, 50), 2 (150, 50), 3 (50, 150), 4 (150, 150), 5 (40, 100)
void BuildSquare(StructureRec& s)
{
    BuildViewMolecule(s,
        {{0x4300, 0, 0, 0, 0xFFFF0000}, {0x4300, -5, 5, 0, 0xFFFF0000}, {0x4300, 5, 5, 0, 0xFFFF0000},
            {0x4300, -5, -5, 0, 0xFFFF0000}, {0x4300, 5, -5, 0, 0xFFFF0000}, {0x4300, -6, 0, 0, 0xFFFF0000}});
    // The paint size is held outside the structure and must be set before projecting, since it
    // puts the centre at 200 / 2 = 100. Atom 1 at (-5, 5) then lands on x = 100 - 50 and, as rows
    // count downwards, y = 100 - 50.
    CurrentRenderState().paintWidth = CurrentRenderState().paintHeight = kRegionView;
    ComputeFrontReferenceZ(&s);
    BuildZSortList(&s, 0);
    ProjectAllPoints(&s);
}

std::set<int> SelectedAtoms(const StructureRec& s)
{
    std::set<int> selected;
    for (int i = 0; i < s.numAtoms; ++i)
        if (s.atoms[i].selected)
            selected.insert(i);
    return selected;
}

Region RegionOfPolygon(std::initializer_list<Point> corners)
{
    GraphicsPath path;
    std::vector<Point> points(corners);
    path.AddLines(points.data(), INT(points.size()));
    // Joins the last corner back to the first, so callers list each corner once.
    path.CloseFigure();
    return SelectionRegionOf(path);
}

Region RegionOfRect(float x, float y, float w, float h)
{
    GraphicsPath path;
    path.AddRectangle(RectF(x, y, w, h));
    return SelectionRegionOf(path);
}

class RegionSelectionTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        BuildSquare(s);
        // A failed ASSERT in SetUp keeps the test body from running, so a changed scale or centre
        // is reported here and not as a puzzling set of atoms.
        ASSERT_EQ(s.atoms[0].pixelX, 100);
        ASSERT_EQ(s.atoms[1].pixelY, 50);
        ASSERT_EQ(s.atoms[5].pixelX, 40);
    }
    StructureRec s;
};

} // namespace

TEST_F(RegionSelectionTest, RegionsSelectExactAtomSets)
{
    struct Case {
        const char* what;
        Region region;
        std::set<int> selected;
    };
    // The slanted side of the first triangle is where (x - 35) / 125 + (y - 40) / 75 = 1. Atom 5
    // gives 0.04 + 0.80 = 0.84 and is in; atom 2 gives 0.92 + 0.13 = 1.05 and is just out, though
    // it lies within the triangle's bounding box.
    const Case cases[] = {
        {"rectangle round the whole square", RegionOfRect(45, 45, 110, 110), {0, 1, 2, 3, 4}},
        // Pixels 50..149: the far corners' own pixels are just outside.
        {"rectangle from a corner's pixel", RegionOfRect(50, 50, 100, 100), {0, 1}},
        {"rectangle of the left half", RegionOfRect(30, 40, 75, 120), {0, 1, 3, 5}},
        {"triangle over the upper left corner", RegionOfPolygon({{35, 40}, {160, 40}, {35, 115}}), {1, 5}},
        {"triangle with the centre", RegionOfPolygon({{30, 30}, {170, 30}, {100, 170}}), {0, 1, 2}},
        {"a line encloses nothing",
            [] {
                GraphicsPath path;
                // The line runs through the pixels of atoms 5 and 0, so the empty set shows that
                // touching an outline is not enough.
                path.AddLine(40.0f, 100.0f, 160.0f, 100.0f);
                return SelectionRegionOf(path);
            }(),
            {}},
    };
    for (const Case& c : cases) {
        // Without toggling a call only adds to the selection, so atoms left from the previous case
        // would spoil this one.
        for (int i = 0; i < s.numAtoms; ++i)
            s.atoms[i].selected = 0;
        SelectInRegion(&s, c.region, false);
        EXPECT_EQ(SelectedAtoms(s), c.selected) << c.what;
    }
}

// Without Shift nothing inside is deselected and nothing outside changes; with it, what is inside flips.
TEST_F(RegionSelectionTest, ShiftTogglesWhatIsInside)
{
    // One atom inside the left region and one outside start selected, so both keeping and leaving
    // alone are tested.
    s.atoms[0].selected = 1;
    s.atoms[2].selected = 1;
    const Region left = RegionOfRect(30, 40, 75, 120); // atoms 0, 1, 3, 5
    SelectInRegion(&s, left, false);
    EXPECT_EQ(SelectedAtoms(s), (std::set<int>{0, 1, 2, 3, 5}));
    SelectInRegion(&s, RegionOfRect(30, 90, 20, 20), true); // atom 5 only
    EXPECT_EQ(SelectedAtoms(s), (std::set<int>{0, 1, 2, 3}));
    // Atoms 0, 1 and 3 go off and atom 5, switched off just before, comes back on; atom 2 lies
    // outside and stays.
    SelectInRegion(&s, left, true);
    EXPECT_EQ(SelectedAtoms(s), (std::set<int>{2, 5}));
}

// In the polyhedral model a region takes what the model draws: atoms of a style drawn as atoms, and a centre
// drawn only as its polyhedron; atoms it does not draw (no style, no polyhedron) stay out.
TEST_F(RegionSelectionTest, PolyhedralModelTakesOnlyWhatItDraws)
{
    s.model = ModelCodeOf(ModelStyle::Polyhedral);
    s.sites[0].pstyl = 2;
    s.sites[1].pstyl = s.sites[2].pstyl = 1;
    PolyhedronRec* poly = NewPolyhedron(1);
    poly->centreAtom = 0;
    poly->nVert = 3;
    poly->Faces()[0].numVertices = 3;
    poly->Faces()[0].vertices = new int32_t[3]{1, 2, 3};
    s.atoms[0].polyPtr = poly;
    // Spans x 30 to 155 and y 45 to 155, which holds all six atoms, so 3, 4 and 5 can stay out
    // only because they are not drawn.
    SelectInRegion(&s, RegionOfRect(30, 45, 125, 110), false);
    EXPECT_EQ(SelectedAtoms(s), (std::set<int>{0, 1, 2}));
}

TEST_F(RegionSelectionTest, VectorTipsAndAnnotations)
{
    s.AddVector();
    s.vectors[0].tipPixelX = 60;
    s.vectors[0].tipPixelY = 60;
    s.AddVector();
    s.vectors[1].tipPixelX = 180;
    s.vectors[1].tipPixelY = 60;
    const auto box = [](int x, int y, const char* text, bool leader, int ax, int ay) {
        TextBoxRec a;
        a.type = kTextBoxText;
        a.visible = 1;
        a.text = text;
        a.hasLine = leader ? 1 : 0;
        const int32_t rect[4] = {x, y, 20, 10};
        std::copy(rect, rect + 4, a.placement.boxRect);
        a.placement.leaderPixel[0] = ax;
        a.placement.leaderPixel[1] = ay;
        return a;
    };
    s.textBoxes.push_back(box(90, 95, "in", false, 0, 0)); // straddles the region's edge
    s.textBoxes.push_back(box(60, 60, "", false, 0, 0)); // no text
    s.textBoxes.push_back(box(60, 120, "anchor in", true, 70, 70));
    s.textBoxes.push_back(box(60, 80, "anchor out", true, 190, 190));
    // Covers x 45 to 95 and y 45 to 145. The first box runs from 90 to 110, so an overlap is
    // enough. The last box lies wholly inside yet stays out, because its leader's anchor at (190,
    // 190) does not.
    SelectInRegion(&s, RegionOfRect(45, 45, 50, 100), false);
    EXPECT_TRUE(s.vectors[0].selected);
    EXPECT_FALSE(s.vectors[1].selected);
    std::vector<int> annotations;
    for (const TextBoxRec& a : s.textBoxes)
        annotations.push_back(a.selected);
    EXPECT_EQ(annotations, (std::vector<int>{1, 0, 1, 0}));
    SelectInRegion(&s, RegionOfRect(45, 45, 50, 100), true);
    EXPECT_FALSE(s.vectors[0].selected);
    EXPECT_FALSE(s.textBoxes.front().selected);
}

// A lasso's region is many bands of rows; an atom anywhere is taken exactly when the region holds its pixel.
TEST_F(RegionSelectionTest, AgreesWithTheRegionOnEveryPixelOfAStar)
{
    GraphicsPath path;
    std::vector<PointF> points;
    for (int k = 0; k < 72; ++k) {
        // Radii of 90 and 40 take turns every 5 degrees, giving 36 narrow spikes whose rows break
        // into many short runs.
        const float angle = float(k) * 5.0f * float(M_PI) / 180.0f, r = k % 2 ? 40.0f : 90.0f;
        points.emplace_back(100 + r * std::cos(angle), 100 + r * std::sin(angle));
    }
    path.AddLines(points.data(), INT(points.size()));
    path.CloseFigure();
    const Region region = SelectionRegionOf(path);
    int inside = 0, mismatches = 0;
    for (int y = 0; y < kRegionView; y += 3)
        for (int x = 0; x < kRegionView; x += 3) {
            s.atoms[0].pixelX = x;
            s.atoms[0].pixelY = y;
            // Cleared for each pixel, or the first hit would stay selected and every later pixel
            // outside would count as a mismatch.
            s.atoms[0].selected = 0;
            SelectInRegion(&s, region, false);
            const bool expected = region.IsVisible(x, y);
            inside += expected;
            mismatches += bool(s.atoms[0].selected) != expected;
        }
    // Guards against an empty region, with which every pixel would agree. The star covers about
    // 11300 pixels, and one in nine is sampled, so some 1250 are expected.
    EXPECT_GT(inside, 500);
    EXPECT_EQ(mismatches, 0);
}
