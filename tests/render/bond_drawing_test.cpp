// Bonds: which style and colours a bond gets, how finely a cylinder is sampled, the bond lighting, and the
// pixels of cylinders and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/bond_drawing.h"
#include "render/bond_shading.h"
#include "render/bond_style.h"
#include "render/depth_cueing.h"
#include "render_model_support.h"
#include "support/fresh_render_context.h"

using namespace Gdiplus;
using QNGraphics::CColor;
using render_test::BuildViewMolecule;

namespace {

constexpr uint16_t kOxygen = 0x4F00;
constexpr uint16_t kIron = 0x4665;
constexpr uint32_t kRedBond = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kYellow = 0xFFFFFF00u;
constexpr uint32_t kGreyBond = 0xFF808080u, kBlack = 0xFF000000u;

// Red O at the left, blue Fe at the right, 4 Angstrom apart: pixels (30, 50) and (70, 50) in a 100 x 100 paint.
void TwoAtoms(StructureRec& s, uint32_t colourB = kBlue)
{
    BuildViewMolecule(s, {{kOxygen, -2, 0, 0, kRedBond}, {kIron, 2, 0, 0, colourB}});
}

void AddSpec(StructureRec& s, uint16_t from, uint16_t to, float bmin, float bmax, int style)
{
    BondSpecRec& spec = s.bondSpecs[s.numBondSpecs++];
    spec.elementFrom = QNTypes::CQNElement(static_cast<int>(from));
    spec.elementTo = QNTypes::CQNElement(static_cast<int>(to));
    spec.Bmin = bmin;
    spec.Bmax = bmax;
    spec.style = style;
    spec.color1 = CColor(kGreen);
    spec.color2 = CColor(kYellow);
}

int Luminance(Bitmap& bitmap, int x, int y)
{
    return CColor(pixeltest::PixelAt(bitmap, x, y)).GetLuminanceByte();
}

// The tests draw on a transparent picture, so that every colour a bond can have, white highlights included,
// shows as drawn.
bool IsBlank(Bitmap& bitmap, int x, int y)
{
    return pixeltest::PixelAt(bitmap, x, y) == 0;
}

int InkedPixels(Bitmap& bitmap)
{
    int count = 0;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x)
            count += !IsBlank(bitmap, x, y);
    return count;
}

// The two atoms on a cleared 100 x 100 picture.
class BondDrawing : public render_test::DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        TwoAtoms(s);
        g.Clear(Color(0u));
    }

    StructureRec s;
    Bitmap bitmap{100, 100};
    Graphics g{&bitmap};
};

} // namespace

