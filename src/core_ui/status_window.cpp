/*
 * Shows progress in a popup that lives on the UI thread, while the requests to show or hide it may
 * come from another thread. Show and Hide store the wanted state under lock_ and call Request,
 * which runs Apply directly on the UI thread or else posts an event to a receiver there. Apply
 * copies the state, then creates, updates or deletes the window. ServiceFromReportingThread gives
 * a busy UI thread the same Apply at a limited rate. CurrentStatusWindowLook describes the same
 * window for drawing elsewhere and shares its layout function.
 */
#include "core_ui/status_window.h"

#include "core_ui/dpi_conversions.h"
#include "core_ui/static_text.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/window.h"
#include "platform_ui/gdiplus/font.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Sizes in points grow with the resolution: at 96 pixels per inch, 250 x 75 points are 333 x 100
// pixels and the inset is 8.
constexpr float kWidthPoints = 250;
constexpr float kHeightPoints = 75;
constexpr float kInsetPoints = 6;
constexpr double kFontPoints = 9;

bool OnUiThread()
{
    // Without an application object there is no UI thread, and the answer is false.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Lengths given in points, in whole pixels on the main window's screen, rounded half away from zero.
int PointsToWholePixels(float points)
{
    return static_cast<int>(std::lround(PointsToPixelsX(points)));
}

// The manager thread's requests reach the UI thread as events of our own, handed over as posted messages are: a
// queued call of Qt's would allocate its call on the manager thread and free it on the UI thread, a hand-over race
// checkers cannot see.
const QEvent::Type kApplyRequestEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Turns a request event into a call of Apply on the UI thread. The event carries no state: Apply
// reads the latest, so a request that was overtaken by a newer one simply shows the newer state.
class CApplyRequestReceiver : public QObject {
public:
    explicit CApplyRequestReceiver(CStatusWindowDisplay* display)
        : display_(display)
    {
    }

    bool event(QEvent* e) override
    {
        // The counterpart of HandOverPostedEvent in Request; it comes before the first look at the
        // event.
        TakeOverPostedEvents();
        if (e->type() != kApplyRequestEvent)
            return QObject::event(e);
        display_->Apply();
        return true;
    }

private:
    CStatusWindowDisplay* display_;
};

} // namespace

void StatusWindowLayout(const QSize& client, int inset, int barHeight, QRect* textRect, QRect* barRect)
{
    const int width = client.width();
    const int height = client.height();
    // Upper half, deflated without ever turning inside out.
    const int halfHeight = height / 2;
    // The upper bounds keep the text box from getting a negative size; std::clamp needs them to be
    // at least 0, so the client size must not be negative. A 200 x 80 client with inset 6 and a
    // bar 16 tall gives the text (6, 6, 188 x 28) and puts the bar at y = 34 + (46 - 16) / 2 = 49.
    const int dx = std::clamp(inset, 0, width / 2);
    const int dy = std::clamp(inset, 0, halfHeight / 2);
    *textRect = QRect(dx, dy, width - 2 * dx, halfHeight - 2 * dy);
    // The rest starts at the text's lower edge, not at half height, so the lower inset counts as
    // room for the bar.
    const int below = textRect->y() + textRect->height();
    const int restHeight = height - below;
    *barRect = QRect(textRect->x(), below + (restHeight - barHeight) / 2, textRect->width(), barHeight);
}

QPoint CenteredPosition(const QRectF& owner, const QSize& size)
{
    // floor and not a bare cast, which rounds towards zero: left of or above the global origin,
    // -100.5 has to become -101.
    return QPoint(static_cast<int>(std::floor((owner.width() - size.width()) * 0.5 + owner.x())),
        static_cast<int>(std::floor((owner.height() - size.height()) * 0.5 + owner.y())));
}

// Null when there is no main window or it is not a QWidget; the users here then fall back to the
// primary screen.
QWidget* ApplicationMainWindow()
{
    // The main window, not whichever window is active: a dialog over it would otherwise pull the popup aside.
    return dynamic_cast<QWidget*>(GetThreadMainWindow());
}

