/*
 * Keeps the main and stereo buffers matched to the view rectangle and sends the two paint
 * announcements. Both sends are synchronous and are skipped without a window handle.
 */
#include "render/render_view.h"

#include "core/app_messages.h"
#include "core/drawing_resolution.h"
#include "core/message.h"
#include "model/structure_rec.h"

CRenderView::CRenderView(StructureRec* structure)
    : structure_(structure)
{
}

CRenderView::~CRenderView() = default;

void CRenderView::AllocImageBuffers()
{
    const CQNRect rect = GetImageRect();
    // An empty view rectangle leaves the existing buffers and their used rectangles untouched.
    if (CImageBuffer::IsEmptyRect(rect))
        return;
    const float dpi = static_cast<float>(PlotRes());
    // The red/blue buffer is only needed while the structure shows an anaglyph.
    const bool anaglyph
        = structure_ && structure_->display.stereoEnabled && structure_->display.stereoMode == kStereoAnaglyph;
    for (CImageBuffer* buffer : {&main_, &stereo_}) {
        if (buffer == &stereo_ && !anaglyph)
            continue;
        // A bitmap that still suits the rectangle is kept, and only its used part changes.
        if (!buffer->GetBitmap() || buffer->NeedsRealloc(rect, false))
            buffer->Allocate(rect, dpi, dpi, false);
        else
            buffer->SetUsedRect(rect);
    }
}

void CRenderView::OnReplotted(bool fast)
{
    if (HWND window = Handle())
        CQNMsgTarget(window, QNMsgCrystalReplotted, fast ? 1 : 0, 0).Send(CQNMessage::kSync);
}

void CRenderView::OnFrameRendered(Gdiplus::Bitmap* picture)
{
    HWND window = Handle();
    if (!window)
        return;
    CQNMsgGeneral message(
        QNMsgFrameRendered, reinterpret_cast<LPARAM>(picture), reinterpret_cast<WPARAM>(window), false);
    // Lets the message go on to further receivers after the first has handled it.
    message.SetStopAfterFirst(false);
    // The message carries a bare bitmap pointer, so it is sent synchronously, while the caller's
    // picture still exists.
    message.Send(CQNMessage::kSync);
}
