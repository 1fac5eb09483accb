#include "render/output_scale.h"

#include "core/drawing_resolution.h"

float PlotToScreenScale()
{
    return gScreenRes > 0 ? static_cast<float>(gPlotRes) / static_cast<float>(gScreenRes) : 1.0f;
}
