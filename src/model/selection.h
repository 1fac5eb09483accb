#pragma once

// Selection and visibility of atoms, polyhedra, vectors and annotations, as the structure window's mouse tools
// change them. In the polyhedral model an atom drawn only as its polyhedron is selected through the polyhedron.
#include "model/structure_rec.h"

void SetAtomSelected(StructureRec* structure, int atom, bool selected);
// Selects the polyhedron's centre and its distinct corners; nothing while the centre is hidden.
void SetPolyhedronSelected(StructureRec* structure, const PolyhedronRec* polyhedron, bool selected);
// Deselects every atom; vectors and annotations keep their selection.
void DeselectAllAtoms(StructureRec* structure);
// Deselects every atom, vector and annotation; with `notify` "SelectionChanged" is broadcast.
void ClearSelection(StructureRec* structure, bool notify);

// A hidden atom is also deselected; a site stays visible while any of its atoms is.
void HideAtom(StructureRec* structure, int atom);
// A shown atom takes its view position from the present orientation.
void ShowAtom(StructureRec* structure, int atom);
// The site's atoms inside the plot range (bounds included) only; atoms outside it keep their state.
void HideSiteInRange(StructureRec* structure, int site);
void ShowSiteInRange(StructureRec* structure, int site);
// Hides and deselects the centre and the corners that hang on nothing else visible: a corner stays when it is
// bonded to a visible atom other than the centre (an unselected one, with `onlySelected`, since the selected
// ones go too). Site flags stay.
void HidePolyhedron(StructureRec* structure, const PolyhedronRec* polyhedron, bool onlySelected);

// Moves the tips of the selected vectors by a view-space offset; a tip that would come inside its atom's drawn
// sphere stays where it was. Throws CQNXInvalidMatrix when the orientation cannot be inverted.
void MoveSelectedVectors(StructureRec* structure, const float offset[3]);
