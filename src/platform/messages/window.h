#pragma once

#include "platform/messages/message_types.h"

#include <cstdint>
#include <functional>
#include <vector>

// How a window takes part in message delivery; set when it is created, changeable later.
enum WindowStyle : uint32_t {
    kWindowChild = 1u << 0, // a pane or control inside its parent (never a palette)
    kWindowTool = 1u << 1, // a floating tool window (a palette)
    kWindowTopmost = 1u << 2, // kept above the ordinary top-level windows
};

// A window as the message bus sees it: the object that handles its messages, registered under a handle in the
// window registry together with its thread, its parent and children, its styles and its place in the order of
// top-level windows. The object is the one permanent object of its handle.
//
// A window belongs to the thread that created it: it is destroyed there and its messages are handled there.
// Messages reach it through SendMessage (a direct call on its own thread, a blocking call from any other) and
// PostMessage (queued in order on its thread). Destroying a window (or its object) removes it from the
// registry at once; deliveries already under way to it are dropped.
class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Registers the window on the calling thread as a child of `parent` (top-level when null). A new top-level
    // window goes to the top of its band (topmost windows above the others). False when it exists already.
    bool CreateWindowHandle(CWnd* parent, uint32_t styles = 0);
    // Destroys the window and all its descendants (deepest first). Only the owning thread may do so.
    bool DestroyWindow();

    HWND GetSafeHwnd() const { return hwnd_; }
    uint32_t GetStyles() const;
    void ModifyStyles(uint32_t remove, uint32_t add);
    // The parent window's object, or null for a top-level window.
    CWnd* GetParent() const;
    HMENU GetMenu() const;
    void SetMenu(HMENU menu);

    LRESULT SendMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Frame windows (the main frame, document frames) are reached by broadcasts with all their descendants.
    virtual bool IsFrameWnd() const { return false; }
    // Whether this frame shows a document; only the main frame and frames with one receive broadcasts.
    virtual bool HasActiveDocument() const { return false; }
    // Document windows: the main frame and every structure window.
    virtual bool IsDocWnd() const { return false; }
    // A document window that is closing is no longer looked up as one.
    virtual bool IsClosing() const { return false; }

    // Handles one message; the default handles nothing and returns 0.
    virtual LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);

private:
    void ReleaseHandle();

    HWND hwnd_ = nullptr;
};

// Registry queries: safe from any thread. A handle that is no longer a window gives null, 0 or false.
bool IsWindow(HWND window);
uint32_t GetWindowThreadId(HWND window);
HWND GetParent(HWND window);
uint32_t GetWindowStyles(HWND window);
HMENU GetMenu(HWND window);
// The permanent object of a window. Use it on the window's own thread only: elsewhere it may be destroyed at
// any moment.
CWnd* FromHandlePermanent(HWND window);

// Whether `window` lies below `parent`: its child, a child's child and so on (false for the window itself).
bool IsChild(HWND parent, HWND window);
// The direct children of a window, in creation order.
std::vector<HWND> GetChildWindows(HWND parent);

// The procedure every window starts with: the message goes to the window's object (0 when it has none).
LRESULT ObjectWindowProc(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
// A window's procedure (ObjectWindowProc unless replaced); null when the handle is not a window.
WNDPROC GetWindowProc(HWND window);
// Replaces a window's procedure and returns the previous one; null, with nothing changed, when the handle is not
// a window or the procedure is null. A window whose procedure is replaced hears WM_NCDESTROY through it as the
// last message when it is destroyed, so whoever replaced it can put things back.
WNDPROC SetWindowProc(HWND window, WNDPROC procedure);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Moves a top-level window to the top of its band (what activating it does).
void BringWindowToTop(HWND window);

// Every descendant of `parent` depth first, children in creation order; a null parent visits the top-level
// windows of every thread in Z-order. The callback returns false to stop. The list is taken before the walk and
// each window is checked again before its visit, so windows destroyed by a visit are skipped.
void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& visit);
// The top-level windows of a thread, topmost first, with the same guarantees.
void EnumThreadWindows(uint32_t threadId, const std::function<bool(HWND)>& visit);

// The calling thread's main window (what AfxGetMainWnd answers). A window that is destroyed stops being it.
void SetThreadMainWindow(CWnd* window);
CWnd* GetThreadMainWindow();
// The main window of the process's main thread.
HWND GetAppMainWindowHandle();
