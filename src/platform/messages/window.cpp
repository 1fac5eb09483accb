/*
 * Keeps one process-wide table of windows behind a single mutex. CWnd itself holds just its
 * handle; thread, parent, children, styles, menu and procedure sit in the handle's entry, and
 * top-level windows are also listed in Z-order. Creating a window adds the entry and links it to
 * its parent or into the Z-order, and ReleaseHandle undoes both for the window and everything
 * below it. The mutex is not recursive, so procedures, visitors and nested destroy calls run with
 * it released, and lists taken under it are checked again afterwards.
 */
#include "platform/messages/window.h"

#include "platform/messages/message_queue.h"
#include "platform/messages/thread_id.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct WindowEntry {
    // Not owned: the object outlives its entry, because its destructor takes the entry out first.
    CWnd* object = nullptr;
    uint32_t thread = 0;
    HWND parent = nullptr;
    std::vector<HWND> children; // in creation order
    uint32_t styles = 0;
    HMENU menu = nullptr;
    WNDPROC proc = nullptr; // null: ObjectWindowProc
};

struct Registry {
    std::mutex guard;
    std::unordered_map<HWND, WindowEntry> windows;
    std::vector<HWND> zOrder; // top-level windows, top first
    // By thread id. Destroying a window leaves its handle here, so readers look it up in windows
    // before using it.
    std::map<uint32_t, HWND> mainWindows;
    // Only counted up, under the guard, so no handle comes twice and none is null: the first
    // window gets 0x10, the next 0x11.
    uintptr_t nextHandle = 0x10;
};

Registry& Windows()
{
    static auto* registry = new Registry; // outlives every thread's clean-up
    return *registry;
}

bool IsTopmost(const WindowEntry& entry)
{
    return (entry.styles & kWindowTopmost) != 0;
}

// Puts a top-level window at the top of its band; the caller holds the guard.
void PlaceOnTop(Registry& registry, HWND window)
{
    auto& order = registry.zOrder;
    order.erase(std::remove(order.begin(), order.end(), window), order.end());
    const bool topmost = IsTopmost(registry.windows.at(window));
    auto at = order.begin();
    // With T topmost and the order T, A, B, raising B stops at A, the first ordinary window, and
    // gives T, B, A. A topmost window goes to the very front.
    if (!topmost)
        at = std::find_if(
            order.begin(), order.end(), [&](HWND other) { return !IsTopmost(registry.windows.at(other)); });
    order.insert(at, window);
}

const WindowEntry* Find(Registry& registry, HWND window)
{
    const auto it = registry.windows.find(window);
    return it == registry.windows.end() ? nullptr : &it->second;
}

// Appends each window before its own children, so reading the list backwards meets children before
// their parents. The caller holds the guard.
void CollectDescendants(Registry& registry, HWND parent, std::vector<HWND>& out)
{
    const WindowEntry* entry = Find(registry, parent);
    if (!entry)
        return;
    for (HWND child : entry->children) {
        out.push_back(child);
        CollectDescendants(registry, child, out);
    }
}

// One field of a window's entry, or `fallback` when the handle is not a window.
template <typename T> T Field(HWND window, T WindowEntry::*field, T fallback)
{
    // The field is copied under the guard, so the result stays readable after the window is gone,
    // though it may be out of date by then.
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    const WindowEntry* entry = Find(registry, window);
    return entry ? entry->*field : fallback;
}

// IsWindow takes the guard itself, so it must be free here; that also lets a visit create or
// destroy windows.
void VisitLive(const std::vector<HWND>& windows, const std::function<bool(HWND)>& visit)
{
    for (HWND window : windows)
        if (IsWindow(window) && !visit(window))
            return;
}

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Derived parts are already destroyed here, so a message that a replaced procedure passes on
    // to this object reaches CWnd::WindowProc and not an override.
    ReleaseHandle();
}

