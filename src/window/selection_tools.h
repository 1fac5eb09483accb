#pragma once

// The selection tools of the imaging pane: the arrow (click to select, drag what is selected, rubber band over
// empty space), the lasso and the polygon. The three region selections end in one region test
// (render/region_selection.h). The tools register their handlers with the pane's tool dispatch and keep their
// part of the tool state, which the dispatch's EndDrag resets.
#include "core/core_exceptions.h"
#include "platform/command_names.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "window/annotation_handle_drag.h"
#include "window/imaging_pane_tools.h"

class CImagingPaneHost;
class CSelectionToolsHost;
struct StructureRec;

// A lasso or polygon path that cannot take another point.
QN_DECLARE_EXCEPTION(CQNXPathTooLong, CQNXGraphicsWnd, 23182);

// Commands posted to the main frame on a double click, and the polygon's status subtitle.
constexpr uint32_t kCmdVectorProperties = CommandIds::kVectorProperties;
constexpr uint32_t kCmdEditAnnotation = CommandIds::kEditAnnotation;
constexpr uint32_t kPolygonSubtitle = 6725;

class CSelectionTools {
public:
    CSelectionTools(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost);
    CSelectionTools(const CSelectionTools&) = delete;
    CSelectionTools& operator=(const CSelectionTools&) = delete;

    // The arrow tool.
    void ArrowToolDown();
    void ArrowToolMove();
    void ArrowToolUp();
    // The arrow tool's cursor at the pointer: over a selected annotation's handle or frame, what a drag there does.
    int AnnotationCursorHere() const;
    void BeginMoveSelection(bool vectors);
    // Moves the selected atoms of a crystal by a view displacement in Angstrom (their sites take the new
    // places); a crystal that is not P 1 must lose its symmetry first. Molecule atoms are not moved.
    void MoveSelectedAtoms(const float displacement[3]);
    // The first visible selected atom (and its site) placed at `point`, fractional or view coordinates; nothing
    // without a selected atom.
    void SetFirstSelectedAtomPosition(const float point[3], bool fractional);
    // The arrow keys: annotations by pixels, atoms by the same offset in Angstrom.
    void MoveSelection(int dxPixels, int dyPixels, const float vector[3]);

    void BeginRubberBand();
    void DragRubberBand();
    void EndRubberBand();

    void BeginLasso();
    void ExtendLasso();
    void EndLasso();
    void DrawSelectionPath();

    void PolygonToolDown();
    void PolygonToolMove();
    void ClosePolygon();

    // The common end of the region selections: the region test, then "SelectionChanged" and a redraw.
    void SelectInRegion(const Gdiplus::Region& region);

    // The path twice: 2 pixels wide in the colour's inverse at three quarters opacity, then dotted in the colour.
    // With `roundEnds` (the polygon's edges and rubber line) the wide stroke has round caps and joins; otherwise
    // the pen's own flat ends and mitred corners.
    static void StrokeSelectionPath(
        Gdiplus::Graphics* graphics, const Gdiplus::GraphicsPath& path, Gdiplus::ARGB colour, bool roundEnds);

    // The selection tools' part of the tool state, as the dispatch's EndDrag leaves it.
    void ResetToolState();

    bool IsRubberBandActive() const { return rubberBand_; }
    bool IsAnnotationMoveActive() const { return annotationMove_; }
    bool IsAnnotationHandleDragActive() const { return annotationDrag_.IsActive(); }
    int ClickCount() const { return clickCount_; }

    // The annotations' own drag of the selected ones together.
    void BeginAnnotationMove();
    void DragSelectedAnnotations();
    void EndAnnotationMove();

private:
    StructureRec* Structure();
    // The overlay made again with the selected annotations drawn over the picture, with or without their marks.
    void ShowSelectedAnnotations(bool withMarks);
    bool Held(int virtualKey) const;
    // The start of a band, lasso or polygon: the selection cleared unless Shift is down, the tool active, the
    // mouse captured, the overlay begun (its graphics, or null).
    Gdiplus::Graphics* BeginRegion();
    void SelectionChanged();
    // The path took a line or failed: a refusal is reported once and ends the figure.
    bool AddPathLine(PanePoint from, PanePoint to);
    Gdiplus::ARGB ContrastColour();
    bool InCloseBox(PanePoint p) const;

    CImagingPaneTools& tools_;
    CImagingPaneHost& host_;
    CSelectionToolsHost& selectionHost_;

    bool rubberBand_ = false;
    bool annotationMove_ = false;
    bool movingVectors_ = false;
    bool cardPress_ = false;
    bool lasso_ = false;
    int clickCount_ = 0;
    PanePoint firstPoint_;
    PanePoint lastClick_;
    Gdiplus::GraphicsPath path_;
    CAnnotationHandleDrag annotationDrag_;
};
