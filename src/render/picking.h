#pragma once

// What lies under the pointer in the last frame: annotations, atoms (front first), polyhedra of the polyhedral
// model, atom vectors and bonds. Picking reads what the last paint left behind (pixel positions, the depth-sort
// list, the sprite sizes) and tests each atom against the same disc of whole pixels that its sprite was clipped
// to, so a pick lands exactly where the atom is drawn. Candidates come from a grid over the picture made once per
// frame (the first pick after the pixel positions change), so a pick costs the same for any size of model.
//
// Points are in the picture's pixels: the imaging pane's client coordinates, which start at the picture's corner
// whether or not the pane's top ruler is shown. The overlays (measure_overlays.h) draw in the same coordinates.
#include "core/qn_point.h"
#include "core/qn_rect.h"
#include "model/structure_rec.h"

// Kinds of things picked.
enum PickKind : int {
    kPickNothing = 0,
    kPickAtom = 1, // an atom, or a polyhedron reported by its centre atom
    kPickVector = 2,
    kPickAnnotationBody = 3, // inside a text box or a scale bar
    kPickLeaderEnd = 4,
    kPickAnchorHandle = 5,
    kPickLeaderLine = 6,
    kPickTextBoxBorder = 7, // the 3-pixel zone round a text box
    kPickResizeHandle = 8, // 8 + the square's number, 0..7
};

// What a pick found: the kind, the index (atom, vector, or position in the annotation list) and the pick radius
// in pixels of an atom or vector.
struct PickRec {
    int kind = kPickNothing;
    int index = -1;
    int radius = 0;
};

// `view` is the picture's rectangle (its size places vector points). True when an atom or a vector is hit; an
// annotation hit gives its kind and list position and false; kind 0 and false when nothing is hit. Annotations
// that are not visible are never picked: they are not drawn, so their pixel boxes are not where anything shows.
bool PickAt(
    const StructureRec* structure, const CQNRect& view, const CQNPoint& point, int& kind, int& index, int& radius);
PickRec PickAt(const StructureRec* structure, const CQNRect& view, const CQNPoint& point);

// The atom PickAt finds at a pixel (-1 for none), found the slow way: every atom of the depth-sort list tried from
// the front. The reference the grid is checked against.
int PickAtomByScan(const StructureRec* structure, int x, int y, int& radius);

// The bond under the point: tested from its front atom, within 10 pixels of the line between the two atoms and
// inside their box grown by 5 pixels. `atom` is the front atom, `bonded` the other.
bool PickBondAt(const StructureRec* structure, const CQNPoint& point, int& atom, int& bonded);

// The pick radius of an atom in the last frame: the radius of the disc of whole pixels it is drawn in (5 in the
// wire frame, where an atom is a dot), and 10 for atoms drawn smaller than 3 pixels, so that they can be caught.
int AtomPickRadius(const StructureRec* structure, int atom);

// Whether the pixel lies on one of the polyhedron's faces as the last frame drew them.
bool PointInPolyhedron(const StructureRec* structure, const PolyhedronRec* polyhedron, int x, int y);
