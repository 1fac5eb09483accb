#include "core/drawing_resolution.h"
#include "files/background_picture_loader.h"
#include "model/structure_rec.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/background.h"
#include "render/image_services.h"
#include "render/render_view.h"
#include "render/render_window_host.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using pixeltest::PixelAt;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;

CQNRect BackgroundView(float x = 0, float y = 0, float w = kWidth, float h = kHeight)
{
    return CQNRect(Gdiplus::RectF(x, y, w, h));
}

int Green(uint32_t argb)
{
    return int((argb >> 8) & 0xFF);
}

// A black-to-white gradient running left to right (angle + 90 = 0 degrees).
void Gradient(StructureRec& s, int32_t style, float scale)
{
    s.display.useBackGradientFill = 1;
    s.display.backGradientColorStart = QNGraphics::CColor(0xFF000000u);
    s.display.backGradientColorStop = QNGraphics::CColor(0xFFFFFFFFu);
    s.display.backGradientStyle = style;
    s.display.backGradientAngle = 270;
    s.display.backGradientScale = scale;
}

// Paints the background of `s` into a fresh 200 x 100 bitmap.
std::unique_ptr<Gdiplus::Bitmap> Paint(StructureRec& s, bool transparent = false)
{
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(kWidth, kHeight);
    Gdiplus::Graphics graphics(bitmap.get());
    DrawViewBackground(&graphics, &s, BackgroundView(), transparent);
    return bitmap;
}

class Background : public ::testing::Test {
protected:
    void TearDown() override { FreeBackgroundCache(); }
};

} // namespace

TEST_F(Background, LinearGradientRunsAcrossTheView)
{
    StructureRec s;
    Gradient(s, kGradientLinear, 1);
    auto bitmap = Paint(s);
    EXPECT_LT(Green(PixelAt(*bitmap, 0, 50)), 8);
    EXPECT_GT(Green(PixelAt(*bitmap, kWidth - 1, 50)), 247);
    EXPECT_NEAR(Green(PixelAt(*bitmap, kWidth / 2, 50)), 128, 6);
    EXPECT_EQ(PixelAt(*bitmap, 100, 0), PixelAt(*bitmap, 100, 99)) << "the colour changes along x only";
    for (int x = 1; x < kWidth; ++x)
        ASSERT_GE(Green(PixelAt(*bitmap, x, 50)), Green(PixelAt(*bitmap, x - 1, 50))) << x;
}

TEST_F(Background, GradientScaleSetsTheRectangleTheRampRepeatsFrom)
{
    // The ramp spans the view scaled about its centre and repeats beyond it. At scale 0.5 that rectangle is x 50..150
    // (y 25..75 going down), and the colour changes over its middle half only, so each edge of the rectangle shows a
    // hard step from the stop colour back to the start colour. Above 1 the view shows the middle of a longer ramp.
    // Green at 5, 30, 50, 70 and 95 % of the way along the gradient, from the ramp's formula at pixel centres.
    const struct {
        int32_t style;
        float scale;
        bool down; // the ramp runs top to bottom instead of left to right
        int at[5];
        int edge; // the colour jumps from the stop back to the start colour here and as far from the end; 0: nowhere
    } cases[] = {
        {kGradientLinear, 0.5f, false, {181, 0, 130, 255, 79}, 50},
        {kGradientLinear, 0.5f, true, {184, 0, 133, 255, 82}, 25},
        {kGradientLinear, 2.0f, false, {70, 102, 128, 153, 185}, 0},
        {kGradientReflected, 0.5f, false, {148, 0, 250, 0, 158}, 0},
        {kGradientReflected, 2.0f, false, {141, 205, 254, 204, 140}, 0},
        {42, 0.5f, false, {181, 0, 130, 255, 79}, 50}, // an unknown style draws the linear gradient
    };
    for (const auto& c : cases) {
        StructureRec s;
        Gradient(s, c.style, c.scale);
        if (c.down)
            s.display.backGradientAngle = 0;
        auto bitmap = Paint(s);
        const int length = c.down ? kHeight : kWidth;
        auto greenAt = [&](int i) { return Green(c.down ? PixelAt(*bitmap, 100, i) : PixelAt(*bitmap, i, 50)); };
        const int fractions[5] = {5, 30, 50, 70, 95};
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(greenAt(length * fractions[i] / 100), c.at[i], 8)
                << "style " << c.style << " scale " << c.scale << " at " << fractions[i] << " %";
        for (int i = 1; i < length; ++i) {
            const int jump = greenAt(i) - greenAt(i - 1);
            if (c.edge && (i == c.edge || i == length - c.edge))
                EXPECT_LT(jump, -240) << "style " << c.style << " scale " << c.scale << " at " << i;
            else // the steepest ramp here changes by 255 over 25 pixels
                ASSERT_LE(std::abs(jump), 12) << "style " << c.style << " scale " << c.scale << " at " << i;
        }
    }
}

