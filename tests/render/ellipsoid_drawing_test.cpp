// Thermal ellipsoids: appearance by style, the triangle scan converter of the lit body against the drawing
// layer's fill rule, and whole atoms drawn from their displacement parameters.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cmath>

#include "core/app_messages.h"
#include "core/shared_constants.h"
#include "model/ellipsoid_geometry.h"
#include "model/model_style.h"
#include "pixel_test_support.h"
#include "platform/messages/message_queue.h"
#include "render/ellipsoid_appearance.h"
#include "render/ellipsoid_drawing.h"
#include "sprite_test_support.h"
#include "support/facet_picture_comparison.h"

using namespace Gdiplus;
using namespace spritetest;

namespace {

constexpr float kScale50 = 1.5382f;

class EllipsoidDrawingTest : public SpriteTest { };

// Red log lines; with no main frame they are posted to this thread's own queue.
class LogLines {
public:
    LogLines()
    {
        SetThreadMessageHandler([this](uint32_t message, WPARAM wParam, LPARAM lParam) {
            if (message == QNMsgLogStringColorAsync && wParam == WPARAM(0xFFFF0000u))
                lines_ << *reinterpret_cast<const QString*>(lParam);
        });
    }
    ~LogLines() { SetThreadMessageHandler(nullptr); }
    QStringList Take()
    {
        QCoreApplication::processEvents();
        return lines_;
    }

private:
    QStringList lines_;
};

// A tetragonal cell (a = b = 5, c = 7) seen down c, one atom per site at the given fractional positions, the
// ellipsoid axes computed from each site's parameters.
void BuildEllipsoids(StructureRec& s, const std::vector<std::array<float, 3>>& positions,
    const std::vector<std::array<float, 9>>& tensors, int style)
{
    BuildAtoms(s, {}, 20, 200, 200);
    const int n = int(positions.size());
    MakeAtoms(s, n);
    s.a = s.b = 5;
    s.c = 7;
    std::fill(s.orientation, s.orientation + 9, 0.0f);
    s.orientation[0] = s.orientation[4] = 5;
    s.orientation[8] = 7;
    s.model = ModelCodeOf(ModelStyle::ThermalEllipsoids);
    s.hasADP = 1;
    s.display.ellipsoidScale = kScale50;
    for (int i = 0; i < n; ++i) {
        SiteRec& site = s.sites[i];
        site.label = QStringLiteral("Q%1").arg(i + 1);
        site.ellipsoidStyle = style;
        site.adpType = 2;
        std::copy(tensors[size_t(i)].begin(), tensors[size_t(i)].end(), site.U);
        s.spheres[i].color = QNGraphics::CColor(0xFF3060C0);
        AtomRec& atom = s.atoms[i];
        float axes[9];
        ComputeEllipsoidAxes(&s, i, axes);
        for (int k = 0; k < 3; ++k) {
            atom.fract[k] = positions[size_t(i)][size_t(k)];
            for (int j = 0; j < 3; ++j)
                atom.ellipsoidAxes[3 * j + k] = atom.fract[k] + axes[3 * j + k];
        }
        atom.view[0] = 5 * atom.fract[0];
        atom.view[1] = 5 * atom.fract[1];
        atom.view[2] = 7 * atom.fract[2];
    }
    s.plotCentre[0] = s.plotCentre[1] = 2.5f;
}

// The extent of the inked pixels.
QRect Inked(Bitmap& bitmap)
{
    QRect r;
    for (int y = 0; y < int(bitmap.GetHeight()); ++y)
        for (int x = 0; x < int(bitmap.GetWidth()); ++x)
            if (pixeltest::AlphaAt(bitmap, x, y) > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Each channel within `tolerance` of the expected one: the colour arithmetic's last-bit rounding is not fixed.
::testing::AssertionResult ColourNear(Gdiplus::ARGB actual, Gdiplus::ARGB expected, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The letters of the drawing flags an appearance sets, in the order A..I: A axes, B hidden axes, C axis letters,
// D principal ellipses, E hidden ellipse halves, F rim, G octant cut, H line octant, I shaded.
std::string FlagLetters(const EllipsoidAppearance& look)
{
    std::string letters;
    const bool flags[] = {look.showAxes, look.showHiddenAxes, look.axisLetters, look.principalEllipses,
        look.hiddenEllipseHalves, look.outlineRim, look.octantCut, look.lineOctant, look.shaded};
    for (int i = 0; i < 9; ++i)
        if (flags[i])
            letters += char('A' + i);
    return letters;
}

TEST_F(EllipsoidDrawingTest, AppearanceRowsOfTheStyleTable)
{
    StructureRec s;
    BuildEllipsoids(s, {{0.5f, 0.5f, 0.5f}}, {{0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f}}, 0);
    s.spheres[0].color = QNGraphics::CColor(0xFF0000FF); // dark: luminance 0.07, channel sum 255
    s.display.backColor = QNGraphics::CColor(0xFF204080);
    s.display.contrastColor = QNGraphics::CColor(0xFF112233);
    EllipsoidAppearance look;
    EXPECT_FALSE(GetAtomAppearance(&look, &s, 0, 0.5f));
    EXPECT_EQ(FlagLetters(look), "");
    EXPECT_EQ(look.fill, 0xFF000000u);
    EXPECT_EQ(look.outline, 0xFFFFFFFFu);

    constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kSphere = 0xFF0000FF;
    constexpr Gdiplus::ARGB kLightBack = 0xFF8F9FBF; // each channel of 0x204080 as c/2 + 0.5
    constexpr Gdiplus::ARGB kOverWhite = 0xFF4040FF; // the sphere colour at alpha 0xBF over white
    constexpr Gdiplus::ARGB kContrast = 0xFF112233;
    struct Row {
        int style;
        const char* flags;
        float fillFactor;
        Gdiplus::ARGB base, line;
    };
    const Row rows[] = {
        {1, "F", 1, kWhite, kBlack},
        {2, "F", 1, kBlack, kWhite},
        {3, "F", 1, kLightBack, kOverWhite},
        {4, "FGH", 1, kLightBack, kOverWhite},
        {5, "DF", 1, kLightBack, kOverWhite},
        {6, "DFGH", 1, kLightBack, kOverWhite},
        {7, "", 1, kSphere, kWhite},
        {8, "G", 1, kSphere, kWhite},
        {9, "D", 1, kSphere, kWhite},
        {10, "DG", 1, kSphere, kWhite},
        {11, "F", 1, kSphere, kWhite},
        {12, "FG", 1, kSphere, kWhite},
        {13, "DF", 1, kSphere, kWhite},
        {14, "DFG", 1, kSphere, kWhite},
        {15, "I", 1, kSphere, kWhite},
        {16, "GI", 1, kSphere, kWhite},
        {17, "DI", 1, kSphere, kWhite},
        {18, "DGI", 1, kSphere, kWhite},
        {19, "I", 0.4f, kSphere, kContrast},
        {20, "ABI", 0.4f, kSphere, kContrast},
        {21, "DEI", 0.4f, kSphere, kContrast},
        {22, "ABDEI", 0.4f, kSphere, kContrast},
        {23, "F", 0.4f, kSphere, kContrast},
        {24, "ABF", 0.4f, kSphere, kContrast},
        {25, "DEF", 0.4f, kSphere, kContrast},
        {26, "ABDEF", 0.4f, kSphere, kContrast},
        {99, "ABCDEF", 0.4f, kSphere, kWhite},
        {27, "", 1, kBlack, kBlack},
        {98, "", 1, kBlack, kBlack},
        {100, "", 1, kBlack, kBlack},
        {-1, "", 1, kBlack, kBlack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        s.sites[0].ellipsoidStyle = row.style;
        ASSERT_TRUE(GetAtomAppearance(&look, &s, 0, 0.5f));
        EXPECT_EQ(FlagLetters(look), row.flags);
        EXPECT_FLOAT_EQ(look.fillOpacity, row.fillFactor);
        EXPECT_FLOAT_EQ(look.outlineOpacity, 1.0f);
        EXPECT_FLOAT_EQ(look.depthOpacity, 1.0f);
        EXPECT_TRUE(ColourNear(look.fill, row.base, 1));
        EXPECT_TRUE(ColourNear(look.outline, row.line, 1));
    }

    // The pastel colour halves the base towards white, alpha kept.
    const std::pair<int, Gdiplus::ARGB> pastels[] = {{1, kWhite}, {2, 0xFF808080}, {7, 0xFF8080FF}};
    for (const auto& [style, pastel] : pastels) {
        s.sites[0].ellipsoidStyle = style;
        ASSERT_TRUE(GetAtomAppearance(&look, &s, 0, 0.5f));
        EXPECT_TRUE(ColourNear(look.pastel, pastel, 1)) << style;
    }

    // A light sphere colour (luminance 0.93, channel sum 510) takes black lines: composited over black for the
    // styles on the lightened background, plain black for those in the sphere colour.
    s.spheres[0].color = QNGraphics::CColor(0xFFFFFF00);
    const std::pair<int, Gdiplus::ARGB> lightLines[]
        = {{3, 0xFFBFBF00}, {6, 0xFFBFBF00}, {7, kBlack}, {18, kBlack}, {99, kBlack}};
    for (const auto& [style, line] : lightLines) {
        s.sites[0].ellipsoidStyle = style;
        ASSERT_TRUE(GetAtomAppearance(&look, &s, 0, 0.5f));
        EXPECT_TRUE(ColourNear(look.outline, line, 1)) << style;
    }
}

TEST_F(EllipsoidDrawingTest, FacetColourFromTheLightingModel)
{
    const float light[3] = {0, 0, 1};
    // Facing the light: diffuse, ambient and the full highlight; alpha kept.
    EXPECT_EQ(FacetColor(light, Vector3(0, 0, 1), 1, 1, 0.2f, 0.6f, 0.5f, 30, 0x80FF0000), 0x80FF7F7Fu);
    // Edge-on: ambient only.
    EXPECT_EQ(FacetColor(light, Vector3(1, 0, 0), 1, 1, 0.2f, 0.6f, 0.5f, 30, 0xFFFF0000), 0xFF330000u);
}

TEST_F(EllipsoidDrawingTest, IsotropicSiteDrawsARoundBodyOfItsScaledRadius)
{
    StructureRec s;
    BuildEllipsoids(s, {{0.5f, 0.5f, 0.5f}}, {{0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f}}, 15);
    s.sites[0].adpType = 1;
    s.sites[0].Uiso = 0.01f;
    float axes[9];
    ComputeEllipsoidAxes(&s, 0, axes);
    const float lengths[3] = {5 * std::hypot(axes[0], axes[1], axes[2]), 5 * std::hypot(axes[3], axes[4], axes[5]),
        7 * std::hypot(axes[6], axes[7], axes[8])};
    for (float l : lengths)
        EXPECT_NEAR(l, 0.15382f, 1e-5f);
    s.plotScale = 200; // about 31 pixels of radius
    SetTestLighting(s);
    Bitmap picture(200, 200);
    Graphics g(&picture);
    DrawEllipsoidAtom(&g, &s, 0.5f, 0);
    const QRect ink = Inked(picture);
    EXPECT_NEAR(ink.width(), 2 * 0.15382f * 200, 2.0f);
    EXPECT_NEAR(ink.height(), ink.width(), 1.0f);
}

TEST_F(EllipsoidDrawingTest, TensorWithNonPositiveU22FallsBackWithOneLogLine)
{
    LogLines log;
    StructureRec s;
    BuildEllipsoids(s, {{0.5f, 0.5f, 0.5f}}, {{0.01f, 0, 0, 0, -0.02f, 0, 0, 0, 0.01f}}, 15);
    const QStringList lines = log.Take();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Warning: Invalid thermal ellipsoid tensor for site Q1"));
    const float expected = std::sqrt(DefaultUiso()) * kScale50;
    for (int i = 0; i < 3; ++i) {
        const AtomRec& atom = s.atoms[0];
        const float dx = 5 * (atom.ellipsoidAxes[3 * i] - atom.fract[0]);
        const float dy = 5 * (atom.ellipsoidAxes[3 * i + 1] - atom.fract[1]);
        const float dz = 7 * (atom.ellipsoidAxes[3 * i + 2] - atom.fract[2]);
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), expected, 1e-4f);
    }
}

TEST_F(EllipsoidDrawingTest, UniaxialSiteSeenDownItsAxisIsAFiniteCircleAndABadAtomIsSkipped)
{
    StructureRec s;
    // Atom 0's axes are not numbers (its outline cannot be fitted); atom 1 is uniaxial about c.
    BuildEllipsoids(s, {{0.3f, 0.5f, 0.5f}, {0.7f, 0.5f, 0.5f}},
        {{0.02f, 0, 0, 0, 0.01f, 0, 0, 0, 0.03f}, {0.02f, 0, 0, 0, 0.02f, 0, 0, 0, 0.06f}}, 1);
    s.atoms[0].ellipsoidAxes[0] = std::nanf("");
    SetTestLighting(s);
    s.plotScale = 60;
    const AtomRec& atom = s.atoms[1];
    Vector3 e[3];
    for (int i = 0; i < 3; ++i)
        e[i] = Vector3(
            5 * atom.ellipsoidAxes[3 * i], 5 * atom.ellipsoidAxes[3 * i + 1], 7 * atom.ellipsoidAxes[3 * i + 2]);
    const Vector3 c(atom.view[0], atom.view[1], atom.view[2]);
    Vector3 p1, p2;
    EllipsoidSilhouette(e, c, p1, p2);
    const float r1 = (p1 - c).Length(), r2 = (p2 - c).Length();
    ASSERT_TRUE(std::isfinite(r1) && std::isfinite(r2));
    EXPECT_NEAR(r1, r2, 1e-5f);
    EXPECT_NEAR(r1, std::sqrt(0.02f) * kScale50, 1e-4f);

    Bitmap picture(200, 200);
    Graphics g(&picture);
    for (int i = 0; i < 2; ++i)
        DrawEllipsoidAtom(&g, &s, 0.5f, i);
    const QRect ink = Inked(picture);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 100); // the broken atom on the left drew nothing, and did not stop the paint
    EXPECT_NEAR(ink.center().x(), 100 + (0.7f * 5 - 2.5f) * 60, 2);
    EXPECT_NEAR(ink.width(), ink.height(), 1.0f);
    EXPECT_NEAR(ink.width(), 2 * std::sqrt(0.02f) * kScale50 * 60, 3.0f);
}

// An outline no wider than its rim is filled whole in the rim's colour over the fill. Drawn as the fill and then
// the rim filling the same outline, pixel for pixel, whether the fill is left out beneath an opaque rim drawn
// without smoothing or not: with and without smoothing, opaque and translucent rims and fills, over a grey ground,
// at many sizes, turns and places between pixels.
TEST_F(EllipsoidDrawingTest, AnEllipseAllRimIsTheFillUnderTheRim)
{
    StructureRec s;
    BuildEllipsoids(s, {{0.5f, 0.5f, 0.5f}}, {{0.02f, 0, 0, 0, 0.01f, 0, 0, 0, 0.03f}}, 1);
    s.plotScale = 10;
    CurrentRenderState().paintWidth = CurrentRenderState().paintHeight = 64;
    constexpr float kWidthFactor = 4; // a rim 6 pixels wide: an ellipse of semi-axes up to 3 pixels is all rim
    struct Case {
        SmoothingMode smoothing;
        ARGB fill, outline;
    };
    const Case cases[] = {
        {SmoothingModeNone, 0xFF20C040u, 0xFFC02080u},
        {SmoothingModeNone, 0x4D20C040u, 0xFFC02080u},
        {SmoothingModeNone, 0xFF20C040u, 0x80C02080u},
        {SmoothingModeHighQuality, 0xFF20C040u, 0xFFC02080u},
        {SmoothingModeAntiAlias, 0x4D20C040u, 0xFFC02080u},
    };
    Bitmap groundOnly(64, 64);
    Graphics(&groundOnly).Clear(Color(0xFF808080u));
    const QImage ground = groundOnly.ToQImage();
    QRandomGenerator random(83);
    int drawn = 0;
    for (const Case& one : cases) {
        for (int trial = 0; trial < 40; ++trial) {
            const Vector3 c(2.5f + float(random.bounded(1.0)) - 0.5f, 2.5f + float(random.bounded(1.0)) - 0.5f, 0);
            const float a = 0.1f + float(random.bounded(0.2)), b = 0.1f + float(random.bounded(0.2));
            const float turn = float(random.bounded(6.283));
            const Vector3 p1 = c + Vector3(a * std::cos(turn), a * std::sin(turn), 0);
            const Vector3 p2 = c + Vector3(-b * std::sin(turn), b * std::cos(turn), 0);
            Bitmap rimmed(64, 64), layered(64, 64);
            for (Bitmap* picture : {&rimmed, &layered}) {
                Graphics g(picture);
                g.Clear(Color(0xFF808080u));
                g.SetSmoothingMode(one.smoothing);
                if (picture == &rimmed) {
                    DrawSilhouetteEllipse(&g, &s, p1, p2, c, true, one.fill, one.outline, kWidthFactor);
                } else {
                    DrawSilhouetteEllipse(&g, &s, p1, p2, c, false, one.fill, 0, kWidthFactor);
                    DrawSilhouetteEllipse(&g, &s, p1, p2, c, false, one.outline, 0, kWidthFactor);
                }
            }
            const QImage got = rimmed.ToQImage(), expected = layered.ToQImage();
            ASSERT_EQ(got, expected) << "smoothing " << one.smoothing << " fill " << std::hex << one.fill << " outline "
                                     << one.outline << std::dec << " trial " << trial;
            drawn += expected != ground ? 1 : 0;
        }
    }
    EXPECT_EQ(drawn, 200) << "every case inks its ellipse";
}

// One atom with semi-axes of about 62, 43 and 31 pixels along x, y and z, seen down z, centred in a 200 x 200
// picture.
void BuildAlignedEllipsoid(StructureRec& s)
{
    BuildEllipsoids(s, {{0.5f, 0.5f, 0.5f}}, {{0.04f, 0, 0, 0, 0.02f, 0, 0, 0, 0.01f}}, 1);
    SetTestLighting(s);
    s.plotScale = 200;
}

constexpr QPoint kCentre(100, 100);

using Channel = int (*)(QRgb);

// Source-over of `k` coats of alpha `coat` over one of alpha `under`, as straight alphas.
int CoatedAlpha(int under, int coat, int k)
{
    double clear = 1 - under / 255.0;
    for (int i = 0; i < k; ++i)
        clear *= 1 - coat / 255.0;
    return int(std::lround(255 * (1 - clear)));
}

EllipsoidAppearance LitBody(float opacity)
{
    EllipsoidAppearance look;
    look.shaded = true;
    look.fill = 0xFF3060C0u;
    look.fillOpacity = opacity;
    return look;
}

// Up to three levels of a channel for each of the four coats a partly covered pixel may take, the fill and three
// edges' outlines (support/facet_picture_comparison.h).
constexpr int kFacetCoverageRounding = 4 * 3;

// The lit body's facets, still or in a draft frame while turning, are the pixels of the graphics' own fill and
// outline of every facet, smoothed or not, opaque or translucent, under a moved and scaled transform, a clip, and
// over a ground, and the painter's pen and brush come back. A still frame draws through the painter with its pen and
// brush made once per body: the same pixels. A smoothed draft frame writes them straight into the pixels: the same
// up to the rounding of partly covered pixels, but for a few pixels at the ends of the outline's edges.
TEST_F(EllipsoidDrawingTest, LitBodyFacetsMatchTheGraphicsOwnFillAndOutline)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    struct Case {
        int plotRes;
        float opacity;
        bool turned;
        bool draft;
    };
    const Case cases[] = {{96, 1, false, false}, {96, 0.4f, false, false}, {300, 1, false, false},
        {300, 0.4f, false, false}, {96, 0.7f, true, false}, {600, 1, true, false}, {96, 1, false, true},
        {96, 0.4f, false, true}, {300, 1, false, true}, {96, 0.7f, true, true}};
    auto draw = [&](const Case& one, bool fast) {
        gPlotRes = one.plotRes;
        gScreenRes = one.turned ? 150 : one.plotRes;
        CurrentRenderState().fastRotationInUse = one.draft;
        CurrentRenderContext().paths.fastFacetFill = fast;
        Bitmap picture(200, 200);
        Graphics g(&picture);
        g.Clear(Color(0x40FFE0A0u));
        if (one.turned) {
            g.TranslateTransform(7.25f, -3.5f);
            g.ScaleTransform(1.3f, 0.9f);
            g.SetClip(Rect(20, 30, 150, 120));
        }
        g.VectorPainter()->setPen(QPen(Qt::green, 3));
        g.VectorPainter()->setBrush(QBrush(Qt::red));
        DrawEllipsoid(0, LitBody(one.opacity), &g, &s);
        EXPECT_EQ(g.VectorPainter()->pen(), QPen(Qt::green, 3));
        EXPECT_EQ(g.VectorPainter()->brush(), QBrush(Qt::red));
        CurrentRenderContext().paths.fastFacetFill = true;
        CurrentRenderState().fastRotationInUse = false;
        return picture.ToQImage();
    };
    for (const Case& one : cases) {
        const QImage fast = draw(one, true);
        const QImage reference = draw(one, false);
        int inked = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                inked += fast.pixel(x, y) != 0x40FFE0A0u;
        // Only a smoothed draft frame on the plain transform is written straight into the pixels: the same up to
        // coverage rounding but for a few pixels at the ends of the outline's edges.
        if (one.draft && one.plotRes < 300 && !one.turned) {
            const testsupport::FacetPictureDifference d
                = testsupport::CompareFacetPictures(fast, reference, kFacetCoverageRounding);
            EXPECT_EQ(d.apart, 0) << one.plotRes << " dpi, opacity " << one.opacity << ", first at " << d.where;
            EXPECT_LT(d.atEnds, inked / 200) << one.plotRes << " dpi, opacity " << one.opacity;
        } else {
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    ASSERT_EQ(fast.pixel(x, y), reference.pixel(x, y))
                        << one.plotRes << " dpi, opacity " << one.opacity << ", draft " << one.draft << " at " << x
                        << "," << y;
        }
        EXPECT_GT(inked, 3000) << one.plotRes << " dpi, opacity " << one.opacity << ", draft " << one.draft;
    }
}

// A lit body at 40 % opacity: each facet is filled at alpha 102 and outlined with a pen of a tenth of that
// (alpha 10), so the facets show through a translucent body, in a draft frame while turning as in a still one.
TEST_F(EllipsoidDrawingTest, TranslucentLitBodyShowsItsFacetLinesInADraftToo)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    EllipsoidAppearance look = LitBody(0.4f);
    struct Case {
        int plotRes;
        bool draft;
    };
    for (const Case one : {Case{96, true}, Case{300, true}, Case{300, false}, Case{96, false}}) {
        gPlotRes = one.plotRes;
        gScreenRes = 300; // one screen pixel is one picture pixel
        CurrentRenderState().fastRotationInUse = one.draft;
        Bitmap picture(200, 200);
        Graphics g(&picture);
        DrawEllipsoid(0, look, &g, &s);
        int body = 0, lined = 0, partial = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const int a = pixeltest::AlphaAt(picture, x, y);
                if (a == 0)
                    continue;
                ++body;
                // Any count of outline coats over the fill or over nothing; anything else is a partly covered pixel.
                bool coats = false;
                for (int under : {0, 102})
                    for (int k = 0; k <= 30; ++k)
                        coats = coats || (std::abs(a - CoatedAlpha(under, 10, k)) <= 1 && (under || k));
                if (!coats)
                    ++partial;
                if (a > 104)
                    ++lined;
            }
        CurrentRenderState().fastRotationInUse = false;
        EXPECT_GT(body, 6000) << one.plotRes << " draft " << one.draft;
        EXPECT_GT(lined, 500) << "facet lines at " << one.plotRes << " dpi, draft " << one.draft;
        if (one.plotRes >= 300) {
            EXPECT_EQ(partial, 0) << "no smoothing at 300 dpi, draft " << one.draft;
        } else {
            EXPECT_GT(partial, 100) << "smoothed edges below 300 dpi, draft " << one.draft;
        }
    }
}

