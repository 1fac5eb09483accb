#include "dialogs/distance_graph.h"

#include "dialogs/distance_explorer_palette.h"
#include "dialogs/distance_histogram.h"
#include "ui/report_guard.h"

#include <QPainter>

CDistanceGraph::CDistanceGraph(CDistanceExplorer* palette, QWidget* parent)
    : QWidget(parent)
    , palette_(palette)
{
    setMinimumSize(240, 160);
}

void CDistanceGraph::paintEvent(QPaintEvent*)
{
    RunReported([&] {
        const std::unique_ptr<Gdiplus::Bitmap> bitmap = RenderHistogramBitmap(palette_->Current(), width(), height());
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), bitmap->ToQImage());
    });
}

void CDistanceGraph::resizeEvent(QResizeEvent* event)
{
    palette_->SetGraphSize(size());
    QWidget::resizeEvent(event);
}
