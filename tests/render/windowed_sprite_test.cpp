// Atoms drawn so large that only a small part of their sprite can meet the picture: the sprite cache keeps no
// bitmap of the whole sprite, and the pixels drawn are the ones the whole sprite would give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "pixel_test_support.h"
#include "render/atom_sprite_drawing.h"
#include "render/atom_sprites.h"
#include "render/render_context.h"
#include "render/sphere_shading.h"
#include "render/sprite_cache.h"
#include "sprite_test_support.h"

using namespace Gdiplus;
using namespace spritetest;

namespace {

class WindowedSpriteTest : public SpriteTest {
protected:
    void TearDown() override
    {
        CurrentRenderContext().paths.fastSpriteBlit = true;
        SpriteTest::TearDown();
    }
};

constexpr int kWidth = 200;
constexpr int kHeight = 160;
constexpr float kHugeScale = 10000;

// One atom of radius 0.105 A at plot scale 10000: a sprite of side 2101, its centre at (cx, cy) of the picture.
void BuildHugeAtom(StructureRec& s, int style, int cx, int cy)
{
    BuildAtoms(s, {{0, 0, 0, 0.105f, 0xFF3070D0, style}}, kHugeScale, kWidth, kHeight);
    s.display.minBSSphereRadius = 0;
    s.atoms[0].pixelX = cx;
    s.atoms[0].pixelY = cy;
}

TEST_F(WindowedSpriteTest, TheCacheHoldsNoBitmapOfASpriteFarLargerThanAnyPicture)
{
    // A 21-atom structure at scale 10000 held every type's sprite whole, some 2,000 pixels square or more.
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 0.105f}, {0.01f, 0, 0, 0.0005f, 0xFF20A020}}, kHugeScale, kWidth, kHeight);
    s.display.minBSSphereRadius = 0;
    Bitmap picture(kWidth, kHeight);
    Graphics g(&picture);
    ASSERT_TRUE(PrepareAtomSprites(&g, &s));
    for (int i = 0; i < s.numSpheres; ++i) {
        const AtomSphereRec& sphere = s.spheres[i];
        const CSpriteBitmap* entry = SpriteEntry(sphere.offAtom);
        ASSERT_NE(entry, nullptr) << i;
        if (const Bitmap* held = entry->Get()) {
            EXPECT_LE(qint64(held->GetWidth()) * held->GetHeight(), kWholeSpritePixelLimit) << i;
        }
    }
    // The large type is still known at its whole size (placement and picking read it); the small one is whole.
    EXPECT_EQ(s.spheres[0].atomRect[2], 2101);
    EXPECT_EQ(SpriteEntry(s.spheres[0].offAtom)->Side(), 2101);
    EXPECT_EQ(SpriteBitmap(s.spheres[0].offAtom), nullptr);
    ASSERT_NE(SpriteBitmap(s.spheres[1].offAtom), nullptr);
    EXPECT_EQ(SpriteEntry(s.spheres[1].offAtom)->Side(), 11);
}

