// Atoms put on the picture from their sprites: placement, the fast blit against the reference painter, selection
// marks, and the vector styles' clipping.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <memory>

#include "pixel_test_support.h"
#include "render/atom_sprite_drawing.h"
#include "render/atom_sprites.h"
#include "render/atom_styles.h"
#include "render/render_context.h"
#include "render/sprite_blit.h"
#include "render/sprite_cache.h"
#include "sprite_test_support.h"

using namespace Gdiplus;
using namespace spritetest;

namespace {

class AtomSpriteDrawingTest : public SpriteTest { };

bool SameImages(Bitmap& a, Bitmap& b, QString* where)
{
    for (int y = 0; y < int(a.GetHeight()); ++y)
        for (int x = 0; x < int(a.GetWidth()); ++x)
            if (pixeltest::PixelAt(a, x, y) != pixeltest::PixelAt(b, x, y)) {
                *where = QString("%1,%2").arg(x).arg(y);
                return false;
            }
    return true;
}

TEST_F(AtomSpriteDrawingTest, BallAndStickAtomsShowTheirSpriteCentreAtTheirPixel)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{-1.5f, 0.5f, 0, 0.8f, 0xFFFF0000}, {1.2f, -0.7f, 1, 0.5f, 0xFF2040C0}}, 30, 200, 160);
    Bitmap picture(200, 160);
    Graphics g(&picture);
    g.Clear(Color(0xFFFFFFFF));
    ASSERT_TRUE(PrepareAtomSprites(&g, &s));
    for (int i = 0; i < 2; ++i)
        DrawAtomSprite(&g, &s, 0.5f, i, nullptr);
    for (int i = 0; i < 2; ++i) {
        const AtomSphereRec& sphere = s.spheres[i];
        const int f = sphere.atomRect[2] / 2;
        Bitmap* sprite = SpriteBitmap(sphere.offAtom);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(pixeltest::PixelAt(picture, s.atoms[i].pixelX, s.atoms[i].pixelY), pixeltest::PixelAt(*sprite, f, f));
    }
    // The red atom's centre is the shader's known value; outside both discs the background stays.
    EXPECT_EQ(pixeltest::PixelAt(picture, s.atoms[0].pixelX, s.atoms[0].pixelY), 0xFFFF7F7Fu);
    EXPECT_EQ(pixeltest::PixelAt(picture, 2, 2), 0xFFFFFFFFu);
}

// Draws many atoms of random sizes, positions (some over the edges) and clips into a translated, clipped
// graphics, with the fast blit on or off.
void DrawCrowd(Bitmap& picture, bool fast)
{
    CurrentRenderContext().paths.fastSpriteBlit = fast;
    StructureRec s;
    SetTestLighting(s);
    QRandomGenerator random(1234);
    const int n = 300;
    BuildAtoms(s, {}, 10, 320, 240);
    MakeAtoms(s, n);
    for (int i = 0; i < n; ++i) {
        s.spheres[i].radius = 0.4f + float(random.bounded(1.6));
        s.spheres[i].style = 14;
        s.spheres[i].color = QNGraphics::CColor(0xFF000000u | random.generate());
        AtomRec& atom = s.atoms[i];
        atom.pixelX = random.bounded(-20, 340);
        atom.pixelY = random.bounded(-20, 260);
        atom.view[2] = float(i);
    }
    Graphics g(&picture);
    g.Clear(Color(0xFF102030));
    ASSERT_TRUE(PrepareAtomSprites(&g, &s));
    g.SetClip(Rect(7, 5, 300, 220));
    g.TranslateTransform(3, -2);
    for (int i = 0; i < n; ++i) {
        CVisibleDisc part;
        if (i % 5 == 0) {
            // A visible part like a space-filling clip: the disc less a slab.
            part.Reset(s.atoms[i].pixelX, s.atoms[i].pixelY, 25);
            for (int y = s.atoms[i].pixelY - 3; y < s.atoms[i].pixelY + 3; ++y)
                part.Hide(y, s.atoms[i].pixelX, s.atoms[i].pixelX + 29);
        }
        DrawAtomSprite(&g, &s, 0.5f, i, i % 5 == 0 ? &part : nullptr);
    }
    g.Flush();
}

TEST_F(AtomSpriteDrawingTest, FastBlitEqualsTheReferencePainterPixelForPixel)
{
    Bitmap fast(320, 240), reference(320, 240);
    DrawCrowd(fast, true);
    DrawCrowd(reference, false);
    QString where;
    EXPECT_TRUE(SameImages(fast, reference, &where)) << where.toStdString();
    // The picture really holds atoms and the clip's outside is untouched.
    EXPECT_EQ(pixeltest::PixelAt(fast, 2, 2), 0xFF102030u);
    int painted = 0;
    for (int y = 5; y < 225; ++y)
        for (int x = 7; x < 307; ++x)
            painted += pixeltest::PixelAt(fast, x, y) != 0xFF102030u;
    EXPECT_GT(painted, 30000);
}

