/*
 * Watches one widget through an event filter, from construction to destruction, and tallies paint
 * events before the widget handles them.
 */
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paints a widget receives from the event loop.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget)
        : widget_(widget)
    {
        widget_->installEventFilter(this);
    }
    // The widget must outlive the counter, as the pointer is used here unchecked.
    ~PaintCounter() override { widget_->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint)
            ++count;
        // False lets the event through, so the widget still paints while being counted.
        return false;
    }

private:
    QWidget* widget_;
};
