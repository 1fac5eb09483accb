#pragma once

// The lattice-plane tool of the imaging pane: a drag moves the shown lattice plane along its normal, never past the
// region of the visible atoms, and an Alt-drag turns it as the rotate tool turns the view. While fast plane
// dragging is on, only the plane's outline follows the pointer and the model is drawn again at the release.
#include "window/imaging_pane_tools.h"

class CImagingPaneHost;
class CSelectionToolsHost;
struct StructureRec;

// Fast plane dragging, for every window; on from the start.
extern bool gFastPlaneDragging;

class CPlaneTool {
public:
    CPlaneTool(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost);
    CPlaneTool(const CPlaneTool&) = delete;
    CPlaneTool& operator=(const CPlaneTool&) = delete;

    // The toolbar chose the tool: the plane is shown (from its indices when it was hidden).
    void ShowLatticePlane();
    void PlaneToolDown();
    void PlaneToolMove();
    void PlaneToolUp();
    void ResetToolState();

private:
    CImagingPaneTools& tools_;
    CImagingPaneHost& host_;
    CSelectionToolsHost& selectionHost_;

    bool rotatePlane_ = false;
    bool moved_ = false;
    // Where the plane's centre may go, fractional: low x, y, z, then high x, y, z.
    float bounds_[6] = {};
    float lastStep_[2] = {};
};
