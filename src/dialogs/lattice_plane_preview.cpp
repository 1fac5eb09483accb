/*
 * Paints the plane sample for its on and off states into images, without touching a widget, so the
 * caller picks the state and shows the result.
 */
#include "dialogs/lattice_plane_preview.h"

#include "core/system_colours.h"
#include "ui/colour_popup.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kPreviewMargin = 10;
constexpr QRgb kWhite = 0xFFFFFFFF;

// A QImage without pixels cannot be painted on, so a zero or negative side becomes one pixel.
QImage MakePreviewImage(int width, int height)
{
    return QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
}

} // namespace

QImage PaintLatticePlanePreview(int width, int height, QNGraphics::CColor background, QNGraphics::CColor plane)
{
    QImage image = MakePreviewImage(width, height);
    image.fill(kWhite);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, image.width() / 2, image.height()), QColor::fromRgba(background.GetValue()));
    // On a side under 20 pixels the margin drops to half of it, so the inner rectangle never turns
    // inside out: width 15 gives dx 7 and leaves one column.
    const int dx = image.width() < 2 * kPreviewMargin ? image.width() / 2 : kPreviewMargin;
    const int dy = image.height() < 2 * kPreviewMargin ? image.height() / 2 : kPreviewMargin;
    // The painter blends by default, so a plane alpha below 255 lets both halves show through.
    painter.fillRect(image.rect().adjusted(dx, dy, -dx, -dy), QColor::fromRgba(plane.GetValue()));
    return image;
}

QImage PaintDisabledLatticePlanePreview(int width, int height)
{
    QImage image = MakePreviewImage(width, height);
    image.fill(ColorRefToColor(GetThemeSysColor(nullptr, kColorWindow)).GetValue());
    return image;
}
