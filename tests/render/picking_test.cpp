#include "render/picking.h"

#include <cmath>
#include <random>
#include <vector>

#include "model/model_style.h"
#include "model/projection.h"
#include "model/record_arrays.h"
#include "render/annotations.h"
#include "render/depth_sort.h"
#include "render/render_driver.h"
#include "render/render_view.h"
#include "render_model_support.h"

using namespace render_test;

namespace {

constexpr int kView = 200;

CQNRect ViewRect(int width = kView, int height = kView)
{
    CQNRect rect;
    rect.SetXYWH(0, 0, width, height);
    return rect;
}

CQNPoint At(int x, int y)
{
    return CQNPoint(float(x), float(y));
}

// Lays the frame out as a paint would: depth-sort list, front reference and pixel positions in a kView square.
void LayOut(StructureRec& s)
{
    CurrentRenderState().paintWidth = CurrentRenderState().paintHeight = kView;
    ComputeFrontReferenceZ(&s);
    BuildZSortList(&s, 0);
    ProjectAllPoints(&s);
}

class PickingTest : public DrawingTest { };

// Three atoms with 20-pixel sprites (disc radius 10) at 10 pixels per Angstrom: atom 0 at the centre, atom 1
// half an Angstrom right of it and one in front, atom 2 far to the right.
void BuildOverlap(StructureRec& s, bool perspective)
{
    BuildViewMolecule(
        s, {{0x4300, 0, 0, 0, 0xFFFF0000}, {0x4F00, 0.5f, 0, 1, 0xFF00FF00}, {0x4E00, 6, 0, 0, 0xFF0000FF}});
    for (int i = 0; i < s.numSpheres; ++i) {
        s.spheres[i].atomRect[2] = s.spheres[i].atomRect[3] = 20;
    }
    s.display.usePerspective = perspective;
    s.display.viewDistance = 10;
    LayOut(s);
}

} // namespace

TEST_F(PickingTest, PickTable)
{
    struct Case {
        const char* what;
        int model;
        bool perspective;
        int x, y;
        int atom; // -1: nothing
        int radius;
    };
    // Without perspective atom 0 is at (100, 100) and atom 1 at (105, 100); atom 2 at (160, 100); each radius is
    // half the sprite's width, 10, and a hit lies strictly inside that circle. With a viewing distance of 10 the
    // front (z 1) keeps its size (radius 10) and atom 0, one Angstrom behind, shrinks by 10/11: 20 x 10/11 / 2
    // truncates to 9.
    const Case cases[] = {
        {"front atom wins where two overlap", 1, false, 102, 100, 1, 10},
        {"the one behind shows beside it", 1, false, 91, 100, 0, 10},
        {"one pixel inside the circle", 1, false, 169, 100, 2, 10},
        {"on the circle (dx = r) misses", 1, false, 170, 100, -1, 0},
        {"diagonal inside the circle", 1, false, 167, 107, 2, 10},
        {"diagonal with dx2 + dy2 = r2 misses", 1, false, 168, 106, -1, 0},
        {"diagonal outside it", 1, false, 168, 107, -1, 0},
        {"wire frame: radius 5, four pixels away", 4, false, 109, 100, 1, 5},
        {"wire frame: five pixels away is on the circle", 4, false, 110, 100, -1, 0},
        {"wire frame: front atom wins", 4, false, 103, 100, 1, 5},
        {"perspective: the shrunken atom behind", 1, true, 92, 100, 0, 9},
        {"perspective: nine pixels from it misses", 1, true, 91, 100, -1, 0},
        {"perspective: the front atom keeps its size", 1, true, 114, 100, 1, 10},
        {"perspective: ten pixels from the front atom misses", 1, true, 115, 100, -1, 0},
    };
    for (const Case& c : cases) {
        StructureRec s;
        BuildOverlap(s, c.perspective);
        s.model = c.model;
        int kind = -1, index = -1, radius = -1;
        const bool hit = PickAt(&s, ViewRect(), At(c.x, c.y), kind, index, radius);
        EXPECT_EQ(hit, c.atom >= 0) << c.what;
        if (c.atom >= 0) {
            EXPECT_EQ(kind, kPickAtom) << c.what;
            EXPECT_EQ(index, c.atom) << c.what;
            EXPECT_EQ(radius, c.radius) << c.what;
        } else {
            EXPECT_EQ(kind, kPickNothing) << c.what;
        }
    }
}

// Atoms drawn smaller than 3 pixels are still caught within 10 pixels.
TEST_F(PickingTest, TinySpritesGetTheMinimumRadius)
{
    StructureRec s;
    BuildOverlap(s, false);
    s.spheres[2].atomRect[2] = s.spheres[2].atomRect[3] = 4;
    EXPECT_EQ(AtomPickRadius(&s, 2), 10);
    EXPECT_EQ(PickAt(&s, ViewRect(), At(169, 100)).index, 2);
}

