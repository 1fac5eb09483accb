#pragma once

#include <QString>

#include <cstdint>

// The text of string-table entry `id`; an empty string when the table has no such entry.
QString LoadResString(uint32_t id);

// The text of entry `id`; a table without it throws a heap-allocated CResourceException (the catcher deletes it),
// for the callers that cannot go on without the text.
QString LoadResStringOrThrow(uint32_t id);

// Whether the string table has an entry `id` (an entry may exist and be empty).
bool HasResString(uint32_t id);
