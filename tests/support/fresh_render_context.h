#pragma once

// A render context of its own for one test, current on the test's thread while the holder lives: the test starts
// from the renderer's resting state and leaves nothing behind for the next.
#include "render/render_context.h"

namespace testsupport {

class FreshRenderContext {
public:
    RenderState& State() { return context_.state; }
    CRenderContext& Context() { return context_; }

private:
    CRenderContext context_;
    CRenderContextScope scope_{context_};
};

} // namespace testsupport