// The pick reads the positions of the frame it was made for: a new frame (new pixel positions) is picked anew.
TEST_F(PickingTest, NewFrameIsPickedAgain)
{
    StructureRec s;
    BuildOverlap(s, false);
    EXPECT_EQ(PickAt(&s, ViewRect(), At(160, 100)).index, 2);
    s.atoms[2].view[0] = -6;
    LayOut(s);
    EXPECT_EQ(PickAt(&s, ViewRect(), At(160, 100)).kind, kPickNothing);
    EXPECT_EQ(PickAt(&s, ViewRect(), At(40, 100)).index, 2);
}

// In the polyhedral model a site's style decides: style 0 cannot be picked, a polyhedron style only through its
// faces (anywhere on them, far from the centre's disc).
TEST_F(PickingTest, PolyhedralModelPicksThroughFaces)
{
    StructureRec s;
    BuildViewMolecule(s,
        {{0x5400, 0, 0, 0, 0xFF808080}, {0x4F00, -5, -5, -1, 0xFFFF0000}, {0x4F00, 5, -5, -1, 0xFFFF0000},
            {0x4F00, 0, 5, -1, 0xFFFF0000}});
    for (int i = 0; i < s.numSpheres; ++i)
        s.spheres[i].atomRect[2] = s.spheres[i].atomRect[3] = 10;
    s.model = ModelCodeOf(ModelStyle::Polyhedral);
    s.sites[0].pstyl = 2; // a polyhedron style
    for (int i = 1; i < 4; ++i)
        s.sites[i].pstyl = 0;
    PolyhedronRec* poly = NewPolyhedron(1);
    poly->centreAtom = 0;
    poly->nVert = 3;
    poly->Faces()[0].numVertices = 3;
    poly->Faces()[0].vertices = new int32_t[3]{1, 2, 3};
    s.atoms[0].polyPtr = poly;
    LayOut(s);
    // The triangle spans (50, 150), (150, 150), (100, 50) in pixels.
    const PickRec onFace = PickAt(&s, ViewRect(), At(100, 130));
    EXPECT_EQ(onFace.kind, kPickAtom);
    EXPECT_EQ(onFace.index, 0);
    EXPECT_EQ(PickAt(&s, ViewRect(), At(60, 60)).kind, kPickNothing); // outside the face
    EXPECT_EQ(PickAt(&s, ViewRect(), At(145, 147)).index, 0); // by a corner of style 0, on the face
    EXPECT_EQ(PickAt(&s, ViewRect(), At(156, 154)).kind, kPickNothing); // by the corner atom, off the face
}

// A vector's grab point picks the vector; its tip in front of an atom hit at the same place wins, behind it not.
TEST_F(PickingTest, VectorInFrontBeatsTheAtom)
{
    for (float tipZ : {2.0f, -2.0f}) {
        StructureRec s;
        BuildViewMolecule(s, {{0x4300, 0, 0, 0, 0xFFFF0000}, {0x4300, 3, 0, 0, 0xFFFF0000}});
        for (int i = 0; i < s.numSpheres; ++i)
            s.spheres[i].atomRect[2] = s.spheres[i].atomRect[3] = 20;
        s.AddVector();
        VectorRec& v = s.vectors[0];
        v.atom = 1;
        v.arrowSize = 0.5f;
        // From atom 1 to atom 0's place, the grab point half an Angstrom short of the tip: (0.5, 0) or nearby.
        v.tipView[0] = 0;
        v.tipView[1] = 0;
        v.tipView[2] = tipZ;
        LayOut(s);
        int px = 0, py = 0;
        const float grab[3] = {0.5f * 3 / std::hypot(3.0f, tipZ), 0, tipZ - 0.5f * tipZ / std::hypot(3.0f, tipZ)};
        ProjectPoint(&s, grab, px, py, kView, kView);
        const PickRec r = PickAt(&s, ViewRect(), At(px, py));
        if (tipZ > 0) {
            EXPECT_EQ(r.kind, kPickVector);
            EXPECT_EQ(r.index, 0);
            EXPECT_EQ(r.radius, 5);
        } else {
            EXPECT_EQ(r.kind, kPickAtom);
            EXPECT_EQ(r.index, 0);
        }
    }
}

