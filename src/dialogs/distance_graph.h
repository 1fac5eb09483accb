#pragma once

// The distance explorer's histogram on screen: the histogram of the palette's current search record, drawn at
// the control's size whenever it repaints.
#include <QWidget>

class CDistanceExplorer;

class CDistanceGraph : public QWidget {
public:
    CDistanceGraph(CDistanceExplorer* palette, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CDistanceExplorer* palette_;
};
