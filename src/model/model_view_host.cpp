#include "model/model_view_host.h"

#include "core/exception.h"
#include "model/structure_rec.h"

CModelViewHost::~CModelViewHost() = default;

LPARAM CModelViewHost::WindowOf(StructureRec*)
{
    return 0;
}

QString CModelViewHost::FrameTitle(StructureRec*)
{
    return QString();
}

bool CModelViewHost::HasWindow(StructureRec*)
{
    return false;
}

bool CModelViewHost::GetImageSize(StructureRec*, int& width, int& height)
{
    width = 0;
    height = 0;
    return false;
}

bool CModelViewHost::DiscardSymmetry(StructureRec*)
{
    return false;
}

void CModelViewHost::Report(CQNException& exception)
{
    // The application's own alert, which shows an exception once and marks it reported (in console mode, or
    // off the user-interface thread, it is written to standard error instead). The model goes on whatever the
    // answer.
    exception.ReportException();
}

void CModelViewHost::RedrawWindow(StructureRec*)
{
}

void CModelViewHost::ScaleChanged(StructureRec*)
{
}

void CModelViewHost::PlaceLatticePlane(StructureRec*)
{
}

void CModelViewHost::RequestAutoScale(StructureRec*)
{
}

int CModelViewHost::AtomSpriteWidth(const StructureRec*, int)
{
    return 0;
}

int CModelViewHost::CloudSpriteWidth(const StructureRec*, int)
{
    return 0;
}

namespace {
CModelViewHost gBuiltInHost;
CModelViewHost* gHost = nullptr;
} // namespace

CModelViewHost& ModelViewHost()
{
    return gHost ? *gHost : gBuiltInHost;
}

void SetModelViewHost(CModelViewHost* host)
{
    gHost = host;
}

CFixedSizeViewHost::CFixedSizeViewHost(int width, int height)
    : width_(width)
    , height_(height)
{
    SetModelViewHost(this);
}

CFixedSizeViewHost::~CFixedSizeViewHost()
{
    if (&ModelViewHost() == this)
        SetModelViewHost(nullptr);
}

bool CFixedSizeViewHost::GetImageSize(StructureRec*, int& width, int& height)
{
    width = width_;
    height = height_;
    return true;
}
