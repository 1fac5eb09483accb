/*
 * Builds a push button that shows a picture from the resources at its full size and carries its
 * caption for accessibility only.
 */
#include "dialogs/picture_button.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

QPushButton* PictureButton::Create(int pictureId, const QString& caption, QWidget* parent)
{
    const QPixmap picture(QStringLiteral(":/bitmaps/%1.png").arg(pictureId));
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setAccessibleName(caption);
    return button;
}
