#pragma once

// Where a dialog's lists send what they tell their owner (selection changes, the end of an edit) and where the
// controls inside the lists send their own messages: a window without a face of its own, a child of the nearest
// window above the dialog, so that it never stands among the top-level windows that commands go to. A dialog that
// must also hear what is sent to every top-level window (the crystal editor's "FindSGSymbol") stands it at the
// top level instead.
#include "platform/messages/window.h"

#include <functional>

class QWidget;

class CListOwnerWnd : public CWnd {
public:
    // Every message goes to `handler`; what it returns is the answer.
    using Handler = std::function<LRESULT(uint32_t message, WPARAM wParam, LPARAM lParam)>;

    enum class Placement { kChildOfDialogsWindow, kTopLevel };

    CListOwnerWnd(QWidget* dialog, Handler handler, Placement placement = Placement::kChildOfDialogsWindow);

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    Handler handler_;
};