// Annotations come first: the resize squares, the body, and the 3-pixel border round a text box.
TEST_F(PickingTest, TextBoxZones)
{
    StructureRec s;
    BuildOverlap(s, false);
    TextBoxRec box;
    box.type = kTextBoxText;
    box.visible = 1;
    box.placement.boxRect[0] = 80;
    box.placement.boxRect[1] = 80;
    box.placement.boxRect[2] = 60;
    box.placement.boxRect[3] = 40;
    s.textBoxes.push_back(box);
    EXPECT_EQ(PickAt(&s, ViewRect(), At(110, 100)).kind, kPickAnnotationBody); // over atom 1, but the box wins
    EXPECT_EQ(PickAt(&s, ViewRect(), At(95, 122)).kind, kPickTextBoxBorder);
    EXPECT_EQ(PickAt(&s, ViewRect(), At(95, 123)).kind, kPickNothing);
    const std::array<Gdiplus::Rect, 8> handles = GetAnnotationResizeHandles(s.textBoxes.front());
    const Gdiplus::Rect& h = handles[2];
    const PickRec r = PickAt(&s, ViewRect(), At(h.X + h.Width / 2, h.Y + h.Height / 2));
    EXPECT_GE(r.kind, kPickResizeHandle);
    EXPECT_EQ(r.index, 0);

    // The answer of the out-parameter form says whether an atom or vector was hit: an annotation hit is told by
    // its kind and position alone.
    int kind = -1, index = -1, radius = -1;
    EXPECT_FALSE(PickAt(&s, ViewRect(), At(110, 100), kind, index, radius));
    EXPECT_EQ(kind, kPickAnnotationBody);
    EXPECT_EQ(index, 0);

    // A hidden annotation is not drawn and is not picked: the atom under it is.
    s.textBoxes.front().visible = 0;
    EXPECT_TRUE(PickAt(&s, ViewRect(), At(110, 100), kind, index, radius));
    EXPECT_EQ(kind, kPickAtom);
    EXPECT_EQ(index, 1);
}

// Picking gives the answers of trying every atom from the front, over frames with atoms of many sizes, some off
// the picture, and with points off the picture too: a frame light enough to be painted into the pick map, and a
// crowd whose discs would cover the picture many times over, which goes into the grid of boxes instead.
TEST_F(PickingTest, PicksAgreeWithScanningEveryAtom)
{
    for (int atoms : {300, 3000}) {
        StructureRec s;
        BuildViewMolecule(s, {{0x4300, 0, 0, 0, 0xFFFF0000}});
        int count = 0;
        FreeAtomArray(&s);
        s.atoms = NewAtomArray(atoms, 0, 0, 0, count);
        s.numAtoms = count;
        delete[] s.spheres;
        s.spheres = NewSphereArray(4);
        s.numSpheres = 4;
        const int widths[4] = {4, 9, 20, 41};
        for (int i = 0; i < 4; ++i)
            s.spheres[i].atomRect[2] = s.spheres[i].atomRect[3] = widths[i];
        std::mt19937 random(11);
        std::uniform_real_distribution<float> place(-12.0f, 12.0f);
        for (int i = 0; i < atoms; ++i) {
            AtomRec& a = s.atoms[i];
            a.site = 0;
            a.sphere = i % 4;
            a.view[0] = place(random);
            a.view[1] = place(random);
            a.view[2] = place(random);
        }
        for (bool perspective : {false, true}) {
            s.display.usePerspective = perspective;
            s.display.viewDistance = 30;
            LayOut(s);
            std::uniform_int_distribution<int> pixel(-30, kView + 30);
            for (int k = 0; k < 4000; ++k) {
                const int x = pixel(random), y = pixel(random);
                int radius = 0;
                const int expected = PickAtomByScan(&s, x, y, radius);
                const PickRec r = PickAt(&s, ViewRect(), At(x, y));
                ASSERT_EQ(r.kind == kPickAtom ? r.index : -1, expected) << atoms << " atoms at " << x << "," << y;
                if (expected >= 0) {
                    ASSERT_EQ(r.radius, radius);
                }
            }
        }
    }
}

