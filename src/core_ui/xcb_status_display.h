#pragma once

// The status popup drawn by the status manager's own thread. Qt's widgets belong to the UI thread, which is the
// thread whose progress the popup shows and which is busy while it does; a widget would appear and move only
// when that thread comes back to report. This popup is a plain window on an X connection of the manager thread's
// own: that thread lays it out, paints it into an image, puts the image on the screen, answers the server's
// requests to repaint and moves the indeterminate bar, whatever the UI thread is doing.
//
// The popup casts a soft shadow to its right and below where the screen can show one: while a compositing manager
// runs, the window has an alpha channel and takes a margin for the shadow, transparent where the shadow fades out.
// Without one, a window's pixels are opaque, and a painted shadow would hide what lies behind it: the popup then has
// none.
#include "core/status_manager.h"
#include "core_ui/status_window.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class QSocketNotifier;
class QTimer;
struct xcb_connection_t;

class CXcbStatusDisplay : public CStatusDisplay {
public:
    // The interval at which the indeterminate bar moves on.
    static constexpr int kMarqueeStepMs = 250;
    // The shadow: how far it is moved right and down from the popup, and how wide its fading edge is (it fades out
    // just where the popup's top and left edges would cast it).
    static constexpr int kShadowBlur = 3;
    static constexpr int kShadowOffset = kShadowBlur + 1;
    static constexpr int kShadowMargin = kShadowOffset + kShadowBlur;

    // Connects to the X display named (the environment's when null); null when there is none.
    static std::unique_ptr<CXcbStatusDisplay> Connect(const char* displayName = nullptr);
    ~CXcbStatusDisplay() override;
    CXcbStatusDisplay(const CXcbStatusDisplay&) = delete;
    CXcbStatusDisplay& operator=(const CXcbStatusDisplay&) = delete;

    // The manager thread: creates, shows, updates and paints the window, or destroys it.
    bool Show(const QString& text, float fraction) override;
    void Hide() override;
    bool IsVisible() const override;
    // The reporting thread: on the UI thread, takes the look of the window (size, place, font and colours) that
    // only that thread can read.
    void ServiceFromReportingThread() override;

    // The window's id on the server, 0 while there is none.
    uint32_t WindowId() const;
    // The picture last put on the screen (premultiplied alpha): the popup at the top-left corner, and the shadow's
    // margin right of it and below it when the window has one.
    QImage Picture() const;

private:
    explicit CXcbStatusDisplay(xcb_connection_t* connection);
    // Raises the window above every other, on each show and each step of the moving bar.
    void KeepOnTop();
    // Whether a compositing manager owns its selection for this screen now.
    bool CompositorRuns() const;
    void Paint();
    void PutPicture();
    void ReadEvents();
    void StepMarquee();

    xcb_connection_t* connection_;
    int screenNumber_ = 0;
    uint32_t root_ = 0;
    uint8_t depth_ = 0;
    // The screen's visual with an alpha channel (0 when it has none) and a colour map for it, made when first used.
    uint32_t argbVisual_ = 0;
    uint32_t argbColormap_ = 0;
    // The depth of the window now shown, and whether it carries the shadow.
    uint8_t windowDepth_ = 0;
    bool shadowed_ = false;
    std::atomic<uint32_t> window_{0}; // read by WindowId on any thread
    uint32_t gc_ = 0;
    // Objects of the manager thread, made by Show and deleted by Hide there.
    QSocketNotifier* events_ = nullptr;
    QTimer* marquee_ = nullptr;
    int marqueeStep_ = 0;
    QString text_;
    float fraction_ = 0;
    mutable std::mutex lock_; // guards look_, haveLook_ and picture_
    StatusWindowLook look_;
    bool haveLook_ = false;
    QImage picture_;
};