// An opaque lit body: antialiased silhouette below 300 dpi (inside it the facets' seams may leak a trace of
// alpha), every pixel whole from 300 up; in a draft frame while turning as in a still one.
TEST_F(EllipsoidDrawingTest, OpaqueLitBodyIsSmoothedOnlyBelow300Dpi)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    const EllipsoidAppearance look = LitBody(1);
    for (const bool draft : {false, true})
        for (int plotRes : {96, 299, 300, 600}) {
            gPlotRes = plotRes;
            gScreenRes = plotRes;
            CurrentRenderState().fastRotationInUse = draft;
            Bitmap picture(200, 200);
            Graphics g(&picture);
            g.SetSmoothingMode(SmoothingModeNone);
            DrawEllipsoid(0, look, &g, &s);
            CurrentRenderState().fastRotationInUse = false;
            int partial = 0, whole = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x) {
                    const int a = pixeltest::AlphaAt(picture, x, y);
                    const bool seam = plotRes < 300 && a >= 250;
                    partial += a > 0 && a < 255 && !seam;
                    whole += a == 255 || seam;
                }
            EXPECT_GT(whole, 6000) << plotRes << " draft " << draft;
            if (plotRes < 300) {
                EXPECT_GT(partial, 100) << plotRes << " draft " << draft;
            } else {
                EXPECT_EQ(partial, 0) << plotRes << " draft " << draft;
            }
        }
}

