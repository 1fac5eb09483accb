#include "app/front_past_modal_boxes.h"

#include "core_ui/window_utils.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Lives on the modal box until it hides, then brings the window forward once the box's own closing has run (the
// window system gives the front back to the window below the box first). One watch a box, for the window brought
// forward last: with one for each, the newest watch would run first and the first window would end in front.
class ModalBoxWatch final : public QObject {
public:
    ModalBoxWatch(QWidget* box, QWidget* window)
        : QObject(box)
        , window_(window)
    {
        box->installEventFilter(this);
    }

    static void Watch(QWidget* box, QWidget* window)
    {
        for (QObject* child : box->children())
            if (auto* watch = dynamic_cast<ModalBoxWatch*>(child); watch && !watch->done_) {
                watch->window_ = window;
                return;
            }
        new ModalBoxWatch(box, window);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Hide)
            return false;
        if (QWidget* window = window_)
            QTimer::singleShot(0, window, [window = window_] {
                if (window)
                    BringToFrontPastModalBoxes(window);
            });
        done_ = true;
        parent()->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool done_ = false;
};

} // namespace

void BringToFrontPastModalBoxes(QWidget* window)
{
    if (!window)
        return;
    CUtils::ForceForegroundWindow(window);
    QWidget* box = QApplication::activeModalWidget();
    if (box && box != window->window())
        ModalBoxWatch::Watch(box, window);
}
