#pragma once

#include <cstdint>

class CCmdUI;

// The product's command filter. The code base carries many more commands than this product offers; every
// update handler asks the filter first. A command outside the product's set is disabled and unchecked (true:
// the caller stops); the set itself is left to the normal routing (false).
bool FilterCommandUI(CCmdUI* cmdUI);
// Whether `id` is one of the product's commands.
bool IsProductCommand(uint32_t id);
