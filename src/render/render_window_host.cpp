#include "render/render_window_host.h"

namespace {

CRenderWindowHost gBuiltInRenderWindowHost;
CRenderWindowHost* gRenderWindowHost = nullptr;

} // namespace

CRenderWindowHost::~CRenderWindowHost() = default;

bool CRenderWindowHost::IsPrintingOrExporting(const StructureRec*)
{
    return false;
}

CRenderWindowHost& RenderWindowHost()
{
    return gRenderWindowHost ? *gRenderWindowHost : gBuiltInRenderWindowHost;
}

void SetRenderWindowHost(CRenderWindowHost* host)
{
    gRenderWindowHost = host;
}
