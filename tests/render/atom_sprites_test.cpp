// Sprite preparation per model, the failure path, and the clip regions of intersecting spheres and clouds.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <memory>
#include <stdexcept>

#include "core/stderr_capture.h"
#include "model/model_style.h"
#include "model/record_arrays.h"
#include "render/atom_sprites.h"
#include "render/render_state.h"
#include "render/sprite_cache.h"
#include "render/visible_disc.h"
#include "sprite_test_support.h"

using namespace Gdiplus;
using namespace spritetest;

namespace {

class AtomSpritesTest : public SpriteTest {
protected:
    void TearDown() override
    {
        SetSpriteShaders(nullptr);
        SpriteTest::TearDown();
    }
    Bitmap target_{200, 200};
    Graphics graphics_{&target_};
};

// Whether two regions cover the same pixels, however their rectangles are banded.
bool SamePixels(const Region& a, const Region& b)
{
    return a.DevicePixels(QTransform()).xored(b.DevicePixels(QTransform())).isEmpty();
}

int CountRegionPixels(const Region& region)
{
    int n = 0;
    for (const QRect& r : region.DevicePixels(QTransform()))
        n += r.width() * r.height();
    return n;
}

TEST_F(AtomSpritesTest, BallAndStickShadesTypesInUseAndRecordsTheSmallestRadius)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 0.5f}, {1, 0, 0, 1.0f}, {2, 0, 0, 0.1f}}, 20, 200, 200);
    s.atoms[2].visible = 0; // type 2 is not in use
    ASSERT_TRUE(PrepareAtomSprites(&graphics_, &s));
    EXPECT_NE(SpriteBitmap(s.spheres[0].offAtom), nullptr);
    EXPECT_NE(SpriteBitmap(s.spheres[1].offAtom), nullptr);
    EXPECT_EQ(SpriteBitmap(s.spheres[2].offAtom), nullptr);
    // Every type gets its drawn radius; the smallest ball-and-stick radius is the floor 0.2.
    EXPECT_FLOAT_EQ(s.spheres[2].displayRadius, 0.2f);
    EXPECT_FLOAT_EQ(s.minAtomRadius, 0.2f);

    s.model = ModelCodeOf(ModelStyle::WireFrame);
    ASSERT_TRUE(PrepareAtomSprites(&graphics_, &s));
    EXPECT_EQ(s.minAtomRadius, 0.0f);
    EXPECT_EQ(SpriteBitmap(s.spheres[0].offAtom), nullptr);
}

TEST_F(AtomSpritesTest, CloudsWantedButNoAtomVisibleGivesFalse)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 0.5f}}, 20, 200, 200);
    s.atoms[0].visible = 0;
    s.overlaySurface = 1;
    s.display.cloudSphereRadFrac = 1.2f;
    EXPECT_FALSE(PrepareAtomSprites(&graphics_, &s));
    s.atoms[0].visible = 1;
    EXPECT_TRUE(PrepareAtomSprites(&graphics_, &s));
    EXPECT_NE(SpriteBitmap(s.spheres[0].offCloud), nullptr);
    EXPECT_NE(SpriteBitmap(s.spheres[0].offAtom), nullptr);
}

int gFailedShadings = 0;

void FailingShader(Graphics*, StructureRec*, AtomSphereRec&)
{
    ++gFailedShadings;
    throw std::bad_alloc();
}

