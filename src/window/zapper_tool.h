#pragma once

// The zapper of the imaging pane: a press marks the atom under the pointer, or in the polyhedral model the
// coordination polyhedron the atom is drawn as, and a release on the same target hides it.
#include "window/imaging_pane_tools.h"

class CImagingPaneHost;
class CSelectionToolsHost;
struct PolyhedronRec;
struct StructureRec;

constexpr uint32_t kZapperSubtitle = 6709;

class CZapperTool {
public:
    CZapperTool(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost);
    CZapperTool(const CZapperTool&) = delete;
    CZapperTool& operator=(const CZapperTool&) = delete;

    void ZapperDown();
    void ZapperUp();
    void ResetToolState();

private:
    CImagingPaneTools& tools_;
    CImagingPaneHost& host_;
    CSelectionToolsHost& selectionHost_;

    int atom_ = -1;
    int radius_ = 0;
    const PolyhedronRec* polyhedron_ = nullptr; // the target when set, else the atom
};
