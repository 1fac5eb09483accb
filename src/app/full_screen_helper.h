#pragma once

#include <QPoint>
#include <QRect>
#include <QTimer>

// What full-screen mode asks of the frame it covers the screen with. The frame implements it over its real
// window; tests give a fake.
class IFullScreenWindow {
public:
    virtual ~IFullScreenWindow() = default;

    virtual bool IsMaximized() const = 0;
    virtual void RestoreWindow() = 0;
    virtual void MaximizeWindow() = 0;
    // The rectangle the window has when it is neither maximised nor full screen.
    virtual QRect NormalRect() const = 0;
    // The status line ("message bar"); false when the frame has none.
    virtual bool HasMessageBar() const = 0;
    virtual bool IsMessageBarVisible() const = 0;
    virtual void ShowMessageBar(bool show) = 0;
    // Takes away caption, borders and menu bar and lays the window over `screen`; UncoverScreen puts them back
    // and the window at `rect`.
    virtual void CoverScreen(const QRect& screen) = 0;
    virtual void UncoverScreen(const QRect& rect) = 0;
    // "ShowHidePalettes" to the frame itself.
    virtual void TogglePalettes() = 0;
    // "ScreenMode" (0 windowed, 1 full screen with its menu window, 2 without) to every window of the program.
    virtual void AnnounceScreenMode(int mode) = 0;
    virtual QPoint CursorPosition() const = 0;
    // Hides the mouse cursor until the mouse moves again.
    virtual void HideCursorUntilMoved() = 0;
};

// The full-screen state of a frame. Mode 1 keeps a menu window that the frame shows at the top edge; mode 2
// has none, hides the palettes and hides the mouse cursor once it rests.
class CFullScreenHelper {
public:
    static constexpr int kCursorTimerMs = 3000;

    explicit CFullScreenHelper(IFullScreenWindow& window);
    virtual ~CFullScreenHelper();
    CFullScreenHelper(const CFullScreenHelper&) = delete;
    CFullScreenHelper& operator=(const CFullScreenHelper&) = delete;

    void EnterFullScreen(bool hideCursor);
    void LeaveFullScreen();
    bool IsFullScreenActive() const { return active_; }
    bool HidesCursor() const { return hideCursor_; }
    // The rectangle that holds every screen.
    static QRect GetVirtualScreenRect();

    // One tick of the cursor timer: a cursor that moved since the last tick (or rests at 0, 0) is hidden.
    void OnCursorTimer();
    bool IsCursorTimerRunning() const { return cursorTimer_.isActive(); }

private:
    IFullScreenWindow& window_;
    QRect savedRect_;
    bool active_ = false;
    bool hideCursor_ = false;
    bool wasMaximized_ = false;
    bool messageBarWasShown_ = false;
    QPoint lastCursor_;
    QTimer cursorTimer_;
};
