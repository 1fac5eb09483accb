#pragma once

// Numbers as the export writes them, without the C library's formatter, which dominates the time of writing a
// large document: "%.3f" and "%d" text, the same characters printf gives in the C locale.
#include <cstdint>
#include <string>

// Appends `value` as "%.3f" would print it (ties of the exact value to even, "-0.000" for small negatives).
void AppendFixed3(std::string& out, float value);
void AppendInt(std::string& out, int64_t value);