TEST(BondStyle, ResolvesStyleAndColours)
{
    struct Case {
        const char* what;
        int defaultStyle;
        uint32_t colourB; // sphere colour of atom B
        int spec; // 0 none, 1 O-Fe 3.9..4.1, 2 Fe-O 3.9..4.1, 3 O-Fe 1..2
        int customStyle; // -1 none
        int style;
        uint32_t colour1, colour2;
    };
    const Case cases[] = {
        {"structure's own settings", 1, kBlue, 0, -1, 1, kGreyBond, kGreyBond},
        {"matching specification", 1, kBlue, 1, -1, 4, kGreen, kYellow},
        {"specification in the other order", 1, kBlue, 2, -1, 4, kGreen, kYellow},
        {"specification out of range", 2, kBlue, 3, -1, 2, kGreyBond, kGreyBond},
        {"custom bond before specification", 1, kBlue, 1, 6, 6, kRedBond, kBlue},
        {"dual band takes the atom colours", 3, kBlue, 0, -1, 3, kRedBond, kBlue},
        {"dual band of one colour", 3, kRedBond, 0, -1, 1, kRedBond, kRedBond},
        {"two-piece line of one colour", 7, kRedBond, 0, -1, 2, kRedBond, kRedBond},
        {"flat dual band of one colour", 10, kRedBond, 0, -1, 9, kRedBond, kRedBond},
        {"multi-band of one colour", 5, kBlue, 0, -1, 1, kGreyBond, kGreyBond},
        {"flat multi-band of one colour", 11, kBlue, 0, -1, 9, kGreyBond, kGreyBond},
        {"eight-piece line of one colour", 8, kBlue, 0, -1, 2, kGreyBond, kGreyBond},
        {"striated takes the contrast colour", 12, kBlue, 0, -1, 12, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StructureRec s;
        TwoAtoms(s, c.colourB);
        s.display.bondStyle = c.defaultStyle;
        if (c.spec == 1 || c.spec == 2)
            AddSpec(s, c.spec == 1 ? kOxygen : kIron, c.spec == 1 ? kIron : kOxygen, 3.9f, 4.1f, 4);
        if (c.spec == 3)
            AddSpec(s, kOxygen, kIron, 1, 2, 4);
        if (c.customStyle >= 0) {
            s.AddCustomBond();
            CustomBondRec& bond = s.customBonds[0];
            bond.atomFrom = 1;
            bond.atomTo = 0;
            bond.style = c.customStyle;
            bond.color1 = CColor(kRedBond);
            bond.color2 = CColor(kBlue);
        }
        CColor colour1, colour2;
        EXPECT_EQ(GetBondStyleColors(&s, 0, 1, colour1, colour2), c.style);
        EXPECT_EQ(colour1.GetValue(), c.colour1);
        EXPECT_EQ(colour2.GetValue(), c.colour2);
    }
}

TEST(BondStyle, SegmentCountsAtTheTableEdges)
{
    testsupport::FreshRenderContext render;
    const std::pair<int, int> screen[] = {{-3, -3}, {0, 0}, {1, 1}, {4, 5}, {8, 7}, {9, 9}, {1000, 1000}, {5000, 1000}};
    for (const auto& [diameter, count] : screen)
        EXPECT_EQ(BondSegmentCount(diameter), count) << diameter;
    CurrentRenderState().fastRotationInUse = true;
    const std::pair<int, int> fast[] = {{4, 5}, {9, 8}, {1000, 14}, {5000, 17}};
    for (const auto& [diameter, count] : fast)
        EXPECT_EQ(BondSegmentCount(diameter), count) << diameter;
}

TEST(BondShading, PhongExponentZeroHasNoHighlight)
{
    StructureRec s;
    TwoAtoms(s);
    const Vector3 facing(0, 0, 1);
    // Facing the light: diffuse 0.7 + ambient 0.3 give the full colour; the highlight (0.5) would lift the
    // other channels.
    s.display.phong[kReflectBond] = 20;
    EXPECT_EQ(ShadeBondPoint(&s, facing, 5, CColor(kRedBond)).GetValue(), 0xFFFF7F7Fu);
    s.display.phong[kReflectBond] = 0;
    EXPECT_EQ(ShadeBondPoint(&s, facing, 5, CColor(kRedBond)).GetValue(), 0xFFFF0000u);
    // Too few samples to shade: the colour comes back as it is, alpha included.
    EXPECT_EQ(ShadeBondPoint(&s, facing, 2, CColor(0x80123456u)).GetValue(), 0x80123456u);
}

TEST_F(BondDrawing, RenderedCylinderIsLitAlongItsAxis)
{
    DrawBond(&g, &s, 0, 1, 0.5f, 0.5f, 0.3f, 0);
    EXPECT_FALSE(IsBlank(bitmap, 50, 50));
    EXPECT_FALSE(IsBlank(bitmap, 50, 52));
    EXPECT_TRUE(IsBlank(bitmap, 50, 56));
    EXPECT_TRUE(IsBlank(bitmap, 20, 50)); // nothing beyond the atoms
    // The highlight runs along the middle; the edges get the ambient light only.
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 50, 50), 0xFFFFFFFFu);
    EXPECT_GT(Luminance(bitmap, 50, 50), Luminance(bitmap, 50, 53));
}

TEST_F(BondDrawing, DualBandCylinderHasEachAtomsColourAtItsEnd)
{
    s.display.bondStyle = 3;
    DrawBond(&g, &s, 0, 1, 0.5f, 0.5f, 0.3f, 0);
    const CColor nearA(pixeltest::PixelAt(bitmap, 40, 50)), nearB(pixeltest::PixelAt(bitmap, 60, 50));
    EXPECT_GT(nearA.GetR(), nearA.GetB());
    EXPECT_GT(nearB.GetB(), nearB.GetR());
}