TEST_F(AtomSpritesTest, FailedShadingTurnsTheStructureToTheWireFrameAndIsReportedOnce)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 0.5f}, {1, 0, 0, 1.0f}}, 20, 200, 200);
    const SpriteShadersRec failing = {FailingShader, FailingShader, FailingShader};
    SetSpriteShaders(&failing);
    gFailedShadings = 0;
    StderrCapture capture;
    EXPECT_TRUE(PrepareAtomSprites(&graphics_, &s));
    EXPECT_EQ(gFailedShadings, 1);
    EXPECT_EQ(s.model, ModelCodeOf(ModelStyle::WireFrame));
    EXPECT_EQ(PaintedModel(&s), ModelStyle::WireFrame);
    EXPECT_EQ(s.minAtomRadius, 0.0f);
    EXPECT_EQ(SpriteBitmap(s.spheres[0].offAtom), nullptr);
    // The next paint draws the wire frame without shading again.
    EXPECT_TRUE(PrepareAtomSprites(&graphics_, &s));
    EXPECT_EQ(gFailedShadings, 1);
    const QString written = capture.Take();
    EXPECT_EQ(written.count("Unable to draw atoms."), 1) << written.toStdString();

    // Every failure is told: the user asks for shaded atoms again and shading fails again.
    s.model = ModelCodeOf(ModelStyle::BallAndStick);
    StderrCapture again;
    PrepareAtomSprites(&graphics_, &s);
    EXPECT_EQ(again.Take().count("Unable to draw atoms."), 1);
    EXPECT_EQ(s.model, ModelCodeOf(ModelStyle::WireFrame));

    // Once shading works the shaded model draws.
    SetSpriteShaders(nullptr);
    s.model = ModelCodeOf(ModelStyle::BallAndStick);
    EXPECT_TRUE(PrepareAtomSprites(&graphics_, &s));
    EXPECT_EQ(PaintedModel(&s), ModelStyle::BallAndStick);
    EXPECT_NE(SpriteBitmap(s.spheres[0].offAtom), nullptr);
}

TEST_F(AtomSpritesTest, DiscRegionIsAtLeastAThreePixelSquare)
{
    StructureRec s;
    BuildAtoms(s, {{0, 0, 0, 0.01f}, {0, 0, 0, 1.0f}}, 20, 200, 200);
    std::unique_ptr<Region> tiny = AtomDiscRegion(&s, 0, 1.0f);
    EXPECT_EQ(CountRegionPixels(*tiny), 9);
    EXPECT_TRUE(tiny->IsVisible(99, 99));
    std::unique_ptr<Region> disc = AtomDiscRegion(&s, 1, 1.0f);
    std::unique_ptr<Region> expected = CreatePixelCircleRegion(Rect(80, 80, 41, 41));
    EXPECT_TRUE(disc->Equals(expected.get(), &graphics_));
}

// The clip of a space-filling atom starts from the sprite's own disc, also when the radius is not a whole number
// of pixels (20.6 here, a sprite of 43 x 43), so a clipped atom keeps the outermost ring where its rim is shaded.
TEST_F(AtomSpritesTest, DiscRegionIsTheSpritesDisc)
{
    StructureRec s;
    BuildAtoms(s, {{0.3f, -0.2f, 0, 1.03f}}, 20, 200, 200);
    s.model = ModelCodeOf(ModelStyle::SpaceFilling);
    ASSERT_TRUE(PrepareAtomSprites(&graphics_, &s));
    const AtomSphereRec& sphere = s.spheres[0];
    ASSERT_EQ(sphere.atomRect[2], 43);
    const Region* spriteDisc = SpriteRegion(sphere.atomRgn);
    ASSERT_NE(spriteDisc, nullptr);
    std::unique_ptr<Region> placed(spriteDisc->Clone());
    placed->Translate(s.atoms[0].pixelX - sphere.atomRect[2] / 2, s.atoms[0].pixelY - sphere.atomRect[3] / 2);
    std::unique_ptr<Region> disc = AtomDiscRegion(&s, 0, 1.0f);
    EXPECT_TRUE(disc->Equals(placed.get(), &graphics_));
}

// Whether sphere b's front surface lies before a's at the pixel, worked out independently in view space.
bool HiddenByB(const StructureRec& s, int a, int b, int px, int py)
{
    const float scale = s.plotScale;
    const float x = (float(px) - 100) / scale, y = (100 - float(py)) / scale;
    auto front = [&](int i, float& z) {
        const float dx = x - s.atoms[i].view[0], dy = y - s.atoms[i].view[1];
        const float r = s.spheres[i].radius;
        const float h = r * r - dx * dx - dy * dy;
        if (h < 0)
            return false;
        z = s.atoms[i].view[2] + std::sqrt(h);
        return true;
    };
    // A pixel of a's disc just beyond its true outline counts at a's central depth.
    float za = s.atoms[a].view[2], zb = 0;
    front(a, za);
    return front(b, zb) && zb > za;
}