TEST_F(AtomSpriteDrawingTest, SelectionMarkColourFollowsTheAtom)
{
    for (const auto& [atom, mark] : {std::pair{0xFFFFFF00u, 0xFFFF0000u}, std::pair{0xFFFF0000u, 0xFFFFFF00u}}) {
        Bitmap picture(60, 60);
        Graphics g(&picture);
        DrawSelectionMark(&g, Rect(20, 20, 21, 21), atom);
        // The opaque ring lies outside the rectangle grown by two pixels' width.
        bool found = false;
        for (int y = 0; y < 60 && !found; ++y)
            for (int x = 0; x < 60 && !found; ++x)
                found = pixeltest::PixelAt(picture, x, y) == mark;
        EXPECT_TRUE(found) << std::hex << atom;
        EXPECT_EQ(pixeltest::AlphaAt(picture, 30, 30), 0);
    }
}

TEST_F(AtomSpriteDrawingTest, SelectionRimStaysInsideItsRegionAtPrintResolution)
{
    for (int res : {96, 600}) {
        gPlotRes = res;
        Bitmap picture(80, 80);
        Graphics g(&picture);
        std::unique_ptr<Region> region = CreatePixelCircleRegion(Rect(20, 20, 31, 31));
        DrawSelectionRim(&g, region.get(), 0xFF0000FF);
        int inside = 0, outside = 0, opaque = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const int a = pixeltest::AlphaAt(picture, x, y);
                (region->IsVisible(x, y) ? inside : outside) += a > 0;
                opaque += a > 200;
            }
        EXPECT_EQ(outside, 0) << res;
        EXPECT_GT(inside, 60) << res;
        // The band is a rim, not a filled disc: the centre stays clear.
        EXPECT_EQ(pixeltest::AlphaAt(picture, 35, 35), 0) << res;
        EXPECT_GT(opaque, 0) << res;
    }
    Bitmap narrow(10, 10);
    Graphics g(&narrow);
    const Region thin(Rect(4, 2, 2, 6));
    DrawSelectionRim(&g, &thin, 0xFF0000FF);
    EXPECT_EQ(pixeltest::PixelAt(narrow, 5, 4), 0xFFFFFF00u);
}

TEST_F(AtomSpriteDrawingTest, HatchingStaysInsideTheCallersClip)
{
    StructureRec s;
    SetTestLighting(s);
    s.plotScale = 20;
    for (int style : {17, 18}) {
        Bitmap picture(80, 80);
        Graphics g(&picture);
        // The atom's visible part: its left half only (a neighbour covers the right).
        const Region left(Rect(0, 0, 40, 80));
        AtomStyleArgs args;
        args.structure = &s;
        args.colour = 0xFF0000FF;
        args.style = style;
        args.radius = 1.0f;
        args.centre = Point(40, 40);
        args.clip = &left;
        DrawAtomStyled(nullptr, &g, args);
        int right = 0, leftInk = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                (x >= 40 ? right : leftInk) += pixeltest::AlphaAt(picture, x, y) > 0;
        EXPECT_EQ(right, 0) << style;
        EXPECT_GT(leftInk, 500) << style;
    }
}

TEST_F(AtomSpriteDrawingTest, TinyAtomsAreFlatRimmedDiscsAndStyleZeroDrawsNothing)
{
    StructureRec s;
    SetTestLighting(s);
    s.plotScale = 10;
    s.display.backColor = QNGraphics::CColor(0xFF000000);
    s.display.contrastColor = QNGraphics::CColor(0xFFFFFFFF);
    Bitmap picture(20, 20);
    Graphics g(&picture);
    AtomStyleArgs args;
    args.structure = &s;
    args.colour = 0xFF00FF00;
    args.style = 0;
    args.radius = 0.5f;
    args.centre = Point(10, 10);
    DrawAtomStyled(nullptr, &g, args);
    EXPECT_EQ(pixeltest::AlphaAt(picture, 10, 10), 0);
    args.style = 17; // whatever the style: one pixel of radius is a flat disc with a contrast rim
    args.radius = 0.1f;
    DrawAtomStyled(nullptr, &g, args);
    EXPECT_EQ(pixeltest::PixelAt(picture, 10, 10), 0xFF00FF00u);
}

} // namespace