// The caller's smoothing comes back, except that an antialiased mode comes back as none at 300 dpi and above, so a
// printed or exported picture stays unsmoothed after the ellipsoid.
TEST_F(EllipsoidDrawingTest, SmoothingAfterwardsFollowsTheResolution)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    struct Case {
        int plotRes;
        SmoothingMode before, after;
    };
    const Case cases[] = {
        {96, SmoothingModeAntiAlias, SmoothingModeAntiAlias},
        {96, SmoothingModeNone, SmoothingModeNone},
        {300, SmoothingModeAntiAlias, SmoothingModeNone},
        {600, SmoothingModeHighQuality, SmoothingModeNone},
        {600, SmoothingModeHighSpeed, SmoothingModeHighSpeed},
    };
    for (bool shaded : {false, true})
        for (const Case& one : cases) {
            gPlotRes = one.plotRes;
            EllipsoidAppearance look;
            look.shaded = shaded;
            look.outlineRim = true;
            Bitmap picture(200, 200);
            Graphics g(&picture);
            g.SetSmoothingMode(one.before);
            DrawEllipsoid(0, look, &g, &s);
            EXPECT_EQ(g.GetSmoothingMode(), one.after) << one.plotRes << " " << one.before << " shaded " << shaded;
            g.SetSmoothingMode(one.before);
            const Vector3 e[3] = {Vector3(3, 2.5f, 3.5f), Vector3(2.5f, 2.8f, 3.5f), Vector3(2.5f, 2.5f, 3.7f)};
            DrawShadedEllipsoid(&g, &s, e, Vector3(2.5f, 2.5f, 3.5f), 0xFF3060C0u, 1);
            EXPECT_EQ(g.GetSmoothingMode(), one.after) << one.plotRes << " " << one.before << " lit body";
        }
}