TEST_F(Background, RadialAndDiamondGoFromTheCentreToTheStopColour)
{
    for (int32_t style : {kGradientRadial, kGradientDiamond}) {
        StructureRec s;
        Gradient(s, style, 0.8f);
        auto bitmap = Paint(s);
        EXPECT_LT(Green(PixelAt(*bitmap, 100, 50)), 16) << style;
        EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xFFFFFFFFu) << style;
        EXPECT_EQ(PixelAt(*bitmap, 199, 99), 0xFFFFFFFFu) << style;
        EXPECT_GT(Green(PixelAt(*bitmap, 100, 10)), Green(PixelAt(*bitmap, 100, 40))) << style;
    }
}

// The radial gradient's rings are centred in the view, though its rectangle's edges fall on whole pixels: at
// scale 0.75 the 100-pixel height gives edges at 12.5 and 87.5, rounded to 12 and 87.
TEST_F(Background, RadialGradientIsCentredInTheView)
{
    StructureRec s;
    Gradient(s, kGradientRadial, 0.75f);
    auto bitmap = Paint(s);
    // Rows k above and below the centre line y = 50 (pixel rows 49 - k and 50 + k) are alike.
    for (int k = 2; k < 30; k += 3)
        EXPECT_NEAR(Green(PixelAt(*bitmap, 100, 49 - k)), Green(PixelAt(*bitmap, 100, 50 + k)), 2) << k;
}

TEST_F(Background, TransparentPaintAfterAnOpaqueOneLeavesAlphaZero)
{
    StructureRec s;
    Gradient(s, kGradientLinear, 1);
    s.display.backColor = QNGraphics::CColor(0xFF336699u);
    for (bool transparent : {false, true, false}) {
        auto bitmap = Paint(s, transparent);
        for (int x : {0, 100, 199})
            EXPECT_EQ(PixelAt(*bitmap, x, 50) >> 24, transparent ? 0u : 255u) << transparent << " " << x;
    }
    // A plain background: the colour, or the colour with alpha 0.
    s.display.useBackGradientFill = 0;
    EXPECT_EQ(PixelAt(*Paint(s), 5, 5), 0xFF336699u);
    EXPECT_EQ(PixelAt(*Paint(s, true), 5, 5) >> 24, 0u);
}

TEST_F(Background, CachedGradientFollowsItsSettingsAndThePaintingWindow)
{
    StructureRec first, second;
    Gradient(first, kGradientLinear, 1);
    Gradient(second, kGradientLinear, 1);
    second.display.backGradientColorStop = QNGraphics::CColor(0xFFFF0000u);
    // The other window's gradient differs only in its stop colour: the cache must not be reused.
    EXPECT_LT(Green(PixelAt(*Paint(second), 199, 50)), 8);
    EXPECT_GT(Green(PixelAt(*Paint(first), 199, 50)), 247);
    first.display.backGradientColorStop = QNGraphics::CColor(0xFF0000FFu);
    EXPECT_EQ(PixelAt(*Paint(first), 199, 50) & 0xFFFF00u, 0u);
}

