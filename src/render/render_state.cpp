/*
 * Looks up the paint state through the current render context and derives the screen-quality test
 * from it.
 */
#include "render/render_state.h"

#include "render/render_context.h"

RenderState& CurrentRenderState()
{
    return CurrentRenderContext().state;
}

bool IsScreenQualityDrawing()
{
    const RenderState& state = CurrentRenderState();
    return state.plotMethod == 1 && !state.fastRotationInUse;
}
