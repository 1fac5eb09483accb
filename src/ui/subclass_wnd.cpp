/*
 * Puts one shared procedure in front of a window's own and keeps, per window handle, a linked
 * chain of hooks. A message enters at the head; a hook either answers it or calls the base
 * WindowProc, which passes it to the next hook and at last to the saved procedure. The map edits
 * the hooks' links, so joining and leaving go through HookWindow. CLockBar is such a hook and
 * swallows some clicks while locked.
 */
#include "ui/subclass_wnd.h"

#include <QPoint>

namespace {

// The procedure of every hooked window: the head of its chain takes the message.
LRESULT SubclassWndProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    CSubclassWndMap& map = CSubclassWndMap::GetInstance();
    CSubclassWnd* head = map.Head(window);
    if (!head)
        return 0;
    if (message == WM_NCDESTROY) {
        // Every hook comes off, and the window's own procedure hears the last message.
        const WNDPROC own = head->FallbackProc();
        // The procedure is read before this loop because HookWindow(nullptr) clears fallback_.
        // Each removal makes the next hook the head, until the last one erases the entry.
        while (CSubclassWnd* hook = map.Head(window))
            hook->HookWindow(nullptr);
        return CallWindowProc(own, window, message, wParam, lParam);
    }
    return head->WindowProc(message, wParam, lParam);
}

} // namespace

CSubclassWnd::CSubclassWnd() = default;

CSubclassWnd::~CSubclassWnd()
{
    if (hwnd_)
        HookWindow(nullptr);
}

bool CSubclassWnd::HookWindow(HWND window)
{
    CSubclassWndMap& map = CSubclassWndMap::GetInstance();
    if (window) {
        if (hwnd_)
            map.Remove(this); // keeps the chains intact: a hook is in one chain at most
        map.Add(window, this);
    } else if (hwnd_) {
        map.Remove(this);
        fallback_ = nullptr;
    }
    // Changed only now, since Remove finds the old chain through hwnd_.
    hwnd_ = window;
    return true;
}

LRESULT CSubclassWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (next_)
        return next_->WindowProc(message, wParam, lParam);
    return CallWindowProc(fallback_, hwnd_, message, wParam, lParam);
}

CSubclassWndMap& CSubclassWndMap::GetInstance()
{
    static CSubclassWndMap map;
    return map;
}

CSubclassWnd* CSubclassWndMap::Head(HWND window) const
{
    const auto it = heads_.find(window);
    return it == heads_.end() ? nullptr : it->second;
}

void CSubclassWndMap::Add(HWND window, CSubclassWnd* hook)
{
    CSubclassWnd* previous = Head(window);
    hook->next_ = previous;
    if (previous) {
        // The whole chain shares the original procedure, so whichever hook ends up last can call
        // it.
        hook->fallback_ = previous->fallback_;
    } else {
        hook->fallback_ = SetWindowProc(window, SubclassWndProc);
        if (!hook->fallback_)
            return; // not a window: nothing to hook
    }
    heads_[window] = hook;
}

void CSubclassWndMap::Remove(CSubclassWnd* hook)
{
    const auto it = heads_.find(hook->hwnd_);
    if (it == heads_.end())
        return;
    if (it->second == hook) {
        if (hook->next_) {
            // The shared procedure stays installed while other hooks remain; only the last one to
            // leave restores the window's own.
            it->second = hook->next_;
        } else {
            SetWindowProc(hook->hwnd_, hook->fallback_);
            heads_.erase(it);
        }
    } else {
        for (CSubclassWnd* at = it->second; at; at = at->next_) {
            if (at->next_ == hook) {
                at->next_ = hook->next_;
                break;
            }
        }
    }
    hook->next_ = nullptr;
}

bool CLockBar::AttachBar(CWnd* bar, ToolHitTest hitTest)
{
    bar_ = bar;
    hitTest_ = std::move(hitTest);
    HookWindow(bar ? bar->GetSafeHwnd() : nullptr);
    return true;
}

void CLockBar::Lock(const std::function<void()>& relayout)
{
    locked_ = true;
    if (relayout)
        relayout();
}

LRESULT CLockBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (locked_ && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)) {
        // Each half is a signed coordinate: 0xFFFE means -2, not 65534.
        const QPoint point(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        // Without a hit test no point counts as a button, so both messages are swallowed.
        if (!hitTest_ || hitTest_(point) < 0)
            return 0;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}
