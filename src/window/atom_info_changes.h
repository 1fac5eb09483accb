#pragma once

// What changed, as the bits of the wParam of "AtomInfoChanged" that the structure window's commands send (a
// rebuild of the structure sends them all).
#include "platform/messages/message_types.h"

namespace AtomInfoChange {
constexpr WPARAM kAtomsAddedOrDeleted = 1;
constexpr WPARAM kColours = 4;
constexpr WPARAM kVisibility = 8;
constexpr WPARAM kLabels = 16;
constexpr WPARAM kRadii = 32;
constexpr WPARAM kBonds = 64;
constexpr WPARAM kStyle = 128; // the model style or atoms' styles
} // namespace AtomInfoChange
