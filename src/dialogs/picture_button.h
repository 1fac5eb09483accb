#pragma once

// The push buttons of the list editors that show one of our pictures in place of a caption (add, remove). The
// caption stays the button's accessible name, so screen readers and tests still find it by what it does.
#include <QString>

class QPushButton;
class QWidget;

namespace PictureButton {

constexpr int kAddPicture = 2003;
constexpr int kRemovePicture = 2008;

// A button showing ":/bitmaps/<pictureId>.png" at its own size.
QPushButton* Create(int pictureId, const QString& caption, QWidget* parent);

} // namespace PictureButton
