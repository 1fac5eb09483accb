/*
 * Gives the renderer one place to ask which window shows a structure, answered by the installed
 * host or by a built-in one that returns null.
 */
#include "render/render_window_host.h"

namespace {

CRenderWindowHost gBuiltInRenderWindowHost;
CRenderWindowHost* gRenderWindowHost = nullptr;

} // namespace

CRenderWindowHost::~CRenderWindowHost() = default;

const CRenderView* CRenderWindowHost::ViewShowing(const StructureRec*)
{
    return nullptr;
}

CRenderWindowHost& RenderWindowHost()
{
    return gRenderWindowHost ? *gRenderWindowHost : gBuiltInRenderWindowHost;
}

void SetRenderWindowHost(CRenderWindowHost* host)
{
    gRenderWindowHost = host;
}
