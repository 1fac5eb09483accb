// Polyhedra: which faces and edges show, how each style draws them, and faces that have no area.
#include <gtest/gtest.h>

#include "model/model_style.h"
#include "model/polyhedra.h"
#include "model/projection.h"
#include "model/record_arrays.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/polyhedral_atoms.h"
#include "render/polyhedron_drawing.h"
#include "render_model_support.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;
using QNGraphics::CColor;
using render_test::BuildViewMolecule;

namespace {

constexpr uint16_t kSi = 0x5369;
constexpr uint16_t kOxygenCode = 0x4F00;
constexpr uint32_t kCentreColour = 0xFF3366CCu;

// A cube of side 2 Angstrom round a centre atom, turned so that its (1, 1, 1) corner points at the viewer:
// three faces show, and the three edges at the far corner are hidden.
class CubePolyhedron : public render_test::DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        const float r2 = std::sqrt(2.0f), r3 = std::sqrt(3.0f), r6 = std::sqrt(6.0f);
        auto turn = [&](float x, float y, float z) {
            return render_test::AtomSpec{
                kOxygenCode, (x - y) / r2, (x + y - 2 * z) / r6, (x + y + z) / r3, 0xFFFF0000u};
        };
        BuildViewMolecule(s_,
            {{kSi, 0, 0, 0, kCentreColour}, turn(1, 1, 1), turn(1, 1, -1), turn(1, -1, 1), turn(1, -1, -1),
                turn(-1, 1, 1), turn(-1, 1, -1), turn(-1, -1, 1), turn(-1, -1, -1)});
        int32_t corners[8];
        for (int i = 1; i <= 8; ++i) {
            LinkAtoms(&s_, 0, i);
            corners[i - 1] = i;
            s_.sites[i].pstyl = 0;
        }
        s_.model = ModelCodeOf(ModelStyle::Polyhedral);
        s_.sites[0].CN = 8;
        PolyhedronRec* poly = MakePolyhedron(&s_, 8, corners);
        ASSERT_NE(poly, nullptr);
        poly->centreAtom = 0;
        s_.atoms[0].polyPtr = poly;
        for (int i = 0; i < s_.numAtoms; ++i)
            ProjectPoint(&s_, s_.atoms[i].view, s_.atoms[i].pixelX, s_.atoms[i].pixelY, 100, 100);
    }

    // How many of the polyhedron's edges show pixels of the colour somewhere between 20 % and 80 % of their
    // length.
    int EdgesShowing(const PolyhedronViewRec& view, uint32_t colour)
    {
        int showing = 0;
        for (const PolyhedronEdgeRec& edge : view.edges) {
            const AtomRec& a = s_.atoms[edge.from];
            const AtomRec& b = s_.atoms[edge.to];
            bool found = false;
            for (int k = 2; k <= 8 && !found; ++k) {
                const float t = static_cast<float>(k) / 10.0f;
                const int x = static_cast<int>(std::lround(a.pixelX + (b.pixelX - a.pixelX) * t));
                const int y = static_cast<int>(std::lround(a.pixelY + (b.pixelY - a.pixelY) * t));
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = pixeltest::PixelAt(bitmap_, x + dx, y + dy) == colour;
            }
            showing += found;
        }
        return showing;
    }

    void Draw(int style, int frameStyle)
    {
        s_.sites[0].pstyl = style;
        s_.display.polyFrameStyle = frameStyle;
        g_.Clear(Color(0u));
        DrawPolyhedron(&g_, &s_, 0, 0.5f);
    }

    StructureRec s_;
    Bitmap bitmap_{100, 100};
    Graphics g_{&bitmap_};
};

int Count(const std::vector<uint8_t>& flags)
{
    int n = 0;
    for (uint8_t f : flags)
        n += f != 0;
    return n;
}

} // namespace

