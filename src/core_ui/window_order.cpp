/*
 * Hooks Qt's focus changes so that the newly focused top-level window, when it is a CWnd, goes
 * through BringWindowToTop.
 */
#include "core_ui/window_order.h"

#include "platform/messages/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

void BringActivatedToTop(QWindow* window)
{
    // Null means that no window of the application has the focus; the order then stays.
    if (!window)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() != window)
            continue;
        if (auto* cwnd = dynamic_cast<CWnd*>(widget); cwnd && cwnd->GetSafeHwnd())
            BringWindowToTop(cwnd->GetSafeHwnd());
        return;
    }
}

} // namespace

void KeepWindowOrderWithActivation()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    static bool connected = false;
    if (!app || connected)
        return;
    // Set only once an application exists, so a call made too early can be repeated.
    connected = true;
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app, &BringActivatedToTop);
}
