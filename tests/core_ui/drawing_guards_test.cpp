/*
 * Exercises scope guards that put back painter state, graphics state and smoothing mode, along
 * with pens and lengths that depend on the resolution. The typical test changes state inside a
 * scope, leaves it normally or by an exception, and then inspects the object that outlived the
 * guard. Smoothing and pen widths read the global screen and plot resolutions, so those tests hold
 * a Resolutions object while they draw. Ownership is checked too: a lent painter goes back to its
 * source, while a caller's painter stays open.
 */
#include "core/drawing_resolution.h"
#include "core_ui/device_context.h"
#include "core_ui/drawing_guards.h"
#include "core_ui/qn_pen.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/matrix.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Sets the two resolutions for a test and puts the old ones back.
struct Resolutions {
    // The old values are copied in the initialiser list, before the body overwrites the globals.
    // Objects in nested scopes therefore unwind correctly, the innermost first.
    Resolutions(int screen, int plot)
        : savedScreen(gScreenRes)
        , savedPlot(gPlotRes)
    {
        gScreenRes = screen;
        gPlotRes = plot;
    }
    ~Resolutions()
    {
        gScreenRes = savedScreen;
        gPlotRes = savedPlot;
    }
    int savedScreen, savedPlot;
};

TEST(SavedDCGuard, TheCallersPainterGetsItsStateBackAfterAnExceptionAndStaysOpen)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setPen(QColor(Qt::red));
    painter.setOpacity(0.25);
    try {
        // Wraps a painter the caller already opened: the guard may restore its pen, opacity and
        // transform but must not end it.
        CSavedDCGuard guard(&painter);
        ASSERT_EQ(guard.Dc(), &painter);
        guard.Dc()->setPen(QColor(Qt::blue));
        guard.Dc()->setOpacity(1.0);
        guard.Dc()->translate(3, 4);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(painter.isActive());
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
    EXPECT_EQ(painter.opacity(), 0.25);
    EXPECT_TRUE(painter.transform().isIdentity());
    EXPECT_EQ(ReleaseDC(nullptr, &painter), 0); // never one of the lent painters
}

TEST(SavedDCGuard, LentPaintersGoBackToTheirSource)
{
    {
        // The cast chooses the widget constructor; a bare nullptr would fit the other pointer
        // overloads equally well.
        CSavedDCGuard window(static_cast<const QWidget*>(nullptr)); // the screen's
        ASSERT_NE(window.Dc(), nullptr);
        EXPECT_TRUE(window.Dc()->isActive());
        EXPECT_GT(window.Dc()->device()->logicalDpiX(), 0);
    }

    // A screen painter handed to the guard with the release: gone afterwards. Without it: still lent.
    QPainter* handedOver = GetDC(nullptr);
    QPainter* kept = GetDC(nullptr);
    ASSERT_NE(handedOver, nullptr);
    ASSERT_NE(kept, nullptr);
    {
        CSavedDCGuard release(handedOver, true);
        CSavedDCGuard keep(kept, false);
    }
    // ReleaseDC returns 0 for a painter that is no longer lent and 1 when it takes one back. The
    // second check thus also returns the painter that the guard left alone.
    EXPECT_EQ(ReleaseDC(nullptr, handedOver), 0);
    EXPECT_EQ(ReleaseDC(nullptr, kept), 1);

    // An image's painter ends with the guard, so the image can be painted again.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        CSavedDCGuard guard(&image);
        ASSERT_NE(guard.Dc(), nullptr);
        guard.Dc()->fillRect(0, 0, 1, 1, Qt::black);
        // Releasing early ends the painter and clears Dc(), so neither the second call nor the
        // destructor can end it again.
        guard.Release();
        EXPECT_EQ(guard.Dc(), nullptr);
        guard.Release(); // a second release does nothing more
    }
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
    // A QImage accepts one active painter at a time, so begin() would fail if the guard's painter
    // were still open.
    QPainter again;
    EXPECT_TRUE(again.begin(&image));
    again.end();

    // An image without pixels cannot be painted on. The guard then holds no painter, so callers
    // have to test Dc() before drawing.
    QImage empty;
    CSavedDCGuard none(&empty);
    EXPECT_EQ(none.Dc(), nullptr);
}

TEST(GraphicsStateGuard, RestoresOnceEvenWhenTheScopeThrows)
{
    Gdiplus::Bitmap bitmap(16, 16);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    try {
        CGraphicsStateGuard guard(&graphics);
        graphics.TranslateTransform(5, 6);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetClip(Gdiplus::RectF(0, 0, 2, 2));
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(graphics.WorldTransform().isIdentity());
    EXPECT_EQ(graphics.GetSmoothingMode(), Gdiplus::SmoothingModeNone);
    // No value means no clip at all, which differs from an empty clip that would hide everything.
    EXPECT_FALSE(graphics.DeviceClip().has_value());

    // An explicit restore, then a change that the destructor must leave alone.
    {
        CGraphicsStateGuard guard(&graphics);
        graphics.TranslateTransform(1, 1);
        guard.Restore();
        EXPECT_TRUE(graphics.WorldTransform().isIdentity());
        // This shift comes after the state was restored. It must survive both the second Restore
        // and the destructor, hence the dx of 2 checked below.
        graphics.TranslateTransform(2, 0);
        guard.Restore();
    }
    EXPECT_EQ(graphics.WorldTransform().dx(), 2.0);
    EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);

    // An owning guard takes the graphics with it (a sanitizer build checks that nothing leaks or is freed twice).
    CGraphicsStateGuard owning(new Gdiplus::Graphics(&bitmap), true);
    owning.Restore();
    // A guard on a null graphics must be constructed and destroyed without touching anything.
    CGraphicsStateGuard nothing(nullptr);
}