TEST_F(AtomSpritesTest, IntersectionCutsExactlyWhereTheOtherSphereIsInFront)
{
    struct Case {
        AtomSpec b; // relative to a at (0, 0, z) with radius 1
        bool cuts;
    };
    const Case cases[] = {
        {{0.9f, 0.4f, 0.6f, 0.8f}, true}, // smaller, in front
        {{-0.7f, 1.1f, -0.2f, 1.3f}, true}, // larger, behind, its front bulging through a's rim
        {{0.8f, -0.5f, -0.6f, 1.0f}, true}, // the same size, behind, beside the rim
        {{0.2f, 0.1f, -2.5f, 1.0f}, false}, // so far behind that nothing of it shows
    };
    // Behind the origin, where the outline's reference height used to collapse to zero.
    for (const Case& c : cases)
        for (float z : {-3.0f, 0.0f, 2.0f}) {
            StructureRec s;
            BuildAtoms(s, {{0, 0, z, 1.0f}, {c.b.x, c.b.y, z + c.b.z, c.b.radius}}, 30, 200, 200);
            std::unique_ptr<Region> region = AtomDiscRegion(&s, 0, 1.0f);
            const int before = CountRegionPixels(*region);
            SphereIntersectionClip(&s, 0, 1.0f, 1, 200, 200, region.get());
            const int after = CountRegionPixels(*region);
            if (c.cuts)
                EXPECT_LT(after, before) << z;
            else
                EXPECT_EQ(after, before) << z;
            int wrong = 0;
            for (int py = 60; py < 140; ++py)
                for (int px = 60; px < 140; ++px) {
                    std::unique_ptr<Region> disc = AtomDiscRegion(&s, 0, 1.0f);
                    if (!disc->IsVisible(px, py))
                        continue;
                    if (region->IsVisible(px, py) == HiddenByB(s, 0, 1, px, py)) {
                        ++wrong;
                        ADD_FAILURE() << px << "," << py << " hidden " << HiddenByB(s, 0, 1, px, py);
                    }
                }
            EXPECT_EQ(wrong, 0) << z;
        }
}

// Two equal spheres side by side cut each other along a line; its arc takes 2 x trunc(scale x pi x r / 4) points,
// and a cut of fewer than 10 points is left out: 6 at 4 pixels per Angstrom, 30 at 20. The same at any depth,
// the origin's included.
TEST_F(AtomSpritesTest, CutsOfFewerThanTenOutlinePointsAreLeftOut)
{
    struct Case {
        float scale;
        bool cuts;
    };
    for (const Case& c : {Case{4, false}, Case{20, true}})
        for (float z : {-3.0f, 0.0f, 2.0f}) {
            StructureRec s;
            BuildAtoms(s, {{0, 0, z, 1.0f}, {1.5f, 0, z, 1.0f}}, c.scale, 200, 200);
            std::unique_ptr<Region> region = AtomDiscRegion(&s, 0, 1.0f);
            const int before = CountRegionPixels(*region);
            SphereIntersectionClip(&s, 0, 1.0f, 1, 200, 200, region.get());
            if (c.cuts)
                EXPECT_LT(CountRegionPixels(*region), before) << c.scale << " " << z;
            else
                EXPECT_EQ(CountRegionPixels(*region), before) << c.scale << " " << z;
            // The space-filling clip, which tests only the pixels still showing, leaves out the same cuts.
            LinkAtoms(&s, 0, 1);
            CVisibleDisc visible;
            const int shown
                = BuildSpaceFillingClip(&s, 0, 1.0f, visible) ? CountRegionPixels(*visible.ToRegion()) : before;
            EXPECT_EQ(shown < before, c.cuts) << c.scale << " " << z;
        }
}

