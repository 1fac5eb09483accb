#include "platform_ui/system/fullscreen_monitors.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The first monitor whose edge comes before every other's by `before`.
template <typename Before> int FirstMonitorBy(const std::vector<QRect>& monitors, Before before)
{
    int found = -1;
    for (int i = 0; i < int(monitors.size()); ++i)
        if (found < 0 || before(monitors[size_t(i)], monitors[size_t(found)]))
            found = i;
    return found;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

FullScreenMonitorEdges SpanningMonitorEdges(const std::vector<QRect>& monitors)
{
    FullScreenMonitorEdges edges;
    edges.top = FirstMonitorBy(monitors, [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    edges.bottom = FirstMonitorBy(monitors, [](const QRect& a, const QRect& b) { return a.bottom() > b.bottom(); });
    edges.left = FirstMonitorBy(monitors, [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    edges.right = FirstMonitorBy(monitors, [](const QRect& a, const QRect& b) { return a.right() > b.right(); });
    return edges;
}

bool SpanFullScreenMonitors(QWidget* window, const FullScreenMonitorEdges& edges)
{
    // The interface is there whatever the platform; only an X11 one has a connection behind it.
    auto* x11 = qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb")
        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
        : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window || !window->windowHandle() || edges.top < 0)
        return false;
    const xcb_atom_t message = InternAtom(connection, "_NET_WM_FULLSCREEN_MONITORS");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (message == XCB_ATOM_NONE || !screen)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->windowHandle()->winId());
    event.type = message;
    event.data.data32[0] = uint32_t(edges.top);
    event.data.data32[1] = uint32_t(edges.bottom);
    event.data.data32[2] = uint32_t(edges.left);
    event.data.data32[3] = uint32_t(edges.right);
    event.data.data32[4] = 1; // the request comes from an ordinary application
    xcb_send_event(connection, 0, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}