TEST_F(Background, PictureLayouts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("back.png"));
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(0xFF00FF00u);
    ASSERT_TRUE(picture.save(path));

    const struct {
        int32_t layout;
        uint32_t centre, corner;
    } cases[] = {
        {kBackPicTile, 0xFF00FF00u, 0xFF00FF00u},
        {kBackPicCentre, 0xFF00FF00u, 0xFF102030u}, // smaller than the view: the colour around it
        {kBackPicScale, 0xFF00FF00u, 0xFF00FF00u}, // 2 : 1 like the view, so it covers it
        {kBackPicFill, 0xFF00FF00u, 0xFF00FF00u}, {9, 0xFFFFFFFFu, 0xFFFFFFFFu}, // unknown layout: white
    };
    for (const auto& c : cases) {
        StructureRec s;
        s.display.backColor = QNGraphics::CColor(0xFF102030u);
        s.display.backPictureKey = path;
        s.display.backPicLayout = c.layout;
        auto bitmap = Paint(s);
        EXPECT_EQ(PixelAt(*bitmap, 100, 50), c.centre) << c.layout;
        EXPECT_EQ(PixelAt(*bitmap, 1, 1), c.corner) << c.layout;
        // A transparent paint never shows the picture.
        EXPECT_EQ(PixelAt(*Paint(s, true), 100, 50) >> 24, 0u) << c.layout;
    }
}

// A picture the structure holds is drawn as it is, whatever becomes of its file; with none held, the file the key
// names is decoded for each draw and not kept, so a draw shows the file as it is then.
TEST_F(Background, AHeldPictureIsDrawnAsItIsAndAKeyAloneIsDecodedForTheDraw)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("back.png"));
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(0xFF0000FFu);
    ASSERT_TRUE(picture.save(path));
    QImage other(64, 32, QImage::Format_ARGB32);
    other.fill(0xFFFF0000u);

    InstallBackgroundPictureLoader();
    StructureRec held;
    held.backPicture = LoadBackgroundPicture(path);
    ASSERT_NE(held.backPicture, nullptr);
    const CModelCacheObject* object = held.backPicture.get();
    held.display.backPictureKey = path;
    held.display.backPicLayout = kBackPicFill;
    held.display.backColor = QNGraphics::CColor(0xFF445566u);
    EXPECT_EQ(PixelAt(*Paint(held), 100, 50), 0xFF0000FFu);
    // Another file under the same name, then no file at all: the held picture stays and is drawn.
    ASSERT_TRUE(other.save(path));
    EXPECT_EQ(PixelAt(*Paint(held), 100, 50), 0xFF0000FFu);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(PixelAt(*Paint(held), 100, 50), 0xFF0000FFu);
    EXPECT_EQ(held.backPicture.get(), object);
    SetBackgroundPictureLoader(nullptr);

    StructureRec keyed;
    keyed.display.backPictureKey = path;
    keyed.display.backPicLayout = kBackPicFill;
    keyed.display.backColor = QNGraphics::CColor(0xFF445566u);
    ASSERT_TRUE(picture.save(path));
    EXPECT_EQ(PixelAt(*Paint(keyed), 100, 50), 0xFF0000FFu);
    EXPECT_EQ(keyed.backPicture, nullptr);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(other.save(path));
    EXPECT_EQ(PixelAt(*Paint(keyed), 100, 50), 0xFFFF0000u);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(PixelAt(*Paint(keyed), 100, 50), 0xFF445566u);
    EXPECT_EQ(keyed.backPicture, nullptr);
}