TEST_F(AtomSpritesTest, IntersectionLimitCases)
{
    struct Case {
        AtomSpec a, b;
        int expect; // -1 unchanged, 0 empty
    };
    const Case cases[] = {
        {{0, 0, 0, 1.0f}, {0.005f, 0, 0, 1.2f}, -1}, // coincident centres do not clip
        {{0, 0, 0, 1.0f}, {3, 0, 0, 1.0f}, -1}, // apart
        {{0, 0, 0, 1.0f}, {0.1f, 0, 0.1f, 0.3f}, -1}, // b inside a
        {{0, 0, 0, 0.4f}, {0.1f, 0, -0.2f, 1.5f}, 0}, // a inside a larger b behind it
    };
    for (const Case& c : cases) {
        StructureRec s;
        BuildAtoms(s, {c.a, c.b}, 30, 200, 200);
        std::unique_ptr<Region> region = AtomDiscRegion(&s, 0, 1.0f);
        const int before = CountRegionPixels(*region);
        SphereIntersectionClip(&s, 0, 1.0f, 1, 200, 200, region.get());
        EXPECT_EQ(CountRegionPixels(*region), c.expect < 0 ? before : 0) << c.b.x << " " << c.b.radius;
    }
}

TEST_F(AtomSpritesTest, SpaceFillingClipNeedsABondedAtomBehind)
{
    StructureRec s;
    BuildAtoms(s, {{0, 0, 0, 1.0f}, {0.9f, 0, -0.5f, 1.0f}, {-0.9f, 0, 0.5f, 1.0f}}, 30, 200, 200);
    CVisibleDisc visible;
    EXPECT_FALSE(BuildSpaceFillingClip(&s, 0, 1.0f, visible)); // no bonds
    LinkAtoms(&s, 0, 2); // only a neighbour in front
    EXPECT_FALSE(BuildSpaceFillingClip(&s, 0, 1.0f, visible));
    LinkAtoms(&s, 0, 1);
    ASSERT_TRUE(BuildSpaceFillingClip(&s, 0, 1.0f, visible));
    std::unique_ptr<Region> region = visible.ToRegion();
    std::unique_ptr<Region> disc = AtomDiscRegion(&s, 0, 1.0f);
    EXPECT_LT(CountRegionPixels(*region), CountRegionPixels(*disc));
    // The neighbour behind bulges out in front of the atom's rim; the one in front is simply drawn later.
    EXPECT_FALSE(region->IsVisible(129, 100));
    EXPECT_TRUE(region->IsVisible(100 - 25, 100));
}

// The space-filling clip is the atom's disc less what each neighbour it reaches hides, neighbour by neighbour as
// SphereIntersectionClip cuts a region: a behind, its neighbour c behind a, and e, behind a but reached through d
// in front, placed at random, flat and in perspective.
TEST_F(AtomSpritesTest, SpaceFillingClipIsTheDiscLessEachNeighbourReached)
{
    QRandomGenerator random(11);
    auto around = [&](float spread) { return float(random.bounded(2 * spread)) - spread; };
    int cut = 0, emptied = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const float za = around(2);
        const AtomSpec a{around(0.3f), around(0.3f), za, 0.6f + float(random.bounded(0.8))};
        auto behind = [&](float x, float y) {
            return AtomSpec{
                x + around(1.2f), y + around(1.2f), za - float(random.bounded(1.2)), 0.3f + float(random.bounded(1.2))};
        };
        const AtomSpec b = behind(a.x, a.y);
        const AtomSpec c = behind(b.x, b.y);
        const AtomSpec d{a.x + around(1), a.y + around(1), za + 0.1f + float(random.bounded(1.0)), 0.8f};
        const AtomSpec e = behind(d.x, d.y);
        StructureRec s;
        BuildAtoms(s, {a, b, c, d, e}, 30, 200, 200);
        if (trial % 2) {
            s.display.usePerspective = 1;
            s.display.viewDistance = 8;
            s.frontZ = 3;
        }
        LinkAtoms(&s, 0, 1);
        LinkAtoms(&s, 1, 2);
        LinkAtoms(&s, 0, 3);
        LinkAtoms(&s, 3, 4);
        CVisibleDisc visible;
        ASSERT_TRUE(BuildSpaceFillingClip(&s, 0, 1.0f, visible));
        std::unique_ptr<Region> expected = AtomDiscRegion(&s, 0, 1.0f);
        const int disc = CountRegionPixels(*expected);
        for (int other : {1, 2, 4})
            SphereIntersectionClip(&s, 0, 1.0f, other, 200, 200, expected.get());
        const std::unique_ptr<Region> made = visible.ToRegion();
        EXPECT_TRUE(SamePixels(*made, *expected)) << trial;
        const int left = CountRegionPixels(*expected);
        EXPECT_EQ(visible.IsEmpty(), left == 0) << trial;
        cut += left > 0 && left < disc;
        emptied += left == 0;
    }
    // The placements cover both outcomes.
    EXPECT_GT(cut, 20);
    EXPECT_GT(emptied, 0);
}

