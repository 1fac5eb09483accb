#pragma once

// What the imaging pane's command groups ask of the pane: the structure and its document, the window around it,
// the view to draw on and the redraws that follow a change. The pane implements it; a group never reaches past it
// into the pane's state.
#include "core/qn_rect.h"

#include <cstdint>
#include <memory>

class CGraphicsWnd;
class CWinQNDoc;
class QWidget;
struct StructureRec;
namespace Gdiplus {
class Graphics;
} // namespace Gdiplus

class CPaneCommandHost {
public:
    virtual ~CPaneCommandHost();

    // Null without a frame, while it closes or when its document is unusable.
    virtual StructureRec* GetStructure() const = 0;
    virtual CWinQNDoc* GetDocument() const = 0;
    virtual CGraphicsWnd* GetGraphicsWnd() const = 0;
    // What the pane's dialogs are modal to.
    virtual QWidget* DialogParent() = 0;

    virtual CQNRect GetViewRect() const = 0;
    // A new graphics (the caller's) on the view; see CImagingPane::CreateGraphics.
    virtual std::unique_ptr<Gdiplus::Graphics> CreateGraphics() = 0;

    // The picture is copied onto the view again, and a repaint of the view is scheduled.
    virtual void BlitBuffer() = 0;
    virtual void RepaintView() = 0;
    // A command routed as the pane routes a menu command; false when nothing handled it.
    virtual bool RouteCommand(uint32_t id) = 0;

    // The drag of a mouse tool ends, and with `clearSubtitle` its status subtitle goes.
    virtual void EndDrag(bool clearSubtitle) = 0;
    virtual void TakeFocus() = 0;

    // The model-change redraw: document modified, ruler, sprites rebuilt when asked, forced render,
    // "DocWndModified" broadcast.
    virtual void ModelChanged(bool rebuildSprites) = 0;
    virtual void RedrawPane() = 0;
    virtual void SetForceRender() = 0;
    virtual void SetRebuildSprites() = 0;
    virtual void SetRecomputeCoordinates() = 0;
    virtual void UpdateRulerScale() = 0;
    // The graphics pane around the view (its ruler and margins) is invalidated.
    virtual void InvalidateGraphicsPane() = 0;
    virtual void BroadcastDocWndModified() = 0;
    // The size (pixels) of the marks the plane commands put on atoms.
    virtual void SetMarkerSize(int pixels) = 0;
};
