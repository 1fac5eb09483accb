#include "core/drawing_resolution.h"

// Until start-up has measured the screen, lengths are taken at the resolution that makes a point one pixel.
int gScreenRes = 72;
int gPlotRes = 72;
