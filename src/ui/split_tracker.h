#pragma once

#include <QWidget>

// The bar's outline that follows the pointer while the user drags a splitter's bar: drawn over the panes by
// inverting every other pixel beneath it, it shows where the bar will go; the panes keep their sizes until the
// button is let go.
class CSplitTracker : public QWidget {
public:
    explicit CSplitTracker(QWidget* splitter);

    // Shows the tracker at `bar` (the splitter's coordinates), on top of the panes.
    void ShowAt(const QRect& bar);

protected:
    void paintEvent(QPaintEvent* event) override;
};
