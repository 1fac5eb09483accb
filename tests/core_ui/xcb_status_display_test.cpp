// The status popup that the status thread draws on an X server of the test's own: it appears about 750 ms after
// the first report and its indeterminate bar keeps moving while the reporting thread works on without reporting
// again or running its event loop, and it stays above every other window. Its text wraps from the top of its box,
// and it casts a shadow only while a compositing manager runs.
#include "core/status_manager.h"
#include "core_ui/text_rows.h"
#include "core_ui/xcb_status_display.h"

#include <QFontMetrics>
#include <QImage>

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;

// An X server for this test alone, on a display number it chooses itself.
class OwnXServer {
public:
    OwnXServer()
    {
        server_.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        name_ = ":" + number.trimmed();
    }
    ~OwnXServer()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    const char* Name() const { return name_.isEmpty() ? nullptr : name_.constData(); }

private:
    QProcess server_;
    QByteArray name_;
};

// Waits, without running any event loop, until `done` holds; false after `limit`.
bool BusyWaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The pixels of a window as the server has them; empty when it has none.
std::vector<uint8_t> Grab(xcb_connection_t* x, uint32_t window, int width, int height)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u), nullptr);
    if (!reply)
        return {};
    const uint8_t* data = xcb_get_image_data(reply);
    std::vector<uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
    std::free(reply);
    return pixels;
}

// A window's pixels as the server has them, premultiplied: with their alpha for a window of depth 32, opaque
// otherwise.
QImage GrabImage(xcb_connection_t* x, uint32_t window)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (!geometry)
        return {};
    const int width = geometry->width;
    const int height = geometry->height;
    const bool alpha = geometry->depth == 32;
    std::free(geometry);
    std::vector<uint8_t> pixels = Grab(x, window, width, height);
    if (pixels.size() != size_t(width) * size_t(height) * 4)
        return {};
    if (!alpha)
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 0xFF;
    return QImage(pixels.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied).copy();
}

int Depth(xcb_connection_t* x, uint32_t window)
{
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    const int depth = geometry ? geometry->depth : 0;
    std::free(geometry);
    return depth;
}

// Makes the server process everything asked of it on `x` so far.
void Sync(xcb_connection_t* x)
{
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
}

bool Viewable(xcb_connection_t* x, uint32_t window, bool* overrideRedirect = nullptr)
{
    xcb_get_window_attributes_reply_t* reply
        = xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr);
    if (!reply)
        return false;
    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    if (overrideRedirect)
        *overrideRedirect = reply->override_redirect != 0;
    std::free(reply);
    return viewable;
}

// The top-level window stacked above all others on the screen; 0 for none.
uint32_t TopWindow(xcb_connection_t* x)
{
    const uint32_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree)
        return 0;
    const int count = xcb_query_tree_children_length(tree);
    const uint32_t top = count > 0 ? xcb_query_tree_children(tree)[count - 1] : 0; // bottom to top
    std::free(tree);
    return top;
}

// Maps a window over the whole screen, above every other.
uint32_t Cover(xcb_connection_t* x)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t window = xcb_generate_id(x);
    const uint32_t values[] = {1};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, screen->width_in_pixels,
        screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
        values);
    xcb_map_window(x, window);
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Once the server has done it: a report sent next reaches the server on another connection, which it may serve
    // first.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    return window;
}

// The display under test on an X server of the test's own, and a connection of the test's to that server.
class XcbStatusDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(server_.Name(), nullptr) << "no X server could be started (Xvfb)";
        display_ = CXcbStatusDisplay::Connect(server_.Name());
        ASSERT_TRUE(display_);
        x_ = xcb_connect(server_.Name(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(x_));
    }
    void TearDown() override
    {
        if (x_)
            xcb_disconnect(x_);
    }

    OwnXServer server_;
    std::unique_ptr<CXcbStatusDisplay> display_;
    xcb_connection_t* x_ = nullptr;
};

TEST_F(XcbStatusDisplay, ThePopupShowsAndMovesWhileTheReportingThreadIsBusy)
{
    CXcbStatusDisplay* display = display_.get();
    xcb_connection_t* x = x_;

    ASSERT_EQ(CQNStatusMgr::Current(), nullptr);
    CQNStatusMgr* manager = CQNStatusMgr::Start(nullptr, display);
    ASSERT_NE(manager, nullptr);
    const auto reported = std::chrono::steady_clock::now();
    manager->SetProgress(0, QStringLiteral("Computing"));
    // From here this thread only works: it neither reports again nor runs its event loop.
    ASSERT_TRUE(BusyWaitFor([&] { return display->WindowId() != 0 && Viewable(x, display->WindowId()); }))
        << "the popup never appeared";
    EXPECT_GE(std::chrono::steady_clock::now() - reported, 700ms) << "it appears only after about 750 ms";
    const uint32_t window = display->WindowId();
    bool overrideRedirect = false;
    EXPECT_TRUE(Viewable(x, window, &overrideRedirect));
    EXPECT_TRUE(overrideRedirect) << "no frame, never the focus";

    // The server shows the picture the thread painted (once it has taken the picture after the window), and the
    // bar moves on.
    const QImage picture = display->Picture();
    ASSERT_FALSE(picture.isNull());
    const auto shows = [&](const std::vector<uint8_t>& shown, const QImage& painted) {
        if (shown.size() != size_t(painted.width() * painted.height() * 4))
            return false;
        int differing = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int i = 0; i < painted.width(); ++i) {
                const uint8_t* p = &shown[size_t(y * painted.width() + i) * 4];
                const uint32_t rgb = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
                differing += rgb != (painted.pixel(i, y) & 0xFFFFFFu);
            }
        // One step of the bar may fall between the two reads.
        return differing < painted.width() * painted.height() / 10;
    };
    std::vector<uint8_t> first;
    EXPECT_TRUE(BusyWaitFor([&] {
        first = Grab(x, window, picture.width(), picture.height());
        return shows(first, display->Picture());
    })) << "the window does not show the painted picture";
    EXPECT_TRUE(BusyWaitFor([&] { return Grab(x, window, picture.width(), picture.height()) != first; }))
        << "the bar did not move";

    // A window that comes up over the popup goes under it again: the popup stays above every window, while its bar
    // moves on and after the next report too.
    EXPECT_EQ(TopWindow(x), window);
    for (const float fraction : {0.0f, 0.5f}) {
        const uint32_t cover = Cover(x);
        if (fraction != 0.0f)
            manager->SetProgress(fraction, QStringLiteral("Computing"));
        EXPECT_TRUE(BusyWaitFor([&] { return TopWindow(x) == window; }))
            << "a window mapped over the popup stays above it; fraction " << fraction;
        xcb_destroy_window(x, cover);
        xcb_flush(x);
    }

    // An empty text takes the popup away.
    manager->Clear();
    EXPECT_TRUE(BusyWaitFor([&] { return display->WindowId() == 0 && !Viewable(x, window); }));
    EXPECT_TRUE(CQNStatusMgr::Stop());
}