void CWnd::ReleaseHandle()
{
    if (!hwnd_)
        return;
    // Whatever is below the window goes with it (their objects stay, without a window).
    Registry& registry = Windows();
    std::vector<HWND> doomed{hwnd_};
    {
        std::lock_guard lock(registry.guard);
        CollectDescendants(registry, hwnd_, doomed);
    }
    // Replaced procedures hear the end first, deepest window first, while the handles still work.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const WNDPROC proc = Field(*it, &WindowEntry::proc, static_cast<WNDPROC>(nullptr));
        if (proc && GetWindowThreadId(*it) == CurrentThreadId())
            proc(*it, WM_NCDESTROY, 0, 0);
    }
    std::lock_guard lock(registry.guard);
    for (HWND window : doomed) {
        // A procedure called above may have destroyed some of these already.
        const auto it = registry.windows.find(window);
        if (it == registry.windows.end())
            continue;
        // Clears the handle of another object, so its own destructor finds nothing left to
        // release.
        if (it->second.object && it->second.object != this)
            it->second.object->hwnd_ = nullptr;
        // Parents are erased before their children in this loop, so this finds a parent only for
        // the window being released, whose parent stays.
        if (const WindowEntry* parent = Find(registry, it->second.parent)) {
            auto& siblings = const_cast<WindowEntry*>(parent)->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
        }
        registry.zOrder.erase(
            std::remove(registry.zOrder.begin(), registry.zOrder.end(), window), registry.zOrder.end());
        registry.windows.erase(it);
    }
    hwnd_ = nullptr;
}

bool CWnd::CreateWindowHandle(CWnd* parent, uint32_t styles)
{
    if (hwnd_)
        return false;
    EnsureMessageQueue();
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    HWND parentHandle = parent ? parent->hwnd_ : nullptr;
    // A parent object without a window fails the call; it does not turn the new window into a
    // top-level one.
    if (parent && !Find(registry, parentHandle))
        return false;
    HWND window = reinterpret_cast<HWND>(registry.nextHandle++);
    WindowEntry entry;
    entry.object = this;
    entry.thread = CurrentThreadId();
    entry.parent = parentHandle;
    // The child style needs a parent: styles 5 (child and topmost) without one are stored as 4.
    entry.styles = parentHandle ? styles : (styles & ~kWindowChild);
    // Stored before it is linked, since PlaceOnTop reads the styles from the entry and throws
    // without one.
    registry.windows.emplace(window, entry);
    if (parentHandle)
        registry.windows.at(parentHandle).children.push_back(window);
    else
        PlaceOnTop(registry, window);
    hwnd_ = window;
    return true;
}

bool CWnd::DestroyWindow()
{
    if (!hwnd_ || GetWindowThreadId(hwnd_) != CurrentThreadId())
        return false;
    // Deepest first, so a child never outlives its parent's handle.
    Registry& registry = Windows();
    std::vector<HWND> doomed;
    {
        std::lock_guard lock(registry.guard);
        CollectDescendants(registry, hwnd_, doomed);
    }
    std::reverse(doomed.begin(), doomed.end());
    // Each handle is looked up afresh, because an earlier call in this loop may have taken it out.
    for (HWND window : doomed)
        if (CWnd* object = FromHandlePermanent(window))
            object->DestroyWindow();
    ReleaseHandle();
    return true;
}

uint32_t CWnd::GetStyles() const
{
    return GetWindowStyles(hwnd_);
}

void CWnd::ModifyStyles(uint32_t remove, uint32_t add)
{
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    const auto it = registry.windows.find(hwnd_);
    if (it == registry.windows.end())
        return;
    // Removal comes first, so a bit in both masks ends up set: styles 2 with remove 2 and add 6
    // give 6.
    it->second.styles = (it->second.styles & ~remove) | add;
    // A changed topmost bit can move the window to the other band, so it is placed again; it lands
    // on top of its band even when the bit stayed the same.
    if (!it->second.parent) {
        it->second.styles &= ~kWindowChild;
        PlaceOnTop(registry, hwnd_);
    }
}

CWnd* CWnd::GetParent() const
{
    return FromHandlePermanent(::GetParent(hwnd_));
}

HMENU CWnd::GetMenu() const
{
    return ::GetMenu(hwnd_);
}

void CWnd::SetMenu(HMENU menu)
{
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    if (const auto it = registry.windows.find(hwnd_); it != registry.windows.end())
        it->second.menu = menu;
}

LRESULT CWnd::SendMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(hwnd_, message, wParam, lParam);
}

