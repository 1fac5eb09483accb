#pragma once

// The arrow tool's drag of one annotation by a part of it: its body, frame, leader end, anchor handle, leader line
// or one of the eight resize handles of a text box. The model is drawn once without the annotation; while the
// pointer moves only the annotation is drawn again over that picture.
#include "window/imaging_pane_tools.h"

class CImagingPaneHost;
class CSelectionToolsHost;
struct StructureRec;
struct TextBoxRec;

// Moves the grabbed part of an annotation by a step of (dx, dy) pixels in a view of `width` x `height` pixels; a
// text box is never resized to `textHeight` pixels or less high, nor 1.5 times that or less wide. Returns whether
// anything moved.
bool MoveAnnotationPart(TextBoxRec& annotation, int part, int dx, int dy, float width, float height, int textHeight);

class CAnnotationHandleDrag {
public:
    CAnnotationHandleDrag(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost);
    CAnnotationHandleDrag(const CAnnotationHandleDrag&) = delete;
    CAnnotationHandleDrag& operator=(const CAnnotationHandleDrag&) = delete;

    // `annotation`: the position in the structure's list; `part`: the pick kind. False when there is no such
    // annotation.
    bool BeginAnnotationHandleDrag(int annotation, int part);
    void DragAnnotationHandle();
    // The release: a drag that moved the annotation is kept, selected and announced; the picture is drawn again
    // with the annotation in it in every case.
    void EndAnnotationHandleDrag();
    void ResetToolState();

    bool IsActive() const { return node_ != nullptr; }

private:
    // The grabbed annotation while it is still in the structure's list.
    TextBoxRec* Node();
    // The overlay made again with the annotation drawn over the picture.
    void ShowNode(StructureRec* structure, TextBoxRec& node);
    int TextHeightInPixels(const TextBoxRec& node);

    CImagingPaneTools& tools_;
    CImagingPaneHost& host_;
    CSelectionToolsHost& selectionHost_;

    TextBoxRec* node_ = nullptr;
    int part_ = 0;
    bool moved_ = false;
};
