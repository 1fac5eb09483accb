#pragma once

// What changed, as the bits of the wParam of "AtomInfoChanged" that the structure window's commands send (a
// rebuild of the structure sends them all).
#include "platform/messages/message_types.h"

namespace AtomInfoChange {
constexpr WPARAM kAtomsAddedOrDeleted = 1;
constexpr WPARAM kSiteLabels = 2; // the sites' label texts
constexpr WPARAM kColours = 4;
constexpr WPARAM kVisibility = 8;
constexpr WPARAM kLabels = 16; // which labels show
constexpr WPARAM kRadii = 32;
constexpr WPARAM kBonds = 64;
constexpr WPARAM kStyle = 128; // the model style or atoms' styles
// An element table applied: colours and radii.
constexpr WPARAM kElementTable = kColours | kRadii;
// The atom types made anew from the sites.
constexpr WPARAM kTypesReset = kElementTable | kStyle;
// Every bit: what a rebuild of the structure sends, and what a pane that must read everything again takes.
constexpr WPARAM kAll = 0xFFFF;
} // namespace AtomInfoChange
