#pragma once

// Pixels per inch of the screen, and of the target being drawn (the screen's, except while printing or
// exporting a picture). Lengths given in screen pixels are scaled by gPlotRes / gScreenRes. Start-up sets both
// from the screen; used on the user-interface thread only.
extern int gScreenRes;
extern int gPlotRes;
