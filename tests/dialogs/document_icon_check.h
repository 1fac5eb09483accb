#pragma once

// Whether a window wears the document icon `iconId` (the picture of ":/icons/<id>.png"), and whether a button
// shows our picture `bitmapId` (":/bitmaps/<id>.png").
#include "same_icon_picture.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <cstdint>

inline bool IconIsPicture(const QIcon& icon, const QString& path)
{
    const QImage wanted(path);
    if (wanted.isNull() || icon.isNull())
        return false;
    return SameIconPicture(icon.pixmap(wanted.size()).toImage(), wanted);
}

inline bool WearsIcon(const QWidget& window, uint32_t iconId)
{
    return IconIsPicture(window.windowIcon(), QStringLiteral(":/icons/%1.png").arg(iconId));
}

inline bool ShowsPicture(const QAbstractButton& button, int bitmapId)
{
    return button.text().isEmpty() && IconIsPicture(button.icon(), QStringLiteral(":/bitmaps/%1.png").arg(bitmapId));
}
