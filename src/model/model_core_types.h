#pragma once

// The core value types the structure records are made of.
#include "core/colour.h"
#include "core/element.h"
#include "core/site_label.h"

#include <cstdint>

// PLACEHOLDER until the space-group module joins the build: the record holds its space group by value, and
// this stands in for that object with the two members that say "P 1 from the table".
class CSpacegroup {
public:
    uint8_t fromTable = 1;
    int32_t row = 0;
};
