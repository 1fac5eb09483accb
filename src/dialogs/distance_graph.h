#pragma once

// The distance explorer's histogram on screen: the histogram of the palette's current search record, drawn at
// the control's size whenever it repaints, through an image buffer kept for the control's life so that resizing
// does not make a new bitmap on every paint.
#include "render/image_buffer.h"

#include <QWidget>

class CDistanceExplorer;

class CDistanceGraph : public QWidget {
public:
    CDistanceGraph(CDistanceExplorer* palette, QWidget* parent);

    const CImageBuffer& Buffer() const { return buffer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDistanceExplorer* palette_;
    CImageBuffer buffer_;
};
