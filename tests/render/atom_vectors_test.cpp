// Atom vectors: the cone ring, which side of the atom each part is drawn on, the stored tip and the selection
// hatch.
#include <gtest/gtest.h>

#include "model/record_arrays.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/atom_vectors.h"
#include "render_model_support.h"
#include "support/fresh_render_context.h"

#include <algorithm>
#include <iterator>
#include <set>

using namespace Gdiplus;
using QNGraphics::CColor;
using render_test::BuildViewMolecule;

namespace {

constexpr uint16_t kOxygenElement = 0x4F00;

class AtomVectors : public render_test::DrawingTest {
protected:
    // One atom at the view centre, drawn 20 pixels across, with one vector of the given components.
    void SetUp() override
    {
        DrawingTest::SetUp();
        BuildViewMolecule(s_, {{kOxygenElement, 0, 0, 0, 0xFFFF0000u}});
        s_.spheres[0].atomRect[2] = s_.spheres[0].atomRect[3] = 20;
        s_.AddVector();
        s_.atoms[0].hasVectors = 1;
    }
    VectorRec& Vector(float u, float v, float w, int style = kVectorFromAtom)
    {
        VectorRec& vector = s_.vectors[0];
        vector.atom = 0;
        vector.style = style;
        vector.color = CColor(0xFF0000FFu);
        vector.UVW[0] = u;
        vector.UVW[1] = v;
        vector.UVW[2] = w;
        vector.tipFract[0] = u;
        vector.tipFract[1] = v;
        vector.tipFract[2] = w;
        return vector;
    }
    bool Inked(int x, int y) { return pixeltest::PixelAt(bitmap_, x, y) != 0; }

    StructureRec s_;
    Bitmap bitmap_{100, 100};
    Graphics g_{&bitmap_};
};

} // namespace

TEST(ConeRing, FacesCloseTheRingOnPointZero)
{
    for (int n : {4, 6, 28, kMaxConeRing}) {
        SCOPED_TRACE(n);
        std::set<int> reached;
        int point = 0;
        for (int step = 0; step < n; ++step) {
            point = ConeFaceNext(point, n);
            reached.insert(point);
        }
        EXPECT_EQ(point, 0); // back where it started after n faces
        EXPECT_EQ(static_cast<int>(reached.size()), n);
        EXPECT_EQ(ConeFaceNext(n - 1, n), 0);
    }
}

TEST(ConeRing, SizeIsEvenWithinFourToTwoHundred)
{
    testsupport::FreshRenderContext render;
    // pi x head radius x scale pixels round the head.
    EXPECT_EQ(ConeRingSize(0.05f, 10), 4); // 1 pixel: 1 sample, raised to 4
    EXPECT_EQ(ConeRingSize(0.2f, 10), 4); // 6 pixels: 5 samples, even 4
    EXPECT_EQ(ConeRingSize(0.9f, 10), 28); // 28 pixels
    EXPECT_EQ(ConeRingSize(1.0f, 10), 30); // 31 pixels, even 30
    EXPECT_EQ(ConeRingSize(100.0f, 10), 200);
}