TEST(SmoothingModeGuard, AntialiasingStopsAtThreeHundredDotsPerInch)
{
    Gdiplus::Bitmap bitmap(4, 4);
    Gdiplus::Graphics graphics(&bitmap);
    struct Case {
        int plotRes;
        Gdiplus::SmoothingMode requested, set;
    };
    // From 300 upwards the plot resolution turns the two antialiasing modes into none; 299 still
    // smooths. HighSpeed, Default and None pass through at any resolution listed here.
    const Case cases[] = {
        {299, Gdiplus::SmoothingModeAntiAlias, Gdiplus::SmoothingModeAntiAlias},
        {300, Gdiplus::SmoothingModeAntiAlias, Gdiplus::SmoothingModeNone},
        {600, Gdiplus::SmoothingModeHighQuality, Gdiplus::SmoothingModeNone},
        {600, Gdiplus::SmoothingModeHighSpeed, Gdiplus::SmoothingModeHighSpeed},
        {600, Gdiplus::SmoothingModeDefault, Gdiplus::SmoothingModeDefault},
        {96, Gdiplus::SmoothingModeNone, Gdiplus::SmoothingModeNone},
    };
    for (const Case& c : cases) {
        const Resolutions resolutions(96, c.plotRes);
        // HighSpeed is a mode the resolution rule leaves alone, so the guard can put it back
        // unchanged in each case.
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        {
            CSmoothingModeGuard guard(&graphics, c.requested);
            EXPECT_EQ(graphics.GetSmoothingMode(), c.set) << c.plotRes << " " << c.requested;
        }
        EXPECT_EQ(graphics.GetSmoothingMode(), Gdiplus::SmoothingModeHighSpeed);
    }

    // The mode put back follows the same rule: an antialiased graphics used at 300 dpi comes back unsmoothed.
    const Resolutions print(96, 300);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    {
        CSmoothingModeGuard guard(&graphics, Gdiplus::SmoothingModeNone);
    }
    EXPECT_EQ(graphics.GetSmoothingMode(), Gdiplus::SmoothingModeNone);
}

TEST(QNPen, WidthGrowsWithThePlotResolutionAndTheStrokeStaysInside)
{
    const QNGraphics::CColor red(0xFFFF0000u);
    {
        const Resolutions same(96, 96);
        EXPECT_EQ(QNGraphics::CQNPen(red).GetWidth(), 1.0f);
        EXPECT_EQ(QNGraphics::CQNPen(red, 3).GetWidth(), 3.0f);
    }
    // The scale is plot over screen resolution, 300 / 96 = 3.125, so width 2 becomes 6.25 and the
    // default width 1 becomes 3.125. These values are exact in binary, which allows exact
    // comparison.
    const Resolutions print(96, 300);
    EXPECT_EQ(QNGraphics::CQNPen(red, 2).GetWidth(), 6.25f);
    EXPECT_EQ(QNGraphics::CQNPen(2.0f, red, true).GetWidth(), 6.25f);
    // With the last argument false the width is taken as it stands, whatever the resolutions.
    EXPECT_EQ(QNGraphics::CQNPen(2.0f, red, false).GetWidth(), 2.0f);
    EXPECT_EQ(QNGraphics::CQNPen(red).GetWidth(), 3.125f);

    QNGraphics::CQNPen pen(red);
    EXPECT_EQ(pen.GetAlignment(), Gdiplus::PenAlignmentInset);
    EXPECT_EQ(pen.GetColorValue(), 0xFFFF0000u);
    EXPECT_EQ(pen.GetLastStatus(), Gdiplus::Ok);
}

TEST(QNPen, OpacityReplacesOnlyTheAlpha)
{
    // One pen serves all the cases in turn. Opacity 1.0 after 0.5 gives FF again, which shows that
    // alpha is replaced and not multiplied. Even at opacity 0 the red survives, and 0.999
    // truncates to FE.
    QNGraphics::CQNPen pen(QNGraphics::CColor(0xFFFF0000u), 1);
    struct Case {
        float opacity;
        uint32_t argb;
    };
    const Case cases[] = {{0.5f, 0x7FFF0000u}, {1.0f, 0xFFFF0000u}, {0.0f, 0x00FF0000u}, {0.999f, 0xFEFF0000u}};
    for (const Case& c : cases) {
        EXPECT_EQ(pen.SetOpacity(c.opacity), Gdiplus::Ok);
        EXPECT_EQ(pen.GetColorValue(), c.argb) << c.opacity;
    }
}

TEST(PointsToPixels, VerticalLengthAtTheGraphicsResolution)
{
    Gdiplus::Bitmap bitmap(4, 4);
    // The two resolutions differ so that the axis shows in the result: 6 points are 6 / 72 * 144 =
    // 12 pixels vertically but would be 8 at the horizontal 96.
    bitmap.SetResolution(96.0f, 144.0f);
    Gdiplus::Graphics graphics(&bitmap);
    EXPECT_EQ(PointsToPixelsY(&graphics, 6.0f), 12.0f);
    EXPECT_EQ(PointsToPixelsY(&graphics, 0.5f), 1.0f);
}

} // namespace
