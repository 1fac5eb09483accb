/*
 * Hands each message sent to the window to the dialog's handler, run under RunReported.
 */
#include "dialogs/list_owner_window.h"

#include "ui/report_guard.h"

#include <QWidget>

CListOwnerWnd::CListOwnerWnd(QWidget* dialog, Handler handler, Placement placement)
    : handler_(std::move(handler))
{
    CWnd* parent = nullptr;
    // The search begins with the dialog itself and passes over widgets without a window handle; if
    // none is found, the window has no parent.
    for (QWidget* up = placement == Placement::kTopLevel ? nullptr : dialog; up && !parent; up = up->parentWidget())
        if (auto* wnd = dynamic_cast<CWnd*>(up); wnd && wnd->GetSafeHwnd())
            parent = wnd;
    CreateWindowHandle(parent, parent ? uint32_t(kWindowChild) : 0u);
}

LRESULT CListOwnerWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // An empty handler answers 0.
    RunReported([&] { result = handler_ ? handler_(message, wParam, lParam) : 0; });
    return result;
}
