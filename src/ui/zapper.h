#pragma once

#include "platform/messages/window.h"
#include "ui/window_timers.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

// A short "zap" at a point of the screen where an atom or bond was removed or added: a borderless popup above
// every window that clicks pass through and that never takes the focus shows five frames 50 ms apart, plays
// the program's sound with the first, and then closes and deletes itself.
class CZapper : public QWidget, public CWnd {
public:
    static constexpr uint32_t kTimerId = 6;
    static constexpr uint32_t kPeriodMs = 50;
    static constexpr int kFrameCount = 5;
    static constexpr int kFirstFrameId = 2015;

    // Starts a zap centred on `screenPoint`; null when the first frame has no size. The caller does not own
    // the result. Tests pass timers that they drive themselves.
    static CZapper* Zap(const QPoint& screenPoint, std::unique_ptr<CWindowTimers> timers = nullptr);

    // Where the frames come from (bitmap id to picture); an empty loader restores the bitmaps. Returns the
    // previous loader.
    using FrameLoader = std::function<QImage(int id)>;
    static FrameLoader SetFrameLoader(FrameLoader loader);

    void OnTimer(uint32_t id);
    int FramesShown() const { return shown_; }
    bool IsTimerRunning() const { return timers_->IsRunning(kTimerId); }
    // What the window shows now.
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit CZapper(std::unique_ptr<CWindowTimers> timers);

    std::unique_ptr<CWindowTimers> timers_;
    QImage image_;
    int shown_ = 0;
};