// Whether the pixels under a path of points are inked: a list of flags.
std::vector<bool> InkAlong(const QImage& picture, const std::vector<QPointF>& path)
{
    std::vector<bool> ink;
    for (const QPointF& p : path) {
        const QPoint at(int(std::floor(p.x())), int(std::floor(p.y())));
        ink.push_back(picture.rect().contains(at) && qAlpha(picture.pixel(at)) > 0);
    }
    return ink;
}

// The atom of `s` drawn with `look` into a 200 x 200 picture over `ground`.
QImage DrawnAtom(const StructureRec& s, const EllipsoidAppearance& look, ARGB ground = 0)
{
    Bitmap picture(200, 200);
    {
        Graphics g(&picture);
        g.Clear(Color(ground));
        DrawEllipsoid(0, look, &g, &s);
    }
    return picture.ToQImage();
}

// No body, only the near half-axes in `outline`.
EllipsoidAppearance AxesOnly(ARGB outline)
{
    EllipsoidAppearance look;
    look.fill = 0;
    look.fillOpacity = 0;
    look.outline = outline;
    look.showAxes = true;
    return look;
}

bool AllInked(const std::vector<bool>& ink)
{
    return std::all_of(ink.begin(), ink.end(), [](bool b) { return b; });
}

bool NoneInked(const std::vector<bool>& ink)
{
    return std::none_of(ink.begin(), ink.end(), [](bool b) { return b; });
}