// A clip with nothing hidden is exactly the sprite's disc (a full square at three pixels), and hiding pixels
// outside it changes nothing.
TEST_F(AtomSpritesTest, VisibleDiscStartsAsTheDisc)
{
    for (int side : {3, 5, 7, 21, 43}) {
        CVisibleDisc visible;
        visible.Reset(60, 70, side);
        const std::unique_ptr<Region> expected = side > 3
            ? CreatePixelCircleRegion(Rect(60 - side / 2, 70 - side / 2, side, side))
            : std::make_unique<Region>(Rect(59, 69, 3, 3));
        EXPECT_TRUE(SamePixels(*visible.ToRegion(), *expected)) << side;
        visible.Hide(70 - side / 2 - 1, 0, 200);
        visible.Hide(70 + side / 2 + 1, 0, 200);
        visible.Hide(70, 0, 60 - side / 2 - 1);
        visible.Hide(70, 60 + side / 2 + 1, 200);
        EXPECT_TRUE(SamePixels(*visible.ToRegion(), *expected)) << side;
        visible.Hide(70, 60, 60);
        EXPECT_FALSE(visible.ToRegion()->IsVisible(60, 70)) << side;
        EXPECT_EQ(CountRegionPixels(*visible.ToRegion()), CountRegionPixels(*expected) - 1) << side;
    }
}

TEST_F(AtomSpritesTest, CloudClipFromTheSortedListEqualsTheFullWalk)
{
    StructureRec s;
    BuildAtoms(s, {{0, 0, 0, 0.5f}}, 20, 200, 200);
    // Many atoms in depth order, some far away, some close to the last one.
    const int n = 300;
    FreeAtomArray(&s);
    int count = 0;
    s.atoms = NewAtomArray(n, 0, 0, 0, count);
    s.numAtoms = n;
    s.sites[0].firstAtom = 0;
    s.sites[0].lastAtom = n - 1;
    QRandomGenerator random(7);
    s.numZSortItems = n;
    s.zSortItems = NewZSortItemArray(n);
    for (int i = 0; i < n; ++i) {
        AtomRec& atom = s.atoms[i];
        atom.site = 0;
        atom.sphere = 0;
        atom.visible = 1;
        atom.view[0] = float(random.bounded(4.0)) - 2;
        atom.view[1] = float(random.bounded(4.0)) - 2;
        atom.view[2] = -10 + 10.0f * float(i) / n;
        ProjectPoint(&s, atom.view, atom.pixelX, atom.pixelY, 200, 200);
        s.zSortItems[i] = {i, kZSortAtom};
    }
    for (int atom : {n - 1, n / 2, 0}) {
        Region* fast = nullptr;
        BuildCloudClip(&graphics_, &s, atom, &fast, 1.2f);
        // The plain walk from the far end.
        std::unique_ptr<Region> slow;
        for (int i = 0; i < atom; ++i) {
            const AtomRec& o = s.atoms[i];
            const AtomRec& a = s.atoms[atom];
            const float L = 2 * 0.5f * 1.2f;
            if (std::fabs(o.view[0] - a.view[0]) < L && std::fabs(o.view[1] - a.view[1]) < L
                && std::fabs(o.view[2] - a.view[2]) < L) {
                if (!slow)
                    slow = AtomDiscRegion(&s, atom, 1.2f);
                SphereIntersectionClip(&s, atom, 1.2f, i, 200, 200, slow.get());
            }
        }
        std::unique_ptr<Region> owned(fast);
        ASSERT_EQ(fast != nullptr, slow != nullptr) << atom;
        if (fast) {
            EXPECT_TRUE(fast->Equals(slow.get(), &graphics_)) << atom;
        }
    }
}

} // namespace
