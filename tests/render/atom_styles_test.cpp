// The vector atom styles drawn into a bitmap, read back pixel by pixel: globe arcs, the shine spot, halves,
// quarters, the dashed rim, and the bands of the vector shaded sphere.
#include <gtest/gtest.h>

#include <QColor>
#include <cmath>
#include <memory>
#include <set>

#include "pixel_test_support.h"
#include "render/atom_styles.h"
#include "sprite_test_support.h"

using namespace Gdiplus;
using namespace spritetest;

namespace {

constexpr ARGB kRedArgb = 0xFFFF0000;
constexpr ARGB kGreenArgb = 0xFF00FF00;
constexpr ARGB kGreyArgb = 0xFFCCCCCC;
constexpr ARGB kWhiteArgb = 0xFFFFFFFF;
constexpr ARGB kBlackArgb = 0xFF000000;
// Every style is drawn on a disc of 40 pixels in a picture of 60, centred at (30, 30).
const Rect kDisc(10, 10, 40, 40);

struct PixelCheck {
    int x, y;
    ARGB colour;
};

class AtomStylesTest : public SpriteTest {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        SetTestLighting(s);
        s.display.contrastColor = QNGraphics::CColor(kBlackArgb);
    }
    // A fresh transparent picture and its graphics.
    Graphics& Fresh(int size = 60)
    {
        graphics.reset();
        picture = std::make_unique<Bitmap>(size, size);
        graphics = std::make_unique<Graphics>(picture.get());
        return *graphics;
    }
    uint32_t At(int x, int y) { return pixeltest::PixelAt(*picture, x, y); }
    // Whether a pixel within `reach` of (x, y) has the colour: an arc or a dash of one pixel need not fall on
    // the exact pixel the geometry names.
    bool Near(int x, int y, ARGB colour, int reach = 1)
    {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (At(x + dx, y + dy) == colour)
                    return true;
        return false;
    }
    void ExpectPixels(const char* what, std::initializer_list<PixelCheck> checks)
    {
        for (const PixelCheck& c : checks)
            EXPECT_EQ(At(c.x, c.y), c.colour) << what << " at " << c.x << "," << c.y;
    }

    StructureRec s;
    std::unique_ptr<Bitmap> picture;
    std::unique_ptr<Graphics> graphics;
};

TEST_F(AtomStylesTest, FlatStylesPutEachColourWhereItBelongs)
{
    // Globe: a fill with a rim, a meridian right of the centre and an equator below it, both in the rim colour.
    DrawGlobeDisc(&Fresh(), kRedArgb, kGreenArgb, kDisc);
    ExpectPixels(
        "globe", {{30, 30, kGreenArgb}, {20, 20, kGreenArgb}, {10, 30, kRedArgb}, {30, 10, kRedArgb}, {5, 5, 0}});
    EXPECT_TRUE(Near(35, 30, kRedArgb)) << "meridian";
    EXPECT_TRUE(Near(30, 35, kRedArgb)) << "equator";
    EXPECT_FALSE(Near(25, 30, kRedArgb)) << "the meridian is a half arc";
    EXPECT_FALSE(Near(30, 25, kRedArgb)) << "the equator is a half arc";

    // Halves: left in the first colour, right in the second, each a disc with the contrast rim.
    DrawHalvedSphere(&s, &Fresh(), kRedArgb, kGreyArgb, kDisc, 10, true, nullptr);
    ExpectPixels("halves", {{20, 30, kRedArgb}, {40, 30, kGreyArgb}, {10, 30, kBlackArgb}, {5, 5, 0}});
    EXPECT_TRUE(Near(49, 30, kBlackArgb)) << "the right half's rim";

    // Quarters: first colour top left and bottom right, second colour in the other two.
    QuarteredSphereArgs quarters;
    quarters.first = kRedArgb;
    quarters.second = kGreyArgb;
    quarters.rect = kDisc;
    quarters.style = 20;
    DrawQuarteredSphere(quarters, &Fresh(), &s);
    ExpectPixels(
        "quarters", {{20, 20, kRedArgb}, {40, 20, kGreyArgb}, {20, 40, kGreyArgb}, {40, 40, kRedArgb}, {5, 5, 0}});

    // A clip the caller set (the atom's visible part, the band being painted) still holds for every quarter.
    Graphics& clipped = Fresh();
    clipped.SetClip(Rect(0, 0, 30, 60));
    DrawQuarteredSphere(quarters, &clipped, &s);
    ExpectPixels("clipped quarters", {{20, 20, kRedArgb}, {20, 40, kGreyArgb}, {40, 20, 0}, {40, 40, 0}});
}