// Dotted: both inked and clear stretches, and at least four of each kind.
bool Dotted(const std::vector<bool>& ink)
{
    int changes = 0;
    for (size_t k = 1; k < ink.size(); ++k)
        changes += ink[k] != ink[k - 1];
    return changes >= 8;
}

// A principal ellipse of radius 50 pixels about the picture's centre in a plane turned about x: tilted, its near
// half (towards the viewer, above the centre on screen) is solid and its far half dotted or left out; edge-on it is
// a straight segment along x; facing the viewer it is a closed ring.
TEST_F(EllipsoidDrawingTest, PrincipalEllipseSplitsIntoNearAndHiddenHalves)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    s.plotScale = 100; // 0.5 view units are 50 pixels
    gPlotRes = 384;
    gScreenRes = 96; // a pen 4 pixels wide, unsmoothed: dots and gaps of 4 pixels
    const Vector3 c(2.5f, 2.5f, 3.5f);
    constexpr float kR = 0.5f;
    auto ring = [&](float tilt) {
        std::vector<Vector3> points;
        constexpr int n = 400;
        for (int k = 0; k < n; ++k) {
            const float psi = kTwoPiF * float(k) / n;
            points.push_back(c
                + Vector3(
                    kR * std::cos(psi), kR * std::sin(psi) * std::cos(tilt), kR * std::sin(psi) * std::sin(tilt)));
        }
        return points;
    };
    // Screen arcs a few pixels short of the split points, the projected ellipse with vertical semi-axis b.
    auto arc = [](float b, bool upper, float a = 50) {
        std::vector<QPointF> points;
        for (float psi = 0.2f; psi < kPiF - 0.2f; psi += 0.01f)
            points.emplace_back(100 + a * std::cos(psi), 100 + (upper ? -1 : 1) * b * std::sin(psi));
        return points;
    };
    const Vector3 p1 = c + Vector3(kR, 0, 0), p2 = c + Vector3(0, kR, 0);
    for (bool hidden : {true, false}) {
        Bitmap picture(200, 200);
        Graphics g(&picture);
        DrawPrincipalEllipse(&g, &s, ring(kPiF / 3), p1, p2, c, 0xFF000000u, hidden);
        EXPECT_TRUE(AllInked(InkAlong(picture.ToQImage(), arc(25, true)))) << "near half solid";
        const std::vector<bool> far = InkAlong(picture.ToQImage(), arc(25, false));
        EXPECT_TRUE(hidden ? Dotted(far) : NoneInked(far)) << "far half, hidden halves " << hidden;
    }
    {
        Bitmap picture(200, 200);
        Graphics g(&picture);
        DrawPrincipalEllipse(&g, &s, ring(kPiF / 2), p1, p2, c, 0xFF000000u, true);
        const QRect ink = Inked(picture);
        EXPECT_NEAR(ink.width(), 100, 2) << "edge-on: one segment along x";
        EXPECT_LE(ink.height(), 5);
        EXPECT_NEAR(ink.center().y(), 100, 3);
    }
    {
        Bitmap picture(200, 200);
        Graphics g(&picture);
        DrawPrincipalEllipse(&g, &s, ring(0), p1, p2, c, 0xFF000000u, false);
        EXPECT_TRUE(AllInked(InkAlong(picture.ToQImage(), arc(48, true, 48))));
        EXPECT_TRUE(AllInked(InkAlong(picture.ToQImage(), arc(48, false, 48))))
            << "facing the viewer: the whole ring, solid";
    }
}

