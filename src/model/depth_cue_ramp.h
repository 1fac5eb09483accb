#pragma once

// Correction of a depth-cueing ramp, shared by the renderer and the document writer.
#include "model/display_settings.h"

// The ramp made consistent: the ends at 1 and 0, a base that lies beyond an end moved onto it with the opacity
// re-interpolated there, both opacities within 0..1 and the positions not increasing from front to back.
DepthCueRec NormaliseDepthCueRamp(DepthCueRec ramp);
