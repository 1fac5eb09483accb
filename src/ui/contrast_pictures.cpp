#include "ui/contrast_pictures.h"

#include "core/colour.h"
#include "platform_ui/system/high_contrast.h"

#include <QImage>

bool InvertsPicturesOn(const QColor& background)
{
    if (!IsHighContrast())
        return false;
    const QNGraphics::CColor colour(static_cast<uint32_t>(background.rgb()));
    return colour.GetLuminance() < 0.1f;
}

QImage InvertedColours(const QImage& image)
{
    QImage inverted = image.convertToFormat(QImage::Format_ARGB32);
    inverted.invertPixels(QImage::InvertRgb);
    return inverted;
}
