#pragma once

#include <QEvent>
#include <QFocusEvent>

// A menu opening over the focused widget takes the keys while it is open and gives them back as it closes; the
// widget is sent focus events for both, with the popup reason, though the focus never went anywhere else. Widgets
// that act on leaving or entering take these for what they are: no change of focus.
inline bool IsPopupFocusChange(const QEvent* event)
{
    const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    return focus && static_cast<const QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
}
