#include "core_ui/xcb_status_display.h"

#include "core_ui/static_text.h"
#include "platform_ui/gdiplus/font.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// Without a look from the UI thread yet: 250 x 75 points at 96 pixels per inch, centred on the screen.
StatusWindowLook FallbackLook(int screenWidth, int screenHeight)
{
    StatusWindowLook look;
    look.size = QSize(333, 100);
    StatusWindowLayout(look.size, 8, 17, &look.text, &look.bar);
    look.owner = QRectF(0, 0, screenWidth, screenHeight);
    look.font = QFont(Gdiplus::InstalledFamilyFor(QStringLiteral("Arial")));
    look.font.setPointSizeF(9);
    look.face = QColor(0xF0, 0xF0, 0xF0);
    look.ink = Qt::black;
    look.border = QColor(0x64, 0x64, 0x64);
    look.barBack = Qt::white;
    look.barFill = QColor(0x06, 0xB0, 0x25);
    return look;
}

bool OnApplicationThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The 32-bit true-colour visual whose pixels are laid out as the image's (alpha, red, green, blue from the top
// byte down); 0 when the screen has none.
uint32_t ArgbVisual(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    bool fourBytes = false;
    const xcb_format_t* format = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
        if (format[i].depth == 32 && format[i].bits_per_pixel == 32)
            fourBytes = true;
    if (!fourBytes)
        return 0;
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
        if (depth.data->depth != 32)
            continue;
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual))
            if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual.data->red_mask == 0xFF0000u
                && visual.data->green_mask == 0xFF00u && visual.data->blue_mask == 0xFFu)
                return visual.data->visual_id;
    }
    return 0;
}

// A shadow of the popup moved right and down, darkest under the popup and fading to nothing over its edge; only
// the pixels outside the popup are touched. `image` holds premultiplied pixels.
void PaintDropShadow(QImage& image, const QRect& popup)
{
    constexpr int kDarkest = 0x60;
    constexpr double kFade = CXcbStatusDisplay::kShadowBlur + 1;
    const QRect core = popup.translated(CXcbStatusDisplay::kShadowOffset, CXcbStatusDisplay::kShadowOffset);
    const auto outside = [](int v, int low, int high) { return v < low ? low - v : (v > high ? v - high : 0); };
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double fadeY = 1 - outside(y, core.top(), core.bottom()) / kFade;
        for (int x = 0; x < image.width(); ++x) {
            if (popup.contains(x, y))
                continue;
            const double fade = fadeY * (1 - outside(x, core.left(), core.right()) / kFade);
            if (fadeY > 0 && fade > 0)
                line[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(kDarkest * fade)));
        }
    }
}

// How often the reporting thread takes the window's look again.
constexpr auto kLookInterval = std::chrono::milliseconds(100);
std::chrono::steady_clock::time_point gLastLook;

} // namespace

std::unique_ptr<CXcbStatusDisplay> CXcbStatusDisplay::Connect(const char* displayName)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screen);
    if (!connection)
        return nullptr;
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<CXcbStatusDisplay> display(new CXcbStatusDisplay(connection));
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return nullptr;
    // The picture goes to the server as 32-bit pixels in the byte order of the image (blue first): a screen of
    // depth 24 or 32 with such pixels takes them as they are.
    bool fourBytes = false;
    const xcb_format_t* format = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
        if (format[i].depth == it.data->root_depth && format[i].bits_per_pixel == 32)
            fourBytes = true;
    if (!fourBytes || (it.data->root_depth != 24 && it.data->root_depth != 32)
        || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return nullptr;
    display->screenNumber_ = screen;
    display->root_ = it.data->root;
    display->depth_ = it.data->root_depth;
    display->argbVisual_ = ArgbVisual(setup, it.data);
    display->look_ = FallbackLook(it.data->width_in_pixels, it.data->height_in_pixels);
    return display;
}

CXcbStatusDisplay::CXcbStatusDisplay(xcb_connection_t* connection)
    : connection_(connection)
{
}

CXcbStatusDisplay::~CXcbStatusDisplay()
{
    // The manager thread hides the window when it ends; this is for a thread that never ran.
    delete marquee_;
    delete events_;
    if (window_) {
        xcb_free_gc(connection_, gc_);
        xcb_destroy_window(connection_, window_);
    }
    if (argbColormap_)
        xcb_free_colormap(connection_, argbColormap_);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
}

