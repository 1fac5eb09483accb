#include "ui/split_tracker.h"

#include <QPainter>

CSplitTracker::CSplitTracker(QWidget* splitter)
    : QWidget(splitter)
{
    // The pointer's events stay the splitter's, which is dragging; what lies beneath shows through the pattern.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void CSplitTracker::ShowAt(const QRect& bar)
{
    setGeometry(bar);
    raise();
    show();
}

void CSplitTracker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Inverting keeps the tracker visible over any picture; every other pixel keeps the picture readable.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(rect(), QBrush(Qt::white, Qt::Dense4Pattern));
}
