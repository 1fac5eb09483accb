#pragma once

#include <QString>

#include <cstdint>

// The id of a named message, in kFirstRegisteredMessage..kLastRegisteredMessage; 0 for an empty name.
//
// The id follows from the name's text alone (a fixed hash), so every process of the same build that registers
// the same names gets the same ids. Two names that hash alike are told apart by probing further: the name
// registered first keeps the plain slot, so processes agree as long as they register their names in the same
// order (the program registers its whole list before anything else runs).
uint32_t RegisterWindowMessage(const QString& name);

// The name registered under `id` in this process, or an empty string.
QString RegisteredMessageName(uint32_t id);
