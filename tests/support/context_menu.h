#pragma once

// Using a widget's own context menu as a user does: a right click in the widget opens it, `whileOpen` looks at the
// widget while the menu is up, and the item named `choice` ("Paste": as shown, without its mnemonic mark and its
// keys) is chosen by the keyboard; an empty name closes the menu without a choice. The menu runs its own loop, as it
// does for the user.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// A desktop leaves its window active while a menu is up, but a test screen makes the menu the active window and,
// once it closes, no window at all. For as long as it lives this keeps from the widget the focus events of those
// changes of the active window and then makes the widget's window active again, so that the widget meets only the
// focus events it meets on a desktop.
class CMenuActivationScreen : public QObject {
public:
    explicit CMenuActivationScreen(QWidget* widget)
        : widget_(widget)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~CMenuActivationScreen() override
    {
        QWidget* window = widget_->window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::instance()->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        return watched == widget_ && focus && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
    }

private:
    QWidget* widget_;
};

// True when the menu opened and `choice` (when given) was one of its actions.
inline bool UseContextMenu(QWidget* widget, const QString& choice, const std::function<void()>& whileOpen = {})
{
    CMenuActivationScreen screen(widget);
    bool used = false;
    QObject alive; // the menu never opened: the check below must not outlive this call
    QTimer::singleShot(0, &alive, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (whileOpen)
            whileOpen();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (!choice.isEmpty() && action->text().section(u'\t', 0, 0).remove(u'&') == choice)
                chosen = action;
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
        used = choice.isEmpty() || chosen;
    });
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    // A menu shown without a loop of its own (popup rather than exec) is used once the queue is run.
    QApplication::processEvents();
    return used;
}