CQNStatusWnd::CQNStatusWnd()
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    text_ = new CStaticText(this);
    text_->setObjectName(QString::number(kTextId));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QString::number(kBarId));
    bar_->setTextVisible(false);
}

CQNStatusWnd* CQNStatusWnd::CreateStatusWindow(QWidget* owner)
{
    auto* window = new CQNStatusWnd();
    const QSize size(PointsToWholePixels(kWidthPoints), PointsToWholePixels(kHeightPoints));
    window->setFixedSize(size);

    QRect textRect;
    QRect barRect;
    const int barHeight = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    StatusWindowLayout(size, PointsToWholePixels(kInsetPoints), barHeight, &textRect, &barRect);
    window->text_->setGeometry(textRect);
    window->bar_->setGeometry(barRect);
    window->setWindowIcon(QApplication::windowIcon());

    QFont font(Gdiplus::InstalledFamilyFor(QStringLiteral("Arial")));
    font.setPointSizeF(kFontPoints);
    window->text_->setFont(font);

    // Range and position are set while marquee_ is still false; once the marquee is on,
    // SetPosition returns without touching the bar.
    window->bar_->setRange(0, kBarRange);
    window->SetText(QString());
    window->SetPosition(0);
    window->SetMarquee(true);
    window->CenterOn(owner);
    return window;
}

void CQNStatusWnd::SetText(const QString& text)
{
    text_->SetText(text);
}

void CQNStatusWnd::SetMarquee(bool on)
{
    // Apply calls this on every update; without the early return, a repeated false would put the
    // bar back to 0 each time.
    if (on == marquee_)
        return;
    marquee_ = on;
    // A bar without a range is the moving indeterminate bar.
    if (on) {
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, kBarRange);
        bar_->setValue(0);
    }
}

void CQNStatusWnd::SetPosition(float fraction)
{
    if (marquee_)
        return;
    const double clamped = std::clamp(static_cast<double>(fraction), 0.0, 1.0);
    // A fraction of 0.4567 gives 456.7 and is shown as 457 of 1000.
    bar_->setValue(std::clamp(static_cast<int>(std::lround(clamped * kBarRange)), 0, kBarRange));
}

QString CQNStatusWnd::Text() const
{
    return text_->Text();
}

int CQNStatusWnd::Position() const
{
    return bar_->value();
}

QRect CQNStatusWnd::TextGeometry() const
{
    return text_->geometry();
}

QRect CQNStatusWnd::BarGeometry() const
{
    return bar_->geometry();
}

void CQNStatusWnd::CenterOn(const QWidget* owner)
{
    // Stays empty at (0, 0) when there is neither an owner nor a screen; the window is then
    // centred on that point.
    QRectF area;
    if (owner)
        area = QRectF(owner->mapToGlobal(QPoint(0, 0)), QSizeF(owner->size()));
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = QRectF(screen->availableGeometry());
    move(CenteredPosition(area, size()));
}

bool CQNStatusWnd::event(QEvent* e)
{
    // Context help over the popup would open help in the middle of someone else's operation.
    if (e->type() == QEvent::WhatsThis || e->type() == QEvent::EnterWhatsThisMode)
        return true;
    return QFrame::event(e);
}

CStatusWindowDisplay::CStatusWindowDisplay(const CStatusClock& clock)
    : clock_(clock)
    , receiver_(new CApplyRequestReceiver(this))
{
    // Qt delivers posted events in the thread their receiver belongs to, so a receiver made on
    // another thread is moved to the UI thread before the first request.
    if (QCoreApplication::instance() && !OnUiThread())
        receiver_->moveToThread(QCoreApplication::instance()->thread());
}

CStatusWindowDisplay::~CStatusWindowDisplay()
{
    // Deleting the receiver drops the requests still queued for it.
    if (OnUiThread()) {
        delete receiver_;
        delete window_.data();
    } else {
        receiver_->deleteLater();
        if (window_)
            window_->deleteLater();
    }
}

