#include "ui/adjust_windows.h"

#include "platform/messages/window.h"

namespace {

// Where `widget`'s rectangle lies in `reference`'s client coordinates (its own geometry when `reference` is its
// parent, or when there is no reference to measure from).
QRect RectIn(const QWidget* widget, const QWidget* reference)
{
    QRect rect = widget->geometry();
    if (reference && widget->parentWidget() != reference)
        rect.moveTopLeft(reference->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))));
    return rect;
}

// `rect`, in `reference`'s client coordinates, in those of `widget`'s parent, where its geometry is set.
QRect RectInParentOf(const QWidget* widget, const QWidget* reference, QRect rect)
{
    if (reference && widget->parentWidget() != reference)
        rect.translate(widget->geometry().topLeft() - RectIn(widget, reference).topLeft());
    return rect;
}

} // namespace

CAdjustWindows::~CAdjustWindows() = default;

CAdjustWindows::Entry::Entry(
    QWidget* widget, int anchors, QWidget* referenceParent, std::function<void(Entry*)> afterAnchors)
    : control(widget)
    , flags(anchors)
    , callback(std::move(afterAnchors))
{
    Capture(referenceParent);
}

void CAdjustWindows::Entry::Capture(QWidget* referenceParent)
{
    QWidget* parent = referenceParent ? referenceParent : control ? control->parentWidget() : nullptr;
    if (!parent)
        parent = dynamic_cast<QWidget*>(GetThreadMainWindow());
    reference = parent;
    referenceClient = parent ? parent->rect() : QRect();
    lastClient = referenceClient;
    referenceControl = control ? RectIn(control, parent) : QRect();
    working = referenceControl;
}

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
    entries_.emplace_back(control, flags, reference, std::move(callback));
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
        // The rectangles are measured in the reference parent's client coordinates, which need not be those of
        // the control's own parent: mixed, a control would jump by the distance between the two.
        const QRect current = RectIn(entry.control, entry.reference);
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
            entry.control->setGeometry(RectInParentOf(entry.control, entry.reference, entry.working));
    }
    for (Entry& entry : entries_) {
        if (entry.control)
            entry.control->repaint();
        entry.lastClient = client;
    }
}
