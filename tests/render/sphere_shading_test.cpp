// The per-pixel sphere shader and the sprite builders: known shades, the flat ambient disc below the light
// threshold, and the sprite size rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel_test_support.h"
#include "prefs/pref_types.h"
#include "render/sphere_shading.h"
#include "render/sprite_cache.h"
#include "sprite_test_support.h"

using namespace Gdiplus;
using namespace spritetest;

namespace {

class SphereShadingTest : public SpriteTest { };

TEST_F(SphereShadingTest, RedSphereCentreTakesDiffuseAmbientAndHighlight)
{
    StructureRec s;
    SetTestLighting(s);
    Bitmap bitmap(41, 41);
    ShadeSpherePixels(0xFFFF0000, 20, 20, 20, ReflectanceOf(&s, kReflectAtom), LightingOf(&s), nullptr, &bitmap);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 20, 20), 0xFFFF7F7Fu);
    // Towards the rim the normal turns from the light: darker, but never below the ambient red.
    const uint32_t rim = pixeltest::PixelAt(bitmap, 39, 20);
    EXPECT_LT(rim & 0xFF0000u, 0xFF0000u);
    EXPECT_GE(rim & 0xFF0000u, uint32_t(int(255 * 0.2f)) << 16);
    // Corners lie outside the disc and stay as they were.
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 0, 0), 0u);
}

TEST_F(SphereShadingTest, BelowTheLightThresholdEveryDiscPixelIsAmbient)
{
    StructureRec s;
    SetTestLighting(s);
    const ReflectanceRec dark{0.009f, 0.4f, 0.009f, 0};
    Bitmap bitmap(31, 31);
    ShadeSpherePixels(0xFF00FF80, 15, 15, 15, dark, LightingOf(&s), nullptr, &bitmap);
    const uint32_t ambient = 0xFF000000u | (uint32_t(int(255 * 0.4f)) << 8) | uint32_t(int(255 * (0.4f * 128 / 255)));
    std::unique_ptr<Region> disc = CreatePixelCircleRegion(Rect(0, 0, 30, 30));
    int inside = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            const bool in = disc->IsVisible(x, y);
            inside += in;
            EXPECT_EQ(pixeltest::PixelAt(bitmap, x, y), in ? ambient : 0u) << x << "," << y;
        }
    EXPECT_GT(inside, 600);
}

TEST_F(SphereShadingTest, ExponentOutsideItsRangeIsClampedAndLightFromBehindLeavesAmbient)
{
    StructureRec s;
    SetTestLighting(s);
    LightingRec light = LightingOf(&s);
    ReflectanceRec set = ReflectanceOf(&s, kReflectAtom);
    set.N = 0;
    ReflectanceRec one = set;
    one.N = 1;
    EXPECT_EQ(ShadeSpherePoint(0xFF3366CC, 10, 3, -4, set, light), ShadeSpherePoint(0xFF3366CC, 10, 3, -4, one, light));
    light.L[2] = -1; // pointing away from the viewer: the visible face gets only ambient light
    const ARGB ambient = ShadeSpherePoint(0xFFFF0000, 10, 0, 0, set, light);
    EXPECT_EQ(ambient, 0xFF000000u | (uint32_t(int(255 * 0.2f)) << 16));
}

struct SizeCase {
    float radius; // with plot scale 10
    int side;
    bool hasRegion;
};

TEST_F(SphereShadingTest, SpriteSideAndDiscFollowTheCeilingOfTheRadiusInPixels)
{
    for (const SizeCase c : {SizeCase{0.1f, 3, false}, SizeCase{0.101f, 5, true}, SizeCase{2.0f, 41, true}}) {
        StructureRec s;
        SetTestLighting(s);
        BuildAtoms(s, {{0, 0, 0, c.radius}}, 10, 100, 100);
        s.spheres[0].displayRadius = c.radius;
        Bitmap target(10, 10);
        Graphics g(&target);
        ShadeAtomSprite(&g, &s, s.spheres[0]);
        const AtomSphereRec& sphere = s.spheres[0];
        EXPECT_EQ(sphere.atomRect[2], c.side) << c.radius;
        EXPECT_EQ(sphere.atomRect[3], c.side);
        ASSERT_NE(SpriteBitmap(sphere.offAtom), nullptr);
        EXPECT_EQ(int(SpriteBitmap(sphere.offAtom)->GetWidth()), c.side);
        EXPECT_EQ(SpriteRegion(sphere.atomRgn) != nullptr, c.hasRegion) << c.radius;
    }
}