// The popup's text as the server shows it: a text too long for one line runs on to a second from the top of the
// text's box.
TEST_F(XcbStatusDisplay, TheTextWrapsFromTheTopOfItsBox)
{
    CXcbStatusDisplay* display = display_.get();
    xcb_connection_t* x = x_;

    // This thread is the UI thread: the popup takes its look from here.
    display->ServiceFromReportingThread();
    const StatusWindowLook look = CurrentStatusWindowLook();
    ASSERT_TRUE(display->Show(OneAndAHalfLines(look.font, look.text.width()), 0.5f));
    const uint32_t window = display->WindowId();
    ASSERT_NE(window, 0u);
    QImage shown;
    ASSERT_TRUE(BusyWaitFor([&] {
        return (shown = GrabImage(x, window))
            == display->Picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    })) << "the server never showed the picture";
    const QFontMetrics metrics(look.font);
    const auto runs = InkRuns(shown, look.text, look.face.rgb());
    ASSERT_EQ(runs.size(), 2u) << "two lines";
    EXPECT_LE(runs[0].first - look.text.top(), metrics.ascent() - metrics.capHeight() + 1) << "from the top";
    EXPECT_NEAR(runs[1].first - runs[0].first, metrics.height(), 1);
    display->Hide();
}

// A shadow shows only where a compositing manager blends it with what lies behind; without one the window's pixels
// are opaque and a shadow would hide the windows under it. This test stands in for the manager by owning its
// selection.
TEST_F(XcbStatusDisplay, ThePopupCastsAShadowOnlyWhileACompositorRuns)
{
    CXcbStatusDisplay* display = display_.get();
    xcb_connection_t* x = x_;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;

    // Shows the popup afresh and returns it as the server has it, once drawn.
    const auto showAfresh = [&] {
        display->Hide();
        EXPECT_TRUE(display->Show(QStringLiteral("Computing..."), 0.5f));
        QImage shown;
        EXPECT_TRUE(BusyWaitFor([&] {
            return (shown = GrabImage(x, display->WindowId()))
                == display->Picture().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        })) << "the server never showed the picture";
        return shown;
    };
    const QImage plain = showAfresh();
    EXPECT_EQ(Depth(x, display->WindowId()), screen->root_depth);
    const QSize popup = plain.size();

    const uint32_t manager = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, manager, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(name.size()), name.constData()), nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(x, manager, atom->atom, XCB_CURRENT_TIME);
    std::free(atom);
    Sync(x);

    const QImage shadowed = showAfresh();
    EXPECT_EQ(Depth(x, display->WindowId()), 32);
    ASSERT_GT(shadowed.width(), popup.width());
    ASSERT_GT(shadowed.height(), popup.height());
    // The popup itself, opaque and as before; the margin right of it and below it translucent black, fading out.
    EXPECT_EQ(shadowed.copy(QRect(QPoint(0, 0), popup)), plain);
    int shade = 0;
    for (int y = 0; y < shadowed.height(); ++y)
        for (int i = 0; i < shadowed.width(); ++i) {
            if (i < popup.width() && y < popup.height())
                continue;
            const QRgb v = shadowed.pixel(i, y);
            EXPECT_LT(qAlpha(v), 255) << i << "," << y;
            EXPECT_EQ(v & 0xFFFFFFu, 0u) << i << "," << y;
            shade += qAlpha(v) > 0;
        }
    EXPECT_GT(shade, popup.width() + popup.height()) << "a shadow along the right and the bottom";
    const int middle = popup.height() / 2;
    EXPECT_GT(qAlpha(shadowed.pixel(popup.width(), middle)), qAlpha(shadowed.pixel(shadowed.width() - 1, middle)))
        << "it fades outwards";
    EXPECT_EQ(qAlpha(shadowed.pixel(popup.width(), 0)), 0) << "none beside the popup's top edge";

    // The manager leaves: the next popup has no shadow again.
    xcb_destroy_window(x, manager);
    Sync(x);
    const QImage again = showAfresh();
    EXPECT_EQ(again.size(), popup);
    EXPECT_EQ(Depth(x, display->WindowId()), screen->root_depth);
    display->Hide();
}

} // namespace