TEST_F(BondDrawing, ThinBondsBecomeLines)
{
    s.display.bondStyle = 3;
    // 1 pixel across: a line in two pieces, each in its atom's colour.
    DrawBond(&g, &s, 0, 1, 0, 0, 0.05f, 0);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 35, 50), kRedBond);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 65, 50), kBlue);
    EXPECT_TRUE(IsBlank(bitmap, 50, 53));
}

TEST_F(BondDrawing, CoincidentEndsDrawNothingAsCylinderAndOnePixelAsLine)
{
    s.atoms[0].view[0] = s.atoms[1].view[0] = 1;
    s.atoms[0].view[1] = s.atoms[1].view[1] = 1;
    DrawBond(&g, &s, 0, 1, 0, 0, 0.3f, 0);
    EXPECT_EQ(InkedPixels(bitmap), 0);
    s.display.bondStyle = 2;
    DrawBond(&g, &s, 0, 1, 0, 0, 0.3f, 0);
    EXPECT_EQ(InkedPixels(bitmap), 1);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 60, 40), kGreyBond);
}

TEST_F(BondDrawing, BondWiderThanTheSampleTablesIsDrawn)
{
    // 5000 pixels across: sampled at the tables' capacity, so the middle of the view is covered and nothing
    // beyond the tables is written.
    s.display.bondStyle = 9;
    DrawBond(&g, &s, 0, 1, 0, 0, 250.0f, 0);
    EXPECT_EQ(pixeltest::PixelAt(bitmap, 50, 50), kGreyBond);
}

TEST_F(BondDrawing, WireFrameBondIsOnePixelLineInTheStyleColoursOverAHalo)
{
    // A rendered cylinder becomes a plain line in the bond colour, at full strength on its row, over a background
    // halo that reaches half a pixel beyond it; the dual-band style puts each half in its atom's colour.
    struct Case {
        int style;
        uint32_t left, right;
    };
    for (const Case& c : {Case{1, kGreyBond, kGreyBond}, Case{3, kRedBond, kBlue}}) {
        SCOPED_TRACE(c.style);
        g.Clear(Color(0u));
        s.display.bondStyle = c.style;
        s.display.bondColor1 = s.display.bondColor2 = CColor(kGreyBond);
        DrawWireframeBond(&g, &s, 0, 1, 0, 0, 1.0f);
        EXPECT_EQ(pixeltest::PixelAt(bitmap, 40, 50), c.left);
        EXPECT_EQ(pixeltest::PixelAt(bitmap, 60, 50), c.right);
        EXPECT_EQ(CColor(pixeltest::PixelAt(bitmap, 40, 49)).GetR(), 0xFF); // the white halo's edge
        EXPECT_TRUE(IsBlank(bitmap, 40, 52));
    }
}

namespace {

// Pixels of `fast` that the reference picture does not hold within one pixel of where they are: a channel outside
// the range of the reference's 3 x 3 neighbourhood by more than `tolerance`.
int PixelsBeyondOnePixelOfReference(Bitmap& fast, Bitmap& reference, int tolerance, std::string& where)
{
    int count = 0;
    const int w = int(fast.GetWidth()), h = int(fast.GetHeight());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixeltest::PixelAt(fast, x, y);
            bool held = true;
            for (int shift = 0; shift < 32 && held; shift += 8) {
                int lo = 255, hi = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int qx = std::clamp(x + dx, 0, w - 1), qy = std::clamp(y + dy, 0, h - 1);
                        const int v = int((pixeltest::PixelAt(reference, qx, qy) >> shift) & 0xFF);
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                const int v = int((p >> shift) & 0xFF);
                held = v >= lo - tolerance && v <= hi + tolerance;
            }
            if (!held && count++ == 0)
                where = std::to_string(x) + "," + std::to_string(y);
        }
    return count;
}

} // namespace

