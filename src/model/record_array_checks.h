#pragma once

// Checks and index maintenance shared by the operations on the arrays of a structure record.
#include "model/structure_rec.h"

namespace model_records {

bool ValidAtom(const StructureRec* structure, int i);
bool ValidSite(const StructureRec* structure, int i);
bool ValidSphere(const StructureRec* structure, int i);
// A visible atom of a visible site: what the picture shows of the atoms generated.
bool AtomShown(const StructureRec* structure, const AtomRec& atom);
// The site of an atom when it has a valid one, else null.
const SiteRec* SiteOfAtom(const StructureRec* structure, const AtomRec& atom);
bool PolyhedronRefersTo(const PolyhedronRec* poly, int first, int last);
bool BondsReferTo(const AtomRec& atom, int first, int last);
void ReleasePolyhedron(AtomRec& atom);
// Lowers by n every atom index above `last` in bond lists, polyhedra and vectors.
void LowerAtomIndicesAbove(StructureRec* structure, int last, int n);
// Deletes every vector that starts at an atom in first..last.
void DeleteVectorsOfAtoms(StructureRec* structure, int first, int last);
// Every axis differs by less than the tolerance (at most, when `inclusive`).
bool WithinTolerance(const float a[3], const float b[3], float tolerance, bool inclusive);

} // namespace model_records
