#include "core/qn_rect.h"
#include "core_ui/desktop_screens.h"
#include "core_ui/window_frame_bounds.h"
#include "core_ui/window_utils.h"
#include "support/fake_desktop.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Installs a fake desktop for the life of the object.
class DesktopFixture : public ::testing::Test {
protected:
    ScopedFakeDesktop fake_;
    FakeDesktop* desktop = &*fake_;
};

struct Box {
    int32_t left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << ")";
}

Box BoxOf(const CQNRect& r)
{
    // Every form must agree with the RECT form.
    EXPECT_EQ(r.IntForm().X, r.left);
    EXPECT_EQ(r.IntForm().Y, r.top);
    EXPECT_EQ(r.IntForm().Width, r.right - r.left);
    EXPECT_EQ(r.IntForm().Height, r.bottom - r.top);
    EXPECT_EQ(r.FloatForm().X, float(r.left));
    EXPECT_EQ(r.FloatForm().Height, float(r.bottom - r.top));
    return {r.left, r.top, r.right, r.bottom};
}

using KeepRectTest = DesktopFixture;

TEST_F(KeepRectTest, RectanglesStayReachableOnTheirWorkArea)
{
    // One monitor of 1000 x 800 whose work area leaves a 40-pixel panel at the bottom; captions are 20 high.
    desktop->monitors = {{RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 760}}};
    struct Case {
        const char* what;
        Box in;
        bool keepWhole, ignoreCaption;
        Box out;
    };
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, false, false, {100, 100, 400, 300}},
        {"caption above the top comes down, size kept", {100, -150, 400, 50}, false, false, {100, 0, 400, 200}},
        {"far right keeps a caption's width on screen", {1500, 100, 1800, 300}, false, false, {980, 100, 1280, 300}},
        {"far left keeps a caption's width on screen", {-900, 100, -600, 300}, false, false, {-280, 100, 20, 300}},
        {"below the panel rises to a caption above it", {100, 900, 400, 1100}, false, false, {100, 740, 400, 940}},
        {"ignoring the caption uses the plain edges", {1500, 900, 1800, 1100}, false, true, {1000, 760, 1300, 960}},
        {"whole: moved inside", {900, 700, 1100, 850}, true, false, {800, 610, 1000, 760}},
        {"whole: too wide is cut, too tall hangs below", {-100, 10, 1200, 1100}, true, false, {0, 0, 1000, 1090}},
        {"whole: top and left beyond both clip to the area", {-50, -50, 1100, 900}, true, false, {0, 0, 1000, 760}},
    };
    for (const Case& c : cases) {
        CQNRect r(RECT{c.in.left, c.in.top, c.in.right, c.in.bottom});
        CUtils::KeepRectOnMonitor(r, c.keepWhole, c.ignoreCaption);
        EXPECT_EQ(BoxOf(r), c.out) << c.what;
    }

    RECT plain{1500, 100, 1800, 300};
    CUtils::KeepRECTOnMonitor(plain);
    EXPECT_EQ((Box{plain.left, plain.top, plain.right, plain.bottom}), (Box{980, 100, 1280, 300}));
}

TEST_F(KeepRectTest, TheMonitorIsTheOneTheCaptionLiesOnOrTheNearest)
{
    // Two monitors side by side; the right one is shorter and its work area starts lower.
    desktop->monitors
        = {{RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 800}}, {RECT{1000, 0, 1600, 600}, RECT{1000, 30, 1600, 600}}};

    // Mostly on the right monitor: kept on its work area.
    CQNRect right(RECT{1200, 0, 1500, 200});
    CUtils::KeepRectOnMonitor(right, false, false);
    EXPECT_EQ(BoxOf(right), (Box{1200, 30, 1500, 230}));

    // Lying on no monitor, just below the right one: the nearest is the right one.
    CQNRect lost(RECT{1500, 700, 1550, 750});
    CUtils::KeepRectOnMonitor(lost, true, false);
    EXPECT_EQ(BoxOf(lost), (Box{1500, 550, 1550, 600}));

    // No monitor at all: nothing changes.
    desktop->monitors.clear();
    CQNRect unchanged(RECT{-5000, -5000, -4000, -4000});
    CUtils::KeepRectOnMonitor(unchanged, true, false);
    EXPECT_EQ(BoxOf(unchanged), (Box{-5000, -5000, -4000, -4000}));
}

using ForegroundTest = DesktopFixture;

