#pragma once

#include "platform/messages/message_types.h"

#include <cstddef>
#include <vector>

class CWnd;

// Windows that dialogs register so that, while a modal loop runs, they see first what is posted to the windows
// below them. A message offered to the list goes, in the order of registration, to each registered window that the
// message's window lies below, as a sent message with the same id and parameters; the first that answers non-zero
// takes it. A window's own messages are not offered to it: one it answered with 0 would then be delivered to it a
// second time, and every posted command or edit's end would run twice.
//
// A window is known by its object and the handle it had when it was registered. One that was destroyed (object or
// handle) is skipped without being touched, and so is one removed while a walk runs.
class CMessageFilterWindows {
public:
    // Registers a window that has a handle; false for one without or one registered already.
    bool Add(CWnd* window);
    // Removes a window; the object need not be alive any more.
    void Remove(const CWnd* window);
    // Whether the window is registered and still the window it was then.
    bool Contains(const CWnd* window) const;
    // The number of windows registered; a window that went without being removed counts until the list next changes.
    size_t size() const { return windows_.size(); }

    // Offers a posted message to the registered windows; true when one took it.
    bool Offer(const MSG& message);

private:
    struct Entry {
        const CWnd* object = nullptr;
        HWND handle = nullptr;
        bool operator==(const Entry&) const = default;
    };
    // Whether the window of an entry is still there (object and handle), found through the handle alone.
    static bool IsAlive(const Entry& entry);
    bool IsRegistered(const Entry& entry) const;
    void ForgetGoneWindows();

    std::vector<Entry> windows_;
};
