#pragma once

// The ruler grid drawn behind the model while the window's grid is on.
#include "core/qn_rect.h"
#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {
class Graphics;
}

// Lines every `step` screen pixels (major, at 0.6 opacity) with `subdivisions` - 1 minor lines between them (at
// 0.3), in the preferences' "GridColor", from the view's top-left corner or, with "DrawCenteredRuler", from its
// centre outwards with the two centre lines drawn first. A step that is not positive or fewer than one
// subdivision draws nothing.
void DrawRulerGrid(Gdiplus::Graphics* graphics, int subdivisions, float step, const CQNRect& view);
// The same with the colour and the origin given.
void DrawRulerGridWith(
    Gdiplus::Graphics* graphics, int subdivisions, float step, const CQNRect& view, Gdiplus::ARGB colour, bool centred);