TEST_F(ForegroundTest, ActivatesAndRestoresOrRefuses)
{
    // No window and no active window: refused, nothing asked of the desktop.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_FALSE(CUtils::ForceForegroundWindow(nullptr));
    QWidget notCreated;
    EXPECT_FALSE(CUtils::ForceForegroundWindow(&notCreated));
    EXPECT_TRUE(desktop->activated.empty());

    QWidget window;
    window.show();
    window.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    QWidget child(&window);
    EXPECT_TRUE(CUtils::ForceForegroundWindow(&child));
    ASSERT_EQ(desktop->activated.size(), 1u);
    EXPECT_EQ(desktop->activated[0], &window); // the child's top-level window
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized()); // back to the state it had before it was minimised

    desktop->allowActivation = false;
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(CUtils::ForceForegroundWindow(&window));
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(ForegroundTest, OtherThreadsAreRefused)
{
    QWidget window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    bool result = true;
    std::thread other([&] { result = CUtils::ForceForegroundWindow(&window); });
    other.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(desktop->activated.empty());
    EXPECT_TRUE(window.isMinimized());
}

TEST(WindowStates, ShowKeepsTheStateAndReportsTheOldVisibility)
{
    QWidget window;
    EXPECT_FALSE(CUtils::ShowWindowKeepState(&window, true));
    EXPECT_TRUE(window.isVisible());
    CUtils::MaximizeWindow(&window);
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(CUtils::ShowWindowKeepState(&window, false));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(CUtils::ShowWindowKeepState(&window, true));
    EXPECT_TRUE(window.isMaximized());
    CUtils::RestoreWindow(&window);
    EXPECT_FALSE(window.isMaximized());
    // Restored from minimised, a window comes back as it was before: maximised or not.
    for (const bool maximised : {true, false}) {
        maximised ? window.showMaximized() : window.showNormal();
        window.showMinimized();
        ASSERT_TRUE(window.isMinimized());
        CUtils::RestoreWindow(&window);
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(window.isMaximized(), maximised);
    }
    EXPECT_FALSE(CUtils::ShowWindowKeepState(nullptr, true));
    EXPECT_FALSE(CUtils::ShowTaskbar(false));
}

TEST(WindowRects, VisibleFrameConversionsMoveEachEdgeAndComeBack)
{
    struct Frame : IWindowFrameBounds {
        bool QueryNonClientRenderingEnabled(const QWidget*, bool& enabled) override
        {
            enabled = true;
            return true;
        }
        bool QueryExtendedFrameBounds(const QWidget* window, RECT& bounds) override
        {
            // The visible frame lies 7 pixels inside the window rectangle left, right and at the bottom.
            const RECT r = GetWindowRect(*window);
            bounds = RECT{r.left + 7, r.top, r.right - 7, r.bottom - 7};
            return true;
        }
    } frame;
    SetWindowFrameBoundsLookup([&]() -> IWindowFrameBounds* { return &frame; });

    QWidget window;
    window.resize(200, 100);
    CQNRect r(RECT{10, 20, 310, 220});
    CUtils::WindowRectToVisibleRect(&window, r); // not created yet: nothing happens
    EXPECT_EQ(BoxOf(r), (Box{10, 20, 310, 220}));

    window.winId();
    CUtils::WindowRectToVisibleRect(&window, r);
    EXPECT_EQ(BoxOf(r), (Box{17, 20, 303, 213}));
    CUtils::VisibleRectToWindowRect(&window, r);
    EXPECT_EQ(BoxOf(r), (Box{10, 20, 310, 220}));
    SetWindowFrameBoundsLookup(nullptr);
}

TEST(MouseCapture, OnlyAFreeCaptureIsTakenAndOnlyItsOwnerReleasesIt)
{
    QWidget first, second, intruder;
    first.show();
    second.show();
    intruder.show();

    EXPECT_TRUE(CUtils::CaptureMouseIfFree(&first));
    EXPECT_EQ(QWidget::mouseGrabber(), &first);
    // Held by a window of ours: true, but the second window captures nothing.
    EXPECT_TRUE(CUtils::CaptureMouseIfFree(&second));
    EXPECT_EQ(QWidget::mouseGrabber(), &first);
    CUtils::ReleaseCapturedMouse();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The system takes the capture away: releasing changes nothing, and other windows stay out until the
    // recorded window captures and releases again.
    EXPECT_TRUE(CUtils::CaptureMouseIfFree(&first));
    intruder.grabMouse();
    CUtils::ReleaseCapturedMouse();
    EXPECT_EQ(QWidget::mouseGrabber(), &intruder);
    intruder.releaseMouse();
    EXPECT_TRUE(CUtils::CaptureMouseIfFree(&second));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(CUtils::CaptureMouseIfFree(&first));
    EXPECT_EQ(QWidget::mouseGrabber(), &first);
    CUtils::ReleaseCapturedMouse();

    // A recorded window that is destroyed no longer blocks the others.
    {
        QWidget shortLived;
        shortLived.show();
        EXPECT_TRUE(CUtils::CaptureMouseIfFree(&shortLived));
    }
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_TRUE(CUtils::CaptureMouseIfFree(&second));
    EXPECT_EQ(QWidget::mouseGrabber(), &second);
    CUtils::ReleaseCapturedMouse();
    EXPECT_FALSE(CUtils::CaptureMouseIfFree(nullptr));
}

} // namespace