// The spot sits about the fixed shine point, up and to the left, whatever the light; only a sphere of a radius
// above 5 has one.
TEST_F(AtomStylesTest, ShineSpotSitsUpAndLeftOfTheCentre)
{
    const float lights[][3] = {{0, 0, 1}, {0.7f, -0.7f, 0.1f}};
    for (const auto& light : lights) {
        FillShineSpot(&Fresh(), kDisc, light);
        // c = 20, offset c sin 80 along (-0.4545, 0.4545, 0.766): about 9 pixels left and 9 up; radius c cos 80.
        ExpectPixels("shine", {{21, 21, kWhiteArgb}, {30, 30, 0}, {39, 39, 0}, {21, 39, 0}});
    }
    FillShineSpot(&Fresh(), Rect(20, 20, 10, 10), lights[0]);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(At(x, y), 0u) << x << "," << y;
}

TEST_F(AtomStylesTest, DashedRimAlternatesAroundThePastelDisc)
{
    const ARGB pastel = PastelOf(kRedArgb);
    DrawDashedRimDisc(&Fresh(), pastel, kDisc, kRedArgb);
    EXPECT_EQ(At(30, 30), pastel);
    // The pen runs on a circle of radius 18.5 about (28, 28): some of it ink, some of it gaps.
    int ink = 0, gaps = 0;
    constexpr int kSamples = 360;
    for (int i = 0; i < kSamples; ++i) {
        const double t = 2 * M_PI * i / kSamples;
        const uint32_t p = At(int(std::lround(28 + 18.5 * std::cos(t))), int(std::lround(28 + 18.5 * std::sin(t))));
        ink += p == kRedArgb;
        gaps += p == pastel;
    }
    EXPECT_GT(ink, kSamples / 5);
    EXPECT_GT(gaps, kSamples / 5);
}

// Light straight from the viewer: the bands are rings about the centre. A sphere of radius 10 or less is the
// ambient disc alone; one of 30 has 15 bands, each brighter than the one around it.
TEST_F(AtomStylesTest, BandedSphereHasItsBandsOnlyAboveRadiusTen)
{
    const ReflectanceRec set = ReflectanceOf(&s, kReflectAtom);
    const LightingRec light = LightingOf(&s);
    const Point centre(30, 30);
    DrawBandedSphere(&Fresh(), kRedArgb, 10, centre, set, light);
    std::set<uint32_t> small;
    for (int y = -9; y <= 9; ++y)
        for (int x = -9; x <= 9; ++x)
            if (x * x + y * y <= 81)
                small.insert(At(30 + x, 30 + y));
    EXPECT_EQ(small.size(), 1u);

    constexpr int kRadius = 29;
    DrawBandedSphere(&Fresh(64), kRedArgb, 30, Point(32, 32), set, light);
    // Band i has the radius 30 cos(i pi / 30); a sample midway between two band edges lies in one band. The
    // inner bands (from the seventh on) are wide enough to sample.
    constexpr int kBands = 15;
    auto bandEdge = [](int i) { return 30 * std::cos(i * M_PI / (2 * kBands)); };
    double lastLightness = -1;
    std::set<uint32_t> seen;
    for (int i = 6; i < kBands; ++i) {
        const double inner = i + 1 < kBands ? bandEdge(i + 1) : 0;
        const int x = 32 + int(std::lround((bandEdge(i) + inner) / 2));
        const uint32_t p = At(x, 32);
        seen.insert(p);
        const double lightness = QColor::fromRgba(p).lightnessF();
        EXPECT_GT(lightness, lastLightness) << "band " << i;
        lastLightness = lightness;
    }
    EXPECT_EQ(seen.size(), size_t(kBands - 6));
    // No more colours on a radius than the ambient disc and the bands.
    std::set<uint32_t> along;
    for (int x = 0; x <= kRadius; ++x)
        along.insert(At(32 + x, 32));
    EXPECT_LE(along.size(), size_t(kBands + 1));
}

} // namespace
