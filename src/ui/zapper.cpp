/*
 * Plays a timed run of frames in a popup that takes its size from the first frame. Zap builds the
 * widget and starts its timer; a tick in OnTimer composes one frame into image_ and asks for a
 * repaint, and paintEvent only copies image_ to the window. The frames come through LoadFrame,
 * whose replaceable loader is shared by all zaps and kept under a lock.
 */
#include "ui/zapper.h"

#include "core/sound_utils.h"
#include "ui/report_guard.h"

#include <QPainter>

#include <mutex>

namespace {

std::mutex gLoaderLock;
CZapper::FrameLoader gFrameLoader;

QImage LoadFrame(int id)
{
    // The loader is copied under the lock and called after its release: std::mutex is not
    // recursive, so a loader that itself called SetFrameLoader would otherwise deadlock.
    CZapper::FrameLoader loader;
    {
        std::lock_guard guard(gLoaderLock);
        loader = gFrameLoader;
    }
    if (loader)
        return loader(id);
    return QImage(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

} // namespace

CZapper::FrameLoader CZapper::SetFrameLoader(FrameLoader loader)
{
    std::lock_guard guard(gLoaderLock);
    std::swap(gFrameLoader, loader);
    return loader;
}

CZapper::CZapper(std::unique_ptr<CWindowTimers> timers)
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
            | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , timers_(timers ? std::move(timers) : std::make_unique<CQtWindowTimers>())
{
    setWindowTitle(QStringLiteral("Zap Animation"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    CreateWindowHandle(nullptr, kWindowTopmost);
    timers_->SetHandler([this](uint32_t id) { RunReported([&] { OnTimer(id); }); });
}

CZapper* CZapper::Zap(const QPoint& screenPoint, std::unique_ptr<CWindowTimers> timers)
{
    const QSize size = LoadFrame(kFirstFrameId).size();
    if (size.width() <= 0 || size.height() <= 0)
        return nullptr;
    auto* zapper = new CZapper(std::move(timers));
    QRect area(QPoint(0, 0), size);
    area.moveCenter(screenPoint);
    zapper->setGeometry(area);
    zapper->image_ = QImage(size, QImage::Format_ARGB32);
    zapper->image_.fill(Qt::transparent);
    zapper->timers_->Start(kTimerId, kPeriodMs);
    return zapper;
}

// With five frames, ticks one to five show ids 2015 to 2019, and the sixth finds shown_ at 5 and
// closes, so the last frame also gets its full period.
void CZapper::OnTimer(uint32_t id)
{
    if (id != kTimerId)
        return;
    if (shown_ == 0) {
        show();
        CUtils::LoadAndPlaySound();
    }
    if (shown_ >= kFrameCount) {
        timers_->Kill(kTimerId);
        shown_ = 0;
        hide();
        DestroyWindow();
        // Deletion is deferred because this runs inside the handler of timers_, which the widget
        // owns.
        deleteLater();
        return;
    }
    // A missing frame shows nothing for its tick; the sequence goes on.
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QImage frame = LoadFrame(kFirstFrameId + shown_);
    if (!frame.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, frame);
    }
    image_ = image;
    update();
    ++shown_;
}

void CZapper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode replaces the alpha too, so transparent pixels clear the previous frame instead
    // of blending over it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image_);
}
