#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

// The wait cursor over the program's windows, switched from any thread while the thread that owns the windows
// is stalled. Qt changes cursors only on its own thread, whose event loop is the one that stalls, so this talks
// to the X server on a connection of its own: it lays an input-only window that carries the watch cursor over
// each window and takes it away again. Without an X display it is not available and does nothing.
class CStallCursor {
public:
    // Connects to the display named by $DISPLAY.
    CStallCursor();
    ~CStallCursor();
    CStallCursor(const CStallCursor&) = delete;
    CStallCursor& operator=(const CStallCursor&) = delete;

    bool IsAvailable() const { return connection_ != nullptr; }
    // The X windows to cover (the program's shown top-level windows), from the thread that owns them.
    void SetWindows(std::vector<uint32_t> windows);
    // Covers the windows (true) or uncovers them (false); any thread.
    void Show(bool on);
    bool IsShown() const;

private:
    struct xcb_connection_t* connection_ = nullptr;
    uint32_t cursor_ = 0;
    mutable std::mutex mutex_;
    std::vector<uint32_t> windows_;
    std::vector<uint32_t> covers_;
};
