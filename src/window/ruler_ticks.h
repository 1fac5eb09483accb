#pragma once

// Where the ruler puts its ticks and numbers: a major step from a fixed table of round lengths, and the finest
// listed subdivision whose minor ticks stay more than 7 pixels apart.
#include <vector>

struct RulerSpacingRec {
    float majorStep = 0; // units; 0 when the ruler has no room for ticks
    int subdivisions = 1;
};

enum RulerTickKind : int { kRulerMinorTick = 0, kRulerMiddleTick = 1, kRulerMajorTick = 2 };

struct RulerTickRec {
    float x = 0; // pixels from the ruler's left edge
    RulerTickKind kind = kRulerMinorTick;
    float value = 0; // units; the number shown at a major tick
};

// `width` in pixels, `scale` in pixels per unit. A ruler without width has no spacing (and no ticks).
RulerSpacingRec CalcTickSpacing(float width, float scale);

// The ticks left to right, from the left edge or, `centred`, from the middle in both directions (the middle's
// own tick, at value 0, included).
std::vector<RulerTickRec> RulerTicks(float width, float scale, const RulerSpacingRec& spacing, bool centred);
