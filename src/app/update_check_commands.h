#pragma once

#include "platform/command_names.h"

#include <cstdint>

class CCmdTarget;

inline constexpr uint32_t kCmdUpdateCheckNotify = CommandIds::kUpdateCheckNotify;
inline constexpr uint32_t kCmdCheckForUpdate = CommandIds::kCheckForUpdate;

// The application's update-check commands: "Check for Update..." runs a manual check, the other one turns the
// notices of automatic checks on and off. Both ask the product's command filter first.
void MapUpdateCheckCommands(CCmdTarget& target);
