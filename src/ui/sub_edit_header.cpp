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
    QHeaderView::mouseReleaseEvent(event);
    pressedSection_ = -1;
    if (!dragging_)
        return;
    dragging_ = false;
    RunReported([&] { TakeFocusFromRows(); });
}