TEST_F(WindowedSpriteTest, TheVisiblePartShowsTheShadersPixelsThroughEitherPainter)
{
    for (const bool fast : {true, false}) {
        CurrentRenderContext().paths.fastSpriteBlit = fast;
        StructureRec s;
        SetTestLighting(s);
        // The centre lies far left of the picture; the rim crosses it at x = 150 on the middle row.
        BuildHugeAtom(s, 14, -900, 80);
        Bitmap picture(kWidth, kHeight);
        Graphics g(&picture);
        g.Clear(Color(0xFFFFFFFF));
        g.SetClip(Rect(0, 0, kWidth, kHeight));
        ASSERT_TRUE(PrepareAtomSprites(&g, &s));
        DrawAtomSprite(&g, &s, 0.5f, 0, nullptr);
        g.Flush();
        const int f = 1050;
        const ReflectanceRec set = ReflectanceOf(&s, kReflectAtom);
        const LightingRec light = LightingOf(&s);
        int inside = 0, outside = 0;
        for (int y = 0; y < kHeight; y += 3)
            for (int x = 0; x < kWidth; x += 3) {
                const double dx = x + 900, dy = y - 80;
                const double d2 = dx * dx + dy * dy;
                const ARGB seen = pixeltest::PixelAt(picture, x, y);
                if (d2 < double(f - 1) * (f - 1)) {
                    ++inside;
                    ASSERT_EQ(seen, ShadeSpherePoint(0xFF3070D0, float(f + 1), float(dx), float(dy), set, light))
                        << fast << " " << x << "," << y;
                } else if (d2 > double(f + 1) * (f + 1)) {
                    ++outside;
                    ASSERT_EQ(seen, 0xFFFFFFFFu) << fast << " " << x << "," << y;
                }
            }
        EXPECT_GT(inside, 1000);
        EXPECT_GT(outside, 100);
    }
}

struct LookCase {
    int style;
    bool perspective;
    bool fast;
    bool cueing;
    int tolerance; // per channel
};

bool Near(ARGB a, ARGB b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Draws the huge atom once from its windowed sprite and once from the same sprite shaded whole. Shaded spheres
// and filled shapes match exactly; the hatch's long antialiased lines are rasterised from a moved origin and
// may differ by a few levels of coverage, never in where they run.
TEST_F(WindowedSpriteTest, EachStyleAndPathDrawsWhatTheWholeSpriteDraws)
{
    const LookCase cases[] = {{14, false, true, false, 0}, {14, false, false, false, 0}, {13, false, true, false, 0},
        {6, false, true, false, 0}, {17, false, false, false, 4}, {15, false, true, false, 0},
        {14, true, true, false, 0}, {14, false, true, true, 0}};
    for (const LookCase& c : cases) {
        CurrentRenderContext().paths.fastSpriteBlit = c.fast;
        Bitmap pictures[2] = {Bitmap(kWidth, kHeight), Bitmap(kWidth, kHeight)};
        for (int whole = 0; whole < 2; ++whole) {
            StructureRec s;
            SetTestLighting(s);
            BuildHugeAtom(s, c.style, 900, -700); // the lower left part of the disc crosses the top right
            s.display.usePerspective = c.perspective;
            s.display.viewDistance = 20;
            s.frontZ = 0.4f;
            s.display.useDepthCueing = c.cueing;
            s.display.depthCue.depthPlateauLower = 0.8f;
            s.display.depthCue.depthBaseLower = 0.1f;
            s.display.depthCue.depthOpacityLower = 0.3f;
            Graphics g(&pictures[whole]);
            g.Clear(Color(0xFFFFFFFF));
            g.SetClip(Rect(0, 0, kWidth, kHeight));
            ASSERT_TRUE(PrepareAtomSprites(&g, &s));
            const CSpriteBitmap* entry = SpriteEntry(s.spheres[0].offAtom);
            ASSERT_TRUE(entry && entry->IsWindowed()) << c.style;
            if (whole) {
                const int side = entry->Side();
                s.spheres[0].offAtom = std::make_shared<CSpriteBitmap>(entry->ShadeWindow(QRect(0, 0, side, side), &g));
            }
            DrawAtomSprite(&g, &s, 0.5f, 0, nullptr);
            g.Flush();
        }
        int drawn = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const ARGB a = pixeltest::PixelAt(pictures[0], x, y);
                const ARGB b = pixeltest::PixelAt(pictures[1], x, y);
                ASSERT_TRUE(Near(a, b, c.tolerance))
                    << std::hex << a << " " << b << std::dec << " style " << c.style << " perspective " << c.perspective
                    << " fast " << c.fast << " cueing " << c.cueing << " at " << x << "," << y;
                drawn += a != 0xFFFFFFFFu;
            }
        EXPECT_GT(drawn, 500) << c.style;
    }
}

} // namespace
