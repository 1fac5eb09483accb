#include "core/drawing_resolution.h"

// Until start-up has measured the screen, lengths are taken at the resolution that makes a point one pixel.
int gScreenRes = 72;
int gPlotRes = 72;

namespace {

thread_local const DrawingResolutionRec* tHeldResolution = nullptr;

} // namespace

DrawingResolutionRec CurrentDrawingResolution()
{
    return tHeldResolution ? *tHeldResolution : DrawingResolutionRec{gScreenRes, gPlotRes};
}

int ScreenRes()
{
    return tHeldResolution ? tHeldResolution->screenRes : gScreenRes;
}

int PlotRes()
{
    return tHeldResolution ? tHeldResolution->plotRes : gPlotRes;
}

CDrawingResolutionScope::CDrawingResolutionScope(const DrawingResolutionRec& resolution)
    : held_(resolution)
    , previous_(tHeldResolution)
{
    tHeldResolution = &held_;
}

CDrawingResolutionScope::~CDrawingResolutionScope()
{
    tHeldResolution = previous_;
}
