#include "window/structure_window_host.h"

#include "app/doc_template.h"
#include "app/doc_wnd.h"
#include "app/main_frame.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "files/file_cache.h"
#include "model/cell_transform.h"
#include "model/current_structure.h"
#include "model/preferences_transfer.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/image.h"
#include "render/lattice_plane.h"
#include "render/preview_codec.h"
#include "render/sprite_cache.h"
#include "window/find_graphics_wnd.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/structure_relaxation.h"
#include "window/window_video.h"

namespace {

int SpriteWidth(const SpriteCacheHandle& handle)
{
    const CSpriteBitmap* sprite = SpriteEntry(handle);
    return sprite ? sprite->Side() : 0;
}

const AtomSphereRec* Sphere(const StructureRec* structure, int sphere)
{
    return structure && sphere >= 0 && sphere < structure->numSpheres ? &structure->spheres[sphere] : nullptr;
}

// The structure of the structure window that holds `window`; null for a window in none, or in one that is
// closing.
StructureRec* StructureOfContainingWindow(QObject* window)
{
    auto* frame = dynamic_cast<CGraphicsWnd*>(FindDocWnd(qobject_cast<QWidget*>(window)));
    return frame && !frame->IsClosing() ? frame->GetStructure() : nullptr;
}

std::unique_ptr<CPreviewImage> PreviewOfWindow(CGraphicsWnd* window)
{
    if (!window || window->IsClosing())
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> picture = window->MakePreviewImage();
    return picture ? std::make_unique<CBitmapPreviewImage>(std::move(picture)) : nullptr;
}

// What the structure window that shows the document at `path` shows, for the file cache.
std::unique_ptr<CPreviewImage> PreviewOfDocumentAt(const QString& path)
{
    return PreviewOfWindow(dynamic_cast<CGraphicsWnd*>(FindGraphicsWndByPath(path)));
}

// What the structure window that shows `structure` shows, for the document written of it.
std::unique_ptr<CPreviewImage> PreviewOfStructure(const StructureRec* structure)
{
    return PreviewOfWindow(CStructureWindowHost::FindWindow(structure));
}

// The structure of the structure window the user works in, for "save current as defaults".
StructureRec* StructureOfActiveWindow()
{
    auto* frame = dynamic_cast<CGraphicsWnd*>(ActiveStructureWindow());
    return frame && !frame->IsClosing() ? frame->GetStructure() : nullptr;
}

} // namespace

CGraphicsWnd* CStructureWindowHost::FindWindow(const StructureRec* structure)
{
    // The record a document is read into carries the GUID of the document's window, so the window is found
    // while the reader fills it too.
    return FindGraphicsWnd(structure);
}

LPARAM CStructureWindowHost::WindowOf(StructureRec* structure)
{
    CGraphicsWnd* window = FindWindow(structure);
    return window ? reinterpret_cast<LPARAM>(window->GetSafeHwnd()) : 0;
}

bool CStructureWindowHost::HasWindow(StructureRec* structure)
{
    // Asked before the structure itself is changed: only a record a window's document holds counts, not one that
    // merely carries its GUID.
    return structure && FindGraphicsWndForStructure(structure) != nullptr;
}

bool CStructureWindowHost::DiscardSymmetry(StructureRec* structure)
{
    bool asked = false;
    return ::DiscardSymmetry(structure, asked);
}

QString CStructureWindowHost::FrameTitle(StructureRec* structure)
{
    return GetFrameTitle(FindWindow(structure));
}

bool CStructureWindowHost::GetImageSize(StructureRec* structure, int& width, int& height)
{
    const CGraphicsWnd* window = FindWindow(structure);
    if (!window || !window->GetGraphicsPane()) {
        width = height = 0;
        return false;
    }
    const CQNRect rect = window->GetGraphicsPane()->GetImageRect();
    width = rect.IntForm().Width;
    height = rect.IntForm().Height;
    return true;
}

void CStructureWindowHost::RedrawWindow(StructureRec* structure)
{
    // The callers tell the other windows themselves, once.
    if (CGraphicsWnd* window = FindWindow(structure))
        window->RedrawModified();
}

void CStructureWindowHost::ScaleChanged(StructureRec* structure)
{
    if (CGraphicsWnd* window = FindWindow(structure))
        CQNMsgTarget(window, QNMsgChangeScale, reinterpret_cast<LPARAM>(structure), 0).Send(CQNMessage::kSync);
}

void CStructureWindowHost::RequestAutoScale(StructureRec* structure)
{
    if (CGraphicsWnd* window = FindWindow(structure))
        CQNMsgTarget(window, QNMsgAutoScale, 0, 0).Send(CQNMessage::kSync);
}

void CStructureWindowHost::PlaceLatticePlane(StructureRec* structure)
{
    if (structure)
        SetLatticePlaneFromIndices(structure);
}

int CStructureWindowHost::AtomSpriteWidth(const StructureRec* structure, int sphere)
{
    const AtomSphereRec* s = Sphere(structure, sphere);
    return s ? SpriteWidth(s->offAtom) : 0;
}

int CStructureWindowHost::CloudSpriteWidth(const StructureRec* structure, int sphere)
{
    const AtomSphereRec* s = Sphere(structure, sphere);
    return s ? SpriteWidth(s->offCloud) : 0;
}

const CRenderView* CStructureWindowHost::ViewShowing(const StructureRec* structure)
{
    return FindWindow(structure);
}

void InstallStructureWindows()
{
    static CStructureWindowHost host;
    SetModelViewHost(&host);
    SetRenderWindowHost(&host);
    CQNDocTemplate::SetFrameFactory(
        [](CWinQNDoc* document, bool show) -> CQNDocWnd* { return CGraphicsWnd::CreateFrame(document, show); });
    SetStructureForWindowResolver(&StructureOfContainingWindow);
    SetActiveStructureProvider(&StructureOfActiveWindow);
    SetDocumentPreviewSource(&PreviewOfDocumentAt);
    SetStructurePreviewSource(&PreviewOfStructure);
    InstallRelaxServices();
    InstallMovieServices();
}
