/*
 * Paints the histogram into an image first and then copies it to the widget, and tells the palette
 * the widget's size on every resize, so that copies and picture files can match the screen.
 */
#include "dialogs/distance_graph.h"

#include "dialogs/distance_explorer_palette.h"
#include "dialogs/distance_histogram.h"
#include "platform_ui/gdiplus/graphics.h"
#include "ui/report_guard.h"

#include <QPainter>

#include <memory>

namespace {

// The histogram is laid out for the screen's resolution, as the program's other pictures on screen are.
constexpr int kScreenDpi = 96;

} // namespace

CDistanceGraph::CDistanceGraph(CDistanceExplorer* palette, QWidget* parent)
    : QWidget(parent)
    , palette_(palette)
{
    setMinimumSize(240, 160);
}

void CDistanceGraph::paintEvent(QPaintEvent*)
{
    RunReported([&] {
        const Gdiplus::RectF area(0, 0, Gdiplus::REAL(width()), Gdiplus::REAL(height()));
        buffer_.Allocate(CQNRect(area), kScreenDpi, kScreenDpi, false);
        const std::unique_ptr<Gdiplus::Graphics> graphics(buffer_.GetGraphics());
        // Without a drawing surface this paint is skipped.
        if (!graphics)
            return;
        DrawDistanceHistogram(*graphics, area, palette_->Current(), kScreenDpi, kScreenDpi);
        QPainter painter(this);
        // Takes only the widget's own area from the image, in case the kept buffer is larger.
        painter.drawImage(QPoint(0, 0), buffer_.GetBitmap()->ToQImage(), rect());
    });
}

void CDistanceGraph::resizeEvent(QResizeEvent* event)
{
    palette_->SetGraphSize(size());
    QWidget::resizeEvent(event);
}
