// The translucent cloud layer as the whole frame draws it over the model.
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/structure_rec.h"
#include "prefs/pref_types.h"
#include "render_model_support.h"
#include "whole_frame_support.h"

#include <QImage>

#include <cstdlib>

using namespace render_test;

namespace {

constexpr int kCloudFrameSize = 160;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kAtomBlue = 0xFF0000FFu;
constexpr QRgb kCloudRed = 0xFFFF0000u;

class CloudLayerTest : public DrawingTest {
protected:
    // One atom in the middle of the frame: a flat blue disc with a rim of 10 pixels radius (ball and stick
    // at half its 1 A radius, 20 pixels to the Angstrom), under a cloud of twice its radius (40 pixels). The cloud is
    // lit by ambient light alone, so a shaded cloud is flat in its colour.
    void SetUp() override
    {
        DrawingTest::SetUp();
        BuildViewMolecule(s_, {{0x4F00, 0, 0, 0, kAtomBlue}});
        s_.atoms[0].visible = s_.sites[0].visible = 1;
        s_.spheres[0].radius = 1;
        s_.spheres[0].style = 6;
        s_.plotScale = 20;
        s_.display.minBSSphereRadius = 0;
        s_.display.bsSphereRadFrac = 0.5f;
        s_.display.cloudSphereRadFrac = 2;
        s_.display.cloudSameSphereColor = 1;
        s_.display.cloudSphereColor = QNGraphics::CColor(kCloudRed);
        s_.display.diffuse[kReflectCloud] = 0;
        s_.display.specular[kReflectCloud] = 0;
        s_.display.ambient[kReflectCloud] = 1;
        s_.awaitingFirstPlot = 0;
    }

    QImage Paint(bool cloud)
    {
        s_.overlaySurface = cloud ? 1 : 0;
        return PaintWholeFrame(&s_, kCloudFrameSize, kCloudFrameSize);
    }

    // A pixel `dx` to the right of the atom's centre.
    static QRgb Right(const QImage& picture, int dx)
    {
        return picture.pixel(kCloudFrameSize / 2 + dx, kCloudFrameSize / 2);
    }

    StructureRec s_;
    CFixedSizeViewHost host_{kCloudFrameSize, kCloudFrameSize};
};

// Each channel within `slack` of the expected one.
::testing::AssertionResult Near(QRgb actual, int red, int green, int blue, int slack = 3)
{
    if (std::abs(qRed(actual) - red) <= slack && std::abs(qGreen(actual) - green) <= slack
        && std::abs(qBlue(actual) - blue) <= slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << qRed(actual) << ", " << qGreen(actual) << ", " << qBlue(actual)
                                         << ") is not near (" << red << ", " << green << ", " << blue << ")";
}

// The translucent cloud is laid over the whole picture at 1 - transparency: over the background around the atom,
// over the atom itself, and not beyond its radius.
TEST_F(CloudLayerTest, ATranslucentCloudCoversAtomAndBackgroundAtItsOpacity)
{
    s_.display.cloudSphereType = QNTypes::kSurfaceTranslucent;
    s_.display.cloudSphereTransparency = 0.5f;
    const QImage bare = Paint(false);
    ASSERT_EQ(Right(bare, 0), kAtomBlue);
    ASSERT_EQ(Right(bare, 25), kWhite);
    const QImage clouded = Paint(true);
    EXPECT_TRUE(Near(Right(clouded, 25), 255, 128, 128)) << "half red over white";
    EXPECT_TRUE(Near(Right(clouded, 0), 128, 0, 128)) << "half red over the blue atom";
    EXPECT_TRUE(Near(Right(clouded, 36), 255, 128, 128));
    EXPECT_EQ(Right(clouded, 45), kWhite) << "beyond twice the atom's radius";
    EXPECT_EQ(clouded.pixel(3, 3), kWhite);

    // Without one colour for all, the cloud takes its atom's colour.
    s_.display.cloudSameSphereColor = 0;
    EXPECT_TRUE(Near(Right(Paint(true), 25), 128, 128, 255)) << "half blue over white";

    // Fully transparent, the cloud leaves the picture as it was.
    s_.display.cloudSphereTransparency = 1;
    EXPECT_EQ(Paint(true), bare);
}

// A stippled cloud is dots of the cloud colour, sure at the centre, none beyond its radius; white dots and a
// density of 0 leave the picture as it was.
TEST_F(CloudLayerTest, AStippledCloudIsDotsOfItsColourAndWhiteDotsDoNotShow)
{
    s_.display.cloudSphereType = QNTypes::kSurfaceStipple;
    s_.display.cloudSphereTransparency = 0;
    const QImage bare = Paint(false);
    const QImage stippled = Paint(true);
    EXPECT_EQ(Right(stippled, 0), kCloudRed) << "density 1 at the centre: always a dot";
    int dots = 0;
    int beyond = 0;
    for (int y = 0; y < kCloudFrameSize; ++y)
        for (int x = 0; x < kCloudFrameSize; ++x) {
            const int dx = x - kCloudFrameSize / 2, dy = y - kCloudFrameSize / 2;
            const QRgb p = stippled.pixel(x, y);
            const bool changed = p != bare.pixel(x, y);
            if (dx * dx + dy * dy > 44 * 44)
                beyond += changed;
            else if (changed) {
                ++dots;
                EXPECT_EQ(p, kCloudRed) << x << ", " << y;
            }
        }
    EXPECT_EQ(beyond, 0);
    // Fewer dots than pixels (the stipple fades towards the rim), yet many.
    EXPECT_GT(dots, 500);
    EXPECT_LT(dots, 3 * 40 * 40);

    s_.display.cloudSphereColor = QNGraphics::CColor(kWhite);
    EXPECT_EQ(Paint(true), bare) << "white cloud pixels are keyed out";
    s_.display.cloudSphereColor = QNGraphics::CColor(kCloudRed);
    s_.display.cloudSphereTransparency = 1;
    EXPECT_EQ(Paint(true), bare) << "density 0 sets no dots";
}

} // namespace
