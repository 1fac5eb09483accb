#include "app/cancel_watches.h"

#include "app/modal_loop.h"
#include "core/app_messages.h"
#include "platform/messages/message_queue.h"

#include <QApplication>
#include <QKeyEvent>

CCancelWatches::CCancelWatches() = default;

CCancelWatches::~CCancelWatches()
{
    watches_.clear();
    UpdateKeyWatch();
}

int CCancelWatches::AddCancelWatch(HWND window, bool* cancelFlag, bool cancelOnClick)
{
    const int id = ++runningId_;
    watches_.remove_if([id](const CancelWatchRec& watch) { return watch.id == id; });
    if (window || cancelFlag) {
        watches_.push_front({id, window, cancelFlag, cancelOnClick});
        if (cancelFlag)
            *cancelFlag = false;
    }
    UpdateKeyWatch();
    return id;
}

int CCancelWatches::AddCancelWatch(std::atomic<bool>* stopFlag)
{
    const int id = ++runningId_;
    if (stopFlag)
        watches_.push_front({id, nullptr, nullptr, false, stopFlag});
    UpdateKeyWatch();
    return id;
}

void CCancelWatches::RemoveCancelWatch(int id)
{
    watches_.remove_if([id](const CancelWatchRec& watch) { return watch.id == id; });
    UpdateKeyWatch();
}

bool CCancelWatches::CancelNewest()
{
    if (watches_.empty())
        return false;
    const CancelWatchRec newest = watches_.front();
    if (newest.cancelFlag)
        *newest.cancelFlag = true;
    if (newest.stopFlag)
        newest.stopFlag->store(true);
    if (newest.window)
        PostMessage(newest.window, QNMsgCancelAsync, 0, 0);
    RemoveCancelWatch(newest.id);
    return true;
}

void CCancelWatches::UpdateKeyWatch()
{
    const bool want = !watches_.empty() && QCoreApplication::instance();
    if (want == watching_)
        return;
    if (want)
        QCoreApplication::instance()->installEventFilter(this);
    else if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    watching_ = want;
}

namespace {

// An open menu or a modal dialog closes on Escape: the key is theirs, not a cancellation of what the window behind
// them is doing. Taking it for the watch left the user stuck: in full screen (which always holds a watch) one Escape
// over File > Open left full screen and the dialog stayed, and during Auto Rotate an Escape over the open Transform
// menu stopped the turning and the menu stayed. A palette or another modeless window that has the keys is where the
// user works beside the operation, and Escape there cancels it as in any other window of the program.
bool EscapeBelongsToMenuOrDialog()
{
    return RunningModalLoop() != ModalLoop::kNone;
}

} // namespace

bool CCancelWatches::eventFilter(QObject* watched, QEvent* event)
{
    // Key events reach the focus widget of the active window, so only Escape typed into one of our own
    // windows gets here; the key is taken at its first delivery, before any widget sees it.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && watched->isWidgetType() && QApplication::activeWindow() && !EscapeBelongsToMenuOrDialog() && CancelNewest())
        return true;
    return QObject::eventFilter(watched, event);
}