// The shaded cylinder written in one pass against the same cylinder as nested strips, at several slants,
// tilts towards the viewer and widths, in full and in draft quality: the same shades everywhere, with edges at
// most one pixel apart.
TEST_F(BondDrawing, ShadedCylinderInOnePassMatchesTheReferencePainter)
{
    struct Case {
        int style;
        float degrees, nearZ, radius;
    };
    const Case cases[] = {{1, 0, 0, 0.3f}, {1, 27, 1, 0.25f}, {1, 90, 0.5f, 0.6f}, {3, 133, 1, 0.6f},
        {5, 61, 0.4f, 1.2f}, {1, 150, -0.7f, 0.5f}, {5, 0, 1.5f, 0.45f}, {1, 200, 0.8f, 1.2f}, {3, 315, 0, 0.2f}};
    for (const bool draft : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.degrees) + (draft ? " draft" : " full"));
            const float angle = c.degrees * 3.14159265f / 180.0f;
            StructureRec m;
            BuildViewMolecule(m,
                {{kOxygen, -2.5f * std::cos(angle), -2.5f * std::sin(angle), c.nearZ, kRedBond},
                    {kIron, 2.5f * std::cos(angle), 2.5f * std::sin(angle), -c.nearZ, kBlue}});
            m.display.bondStyle = c.style;
            m.display.bondColor1 = CColor(kGreyBond);
            m.display.bondColor2 = CColor(kYellow);
            Bitmap fast(100, 100), reference(100, 100);
            for (Bitmap* target : {&fast, &reference}) {
                testsupport::FreshRenderContext context;
                context.State().plotMethod = 1;
                context.State().paintWidth = context.State().paintHeight = 100;
                context.State().fastRotationInUse = draft;
                context.Context().paths.onePassCylinders = target == &fast;
                Graphics graphics(target);
                graphics.Clear(Color(0xFFFFFFFFu));
                // The atoms' spheres hide the ends as in a frame; the open end takes the cap.
                DrawBond(&graphics, &m, 0, 1, 0.7f, 0.7f, c.radius, 0);
            }
            std::string where;
            // The tolerance takes the shading of edges that the strips smooth one over another.
            EXPECT_EQ(PixelsBeyondOnePixelOfReference(fast, reference, 32, where), 0) << "first at " << where;
        }
}

// A flat cylinder at the back of a depth-cued model is faded towards the background over its whole length, its
// open end included: the cap is filled and outlined in the faded colours, not in the bond's own.
TEST_F(BondDrawing, DepthCuedFlatCylinderFadesItsOpenEndToo)
{
    // The end at the left tilts towards the viewer, so its cap shows as an ellipse about (30, 50).
    StructureRec m;
    BuildViewMolecule(m, {{kOxygen, -2, 0, 2, kRedBond}, {kIron, 2, 0, -2, kBlue}});
    m.display.bondColor1 = m.display.bondColor2 = CColor(kGreen);
    m.display.contrastColor = CColor(kBlack);
    m.display.backColor = CColor(0xFFFFFFFFu);
    // Unchanged and opaque at the front; at depth 0 a colour keeps 40 % of itself over 60 % of the white
    // background, so no channel of anything drawn there falls below 153 (less a little for the blending of
    // edges).
    m.display.useDepthCueing = 1;
    m.display.depthCue = DepthCueRec{1, 1, 1, 1, 0.5f, 0.25f, 0.4f, 0};
    auto faded = [&m](uint32_t colour) {
        uint32_t out = 0;
        ApplyDepthCueing(&m, &out, 0, nullptr, colour);
        return out;
    };
    ASSERT_EQ(faded(kBlack), 0xFF999999u);
    const struct {
        int style;
        uint32_t capFill;
    } cases[] = {{9, faded(kGreen)}, {10, faded(kRedBond)}, {12, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        m.display.bondStyle = c.style;
        g.Clear(Color(0u));
        DrawBond(&g, &m, 0, 1, 0.5f, 0.5f, 0.6f, 0);
        EXPECT_EQ(pixeltest::PixelAt(bitmap, 30, 50), c.capFill);
        int darker = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const CColor p(pixeltest::PixelAt(bitmap, x, y));
                darker += p.GetA() != 0 && std::min({p.GetR(), p.GetG(), p.GetB()}) < 0x90;
            }
        EXPECT_EQ(darker, 0);
    }
}
