#include "render/measure_overlays.h"

#include <algorithm>
#include <cmath>

#include "model/model_style.h"
#include "model/record_arrays.h"
#include "pixel_test_support.h"
#include "render/ellipsoid_drawing.h"
#include "render/gdiplus_startup.h"
#include "render/text_look.h"
#include "render_model_support.h"

using namespace render_test;

namespace {

// The box of the pixels that differ from the bitmap's clear colour; empty (width 0) when none do.
Gdiplus::Rect InkBounds(Gdiplus::Bitmap& bitmap, uint32_t clear)
{
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x)
            if (pixeltest::PixelAt(bitmap, x, y) != clear) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? Gdiplus::Rect() : Gdiplus::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

class MeasureOverlaysTest : public DrawingTest {
protected:
    static constexpr uint32_t kClear = 0xFF808080u;
    void Clear(Gdiplus::Graphics& g) { g.Clear(Gdiplus::Color(kClear)); }
};

// Two atoms bonded 3 Angstrom apart across the picture.
void BuildPair(StructureRec& s)
{
    BuildViewMolecule(s, {{0x4300, -1.5f, 0, 0, 0xFFFF0000}, {0x4F00, 1.5f, 0, 0, 0xFF00FF00}});
    AddBondToAtom(s.atoms[0], 1);
    AddBondToAtom(s.atoms[1], 0);
    s.atoms[0].pixelX = 20;
    s.atoms[1].pixelX = 80;
    s.atoms[0].pixelY = s.atoms[1].pixelY = 50;
}

} // namespace

TEST_F(MeasureOverlaysTest, ValueTextFollowsTheRulerUnits)
{
    StructureRec s;
    s.display.rulerUnits = 1;
    EXPECT_EQ(MeasureValueText(&s, 2.345f), QStringLiteral("2.345 Å"));
    s.display.rulerUnits = 2;
    EXPECT_EQ(MeasureValueText(&s, 2.345f), QStringLiteral("0.2345 nm"));
    // Any other code reads as Angstrom, as on the ruler and in the measuring reports.
    s.display.rulerUnits = 0;
    EXPECT_EQ(MeasureValueText(&s, 2.345f), QStringLiteral("2.345 Å"));
}

// Bond distances need more than 40 pixels per Angstrom.
TEST_F(MeasureOverlaysTest, BondDistancesOnlyWhenThereIsRoom)
{
    for (const auto& [scale, drawn] : {std::pair{40.0f, false}, std::pair{41.0f, true}}) {
        StructureRec s;
        BuildPair(s);
        s.plotScale = scale;
        Gdiplus::Bitmap bitmap(100, 100);
        Gdiplus::Graphics g(&bitmap);
        Clear(g);
        DrawBondDistances(&g, &s, Gdiplus::Point(0, 0), 0);
        EXPECT_EQ(InkBounds(bitmap, kClear).Width > 0, drawn) << scale;
    }
}

// A horizontal line's value sits unrotated above it; a vertical line's is turned and set off to the side.
TEST_F(MeasureOverlaysTest, LabelsFollowTheirLine)
{
    StructureRec s;
    s.display.rulerUnits = 1;
    {
        Gdiplus::Bitmap bitmap(120, 120);
        Gdiplus::Graphics g(&bitmap);
        Clear(g);
        DrawLabelBox(&s, &g, 2.345f, 0, 10, 60, 110, 60);
        const Gdiplus::Rect ink = InkBounds(bitmap, kClear);
        ASSERT_GT(ink.Width, 0);
        EXPECT_GT(ink.Width, ink.Height);
        EXPECT_LT(ink.Y + ink.Height, 60);
        EXPECT_NEAR(ink.X + ink.Width / 2.0, 60, 3);
    }
    {
        Gdiplus::Bitmap bitmap(120, 120);
        Gdiplus::Graphics g(&bitmap);
        Clear(g);
        DrawLabelBox(&s, &g, 2.345f, 0, 60, 10, 60, 110);
        const Gdiplus::Rect ink = InkBounds(bitmap, kClear);
        ASSERT_GT(ink.Width, 0);
        EXPECT_GT(ink.Height, ink.Width);
        EXPECT_GT(ink.X, 60);
        EXPECT_NEAR(ink.Y + ink.Height / 2.0, 60, 3);
    }
}

