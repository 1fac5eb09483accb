#pragma once

// Runs a command that the product's filter keeps out of the menus by its command group's own handler, on a real
// structure window, as the window would once the filter let it through: only when the group enables it for the
// window. While the modal dialog it opens runs, `act` gets the dialog (and may close it); a dialog still open
// afterwards is cancelled. Returns whether the dialog opened.
#include "command_group_runner.h"
#include "window/graphics_wnd.h"

#include <QApplication>
#include <QTimer>

#include <functional>

template <typename Dialog>
bool RunEnabledGroupWithDialog(CGraphicsWnd* frame, uint32_t id, std::function<void(Dialog&)> act)
{
    bool opened = false;
    // Looks for the dialog at each turn of the event loop until it is there, as it may open only after the
    // command has asked a question or redrawn the window.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        watch.stop();
        opened = true;
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    watch.start();
    if (GroupEnables(frame, id))
        FindCommandGroup(id)->RunCommand(*frame, id);
    watch.stop();
    return opened;
}