// A ring of four points (the semi-axis ends and their opposites, as a principal ellipse of a pixel or two comes) spans
// no plane: it is drawn as seen edge-on, one segment along its longer diameter through the centre, whichever way it
// faces.
TEST_F(EllipsoidDrawingTest, FourPointPrincipalRingIsItsLongerDiameter)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    s.plotScale = 100;
    gPlotRes = 384;
    gScreenRes = 96;
    const Vector3 c(2.5f, 2.5f, 3.5f);
    struct Case {
        const char* name;
        Vector3 a, b; // semi-axis ends; the longer one sets the segment
        bool alongX;
    };
    const Case cases[] = {{"longer along x, facing the viewer", c + Vector3(0.5f, 0, 0), c + Vector3(0, 0.3f, 0), true},
        {"longer along y, facing the viewer", c + Vector3(0.2f, 0, 0), c + Vector3(0, 0.4f, 0), false},
        {"longer along x, tilted", c + Vector3(0.5f, 0, 0), c + Vector3(0, 0.2f, 0.2f), true}};
    for (const Case& one : cases) {
        const std::vector<Vector3> ring = {one.a, one.b, c * 2 - one.a, c * 2 - one.b};
        Bitmap picture(200, 200);
        Graphics g(&picture);
        DrawPrincipalEllipse(&g, &s, ring, one.a, one.b, c, 0xFF000000u, true);
        const QRect ink = Inked(picture);
        const int length = one.alongX ? 100 : 80;
        EXPECT_NEAR(one.alongX ? ink.width() : ink.height(), length, 3) << one.name;
        EXPECT_LE(one.alongX ? ink.height() : ink.width(), 5) << one.name;
        EXPECT_NEAR(ink.center().x(), 100, 3) << one.name;
        EXPECT_NEAR(ink.center().y(), 100, 3) << one.name;
    }
}