TEST_F(CubePolyhedron, CornerViewShowsThreeFacesAndNineEdges)
{
    PolyhedronViewRec view;
    ASSERT_TRUE(ComputePolyhedronView(&s_, 0, view));
    ASSERT_EQ(view.visible.size(), 6u);
    EXPECT_EQ(Count(view.visible), 3);
    ASSERT_EQ(view.edges.size(), 12u);
    int visible = 0;
    for (const PolyhedronEdgeRec& edge : view.edges)
        visible += edge.visible;
    EXPECT_EQ(visible, 9);
    for (size_t f = 0; f < view.normals.size(); ++f)
        EXPECT_NEAR(view.normals[f].Length(), 1.0f, 1e-5f);

    // The wire style draws every edge, the hidden ones dashed; shaded faces with black edges show only the
    // visible ones.
    Draw(2, kPolyFrameBlack);
    EXPECT_EQ(EdgesShowing(view, kCentreColour), 12);
    Draw(14, kPolyFrameBlack);
    EXPECT_EQ(EdgesShowing(view, 0xFF000000u), 9);
    Draw(14, kPolyFrameNone);
    EXPECT_EQ(EdgesShowing(view, 0xFF000000u), 0);
    EXPECT_NE(pixeltest::PixelAt(bitmap_, 55, 50), 0u); // the faces are there
}

// The highlight's cut-off 10^(-37/n) is 0 for an exponent of 0, so every lit face takes the whole specular term.
TEST_F(CubePolyhedron, AnExponentOfZeroLightsEveryFaceWithTheWholeHighlight)
{
    auto channelSum = [this] {
        int64_t sum = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const uint32_t p = pixeltest::PixelAt(bitmap_, x, y);
                sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            }
        return sum;
    };
    s_.display.phong[2] = 0;
    s_.display.intPtSource = 0.5f;
    // Light along the view: rv = 2 nz nl - Lz is 1 on every face, whatever its turn.
    s_.display.lightDn[0] = 0;
    s_.display.lightDn[1] = 0;
    s_.display.lightDn[2] = -1;
    s_.display.specular[2] = 0;
    Draw(14, kPolyFrameNone);
    const uint32_t dull = pixeltest::PixelAt(bitmap_, 55, 50);
    const int64_t dullSum = channelSum();
    s_.display.specular[2] = 0.4f;
    Draw(14, kPolyFrameNone);
    const uint32_t lit = pixeltest::PixelAt(bitmap_, 55, 50);
    ASSERT_NE(dull, 0u);
    // 0.4 x 0.5 of full scale added to each channel: 51 levels.
    for (int shift : {16, 8, 0})
        EXPECT_NEAR(int((lit >> shift) & 0xFF), std::min(255, int((dull >> shift) & 0xFF) + 51), 1) << shift;
    EXPECT_GT(channelSum(), dullSum);
}

TEST_F(CubePolyhedron, HiddenPartnerOrMissingBondsDrawNothing)
{
    PolyhedronViewRec view;
    s_.atoms[3].visible = 0;
    EXPECT_FALSE(ComputePolyhedronView(&s_, 0, view));
    s_.atoms[3].visible = 1;
    // A crystal atom with fewer bonds than its coordination draws no polyhedron; a molecule's does.
    s_.sites[0].CN = 9;
    EXPECT_TRUE(ComputePolyhedronView(&s_, 0, view));
    s_.isMolecule = 0;
    EXPECT_FALSE(ComputePolyhedronView(&s_, 0, view));
}

