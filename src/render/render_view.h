#pragma once

// What the render driver and the painting passes need of the window that shows a structure: its structure, its
// main, red/blue stereo and cloud-layer image buffers, the view rectangle and the states that decide whether a
// picture is announced. The structure window derives from it; the probe, the benchmarks and the tests use it as
// it stands, a window that neither prints nor exports.
#include "core/qn_rect.h"
#include "platform/messages/message_types.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/image_buffer.h"

#include <memory>

struct StructureRec;

class CRenderView {
public:
    explicit CRenderView(StructureRec* structure = nullptr);
    virtual ~CRenderView();
    CRenderView(const CRenderView&) = delete;
    CRenderView& operator=(const CRenderView&) = delete;

    StructureRec* GetStructure() const { return structure_; }
    void SetStructure(StructureRec* structure) { structure_ = structure; }

    // The rectangle the picture fills (the imaging pane's image rectangle).
    virtual CQNRect GetImageRect() const { return imageRect_; }
    void SetImageRect(const CQNRect& rect) { imageRect_ = rect; }
    // Gives the main and stereo buffers bitmaps that hold the view rectangle, replacing only what is too small
    // or much too large; the used rectangles become the view rectangle. Allocation failures pass to the caller.
    virtual void AllocImageBuffers();

    // The window handle that "CrystalReplotted" and "FrameRendered" carry; null when the view has no window.
    virtual HWND Handle() const { return nullptr; }
    // A picture or movie export is running, or the pane prints or previews: the picture is not announced.
    virtual bool IsExportRunning() const { return false; }
    virtual bool IsPrintingOrPreviewing() const { return false; }
    // The pane draws a printed page.
    virtual bool IsPrinting() const { return false; }
    // An export or a printed page: the picture is drawn for that output, past the window's buffer and the
    // background cache. A pane that only previews still paints as the window does.
    bool IsExportingOrPrinting() const { return IsExportRunning() || IsPrinting(); }
    // The view is turning on its own (auto-rotation): progress texts stay hidden.
    virtual bool IsSpinning() const { return false; }
    // The ruler grid behind the model: its subdivisions and step in pixels; false while the grid is off.
    virtual bool RulerGrid(int& subdivisions, float& step) const
    {
        (void)subdivisions;
        (void)step;
        return false;
    }
    // Whether the imaging pane exists, so that the cloud layer has a buffer to be drawn into.
    virtual bool HasImagingPane() const { return true; }

    // A new graphics on the imaging pane (the caller's), null when there is none.
    virtual std::unique_ptr<Gdiplus::Graphics> CreatePaneGraphics() { return nullptr; }
    // The announcements of a paint: "CrystalReplotted" to the view's window (`fast` after a draft picture) and
    // "FrameRendered" with the picture to show to every window of the thread. Nothing goes to a view without a
    // window.
    virtual void OnReplotted(bool fast);
    virtual void OnFrameRendered(Gdiplus::Bitmap* picture);

    CImageBuffer& MainBuffer() { return main_; }
    CImageBuffer& StereoBuffer() { return stereo_; }
    CImageBuffer& OverlayBuffer() { return overlay_; }
    bool StereoImagePresent() const { return stereoImagePresent_; }
    void SetStereoImagePresent(bool present) { stereoImagePresent_ = present; }

private:
    StructureRec* structure_;
    CQNRect imageRect_;
    CImageBuffer main_;
    CImageBuffer stereo_;
    CImageBuffer overlay_;
    bool stereoImagePresent_ = false;
};
