#pragma once

#include "platform/messages/message_types.h"

#include <cstdint>

class CWnd;

// The thread whose windows the calling thread works with: itself when it has a message queue (it is a
// framework thread), else the process's main thread.
uint32_t UiThreadId();

// The window's permanent object when the window exists, belongs to the calling UI thread (UiThreadId) and has
// an object; null otherwise.
CWnd* FromHandleInThread(HWND window);

// FromHandleInThread, and only for frame windows.
CWnd* FrameFromHandleInThread(HWND window);

// The document window that is `window` or its nearest ancestor that is one; null when that window is closing.
// With no window, or none among its ancestors, the calling thread's main window when that is a document window.
CWnd* FindDocWnd(CWnd* window);