bool CWnd::PostMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return hwnd_ && ::PostMessage(hwnd_, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(uint32_t, WPARAM, LPARAM)
{
    return 0;
}

LRESULT ObjectWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // The guard is free again once the object is found, so the handler may use the registry.
    CWnd* object = FromHandlePermanent(window);
    return object ? object->WindowProc(message, wParam, lParam) : 0;
}

WNDPROC GetWindowProc(HWND window)
{
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    const WindowEntry* entry = Find(registry, window);
    if (!entry)
        return nullptr;
    return entry->proc ? entry->proc : ObjectWindowProc;
}

WNDPROC SetWindowProc(HWND window, WNDPROC procedure)
{
    if (!procedure)
        return nullptr;
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    const auto it = registry.windows.find(window);
    if (it == registry.windows.end())
        return nullptr;
    const WNDPROC previous = it->second.proc ? it->second.proc : ObjectWindowProc;
    // The default is stored as null, so a window given ObjectWindowProc back counts as never
    // replaced and gets no WM_NCDESTROY from ReleaseHandle.
    it->second.proc = procedure == ObjectWindowProc ? nullptr : procedure;
    return previous;
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

bool IsWindow(HWND window)
{
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    return window && Find(registry, window);
}

uint32_t GetWindowThreadId(HWND window)
{
    return Field(window, &WindowEntry::thread, static_cast<uint32_t>(0u));
}

HWND GetParent(HWND window)
{
    return Field(window, &WindowEntry::parent, static_cast<HWND>(nullptr));
}

uint32_t GetWindowStyles(HWND window)
{
    return Field(window, &WindowEntry::styles, static_cast<uint32_t>(0u));
}

HMENU GetMenu(HWND window)
{
    return Field(window, &WindowEntry::menu, static_cast<HMENU>(nullptr));
}

CWnd* FromHandlePermanent(HWND window)
{
    return Field(window, &WindowEntry::object, static_cast<CWnd*>(nullptr));
}

bool IsChild(HWND parent, HWND window)
{
    if (!parent)
        return false;
    // Starts at the parent, so a window is not its own child; a handle that has gone ends the
    // climb with null.
    for (HWND up = GetParent(window); up; up = GetParent(up))
        if (up == parent)
            return true;
    return false;
}

std::vector<HWND> GetChildWindows(HWND parent)
{
    return Field(parent, &WindowEntry::children, std::vector<HWND>());
}

void BringWindowToTop(HWND window)
{
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    const WindowEntry* entry = Find(registry, window);
    if (entry && !entry->parent)
        PlaceOnTop(registry, window);
}

void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& visit)
{
    Registry& registry = Windows();
    std::vector<HWND> windows;
    {
        std::lock_guard lock(registry.guard);
        if (parent)
            CollectDescendants(registry, parent, windows);
        else
            windows = registry.zOrder;
    }
    VisitLive(windows, visit);
}

void EnumThreadWindows(uint32_t threadId, const std::function<bool(HWND)>& visit)
{
    Registry& registry = Windows();
    std::vector<HWND> windows;
    {
        std::lock_guard lock(registry.guard);
        // Top-level windows join and leave the map and this list under one hold of the guard, so
        // at finds each of them.
        for (HWND window : registry.zOrder)
            if (registry.windows.at(window).thread == threadId)
                windows.push_back(window);
    }
    VisitLive(windows, visit);
}

void SetThreadMainWindow(CWnd* window)
{
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    if (window && window->GetSafeHwnd())
        registry.mainWindows[CurrentThreadId()] = window->GetSafeHwnd();
    else
        registry.mainWindows.erase(CurrentThreadId());
}

CWnd* GetThreadMainWindow()
{
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    const auto it = registry.mainWindows.find(CurrentThreadId());
    if (it == registry.mainWindows.end())
        return nullptr;
    // The stored handle may be dead by now, and since handles are not reused it cannot stand for
    // another window.
    const WindowEntry* entry = Find(registry, it->second);
    return entry ? entry->object : nullptr;
}

HWND GetAppMainWindowHandle()
{
    // The main thread's id is the process id.
    Registry& registry = Windows();
    std::lock_guard lock(registry.guard);
    const auto it = registry.mainWindows.find(static_cast<uint32_t>(::getpid()));
    return it != registry.mainWindows.end() && Find(registry, it->second) ? it->second : nullptr;
}