bool CXcbStatusDisplay::Show(const QString& text, float fraction)
{
    if (xcb_connection_has_error(connection_))
        return false;
    text_ = text;
    fraction_ = fraction;
    if (!window_) {
        StatusWindowLook look;
        {
            std::lock_guard guard(lock_);
            look = look_;
        }
        const QPoint at = CenteredPosition(look.owner, look.size);
        const uint32_t window = xcb_generate_id(connection_);
        window_ = window;
        // The shadow's margin lies right of the popup and below it, so the popup keeps its place.
        shadowed_ = argbVisual_ && CompositorRuns();
        const int margin = shadowed_ ? kShadowMargin : 0;
        const auto width = uint16_t(look.size.width() + margin);
        const auto height = uint16_t(look.size.height() + margin);
        // No decoration, never the focus, above the other windows: the window manager leaves it alone.
        if (shadowed_) {
            if (!argbColormap_) {
                argbColormap_ = xcb_generate_id(connection_);
                xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, argbColormap_, root_, argbVisual_);
            }
            // Transparent until the first picture arrives; a window deeper than its parent needs its own colour map
            // and border pixel.
            const uint32_t values[] = {0, 0, 1, XCB_EVENT_MASK_EXPOSURE, argbColormap_};
            xcb_create_window(connection_, 32, window, root_, int16_t(at.x()), int16_t(at.y()), width, height, 0,
                XCB_WINDOW_CLASS_INPUT_OUTPUT, argbVisual_,
                XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK
                    | XCB_CW_COLORMAP,
                values);
            windowDepth_ = 32;
        } else {
            const uint32_t values[] = {look.face.rgb() & 0xFFFFFFu, 1, XCB_EVENT_MASK_EXPOSURE};
            xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, int16_t(at.x()), int16_t(at.y()), width,
                height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
            windowDepth_ = depth_;
        }
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, window, 0, nullptr);
        xcb_map_window(connection_, window);
        events_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
        QObject::connect(events_, &QSocketNotifier::activated, events_, [this] { ReadEvents(); });
        marquee_ = new QTimer;
        marquee_->setInterval(kMarqueeStepMs);
        QObject::connect(marquee_, &QTimer::timeout, marquee_, [this] { StepMarquee(); });
    }
    // A fraction of exactly 0 shows the moving bar instead of an empty one.
    if (fraction == 0.0f) {
        if (!marquee_->isActive())
            marquee_->start();
    } else {
        marquee_->stop();
    }
    KeepOnTop();
    Paint();
    PutPicture();
    return true;
}

void CXcbStatusDisplay::Hide()
{
    delete marquee_;
    marquee_ = nullptr;
    delete events_;
    events_ = nullptr;
    if (!window_)
        return;
    xcb_free_gc(connection_, gc_);
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
    window_ = 0;
    gc_ = 0;
}

bool CXcbStatusDisplay::IsVisible() const
{
    return window_ != 0;
}

void CXcbStatusDisplay::ServiceFromReportingThread()
{
    if (!OnApplicationThread())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - gLastLook < kLookInterval)
        return;
    gLastLook = now;
    const StatusWindowLook look = CurrentStatusWindowLook();
    std::lock_guard guard(lock_);
    look_ = look;
    haveLook_ = true;
}

uint32_t CXcbStatusDisplay::WindowId() const
{
    return window_;
}

QImage CXcbStatusDisplay::Picture() const
{
    std::lock_guard guard(lock_);
    return picture_;
}

void CXcbStatusDisplay::Paint()
{
    StatusWindowLook look;
    {
        std::lock_guard guard(lock_);
        look = look_;
    }
    const QRect popup(QPoint(0, 0), look.size);
    const int margin = shadowed_ ? kShadowMargin : 0;
    QImage image(look.size + QSize(margin, margin), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (shadowed_)
        PaintDropShadow(image, popup);
    QPainter painter(&image);
    painter.fillRect(popup, look.face);
    painter.setPen(look.border);
    painter.drawRect(popup.adjusted(0, 0, -1, -1));
    DrawStaticText(painter, look.text, text_, look.font, look.ink);
    painter.fillRect(look.bar, look.barBack);
    painter.setPen(look.border);
    painter.drawRect(look.bar.adjusted(0, 0, -1, -1));
    const QRect inner = look.bar.adjusted(1, 1, -1, -1);
    if (marquee_ && marquee_->isActive()) {
        // A block a quarter of the bar wide runs along it and comes in again from the left.
        const int block = std::max(inner.width() / 4, 1);
        const int travel = inner.width() + block;
        const int step = std::max(inner.width() / 10, 1);
        const int x = inner.left() - block + (marqueeStep_ * step) % travel;
        painter.fillRect(QRect(x, inner.top(), block, inner.height()).intersected(inner), look.barFill);
    } else {
        const double clamped = std::clamp(static_cast<double>(fraction_), 0.0, 1.0);
        const int position = std::clamp(static_cast<int>(std::lround(clamped * 1000)), 0, 1000);
        painter.fillRect(
            QRect(inner.left(), inner.top(), inner.width() * position / 1000, inner.height()), look.barFill);
    }
    painter.end();
    std::lock_guard guard(lock_);
    picture_ = image;
}

void CXcbStatusDisplay::PutPicture()
{
    if (!window_)
        return;
    const QImage image = Picture();
    if (image.isNull())
        return;
    // Rows in pieces that fit one request.
    const uint64_t maxBytes = uint64_t(xcb_get_maximum_request_length(connection_)) * 4 - 64;
    const int rowBytes = int(image.bytesPerLine());
    const int rowsPerPut
        = std::max(1, int(std::min<uint64_t>(maxBytes / uint64_t(rowBytes), uint64_t(image.height()))));
    for (int y = 0; y < image.height(); y += rowsPerPut) {
        const int rows = std::min(rowsPerPut, image.height() - y);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, uint16_t(image.width()), uint16_t(rows), 0,
            int16_t(y), 0, windowDepth_, uint32_t(rows * rowBytes), image.constScanLine(y));
    }
    xcb_flush(connection_);
}

void CXcbStatusDisplay::ReadEvents()
{
    bool exposed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7F) == XCB_EXPOSE)
            exposed = true;
        std::free(event);
    }
    if (xcb_connection_has_error(connection_) && events_)
        events_->setEnabled(false);
    if (exposed)
        PutPicture();
}

void CXcbStatusDisplay::KeepOnTop()
{
    // Nothing keeps a window without a manager above the others: a window raised or mapped since the last report
    // would cover the popup until the next one.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
}

bool CXcbStatusDisplay::CompositorRuns() const
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber_);
    // An atom nobody made yet names a selection nobody owns.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

void CXcbStatusDisplay::StepMarquee()
{
    ++marqueeStep_;
    KeepOnTop();
    Paint();
    PutPicture();
}
