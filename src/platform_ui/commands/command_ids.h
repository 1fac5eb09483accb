#pragma once

#include "platform/command_names.h"
#include "platform/messages/message_types.h"

#include <cstdint>

// Command ids travel in the low word of WM_COMMAND's wParam; the high word is the notification code (0 for a
// menu item, an accelerator or a button click) and lParam the control that sent it (0 for menus and
// accelerators).
constexpr uint16_t LOWORD(uintptr_t value)
{
    return static_cast<uint16_t>(value & 0xFFFF);
}
constexpr uint16_t HIWORD(uintptr_t value)
{
    return static_cast<uint16_t>((value >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(uint16_t low, uint16_t high)
{
    return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

// Notification codes of WM_COMMAND.
constexpr uint16_t BN_CLICKED = 0;
constexpr uint16_t BN_DOUBLECLICKED = 5;
constexpr uint16_t kAcceleratorCode = 1;

// The command ids that the interface toolkit handles itself.
namespace CommandIds {

constexpr uint32_t kFirstCommand = 0x8000;
constexpr uint32_t kLastCommand = 0xDFFF;

// The toolbar's display modes, its Reset command, Select All and the ranges of its customise menu (showing or
// hiding layout item i) and overflow menu (clicking it) are named with the other commands in
// platform/command_names.h.

} // namespace CommandIds