// Drawing reads none of the vector's stored tip, which may be an earlier frame's (here one behind the atom), and
// writes none of it: settling before the frame stores the tip, its pixel and the arrowhead size.
TEST_F(AtomVectors, ArrowAtTheViewerIsAFullDiscAndSettlingStoresItsTip)
{
    VectorRec& vector = Vector(0, 0, 2);
    const float staleTip[3] = {0, 0, -5};
    std::copy(std::begin(staleTip), std::end(staleTip), vector.tipFract);
    std::copy(std::begin(staleTip), std::end(staleTip), vector.tipView);
    vector.tipPixelX = vector.tipPixelY = 3;
    vector.arrowSize = 7;
    g_.Clear(Color(0u));
    DrawAtomVectors(&g_, &s_, 0, kVectorsInFront);
    for (const auto& [dx, dy] : {std::pair{5, 5}, {-5, 5}, {5, -5}, {-5, -5}, {0, 7}, {7, 0}, {0, -7}, {-7, 0}})
        EXPECT_TRUE(Inked(50 + dx, 50 + dy)) << dx << "," << dy;
    EXPECT_FALSE(Inked(50, 62));
    // Nothing of it lies behind the atom.
    g_.Clear(Color(0u));
    DrawAtomVectors(&g_, &s_, 0, kVectorsBehind);
    EXPECT_FALSE(Inked(50, 50));
    EXPECT_FLOAT_EQ(vector.tipFract[2], -5.0f);
    EXPECT_FLOAT_EQ(vector.tipView[2], -5.0f);
    EXPECT_EQ(vector.tipPixelX, 3);
    EXPECT_EQ(vector.tipPixelY, 3);
    EXPECT_FLOAT_EQ(vector.arrowSize, 7.0f);

    SettleVectorTips(&s_);
    EXPECT_EQ(vector.tipPixelX, 50);
    EXPECT_EQ(vector.tipPixelY, 50);
    EXPECT_FLOAT_EQ(vector.tipFract[2], 2.0f);
    EXPECT_FLOAT_EQ(vector.tipView[2], 2.0f);
    // Drawn radius 1 Angstrom, shaft 0.3, head 0.9 Angstrom: 9 pixels.
    EXPECT_FLOAT_EQ(vector.arrowSize, 0.9f);
}

TEST_F(AtomVectors, ThroughAtomVectorHasItsTailOnTheOtherSide)
{
    Vector(3, 0, 0, kVectorThroughAtom);
    g_.Clear(Color(0u));
    DrawAtomVectors(&g_, &s_, 0, kVectorsBehind);
    EXPECT_TRUE(Inked(30, 50)); // the tail, 2 Angstrom left
    EXPECT_FALSE(Inked(75, 50)); // not the arrow
    g_.Clear(Color(0u));
    DrawAtomVectors(&g_, &s_, 0, kVectorsInFront);
    EXPECT_TRUE(Inked(75, 50));
    EXPECT_FALSE(Inked(30, 50));

    // A vector from the atom has no tail.
    Vector(3, 0, 0, kVectorFromAtom);
    g_.Clear(Color(0u));
    DrawAtomVectors(&g_, &s_, 0, kVectorsBehind);
    EXPECT_FALSE(Inked(30, 50));
}

TEST_F(AtomVectors, SelectedHeadIsHatchedInTheHighlight)
{
    struct Case {
        uint32_t colour, highlight;
    };
    for (const Case& c :
        {Case{0xFFFFFF00u, 0xFFFF0000u}, Case{0xFF0000FFu, 0xFFFFFF00u}, Case{0xFFFFFFFFu, 0xFFFFFF00u}}) {
        VectorRec& vector = Vector(0, 0, 2);
        vector.color = CColor(c.colour);
        vector.selected = 1;
        g_.Clear(Color(0u));
        DrawAtomVectors(&g_, &s_, 0, kVectorsInFront);
        std::set<uint32_t> colours;
        for (int y = 46; y <= 54; ++y)
            for (int x = 46; x <= 54; ++x)
                colours.insert(pixeltest::PixelAt(bitmap_, x, y));
        EXPECT_EQ(colours, (std::set<uint32_t>{c.colour, c.highlight})) << std::hex << c.colour;
    }
}

// Bands draw an atom's vectors side by side, so drawing them never writes the atom: its stale flag is cleared by
// SettleVectorFlags before the frame, which keeps the flags of atoms that still have a vector.
TEST_F(AtomVectors, DrawingLeavesTheFlagAndSettlingClearsOnlyStaleOnes)
{
    Vector(1, 0, 0).atom = 5;
    DrawAtomVectors(&g_, &s_, 0, kVectorsInFront);
    EXPECT_EQ(s_.atoms[0].hasVectors, 1);

    SettleVectorFlags(&s_);
    EXPECT_EQ(s_.atoms[0].hasVectors, 0);
    s_.atoms[0].hasVectors = 1;
    s_.vectors[0].atom = 0;
    SettleVectorFlags(&s_);
    EXPECT_EQ(s_.atoms[0].hasVectors, 1);
}