TEST_F(CubePolyhedron, FaceWithCornersOnOneLineIsLeftOut)
{
    // A face through three corners on one line, (1,1,1), (1,1,0) and (1,1,-1), beside a proper triangle.
    s_.Reset(false);
    BuildViewMolecule(s_,
        {{kSi, 0, 0, 0, kCentreColour}, {kOxygenCode, 1, 1, 1, 0xFFFF0000u}, {kOxygenCode, 1, 1, 0, 0xFFFF0000u},
            {kOxygenCode, 1, 1, -1, 0xFFFF0000u}, {kOxygenCode, -1, 1, 0, 0xFFFF0000u}});
    for (int i = 1; i <= 4; ++i)
        LinkAtoms(&s_, 0, i);
    PolyhedronRec* poly = NewPolyhedron(2);
    poly->nVert = 4;
    const int32_t line[3] = {1, 2, 3}, triangle[3] = {1, 3, 4};
    for (int f = 0; f < 2; ++f) {
        poly->Faces()[f].numVertices = 3;
        poly->Faces()[f].vertices = new int32_t[3];
        std::copy(f == 0 ? line : triangle, (f == 0 ? line : triangle) + 3, poly->Faces()[f].vertices);
    }
    s_.atoms[0].polyPtr = poly;
    s_.sites[0].pstyl = 7;

    PolyhedronViewRec view;
    ASSERT_TRUE(ComputePolyhedronView(&s_, 0, view));
    EXPECT_EQ(view.degenerate[0], 1);
    EXPECT_EQ(view.visible[0], 0);
    EXPECT_EQ(view.normals[0].Length(), 0.0f);
    EXPECT_EQ(view.degenerate[1], 0);
    EXPECT_NEAR(view.normals[1].Length(), 1.0f, 1e-5f);
}

TEST(PolyhedronEdgeColour, FollowsTheFrameStyle)
{
    StructureRec s;
    struct Case {
        int frame;
        uint32_t face;
        bool drawn;
        uint32_t edge;
    };
    const Case cases[] = {
        {kPolyFrameNone, 0xFF808080u, false, 0},
        {0, 0xFF808080u, false, 0},
        {kPolyFrameContrast, 0xFFFFFFFFu, true, 0xFFD8D8D8u}, // light: darkened by 0.15
        {kPolyFrameContrast, 0xFF000000u, true, 0xFF262626u}, // dark: lightened by 0.15
        {kPolyFramePastel, 0xFF0000FFu, true, 0xFF7F7FFFu},
        {kPolyFrameBlack, 0xFFFFFF00u, true, 0xFF000000u},
    };
    for (const Case& c : cases) {
        s.display.polyFrameStyle = c.frame;
        CColor edge(0x12345678u);
        float opacity = 0;
        EXPECT_EQ(GetPolyhedronEdgeColor(&s, CColor(c.face), 0.5f, edge, opacity), c.drawn) << c.frame;
        if (c.drawn) {
            EXPECT_EQ(edge.GetValue(), c.edge) << c.frame;
            EXPECT_EQ(opacity, 1.0f);
        } else {
            EXPECT_EQ(edge.GetValue(), 0x12345678u);
        }
    }
}

TEST(SplitBondedAtoms, EachSideRunsFarToNearWithEqualDepthsInBondOrder)
{
    StructureRec s;
    render_test::BuildViewMolecule(s,
        {{0x4300, 0, 0, 0, 0xFF000000u}, {0x4F00, 1, 0, -2, 0xFFFF0000u}, {0x4F00, 2, 0, -1, 0xFFFF0000u},
            {0x4F00, 3, 0, -2, 0xFFFF0000u}, {0x4F00, 4, 0, 3, 0xFFFF0000u}, {0x4F00, 5, 0, 1, 0xFFFF0000u},
            {0x4F00, 6, 0, 0, 0xFFFF0000u}, {0x4F00, 7, 0, -3, 0xFFFF0000u}});
    s.atoms[7].visible = 0;
    for (int i = 1; i < 8; ++i)
        AddBondToAtom(s.atoms[0], i);
    std::vector<int> behind = {9, 9}, front;
    SplitBondedAtoms(&s, 0, behind, front);
    EXPECT_EQ(behind, (std::vector<int>{1, 3, 2})); // a hidden neighbour is left out
    EXPECT_EQ(front, (std::vector<int>{6, 5, 4})); // a level neighbour counts as in front
}
