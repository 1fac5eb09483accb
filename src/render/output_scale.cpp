/*
 * Scales screen lengths to the plot target, or by 1 when screen resolution is not positive.
 */
#include "render/output_scale.h"

#include "core/drawing_resolution.h"

float PlotToScreenScale()
{
    return ScreenRes() > 0 ? static_cast<float>(PlotRes()) / static_cast<float>(ScreenRes()) : 1.0f;
}
