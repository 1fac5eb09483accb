// The structure window's picture at a chosen size: saved to a picture file or put on the clipboard.
#include "app/main_frame.h"
#include "app/win_qn_app.h"
#include "core/core_exceptions.h"
#include "platform_ui/gdiplus/image.h"
#include "render/image_services.h"
#include "ui/scoped_flag.h"
#include "window/graphics_wnd.h"
#include "window/window_exceptions.h"

#include <memory>

namespace {

// The lines the alerts' references name for a picture that could not be copied or saved.
constexpr int kLinePictureNotCopied = 8133;
constexpr int kLinePictureNotWritten = 8524;

// The main frame shows the state of before the dialog closed until it paints again.
void RepaintMainFrame()
{
    if (CWinQNApp* app = CWinQNApp::Instance())
        if (CWinQNMainFrame* frame = app->GetMainFrame())
            frame->repaint();
}

} // namespace

void CGraphicsWnd::ExportPicture(const QString& path, int width, int height, int resolution, bool transparent)
{
    RepaintMainFrame();
    CScopedFlag running(state_.exportRunning);
    const std::unique_ptr<Gdiplus::Bitmap> picture = RenderImageAtSize(width, height, resolution, transparent);
    if (!picture || !SaveImageToFile(picture.get(), path))
        throw CQNXFileGrfxWriteErr(kExceptionMessage, 0, kLinePictureNotWritten);
}

void CGraphicsWnd::CopyPicture(int width, int height, int resolution, bool transparent)
{
    RepaintMainFrame();
    CScopedFlag noCopy(state_.suppressFrameCopy);
    std::unique_ptr<Gdiplus::Bitmap> picture;
    try {
        picture = RenderImageAtSize(width, height, resolution, transparent);
    } catch (const CQNXAllocationFailed&) {
        picture.reset();
    }
    if (!picture || !CopyImageToClipboard(picture.get(), this))
        throw CQNXCopyGrfxNoBitmap(kExceptionMessage, 0, kLinePictureNotCopied);
}