// The hidden half-axes run dotted from the centre to the far ends: for the x axis to the left of the centre.
TEST_F(EllipsoidDrawingTest, HiddenHalfAxesAreDottedAndOnlyWhenAsked)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    gPlotRes = 384;
    gScreenRes = 96;
    std::vector<QPointF> right, left;
    for (int x = 108; x < 156; ++x) {
        right.emplace_back(x + 0.5, 100.5);
        left.emplace_back(200 - x + 0.5, 100.5);
    }
    for (bool hiddenAxes : {true, false}) {
        EllipsoidAppearance look = AxesOnly(0xFF000000u);
        look.showHiddenAxes = hiddenAxes;
        const QImage picture = DrawnAtom(s, look);
        EXPECT_TRUE(AllInked(InkAlong(picture, right))) << "near half-axis solid";
        const std::vector<bool> far = InkAlong(picture, left);
        EXPECT_TRUE(hiddenAxes ? Dotted(far) : NoneInked(far)) << "hidden half-axes " << hiddenAxes;
    }
}

// A cut-away octant without ruled lines or axes: the faces in the pastel colour lit by the light, and the near
// half-axes along their edges in black at 15 % of the outline opacity (alpha 38), over what lies below them.
TEST_F(EllipsoidDrawingTest, OctantFacesAndTheirFaintBlackEdges)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    s.display.lightDn[0] = 0;
    s.display.lightDn[1] = 0.6f;
    s.display.lightDn[2] = -0.8f; // the face in the picture's plane has its normal away from the viewer
    gPlotRes = gScreenRes = 300; // one-pixel pens, unsmoothed
    auto draw = [&](bool showAxes, float outlineOpacity) {
        EllipsoidAppearance look;
        look.shaded = true;
        look.octantCut = true;
        look.showAxes = showAxes;
        look.fill = 0xFF3060C0u;
        look.pastel = 0xFFA08060u;
        look.outlineOpacity = outlineOpacity;
        return DrawnAtom(s, look, 0xFFFFFFFFu);
    };
    const QImage under = draw(false, 0), faint = draw(false, 1), marked = draw(true, 1);
    // Face colour: each channel P/2 x (1 + d), d = 0.8 for the normal (0, 0, -1).
    const QRgb face = under.pixel(kCentre.x() + 20, kCentre.y() - 12);
    EXPECT_NEAR(qRed(face), 0xA0 / 2.0 * 1.8, 1);
    EXPECT_NEAR(qGreen(face), 0x80 / 2.0 * 1.8, 1);
    EXPECT_NEAR(qBlue(face), 0x60 / 2.0 * 1.8, 1);
    int edges = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            if (marked.pixel(x, y) != 0xFF000000u || under.pixel(x, y) == 0xFF000000u)
                continue;
            ++edges;
            const QRgb below = under.pixel(x, y), got = faint.pixel(x, y);
            for (Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)})
                ASSERT_NEAR(channel(got), channel(below) * (1 - 38 / 255.0), 1.01) << x << "," << y;
        }
    EXPECT_GT(edges, 80) << "two half-axes of about 62 and 43 pixels";
}

