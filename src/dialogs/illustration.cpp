/*
 * Loads a picture from the program's resources by number and paints it over a white ground.
 */
#include "dialogs/illustration.h"

#include <QPainter>

CIllustration::CIllustration(uint32_t bitmapId, QWidget* parent)
    : QWidget(parent)
    , picture_(QStringLiteral(":/bitmaps/%1.png").arg(bitmapId))
{
    // The size is in logical pixels: 200 pixels at ratio 2 take 100. A picture that failed to load
    // leaves the size to the layout.
    if (!picture_.isNull())
        setFixedSize(picture_.size() / picture_.devicePixelRatio());
}

void CIllustration::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::white);
    if (!picture_.isNull())
        painter.drawPixmap(rect(), picture_);
}
