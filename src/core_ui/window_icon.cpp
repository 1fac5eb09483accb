/*
 * Loads a numbered PNG from the Qt resources; when it cannot be loaded, the function returns
 * before any icon is changed.
 */
#include "core_ui/window_icon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

bool SetWindowIconFromResource(QWidget* window, uint32_t iconId)
{
    const QPixmap picture(QStringLiteral(":/icons/%1.png").arg(iconId));
    if (picture.isNull())
        return false;
    const QIcon icon(picture);
    if (window)
        window->setWindowIcon(icon);
    else
        QApplication::setWindowIcon(icon);
    return true;
}
