#include "app/message_filter_windows.h"

#include "platform/messages/message_queue.h"
#include "platform/messages/window.h"

#include <algorithm>

bool CMessageFilterWindows::Add(CWnd* window)
{
    // An object may come back with a new window, or another object where a gone one was.
    ForgetGoneWindows();
    if (!window || !window->GetSafeHwnd() || Contains(window))
        return false;
    windows_.push_back({window, window->GetSafeHwnd()});
    return true;
}

void CMessageFilterWindows::Remove(const CWnd* window)
{
    std::erase_if(windows_, [window](const Entry& entry) { return entry.object == window; });
    ForgetGoneWindows();
}

bool CMessageFilterWindows::Contains(const CWnd* window) const
{
    return std::any_of(windows_.begin(), windows_.end(),
        [window](const Entry& entry) { return entry.object == window && IsAlive(entry); });
}

bool CMessageFilterWindows::IsAlive(const Entry& entry)
{
    return FromHandlePermanent(entry.handle) == entry.object;
}

bool CMessageFilterWindows::IsRegistered(const Entry& entry) const
{
    return std::find(windows_.begin(), windows_.end(), entry) != windows_.end();
}

void CMessageFilterWindows::ForgetGoneWindows()
{
    std::erase_if(windows_, [](const Entry& entry) { return !IsAlive(entry); });
}

bool CMessageFilterWindows::Offer(const MSG& message)
{
    // A registered window's handler may register or remove windows, or destroy them: the walk goes over the list as
    // it was, and each window is looked at again, through its handle only, before it is visited.
    const std::vector<Entry> walk = windows_;
    for (const Entry& entry : walk) {
        if (!IsRegistered(entry) || !IsAlive(entry))
            continue;
        if (IsChild(entry.handle, message.hwnd)
            && SendMessage(entry.handle, message.message, message.wParam, message.lParam) != 0)
            return true;
    }
    return false;
}
