#pragma once

// A dialog's illustration: one of the program's bitmaps shown at its own size on white, stretched over the control
// should the layout ever give it another size.
#include <QPixmap>
#include <QWidget>

#include <cstdint>

class CIllustration : public QWidget {
public:
    CIllustration(uint32_t bitmapId, QWidget* parent);
    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};
