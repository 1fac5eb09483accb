#include "ui/adjust_windows.h"

CAdjustWindows::~CAdjustWindows() = default;

void CAdjustWindows::Add(QWidget* control, int flags, QWidget* reference, std::function<void(Entry*)> callback)
{
    if (!control)
        return;
    for (Entry& entry : entries_) {
        if (entry.control == control) {
            entry.flags |= flags;
            return;
        }
    }
    QWidget* parent = reference ? reference : control->parentWidget();
    if (!parent)
        parent = parent_;
    Entry entry;
    entry.control = control;
    entry.flags = flags;
    entry.referenceClient = parent ? parent->rect() : QRect();
    entry.lastClient = entry.referenceClient;
    entry.referenceControl = control->geometry();
    if (parent && control->parentWidget() != parent)
        entry.referenceControl.moveTopLeft(
            control->mapTo(parent->window(), QPoint(0, 0)) - parent->mapTo(parent->window(), QPoint(0, 0)));
    entry.working = entry.referenceControl;
    entry.callback = std::move(callback);
    entries_.push_back(std::move(entry));
}

void CAdjustWindows::Remove(QWidget* control)
{
    entries_.remove_if([control](const Entry& entry) { return entry.control == control; });
}

void CAdjustWindows::Adjust()
{
    if (!enabled_ || !parent_)
        return;
    const QRect client = parent_->rect();
    for (Entry& entry : entries_) {
        if (!entry.control)
            continue;
        const QRect current = entry.control->geometry();
        QRect r = entry.referenceControl;
        const int dw = client.width() - entry.referenceClient.width();
        const int dh = client.height() - entry.referenceClient.height();
        if (entry.flags & kCentreX)
            r.translate(dw / 2, 0); // truncated toward zero: -5 moves by -2
        if (entry.flags & kCentreY)
            r.translate(0, dh / 2);
        if (entry.flags & kRight)
            r.translate(dw, 0);
        if (entry.flags & kBottom)
            r.translate(0, dh);
        if (entry.flags & kStretchX)
            r.setWidth(r.width() + dw);
        if (entry.flags & kStretchY)
            r.setHeight(r.height() + dh);
        entry.working = r;
        if (entry.callback)
            entry.callback(&entry);
        if (entry.working != current)
            entry.control->setGeometry(entry.working);
    }
    for (Entry& entry : entries_) {
        if (entry.control)
            entry.control->update();
        entry.lastClient = client;
    }
}
