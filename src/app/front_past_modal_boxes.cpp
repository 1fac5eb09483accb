#include "app/front_past_modal_boxes.h"

#include "core_ui/window_utils.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Lives on the modal box until it hides, then brings the window forward once the box's own closing has run (the
// window system gives the front back to the window below the box first).
class ModalBoxWatch final : public QObject {
public:
    ModalBoxWatch(QWidget* box, QWidget* window)
        : QObject(box)
        , window_(window)
    {
        box->installEventFilter(this);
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
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> window_;
};

} // namespace

void BringToFrontPastModalBoxes(QWidget* window)
{
    if (!window)
        return;
    CUtils::ForceForegroundWindow(window);
    QWidget* box = QApplication::activeModalWidget();
    if (box && box != window->window())
        new ModalBoxWatch(box, window);
}