bool CStatusWindowDisplay::Show(const QString& text, float fraction)
{
    {
        // The guard's block ends before Request: on the UI thread that runs Apply at once, which
        // locks the same non-recursive mutex and would deadlock.
        std::lock_guard guard(lock_);
        visible_ = true;
        text_ = text;
        fraction_ = fraction;
    }
    Request();
    // True means the request was taken; from another thread the window may not be up yet.
    return true;
}

void CStatusWindowDisplay::Hide()
{
    {
        std::lock_guard guard(lock_);
        visible_ = false;
        text_.clear();
    }
    Request();
}

bool CStatusWindowDisplay::IsVisible() const
{
    // Reports the stated wish, which can run ahead of the real window until Apply has run.
    std::lock_guard guard(lock_);
    return visible_;
}

void CStatusWindowDisplay::Request()
{
    if (OnUiThread()) {
        Apply();
        return;
    }
    // The event is whole before the hand-over, as the UI thread reads it.
    auto* request = new QEvent(kApplyRequestEvent);
    HandOverPostedEvent();
    // The event queue takes ownership and deletes the event after delivery, so it must come from
    // new and not be touched again here.
    QCoreApplication::postEvent(receiver_, request);
}

void CStatusWindowDisplay::ServiceFromReportingThread()
{
    if (!OnUiThread())
        return;
    // The 32-bit unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    if (static_cast<uint32_t>(clock_.TickCount() - lastPaint_) < CStatusManagerCore::kRefreshPeriodMs)
        return;
    Apply();
}

void CStatusWindowDisplay::Apply()
{
    bool visible = false;
    QString text;
    float fraction = 0;
    {
        // Copying under the lock lets the slow window work run without it, so a thread calling
        // Show does not wait for painting.
        std::lock_guard guard(lock_);
        visible = visible_;
        text = text_;
        fraction = fraction_;
    }
    lastPaint_ = clock_.TickCount();
    if (!visible) {
        // The QPointer turns null with the deletion, so the next visible state creates a fresh
        // window. Deleting null does nothing.
        delete window_.data();
        return;
    }
    if (!window_)
        window_ = CQNStatusWnd::CreateStatusWindow(ApplicationMainWindow());
    window_->SetText(text);
    // This has to precede SetPosition: when the fraction goes from 0 to 0.3, the bar must leave
    // the marquee before it can take 300.
    window_->SetMarquee(fraction == 0.0f);
    window_->SetPosition(fraction);
    // Centred again only when about to appear; a window already showing stays put even if the main
    // window moves.
    if (!window_->isVisible()) {
        window_->CenterOn(ApplicationMainWindow());
        window_->show();
        window_->raise();
    }
    // Paints at once: the UI thread may be inside a long operation with no event loop running.
    window_->repaint();
}

StatusWindowLook CurrentStatusWindowLook()
{
    // Repeats the constants, font and fallback to the screen that CreateStatusWindow and CenterOn
    // use; a change there has to be made here too.
    StatusWindowLook look;
    const QWidget* owner = ApplicationMainWindow();
    look.size = QSize(PointsToWholePixels(kWidthPoints), PointsToWholePixels(kHeightPoints));
    const int barHeight = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    StatusWindowLayout(look.size, PointsToWholePixels(kInsetPoints), barHeight, &look.text, &look.bar);
    if (owner)
        look.owner = QRectF(owner->mapToGlobal(QPoint(0, 0)), QSizeF(owner->size()));
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        look.owner = QRectF(screen->availableGeometry());
    look.font = QFont(Gdiplus::InstalledFamilyFor(QStringLiteral("Arial")));
    look.font.setPointSizeF(kFontPoints);
    const QPalette palette = QApplication::palette();
    look.face = palette.color(QPalette::Button);
    look.ink = palette.color(QPalette::ButtonText);
    look.border = palette.color(QPalette::Shadow);
    look.barBack = palette.color(QPalette::Base);
    look.barFill = palette.color(QPalette::Highlight);
    return look;
}
