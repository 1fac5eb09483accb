#pragma once

// Annotations drawn over the model: text boxes (with a leader to a point or a line through the box), free lines
// with arrowheads, and scale bars that print their own length. They are placed in view-normalised coordinates
// (fractions of the view's width and height) so that they keep their place when the model turns or the view is
// resized; the pixel boxes and ends of the last screen drawing stay in the record for picking.
#include "core/qn_rect.h"
#include "platform_ui/gdiplus/gdiplus.h"

#include <QString>

#include <array>

struct StructureRec;
struct TextBoxRec;

// Paint mode of the window's own drawing: only then are the selection handles drawn.
constexpr int kAnnotationPaintWindow = 1;
// Cursors of a hit: on a handle, or on the frame of a text box.
constexpr int kCursorAnnotationHandle = 2511;
constexpr int kCursorAnnotationFrame = 2105;

// Draws one annotation into the view rectangle. `scale` is the output scale (plot over screen resolution); the
// pixel positions are written back into the record only when it is 1 (a screen drawing).
void DrawAnnotation(Gdiplus::Graphics* graphics, StructureRec* structure, float scale, const CQNRect& view,
    int paintMode, TextBoxRec& annotation);

// The label of a scale bar `pixels` long: Angstrom with two decimals when the ruler counts in Angstrom, else
// nanometres with three.
QString ScaleBarLabel(const StructureRec* structure, float pixels);

// A line from `from` to `to` with 0, 1 (at `to`) or 2 arrowheads, in the colour, `scale` pixels wide.
void DrawArrowLine(Gdiplus::Graphics* graphics, Gdiplus::ARGB colour, float scale, int arrowheads,
    const Gdiplus::PointF& from, const Gdiplus::PointF& to);

// Sizes a text box round its text and places it: about the point (left of it, centred on it or right of it by
// the alignment) or, with `keepBox`, keeping the box's width and left edge and centring it on the point's
// height.
void LayoutAnnotation(Gdiplus::Graphics* graphics, const CQNRect& view, const Gdiplus::Point& point,
    TextBoxRec& annotation, bool keepBox);

// Lays the box out again about its centre; with `setLeader` the leader end goes to the anchor's default place
// (inside the view), and with either flag the second end to its mirror image through the box centre.
void PositionAnnotationLeader(
    Gdiplus::Graphics* graphics, const CQNRect& view, TextBoxRec& annotation, bool setLeader, bool updateSecond);

// A text box for every visible, selected atom with the atom's label text, beside the atom in the preferences'
// text-box style, selected; the atoms' own labels are switched off. Returns how many were added ("SelectionChanged"
// is broadcast when any was).
int LabelSelectedAtoms(Gdiplus::Graphics* graphics, StructureRec* structure, const CQNRect& view);

// Selects or deselects; selecting with `toFront` moves the annotation to the front of the list (drawn first).
// With `notify`, "SelectionChanged" is broadcast. Returns the list's first annotation (null when empty).
TextBoxRec* SelectAnnotation(StructureRec* structure, TextBoxRec* annotation, bool select, bool notify, bool toFront);

// Hit test of the selected, visible annotations at a pixel: true with the cursor to show for a handle or a text
// box's frame.
bool HitTestAnnotations(const StructureRec* structure, const Gdiplus::Point& point, int& cursor);
// The anchor grab square (on the anchor's box point, or on the second end of a line through the box, a line or a
// scale bar) and the eight resize squares of a text box.
Gdiplus::Rect GetAnnotationAnchorHandle(const TextBoxRec& annotation);
std::array<Gdiplus::Rect, 8> GetAnnotationResizeHandles(const TextBoxRec& annotation);

// Editing of the selected annotations in a view of `width` x `height` pixels. Delete and duplicate return
// whether anything changed; the window then redraws and marks its document modified.
void MoveSelectedAnnotations(StructureRec* structure, float dx, float dy, int width, int height);
bool DeleteSelectedAnnotations(StructureRec* structure);
bool DuplicateSelectedAnnotations(StructureRec* structure, int width, int height);

// Fits the annotations to the side-by-side stereo layout (each eye half the width) when the structure shows it,
// and back when it no longer does; calling it again without a change of layout changes nothing.
void RescaleAnnotationsForStereo(StructureRec* structure);