// The gradient is filled unsmoothed; the caller's smoothing comes back, except that an anti-aliased one comes
// back as none from a plot resolution of 300 up.
TEST_F(Background, GradientFillPutsTheSmoothingBackByTheResolutionRule)
{
    const struct {
        int plotRes;
        Gdiplus::SmoothingMode before, after;
    } cases[] = {
        {72, Gdiplus::SmoothingModeAntiAlias, Gdiplus::SmoothingModeAntiAlias},
        {299, Gdiplus::SmoothingModeHighQuality, Gdiplus::SmoothingModeHighQuality},
        {300, Gdiplus::SmoothingModeAntiAlias, Gdiplus::SmoothingModeNone},
        {600, Gdiplus::SmoothingModeHighQuality, Gdiplus::SmoothingModeNone},
        {600, Gdiplus::SmoothingModeHighSpeed, Gdiplus::SmoothingModeHighSpeed},
    };
    for (const auto& c : cases) {
        const CDrawingResolutionScope resolution({72, c.plotRes});
        Gdiplus::Bitmap bitmap(kWidth, kHeight);
        Gdiplus::Graphics graphics(&bitmap);
        for (int32_t style : {kGradientLinear, kGradientRadial}) {
            graphics.SetSmoothingMode(c.before);
            DrawGradientFill(QNGraphics::CColor(0xFF000000u), QNGraphics::CColor(0xFFFFFFFFu), 0, 1, BackgroundView(),
                &graphics, style);
            EXPECT_EQ(graphics.GetSmoothingMode(), c.after) << c.plotRes << " " << style;
        }
    }
}

// The document reader loads pictures through the renderer's loader: what it hands over is the picture a paint
// would decode, so the first paint does not decode the file again; a file that is no picture gives nothing.
TEST_F(Background, ReaderLoadsThePicturePaintsUse)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("sky.png"));
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(0xFF3366CCu);
    ASSERT_TRUE(image.save(picture));
    const QString text = folder.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();

    InstallBackgroundPictureLoader();
    EXPECT_EQ(LoadBackgroundPicture(text), nullptr);
    EXPECT_EQ(LoadBackgroundPicture(folder.filePath(QStringLiteral("gone.png"))), nullptr);
    StructureRec s;
    s.backPicture = LoadBackgroundPicture(picture);
    ASSERT_NE(s.backPicture, nullptr);
    const CModelCacheObject* loaded = s.backPicture.get();
    s.display.backPictureKey = picture;
    s.display.backPicLayout = kBackPicTile;
    auto bitmap = Paint(s);
    EXPECT_EQ(s.backPicture.get(), loaded);
    EXPECT_EQ(PixelAt(*bitmap, 3, 3), 0xFF3366CCu);
    SetBackgroundPictureLoader(nullptr);
}

// A gradient is drawn straight onto the output, past the cache, only for an export or a printed page; a pane that
// merely previews paints through the cache as the window does.
TEST_F(Background, OnlyExportsAndPrintedPagesBypassTheCache)
{
    class StateView : public CRenderView {
    public:
        bool IsExportRunning() const override { return exporting; }
        bool IsPrinting() const override { return printing; }
        bool IsPrintingOrPreviewing() const override { return printing || previewing; }
        bool exporting = false, printing = false, previewing = false;
    };
    class ShowingHost : public CRenderWindowHost {
    public:
        const CRenderView* ViewShowing(const StructureRec*) override { return view; }
        const CRenderView* view = nullptr;
    };
    StateView view;
    ShowingHost host;
    SetRenderWindowHost(&host);
    const struct {
        bool shown, exporting, printing, previewing, cached;
    } cases[] = {
        {false, false, false, false, true},
        {true, false, false, false, true},
        {true, false, false, true, true},
        {true, true, false, false, false},
        {true, false, true, false, false},
        {true, false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << c.exporting << c.printing << c.previewing);
        FreeBackgroundCache();
        host.view = c.shown ? &view : nullptr;
        view.exporting = c.exporting;
        view.printing = c.printing;
        view.previewing = c.previewing;
        StructureRec s;
        Gradient(s, kGradientLinear, 1);
        auto bitmap = Paint(s);
        EXPECT_GT(Green(PixelAt(*bitmap, kWidth - 1, 50)), 247);
        EXPECT_EQ(IsBackgroundCached(), c.cached);
    }
    SetRenderWindowHost(nullptr);
}
