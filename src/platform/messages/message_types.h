#pragma once

#include <cstdint>

// The handles and parameter types of window messages. A handle names a window for as long as it exists and is
// never reused, so a stale handle is recognisably dead (IsWindow).
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A message as a queue holds it.
struct MSG {
    HWND hwnd = nullptr;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Window messages of the platform that the program sends or handles itself.
// WM_ENABLE and WM_SHOWWINDOW carry 1 or 0 in wParam: enabled or disabled, shown or hidden.
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_NCDESTROY = 0x0082;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_INITMENU = 0x0116;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_USER = 0x0400;

// A window procedure: where a window's messages go. Every window starts with one that hands them to its
// object's WindowProc; SetWindowProc replaces it (subclassing).
using WNDPROC = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Ids given out by RegisterWindowMessage lie in this range.
constexpr uint32_t kFirstRegisteredMessage = 0xC000;
constexpr uint32_t kLastRegisteredMessage = 0xFFFF;

constexpr bool IsRegisteredMessageRange(uint32_t id)
{
    return id >= kFirstRegisteredMessage && id <= kLastRegisteredMessage;
}
