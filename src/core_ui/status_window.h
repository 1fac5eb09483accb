#pragma once

#include "core/status_manager.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPointer>
#include <QRect>

#include <mutex>

class CStaticText;
class QProgressBar;

// The child rectangles of the status window for its client size: the text fills the upper half less the
// inset on every side; the bar, as wide as the text and `barHeight` tall, is centred in the rest below.
void StatusWindowLayout(const QSize& client, int inset, int barHeight, QRect* textRect, QRect* barRect);

// Top-left corner that centres a window of `size` on `owner` (global coordinates), rounding down.
QPoint CenteredPosition(const QRectF& owner, const QSize& size);

// The popup that shows the UI thread's progress: a small top-most tool window with a thin border, a text (wrapped,
// from the top of its box) over a progress bar (0..1000). It never takes the focus, and F1 over it does nothing.
class CQNStatusWnd : public QFrame {
public:
    static constexpr int kTextId = 1401;
    static constexpr int kBarId = 1400;
    static constexpr int kBarRange = 1000;

    // Creates the window, hidden, sized 250 x 75 points at the owner's resolution and centred on it.
    static CQNStatusWnd* CreateStatusWindow(QWidget* owner);

    void SetText(const QString& text);
    // The moving indeterminate bar, used while the fraction is exactly 0.
    void SetMarquee(bool on);
    // Ignored while the marquee runs; otherwise the fraction is clamped to 0..1 and shown in thousandths.
    void SetPosition(float fraction);

    QString Text() const;
    bool Marquee() const { return marquee_; }
    int Position() const;
    QRect TextGeometry() const;
    QRect BarGeometry() const;

    // Centres the window on `owner` (the primary screen when null).
    void CenterOn(const QWidget* owner);

protected:
    bool event(QEvent* e) override;

private:
    CQNStatusWnd();

    CStaticText* text_;
    QProgressBar* bar_;
    bool marquee_ = false;
};

// The status window as the manager's display. The manager thread states what should be shown; the window
// itself lives on the UI thread, which applies that state from its event loop and, while it is busy working,
// each time it reports progress (at most every 100 ms, repainting only: no input is processed).
class CStatusWindowDisplay : public CStatusDisplay {
public:
    explicit CStatusWindowDisplay(const CStatusClock& clock);
    ~CStatusWindowDisplay() override;

    bool Show(const QString& text, float fraction) override;
    void Hide() override;
    bool IsVisible() const override;
    void ServiceFromReportingThread() override;

    // UI thread: applies the stated state to the window and repaints it.
    void Apply();
    // UI thread: the window, or null while none is shown.
    CQNStatusWnd* Window() const { return window_; }

private:
    void Request();

    const CStatusClock& clock_;
    QObject* receiver_; // on the UI thread; queued requests are delivered to it
    mutable std::mutex lock_;
    bool visible_ = false;
    QString text_;
    float fraction_ = 0;
    QPointer<CQNStatusWnd> window_;
    uint32_t lastPaint_ = 0;
};

// The window the status window and alerts centre on: the thread's main window, when it has one.
QWidget* ApplicationMainWindow();

// What a status window drawn outside the widgets looks like, taken on the UI thread: its size and child
// rectangles (as CreateStatusWindow lays them out), where it is centred, its font and colours.
struct StatusWindowLook {
    QSize size;
    QRect text;
    QRect bar;
    QRectF owner;
    QFont font;
    QColor face;
    QColor ink;
    QColor border;
    QColor barBack;
    QColor barFill;
};
StatusWindowLook CurrentStatusWindowLook();
