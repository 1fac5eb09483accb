#pragma once

// The factor of lengths given in screen pixels (pen widths, the axes triad, annotations) on the current target:
// plot over screen resolution, in floating point so that a target below screen resolution still gets a size.
float PlotToScreenScale();
