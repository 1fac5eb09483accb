#pragma once

#include "movies/movie_window.h"
#include "platform/messages/message_types.h"

class CRenderView;
class CVideoController;

// A structure window's view as the movies see it: the model turns in the view's structure record and is painted
// by the render driver into the view's image buffers, the same picture the window shows, and each painted frame
// comes back through the view's "FrameRendered".
class CRenderMovieWindow : public CMovieWindow {
public:
    CRenderMovieWindow(CRenderView& view, const QString& title);

    bool HasStructure() const override;
    CQNRect GetImageRect() const override;
    // The buffer the window would show: the red/blue merge while the structure shows an anaglyph, else the main
    // picture. A null image when neither has a bitmap.
    QImage CurrentImage() override;
    QString Title() const override { return title_; }
    void RotateStructure(float x, float y, float z) override;
    void RenderModelView() override;
    void SetNoCopy(bool noCopy) override { noCopy_ = noCopy; }

    bool NoCopy() const { return noCopy_; }
    CRenderView& View() const { return view_; }

    // The handler of "FrameRendered" (wParam the window that painted, lParam its Gdiplus::Bitmap) for the
    // controller that records this window. A frame painted by another window reaches the controller as a frame
    // of no structure window, which it ignores. Returns 1, as every handler of the message does.
    LRESULT OnFrameRendered(CVideoController& controller, WPARAM wParam, LPARAM lParam);

private:
    CRenderView& view_;
    QString title_;
    bool noCopy_ = false;
};
