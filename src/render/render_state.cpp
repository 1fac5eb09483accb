#include "render/render_state.h"

#include "render/render_context.h"

RenderState& CurrentRenderState()
{
    return CurrentRenderContext().state;
}

bool IsScreenQuality()
{
    const RenderState& state = CurrentRenderState();
    return state.plotMethod == 1 && !state.fastRotationInUse;
}
