#pragma once

#include "platform/messages/window.h"

#include <functional>
#include <map>

class QPoint;

// Lets an object see the messages of a window it does not own by replacing the window's procedure. Several
// hooks can watch one window: they form a chain, the hook added last seeing each message first. A window that
// is destroyed takes its hooks off itself, and its own procedure still hears WM_NCDESTROY.
class CSubclassWnd {
public:
    CSubclassWnd();
    virtual ~CSubclassWnd();
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // A window: joins its chain (as the new head). Null: leaves the chain it is in. Returns true.
    bool HookWindow(HWND window);
    HWND HookedWindow() const { return hwnd_; }
    // The window's procedure from before the first hook of its chain.
    WNDPROC FallbackProc() const { return fallback_; }
    bool IsHooked() const { return hwnd_ != nullptr; }

    // Passes the message on: to the next hook, or at the end of the chain to the window's own procedure.
    // Subclasses override it and call this for what they do not consume.
    virtual LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);

private:
    friend class CSubclassWndMap;

    HWND hwnd_ = nullptr;
    WNDPROC fallback_ = nullptr;
    CSubclassWnd* next_ = nullptr;
};

// The process-wide map from each hooked window to the head of its chain. UI thread only.
class CSubclassWndMap {
public:
    static CSubclassWndMap& GetInstance();

    void Add(HWND window, CSubclassWnd* hook);
    void Remove(CSubclassWnd* hook);
    CSubclassWnd* Head(HWND window) const;

private:
    std::map<HWND, CSubclassWnd*> heads_;
};

// Holds a docked bar in place: while locked, a left click or double click on no button of the bar goes
// nowhere, so the bar cannot be dragged off or floated; clicks on buttons and every other message pass.
class CLockBar : public CSubclassWnd {
public:
    // Which button lies under a point of the bar's client area: its index, or -1 for none.
    using ToolHitTest = std::function<int(const QPoint& point)>;

    // Watches `bar` (null: stops watching).
    bool AttachBar(CWnd* bar, ToolHitTest hitTest);
    // Locks the bar in its dock; `relayout` is the frame's layout, run afterwards when given.
    void Lock(const std::function<void()>& relayout = {});
    bool IsLocked() const { return locked_; }

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* bar_ = nullptr;
    ToolHitTest hitTest_;
    bool locked_ = false;
};
