#pragma once

#include "platform/messages/message_types.h"

#include <QObject>

#include <atomic>
#include <list>

// A long operation that Escape may cancel: the window told with "Cancel" and the flag set on cancellation.
struct CancelWatchRec {
    int id = 0;
    HWND window = nullptr;
    bool* cancelFlag = nullptr;
    bool cancelOnClick = false; // accepted and ignored
    std::atomic<bool>* stopFlag = nullptr; // read by a worker thread
};

// The watches of the UI thread, newest first. While any exists, an Escape key press in one of the program's
// windows cancels the newest (sets its flag, posts "Cancel" to its window), removes it and is consumed; a
// second Escape then reaches the next older watch. Escape in another program's window never reaches us, and
// Escape in an open menu or a modal dialog is left to them (it closes them); in a palette it cancels.
class CCancelWatches : public QObject {
public:
    CCancelWatches();
    ~CCancelWatches() override;

    // A new watch (nothing is watched when both are null); *cancelFlag starts false. Returns the watch id.
    int AddCancelWatch(HWND window, bool* cancelFlag, bool cancelOnClick = false);
    // A watch whose cancellation sets a flag that a worker thread reads; *stopFlag is left as it is.
    int AddCancelWatch(std::atomic<bool>* stopFlag);
    void RemoveCancelWatch(int id);
    // Cancels the newest watch as Escape does; false when there is none.
    bool CancelNewest();

    size_t size() const { return watches_.size(); }
    // Whether Escape is being watched (exactly while a watch exists).
    bool IsWatchingKeys() const { return watching_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateKeyWatch();

    std::list<CancelWatchRec> watches_;
    int runningId_ = 0;
    bool watching_ = false;
};
