#pragma once

#include <QHeaderView>
#include <QPoint>

class CSubEditList;

// The column headings of an editable list. A click on a heading, and the start and the end of a heading's drag to
// another place, take the keyboard focus to the headings and leave no row of the list selected: an edit open in a
// cell ends before its column moves, and no row stays selected under headings that changed their order.
class CSubEditHeader : public QHeaderView {
public:
    explicit CSubEditHeader(CSubEditList* list);

    // What a click or a drag of a heading does to the list.
    void TakeFocusFromRows();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CSubEditList* list_;
    int pressedSection_ = -1; // the heading a press began on, not on a divider
    QPoint pressPoint_;
    bool dragging_ = false;
};
