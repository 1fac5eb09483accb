#pragma once

#include "app/drop_target.h"
#include "platform/messages/window.h"

#include <QMainWindow>

// The application's main window as far as the shell needs it now: it answers the instance identification
// ("AreYouMe") and "InitialOpen" of the application messages, and documents dropped on it open.
class CWinQNMainFrame : public QMainWindow, public CWnd {
public:
    CWinQNMainFrame();
    ~CWinQNMainFrame() override;

    bool IsFrameWnd() const override { return true; }
    bool IsDocWnd() const override { return true; }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

    CWinQNMFDrop& dropTarget() { return drop_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CWinQNMFDrop drop_;
};
