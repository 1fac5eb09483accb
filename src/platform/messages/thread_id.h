#pragma once

#include <cstdint>

// The kernel's id of the calling thread: unique among the threads alive in the system, never 0. It stands in
// for the 32-bit thread ids that locks and windows record as their owners.
uint32_t CurrentThreadId();
