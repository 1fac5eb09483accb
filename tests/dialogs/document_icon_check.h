#pragma once

// Whether a window wears the document icon `iconId` (the picture of ":/icons/<id>.png").
#include "same_icon_picture.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <cstdint>

inline bool WearsIcon(const QWidget& window, uint32_t iconId)
{
    const QImage wanted(QStringLiteral(":/icons/%1.png").arg(iconId));
    if (wanted.isNull() || window.windowIcon().isNull())
        return false;
    return SameIconPicture(window.windowIcon().pixmap(wanted.size()).toImage(), wanted);
}
