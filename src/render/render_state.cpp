#include "render/render_state.h"

RenderState gRenderState;

void ResetRenderState()
{
    gRenderState = RenderState{};
}

bool IsScreenQuality()
{
    return gRenderState.plotMethod == 1 && !gRenderState.fastRotationInUse;
}
