#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <list>

// Keeps the child controls of a resizable window in place when it changes size: each registered control is
// centred, anchored to the right or bottom edge, or stretched, measured from the sizes that it and the window
// had when it was registered, so repeated layouts never drift. The owner calls Adjust from its size handling.
class CAdjustWindows {
public:
    enum Anchor : int {
        kCentreX = 0x1,
        kCentreY = 0x2,
        kRight = 0x10,
        kBottom = 0x20,
        kStretchX = 0x100,
        kStretchY = 0x200,
    };

    struct Entry {
        // Captures the control's place (Capture).
        Entry(QWidget* control, int flags, QWidget* referenceParent, std::function<void(Entry*)> callback);
        // Measures from now on: the reference parent is `referenceParent`, else the control's parent widget, else
        // the thread's main window; its client rectangle and the control's rectangle in it become the references.
        void Capture(QWidget* referenceParent);

        QPointer<QWidget> control;
        int flags = 0;
        QRect referenceClient; // the reference parent's client rectangle at registration
        QRect lastClient;
        QPointer<QWidget> reference; // the reference parent, in whose client coordinates the rectangles are
        QRect referenceControl; // the control's rectangle in that parent's client coordinates then
        QRect working; // what the last Adjust computed
        std::function<void(Entry*)> callback;
    };

    explicit CAdjustWindows(QWidget* parent = nullptr)
        : parent_(parent)
    {
    }
    virtual ~CAdjustWindows();

    void SetParent(QWidget* parent) { parent_ = parent; }
    void SetEnabled(bool on) { enabled_ = on; }

    // Registers a control (null is ignored); a control registered already only gains the new anchor bits. The
    // reference parent is `reference`, else the control's parent widget, else the thread's main window.
    void Add(QWidget* control, int flags, QWidget* reference = nullptr, std::function<void(Entry*)> callback = {});
    void Remove(QWidget* control);
    void Adjust();

    const std::list<Entry>& Entries() const { return entries_; }

private:
    QPointer<QWidget> parent_;
    std::list<Entry> entries_;
    bool enabled_ = true;
};
