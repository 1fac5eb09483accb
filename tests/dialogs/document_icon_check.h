#pragma once

// Whether a window wears the document icon `iconId` (the picture of ":/icons/<id>.png").
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <cstdint>

inline bool WearsIcon(const QWidget& window, uint32_t iconId)
{
    const QImage wanted = QImage(QStringLiteral(":/icons/%1.png").arg(iconId)).convertToFormat(QImage::Format_ARGB32);
    if (wanted.isNull() || window.windowIcon().isNull())
        return false;
    const QImage worn = window.windowIcon().pixmap(wanted.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    return worn == wanted;
}
