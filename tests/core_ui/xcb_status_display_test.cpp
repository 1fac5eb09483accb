// The status popup that the status thread draws on an X server of the test's own: it appears about 750 ms after
// the first report and its indeterminate bar keeps moving while the reporting thread works on without reporting
// again or running its event loop, and it stays above every other window.
#include "core/status_manager.h"
#include "core_ui/xcb_status_display.h"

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

TEST(XcbStatusDisplay, ThePopupShowsAndMovesWhileTheReportingThreadIsBusy)
{
    OwnXServer server;
    ASSERT_NE(server.Name(), nullptr) << "no X server could be started (Xvfb)";
    std::unique_ptr<CXcbStatusDisplay> display = CXcbStatusDisplay::Connect(server.Name());
    ASSERT_TRUE(display);
    xcb_connection_t* x = xcb_connect(server.Name(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));

    ASSERT_EQ(CQNStatusMgr::Current(), nullptr);
    CQNStatusMgr* manager = CQNStatusMgr::Start(nullptr, display.get());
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
    xcb_disconnect(x);
}

} // namespace
