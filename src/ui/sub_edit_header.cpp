#include "ui/sub_edit_header.h"

#include "ui/report_guard.h"
#include "ui/sub_edit_list.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>

CSubEditHeader::CSubEditHeader(CSubEditList* list)
    : QHeaderView(Qt::Horizontal, list)
    , list_(list)
{
    // Pressed on a heading rather than on a divider: the press may start a drag of the heading.
    QObject::connect(this, &QHeaderView::sectionPressed, this, [this](int section) { pressedSection_ = section; });
}

void CSubEditHeader::TakeFocusFromRows()
{
    setFocus();
    list_->SelectRows(0, -1, 1, false);
}

void CSubEditHeader::mousePressEvent(QMouseEvent* event)
{
    pressedSection_ = -1;
    dragging_ = false;
    pressPoint_ = event->position().toPoint();
    QHeaderView::mousePressEvent(event);
}

void CSubEditHeader::mouseMoveEvent(QMouseEvent* event)
{
    QHeaderView::mouseMoveEvent(event);
    if (dragging_ || pressedSection_ < 0 || !sectionsMovable() || !(event->buttons() & Qt::LeftButton))
        return;
    // The headings start moving a section once the pointer has left the press by the drag distance.
    if (std::abs(event->position().toPoint().x() - pressPoint_.x()) < QApplication::startDragDistance())
        return;
    dragging_ = true;
    RunReported([&] { TakeFocusFromRows(); });
}

void CSubEditHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The heading's own click turns the sort arrow onto whatever section it was on; a column the list does not
    // sort by keeps the arrow where the list put it, since the rows stay in that order.
    const int arrowSection = sortIndicatorSection();
    const Qt::SortOrder arrowOrder = sortIndicatorOrder();
    const bool arrowShown = isSortIndicatorShown();
    const int released = logicalIndexAt(event->position().toPoint());
    QHeaderView::mouseReleaseEvent(event);
    if (!dragging_ && released >= 0 && !list_->IsColumnSortable(released)) {
        setSortIndicatorShown(arrowShown);
        setSortIndicator(arrowSection, arrowOrder);
    }
    pressedSection_ = -1;
    if (!dragging_)
        return;
    dragging_ = false;
    RunReported([&] { TakeFocusFromRows(); });
}