TEST_F(SphereShadingTest, StickEndDrawnAsLinesGetsNoSprite)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 1.0f}}, 10, 100, 100);
    s.numBondSpecs = 2;
    s.bondSpecs[0].style = 0; // blank entries are passed over
    s.bondSpecs[0].elementFrom = s.spheres[0].element;
    s.bondSpecs[1].style = 2;
    s.bondSpecs[1].elementTo = s.spheres[0].element;
    Bitmap target(10, 10);
    Graphics g(&target);
    ShadeStickSprite(&g, &s, s.spheres[0]);
    EXPECT_EQ(s.spheres[0].displayRadius, 0.0f);
    EXPECT_EQ(SpriteBitmap(s.spheres[0].offAtom), nullptr);

    ARGB colour = 0;
    int style = 0;
    s.bondSpecs[1].style = 3; // rendered cylinder in the sphere's own colour
    GetAtomBondSpecStyle(&s, s.spheres[0], &colour, &style);
    EXPECT_EQ(style, 14);
    EXPECT_EQ(colour, s.spheres[0].color.GetValue());
}

TEST_F(SphereShadingTest, TransparentCloudHasNoDots)
{
    for (int type : {1, 2}) {
        StructureRec s;
        SetTestLighting(s);
        BuildAtoms(s, {{0, 0, 0, 1.0f}}, 10, 100, 100);
        s.display.cloudSphereType = type;
        s.display.cloudSphereRadFrac = 1.5f;
        s.display.cloudSphereTransparency = 1;
        Bitmap target(10, 10);
        Graphics g(&target);
        ShadeCloudSprite(&g, &s, s.spheres[0]);
        Bitmap* cloud = SpriteBitmap(s.spheres[0].offCloud);
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(s.spheres[0].cloudRect[2], 31);
        for (int y = 0; y < 31; ++y)
            for (int x = 0; x < 31; ++x)
                ASSERT_EQ(pixeltest::PixelAt(*cloud, x, y), 0xFF000000u) << type;
    }
}

TEST_F(SphereShadingTest, DotCloudsLieOnTheDiscAndOnlyOnItsFrontHalf)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 1.0f}}, 10, 100, 100);
    s.display.cloudSphereType = QNTypes::kSurfaceDotCircles;
    s.display.cloudSphereRadFrac = 2;
    Bitmap target(10, 10);
    Graphics g(&target);
    ShadeCloudSprite(&g, &s, s.spheres[0]);
    Bitmap* cloud = SpriteBitmap(s.spheres[0].offCloud);
    ASSERT_NE(cloud, nullptr);
    int dots = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            if (pixeltest::PixelAt(*cloud, x, y) == 0xFFFFFFFFu) {
                ++dots;
                EXPECT_LE((x - 20) * (x - 20) + (y - 20) * (y - 20), 21 * 21);
            }
    EXPECT_GT(dots, 100);

    // Under a light tilted from the viewer the two halves part: a dot seen where the front half lies must sit on
    // one of the latitude circles there. Sparse circles (density 0.1 at a radius of 60) leave room between them,
    // where back-half dots of the same circles would show. The heights of the circles along the light follow the
    // cloud's rule: n = int(r (pi/2 + theta0) density) circles at angles -theta0 + k (pi/2 + theta0) / n.
    const float light[3] = {0, 0.6f, 0.8f};
    const int r = 60;
    const float density = 0.1f;
    Bitmap tilted(2 * r + 1, 2 * r + 1);
    Graphics gt(&tilted);
    DrawDotCircleCloud(r, r, r, density, 0xFFFFFFFF, light, &gt, &tilted);
    const double theta0 = std::acos(double(light[2]));
    const double span = M_PI / 2 + theta0;
    const int n = int(r * span * density);
    std::vector<double> heights;
    for (int k = 1; k <= n; ++k)
        heights.push_back(r * std::sin(-theta0 + k * span / n));
    int checked = 0;
    for (int y = 0; y <= 2 * r; ++y)
        for (int x = 0; x <= 2 * r; ++x) {
            const double X = x - r, Y = r - y; // y up, as the light
            // Well inside the rim, where a pixel's rounding moves the height along the light by under 1.1.
            if (pixeltest::PixelAt(tilted, x, y) != 0xFFFFFFFFu || X * X + Y * Y > 0.49 * r * r)
                continue;
            ++checked;
            const double front = light[0] * X + light[1] * Y + light[2] * std::sqrt(r * r - X * X - Y * Y);
            double nearest = 1e9;
            for (const double h : heights)
                nearest = std::min(nearest, std::fabs(front - h));
            EXPECT_LT(nearest, 1.5) << "a dot off the front half at " << x << "," << y;
        }
    EXPECT_GT(checked, 50);
}

} // namespace