// A pick lands only on what is drawn: every pixel that picks an atom is painted, and a painted pixel that picks
// nothing lies on the disc's rim (the circle test leaves out the outermost ring of the drawn disc).
TEST_F(PickingTest, PickedPixelsArePaintedAndOnlyTheRimIsLeftOut)
{
    for (const int model : {2, 1}) {
        StructureRec s;
        BuildViewMolecule(s, {{0x4300, -1.5f, 0.5f, 0.5f, 0xFFFF0000}, {0x4F00, 1.7f, -0.3f, -1, 0xFF00C000}});
        s.model = model;
        s.plotScale = 20;
        for (int i = 0; i < s.numSpheres; ++i)
            s.spheres[i].style = 14; // shaded
        s.display.backColor = QNGraphics::CColor(0xFF204060u);
        s.display.bsSphereRadFrac = 0.6f;
        s.awaitingFirstPlot = 0;
        CRenderView view(&s);
        view.SetImageRect(ViewRect(100, 100));
        RenderModelView(&view, kPaintWindow, false, false);
        Gdiplus::Bitmap* bitmap = view.MainBuffer().GetBitmap();
        ASSERT_NE(bitmap, nullptr);
        const QImage& pixels = bitmap->Pixels();
        auto background = [&](int x, int y) {
            return x < 0 || y < 0 || x >= 100 || y >= 100 || (pixels.pixel(x, y) & 0xFFFFFFu) == 0x204060u;
        };
        int picked = 0, rim = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const PickRec r = PickAt(&s, ViewRect(100, 100), At(x, y));
                if (r.kind == kPickAtom) {
                    ++picked;
                    ASSERT_FALSE(background(x, y)) << "model " << model << " at " << x << "," << y;
                } else if (!background(x, y)) {
                    ++rim;
                    const bool onRim
                        = background(x - 1, y) || background(x + 1, y) || background(x, y - 1) || background(x, y + 1);
                    ASSERT_TRUE(onRim) << "model " << model << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(picked, 100);
        EXPECT_GT(rim, 0);
    }
}

// Atom 1 at (130, 100) bonded to atom 0 at (70, 100) in front of it and to atom 2 at (130, 60), frontmost; the
// caller fills atom 2's own bond list.
void BuildBentChain(StructureRec& s)
{
    BuildViewMolecule(
        s, {{0x4300, -3, 0, 1, 0xFFFF0000}, {0x4300, 3, 0, 0, 0xFFFF0000}, {0x4300, 3, 4, 2, 0xFFFF0000}});
    AddBondToAtom(s.atoms[0], 1);
    AddBondToAtom(s.atoms[1], 0);
    AddBondToAtom(s.atoms[1], 2);
}

TEST_F(PickingTest, BondPicks)
{
    StructureRec s;
    BuildBentChain(s);
    AddBondToAtom(s.atoms[2], 1);
    LayOut(s);
    // Bond 0-1 runs from (70, 100) to (130, 100); 1-2 from (130, 100) up to (130, 60). A bond is caught within
    // 10 pixels of its line, inside the box of its ends grown by 5 (right and bottom edges excluded).
    int a = -1, b = -1;
    ASSERT_TRUE(PickBondAt(&s, At(100, 104), a, b));
    EXPECT_EQ(a, 0); // the front atom
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(PickBondAt(&s, At(100, 105), a, b));
    ASSERT_TRUE(PickBondAt(&s, At(126, 80), a, b)); // beside the upright bond
    EXPECT_EQ(a, 2);
    EXPECT_FALSE(PickBondAt(&s, At(124, 80), a, b)); // outside its box
    ASSERT_TRUE(PickBondAt(&s, At(130, 100), a, b)); // on atom 1 itself: the front bond there
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(PickBondAt(&s, At(60, 100), a, b)); // beyond the end

    // Across a diagonal bond the box is wide enough for the 10-pixel reach to decide.
    StructureRec d;
    BuildViewMolecule(d, {{0x4300, -3, 3, 1, 0xFFFF0000}, {0x4300, 3, -3, 0, 0xFFFF0000}});
    AddBondToAtom(d.atoms[0], 1);
    AddBondToAtom(d.atoms[1], 0);
    LayOut(d);
    EXPECT_TRUE(PickBondAt(&d, At(100, 114), a, b)); // 9.9 pixels from the line from (70, 70) to (130, 130)
    EXPECT_FALSE(PickBondAt(&d, At(100, 115), a, b)); // 10.6
}

// A bond list naming no atom is told on standard error by every pick whose front-to-back walk reaches the bad
// entry, and only by those; that list's later bonds are not examined, and the other atoms' bonds are still picked.
TEST_F(PickingTest, ACorruptedBondListIsToldByEachPickThatReachesIt)
{
    const std::string told = "Corrupted bonds list for atom 2\n";
    StructureRec s;
    BuildBentChain(s); // atom 2 is the front atom: every walk starts with its list
    AddBondToAtom(s.atoms[2], 99);
    AddBondToAtom(s.atoms[2], 1);
    LayOut(s);
    int a = -1, b = -1, a2 = -1, b2 = -1;
    testing::internal::CaptureStderr();
    const bool acrossPicked = PickBondAt(&s, At(100, 104), a, b);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told);
    ASSERT_TRUE(acrossPicked);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    testing::internal::CaptureStderr();
    const bool uprightPicked = PickBondAt(&s, At(126, 80), a2, b2); // listed by atom 2 after its bad entry
    PickBondAt(&s, At(60, 100), a2, b2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told + told);
    EXPECT_FALSE(uprightPicked);

    // Atom 1 is walked last: a pick that hits a bond of a nearer atom stops before its bad entry, a miss reaches it.
    StructureRec t;
    BuildBentChain(t);
    AddBondToAtom(t.atoms[1], 99);
    LayOut(t);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(PickBondAt(&t, At(100, 104), a, b));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PickBondAt(&t, At(60, 100), a, b));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Corrupted bonds list for atom 1\n");
}
