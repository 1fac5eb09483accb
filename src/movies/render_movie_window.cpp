#include "movies/render_movie_window.h"

#include "model/orientation.h"
#include "model/structure_rec.h"
#include "movies/video_controller.h"
#include "render/render_driver.h"
#include "render/render_view.h"

CRenderMovieWindow::CRenderMovieWindow(CRenderView& view, const QString& title)
    : view_(view)
    , title_(title)
{
}

bool CRenderMovieWindow::HasStructure() const
{
    return view_.GetStructure() != nullptr;
}

CQNRect CRenderMovieWindow::GetImageRect() const
{
    return view_.GetImageRect();
}

QImage CRenderMovieWindow::CurrentImage()
{
    view_.AllocImageBuffers();
    // The first frame of a movie is taken from here while the others come with "FrameRendered"; both must be the
    // picture on screen, which for an anaglyph is the merge, not the last eye left in the main buffer.
    const StructureRec* structure = view_.GetStructure();
    const bool anaglyph
        = structure && structure->display.stereoEnabled && structure->display.stereoMode == kStereoAnaglyph;
    CImageBuffer& buffer = anaglyph && view_.StereoImagePresent() && view_.StereoBuffer().GetBitmap()
        ? view_.StereoBuffer()
        : view_.MainBuffer();
    if (!buffer.GetBitmap())
        return QImage();
    return buffer.GetBitmap()->Pixels();
}

void CRenderMovieWindow::RotateStructure(float x, float y, float z)
{
    if (StructureRec* structure = view_.GetStructure()) {
        const float angles[3] = {x, y, z};
        ::RotateStructure(structure, angles);
    }
}

void CRenderMovieWindow::RenderModelView()
{
    ::RenderModelView(&view_, kPaintWindow, false, false);
}

LRESULT CRenderMovieWindow::OnFrameRendered(CVideoController& controller, WPARAM wParam, LPARAM lParam)
{
    const auto* picture = reinterpret_cast<const Gdiplus::Bitmap*>(lParam);
    if (!picture)
        return 1;
    const HWND painter = reinterpret_cast<HWND>(wParam);
    CMovieWindow* window = painter && painter == view_.Handle() ? this : nullptr;
    // Shares the bitmap's pixels: nothing is copied unless the recorder keeps the image.
    const QImage image = picture->Pixels();
    controller.OnFrameRendered(window, &image);
    return 1;
}