// The perpendicular from a point to the lattice plane is a dotted line to its foot, with the distance written
// beside it.
TEST_F(MeasureOverlaysTest, PointToPlaneDistanceIsADottedLineWithItsLength)
{
    StructureRec s;
    BuildPair(s);
    s.display.backColor = QNGraphics::CColor(0xFF0000FFu);
    s.display.contrastColor = QNGraphics::CColor(0xFF000000u);
    const float normal[3] = {1, 0, 0};
    std::copy(normal, normal + 3, s.latticePlane.normalView);
    s.planePivot[0] = 1.5f;
    s.plotScale = 20;
    Gdiplus::Bitmap bitmap(100, 100);
    Gdiplus::Graphics g(&bitmap);
    Clear(g);
    DrawPointToPlaneDistance(&g, &s, s.atoms[0].view);
    const Gdiplus::PointF from = ProjectViewPoint(&s, Vector3(-1.5f, 0, 0));
    const Gdiplus::PointF foot = ProjectViewPoint(&s, Vector3(1.5f, 0, 0));
    ASSERT_GT(foot.X - from.X, 40.0f);
    const int row = int(std::lround(from.Y));
    // Along the middle of the line the black dashes alternate with the blue halo between them.
    int dashes = 0, gaps = 0;
    for (int x = int(from.X + (foot.X - from.X) * 0.2f); x < int(from.X + (foot.X - from.X) * 0.8f); ++x) {
        int leastBlue = 255;
        for (int y = row - 1; y <= row + 1; ++y)
            leastBlue = std::min(leastBlue, int(pixeltest::PixelAt(bitmap, x, y) & 0xFF));
        dashes += leastBlue < 0x60;
        gaps += leastBlue >= 0xA0;
    }
    EXPECT_GT(dashes, 3);
    EXPECT_GT(gaps, 3);
    // The length is written above the line.
    int label = 0;
    for (int y = 0; y < row - 4; ++y)
        for (int x = 0; x < 100; ++x)
            label += pixeltest::PixelAt(bitmap, x, y) != kClear;
    EXPECT_GT(label, 10);
}

// The text's outline contrasts with the text: black around white text, white around black.
TEST_F(MeasureOverlaysTest, OutlineContrastsWithTheText)
{
    for (const auto& [contrast, outline] : {std::pair{0xFFFFFFFFu, 0xFF000000u}, std::pair{0xFF000000u, 0xFFFFFFFFu}}) {
        StructureRec s;
        s.display.contrastColor = QNGraphics::CColor(contrast);
        Gdiplus::Bitmap bitmap(60, 60);
        Gdiplus::Graphics g(&bitmap);
        DrawLabelBox(&s, &g, 1.0f, 0, 5, 30, 55, 30);
        EXPECT_EQ(CurrentTextLook().outlineColor, outline);
    }
}

// In the polyhedral model a vertex atom of style 0 gets no highlight; a polyhedron style highlights the faces.
TEST_F(MeasureOverlaysTest, PolyhedralHighlight)
{
    StructureRec s;
    BuildViewMolecule(s,
        {{0x5400, 0, 0, 0, 0xFF808080}, {0x4F00, -3, -3, 0, 0xFFFF0000}, {0x4F00, 3, -3, 0, 0xFFFF0000},
            {0x4F00, 0, 3, 0, 0xFFFF0000}});
    s.model = ModelCodeOf(ModelStyle::Polyhedral);
    s.sites[0].pstyl = 2;
    for (int i = 1; i < 4; ++i)
        s.sites[i].pstyl = 0;
    PolyhedronRec* poly = NewPolyhedron(1);
    poly->centreAtom = 0;
    poly->Faces()[0].numVertices = 3;
    poly->Faces()[0].vertices = new int32_t[3]{1, 2, 3};
    s.atoms[0].polyPtr = poly;
    const int px[4] = {50, 20, 80, 50}, py[4] = {50, 80, 80, 20};
    for (int i = 0; i < 4; ++i) {
        s.atoms[i].pixelX = px[i];
        s.atoms[i].pixelY = py[i];
    }
    Gdiplus::Bitmap bitmap(100, 100);
    Gdiplus::Graphics g(&bitmap);
    Clear(g);
    DrawAtomHighlight(&g, &s, Gdiplus::Point(0, 0), 1);
    EXPECT_EQ(InkBounds(bitmap, kClear).Width, 0);
    DrawAtomHighlight(nullptr, &s, Gdiplus::Point(0, 0), 0); // a pane that is not ready: nothing, no crash
    DrawAtomHighlight(&g, &s, Gdiplus::Point(0, 10), 0);
    const uint32_t inside = pixeltest::PixelAt(bitmap, 50, 70);
    EXPECT_GT((inside >> 16) & 0xFF, 0xB0u) << "yellow over grey";
    EXPECT_LT(inside & 0xFF, 0x50u);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 50, 25), kClear) << "moved down by the offset";
}

TEST_F(MeasureOverlaysTest, SquareMarkersContrastWithBlack)
{
    Gdiplus::Bitmap bitmap(40, 40);
    Gdiplus::Graphics g(&bitmap);
    g.Clear(Gdiplus::Color(0xFF000000u));
    DrawSquareMarker(&g, 10, 10, 0xFF000000u);
    DrawSquareMarker(&g, 30, 30, 0xFFFF0000u);
    // The left edge of each square: half-transparent white on black, half-transparent black on black.
    EXPECT_GT(pixeltest::PixelAt(bitmap, 5, 10) & 0xFF, 0x60u);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 25, 30) & 0xFFFFFF, 0u);
    FillSquareMarker(&g, 30, 30, 0xFF00FF00u);
    EXPECT_NEAR(int((pixeltest::PixelAt(bitmap, 30, 30) >> 8) & 0xFF), 0x7F, 2) << "the fill is translucent";
}
