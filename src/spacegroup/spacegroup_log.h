#pragma once

#include <cstdint>

// Sends the string-table text `stringId` to the log in the colour `argb`.
void SendSpacegroupWarning(uint32_t stringId, uint32_t argb);