// The selection mark: red over a fill whose luminance byte exceeds 112, yellow otherwise; a fill at alpha 25 over
// the body and a rim 4.5 screen pixels wide inside the outline.
TEST_F(EllipsoidDrawingTest, SelectionMarkColourAndRim)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    s.atoms[0].selected = 1;
    gPlotRes = gScreenRes = 300;
    struct Case {
        ARGB fill;
        QRgb mark;
    };
    const Case cases[] = {
        {0xFFE0E0E0u, 0xFFFF0000u},
        {0xFF717171u, 0xFFFF0000u}, // luminance 113
        {0xFF707070u, 0xFFFFFF00u}, // luminance 112
        {0xFF202060u, 0xFFFFFF00u},
    };
    for (const Case& one : cases) {
        EllipsoidAppearance look;
        look.fill = one.fill;
        const QImage got = DrawnAtom(s, look);
        int right = 0;
        for (int x = 0; x < 200; ++x)
            right = qAlpha(got.pixel(x, kCentre.y())) ? x : right;
        EXPECT_NEAR(right, kCentre.x() + 62, 2);
        for (int inside : {1, 2, 3})
            EXPECT_EQ(got.pixel(right - inside, kCentre.y()), one.mark) << std::hex << one.fill << " rim " << inside;
        const QRgb body = got.pixel(right - 7, kCentre.y());
        const QRgb fill = one.fill;
        for (Channel channel : {Channel(qRed), Channel(qGreen), Channel(qBlue)})
            EXPECT_NEAR(channel(body), channel(fill) + (channel(one.mark) - channel(fill)) * 25 / 255.0, 1.01)
                << std::hex << one.fill;
    }
}

// The letters "A", "B" and "C" at the projected ends of the three half-axes, in the outline colour.
TEST_F(EllipsoidDrawingTest, AxisLettersSitAtTheHalfAxisEnds)
{
    StructureRec s;
    BuildAlignedEllipsoid(s);
    auto draw = [&](bool letters) {
        EllipsoidAppearance look = AxesOnly(0xFF00A000u);
        look.axisLetters = letters;
        return DrawnAtom(s, look);
    };
    const QImage plain = draw(false), lettered = draw(true);
    const QPoint ends[3] = {QPoint(162, 100), QPoint(100, 57), kCentre};
    int near[3] = {0, 0, 0};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            if (plain.pixel(x, y) == lettered.pixel(x, y))
                continue;
            const QRgb p = lettered.pixel(x, y);
            EXPECT_TRUE(qRed(p) == 0 && qBlue(p) == 0) << "letters in the outline colour";
            int owner = -1;
            for (int i = 0; i < 3; ++i)
                if ((QPoint(x, y) - ends[i]).manhattanLength() < 24)
                    owner = i;
            ASSERT_GE(owner, 0) << "ink away from every end at " << x << "," << y;
            ++near[owner];
        }
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(near[i], 5) << "letter " << char('A' + i);
}

} // namespace
