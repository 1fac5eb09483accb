#pragma once

// Driving modal dialogs offscreen: while the modal dialog that an action opens runs, `act` gets the dialog (and
// may close it); a dialog still open afterwards is cancelled. Each returns whether the dialog opened.
#include "platform_ui/commands/cmd_target.h"
#include "window/graphics_wnd.h"

#include <QApplication>
#include <QTimer>

#include <QEvent>

#include <functional>

// Tells `shown` of every top-level widget shown while it lives.
class CShownDialogWatch : public QObject {
public:
    explicit CShownDialogWatch(std::function<void(QWidget*)> shown)
        : shown_(std::move(shown))
    {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            shown_(static_cast<QWidget*>(object));
        return false;
    }

private:
    std::function<void(QWidget*)> shown_;
};

// Calls `open`, which runs a modal dialog; while it runs, `act` gets the dialog as above. The dialog is looked for
// once it is shown, so an opener that handles the queued events before showing it still hands it over.
template <typename Dialog> bool RunWithDialog(const std::function<void()>& open, std::function<void(Dialog&)> act)
{
    bool opened = false;
    CShownDialogWatch watch([&](QWidget* shown) {
        auto* dialog = dynamic_cast<Dialog*>(shown);
        if (!dialog || opened)
            return;
        opened = true;
        QTimer::singleShot(0, dialog, [&, dialog] {
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    });
    open();
    // What the dialog's end posted is handled before the caller looks.
    QApplication::processEvents();
    return opened;
}

// Runs a structure window's command as a menu does, through the window's routing.
template <typename Dialog> bool RunCommandWithDialog(CGraphicsWnd* frame, uint32_t id, std::function<void(Dialog&)> act)
{
    return RunWithDialog<Dialog>([&] { ExecuteCommand(frame, id); }, std::move(act));
}
