#pragma once

// Driving modal dialogs offscreen: while the modal dialog that an action opens runs, `act` gets the dialog (and
// may close it); a dialog still open afterwards is cancelled. Each returns whether the dialog opened.
#include "platform_ui/commands/cmd_target.h"
#include "window/graphics_wnd.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Calls `open`, which runs a modal dialog; while it runs, `act` gets the dialog as above.
template <typename Dialog> bool RunWithDialog(const std::function<void()>& open, std::function<void(Dialog&)> act)
{
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    // A dialog that refused to open leaves the timer to find nothing.
    QApplication::processEvents();
    return opened;
}

// Runs a structure window's command as a menu does, through the window's routing.
template <typename Dialog> bool RunCommandWithDialog(CGraphicsWnd* frame, uint32_t id, std::function<void(Dialog&)> act)
{
    return RunWithDialog<Dialog>([&] { ExecuteCommand(frame, id); }, std::move(act));
}
