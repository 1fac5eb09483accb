/*
 * Checks a handle's thread before giving out its object, and climbs from a window to its document
 * window.
 */
#include "platform/messages/window_lookup.h"

#include "platform/messages/message_queue.h"
#include "platform/messages/thread_id.h"
#include "platform/messages/window.h"

#include <unistd.h>

uint32_t UiThreadId()
{
    const uint32_t self = CurrentThreadId();
    return HasMessageQueue(self) ? self : static_cast<uint32_t>(::getpid());
}

CWnd* FromHandleInThread(HWND window)
{
    if (!window || GetWindowThreadId(window) != UiThreadId())
        return nullptr;
    return FromHandlePermanent(window);
}

CWnd* FrameFromHandleInThread(HWND window)
{
    CWnd* object = FromHandleInThread(window);
    return object && object->IsFrameWnd() ? object : nullptr;
}

CWnd* FindDocWnd(CWnd* window)
{
    // The nearest document window decides: when it is closing, the answer is null, with no
    // fallback to an outer one or the main window.
    for (CWnd* at = window; at; at = at->GetParent())
        if (at->IsDocWnd())
            return at->IsClosing() ? nullptr : at;
    CWnd* main = GetThreadMainWindow();
    return main && main->IsDocWnd() ? main : nullptr;
}
