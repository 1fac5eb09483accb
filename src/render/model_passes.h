#pragma once

// The painting passes: the depth-sorted items of a structure drawn back to front in its model style (ball and
// stick, space filling, polyhedral, wire frame, stick, thermal ellipsoids), then the translucent cloud layer.
// What lies in front is simply drawn later; nothing uses a depth buffer.
#include "core/qn_rect.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/atom_vectors.h"

class CImageBuffer;
class CVisibleDisc;
class CRenderView;
struct StructureRec;

// The depth the passes hand to the drawers for an atom: its normalised depth with depth cueing, else `plain`
// (0, or 1 in the wire frame), which depth cueing ignores.
float PassDepth(const StructureRec* structure, int atom, float plain = 0);

// Neighbours (atom and site visible) with view z below the atom's, or level with it and a higher index, far to
// near. `out` holds at least the atom's bond count; returns the number written.
int BondedAtomsBehind(const StructureRec* structure, int atom, int* out);

// The style passes over the structure's depth-sort list, in paint-rectangle coordinates.
void PlotBallAndStick(Gdiplus::Graphics* graphics, StructureRec* structure);
void PlotSpaceFilling(Gdiplus::Graphics* graphics, StructureRec* structure);
void PlotPolyhedral(Gdiplus::Graphics* graphics, StructureRec* structure);
void PlotWireframe(Gdiplus::Graphics* graphics, StructureRec* structure);
void PlotStick(Gdiplus::Graphics* graphics, StructureRec* structure);
void PlotStickAtom(StructureRec* structure, Gdiplus::Graphics* graphics, int atom);
void PlotThermalEllipsoids(Gdiplus::Graphics* graphics, StructureRec* structure);

// Dispatches on the model code to the style pass.
void PlotModelStyle(Gdiplus::Graphics* graphics, StructureRec* structure);

// Decides draft quality for the pass, moves the drawing to the paint rectangle, dispatches on the model code
// (in horizontal bands on all cores, unless a test's drawers, atom labels, vectors or thermal ellipsoids are in the
// frame) and adds the cloud layer when the structure shows one and the view has an imaging pane.
void DrawModelPass(
    Gdiplus::Graphics* graphics, CRenderView* view, const CQNRect& paint, bool hasBondsOrVectors, bool transparent);

// The cloud layer: drawn into the overlay buffer, then laid over the main buffer (translucent for cloud type 3,
// opaque white keyed out otherwise).
void PlotOverlayPass(CImageBuffer* overlay, bool transparent, StructureRec* structure, const CQNRect& paint);
void CompositeOverlayImage(const StructureRec* structure, CImageBuffer* main, CImageBuffer* overlay);

// The drawers the passes call. Tests put in recording ones, for the paints of the render context current on the
// calling thread; null restores DrawBond, DrawAtom, DrawAtomVectors and DrawCellPointEdges.
struct ModelDrawersRec {
    void (*bond)(
        Gdiplus::Graphics*, const StructureRec*, int a, int b, float clipA, float clipB, float radius, float depth);
    void (*atom)(Gdiplus::Graphics*, StructureRec*, float depth, int atom, const CVisibleDisc* clip);
    void (*vectors)(Gdiplus::Graphics*, StructureRec*, int atom, VectorSide side);
    void (*cellPoint)(Gdiplus::Graphics*, StructureRec*, int point);
};
void SetModelDrawers(const ModelDrawersRec* drawers);
