/*
 * Tests indices into the arrays of a structure record and repairs the references between them when
 * atoms are removed. Atoms, polyhedra and vectors name atoms by array index, so a removal first
 * has to drop the references to the departing atoms and then lower the indices behind them.
 */
#include "model/record_array_checks.h"

#include "model/record_arrays.h"

#include <cmath>

namespace model_records {

// A null structure, a missing array and an index out of range all give false, so callers can pass
// an unchecked index.
bool ValidAtom(const StructureRec* structure, int i)
{
    return structure && structure->atoms && i >= 0 && i < structure->numAtoms;
}

bool ValidSite(const StructureRec* structure, int i)
{
    return structure && structure->sites && i >= 0 && i < structure->numSites;
}

bool AtomShown(const StructureRec* structure, const AtomRec& atom)
{
    return atom.visible && ValidSite(structure, atom.site) && structure->sites[atom.site].visible;
}

bool ValidSphere(const StructureRec* structure, int i)
{
    return structure && structure->spheres && i >= 0 && i < structure->numSpheres;
}

// Both ends of the range are included. The centre atom counts as well as the face vertices, and a
// null polyhedron refers to nothing.
bool PolyhedronRefersTo(const PolyhedronRec* poly, int first, int last)
{
    if (!poly)
        return false;
    if (poly->centreAtom >= first && poly->centreAtom <= last)
        return true;
    for (int f = 0; f < poly->nFaces; ++f) {
        const PolyFaceRec& face = poly->Faces()[f];
        for (int v = 0; v < face.numVertices && face.vertices; ++v)
            if (face.vertices[v] >= first && face.vertices[v] <= last)
                return true;
    }
    return false;
}

bool BondsReferTo(const AtomRec& atom, int first, int last)
{
    for (int k = 0; k < atom.numBonds && atom.bonds; ++k)
        if (atom.bonds[k] >= first && atom.bonds[k] <= last)
            return true;
    return false;
}

void ReleasePolyhedron(AtomRec& atom)
{
    FreePolyhedron(atom.polyPtr);
    atom.polyPtr = nullptr;
}

// Lowers by n every atom index above `last` in bond lists, polyhedra and vectors.
void LowerAtomIndicesAbove(StructureRec* structure, int last, int n)
{
    // With last = 6 and n = 3, index 7 becomes 4 while 6 stays. References to the removed atoms
    // must be gone already, as they are not recognised here.
    auto lower = [last, n](int32_t& index) {
        if (index > last)
            index -= n;
    };
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        for (int k = 0; k < atom.numBonds && atom.bonds; ++k)
            lower(atom.bonds[k]);
        if (PolyhedronRec* poly = atom.polyPtr) {
            lower(poly->centreAtom);
            for (int f = 0; f < poly->nFaces; ++f) {
                PolyFaceRec& face = poly->Faces()[f];
                for (int v = 0; v < face.numVertices && face.vertices; ++v)
                    lower(face.vertices[v]);
            }
        }
    }
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v)
        lower(structure->vectors[v].atom);
}

// Deletes every vector that starts at an atom in first..last.
void DeleteVectorsOfAtoms(StructureRec* structure, int first, int last)
{
    // Runs from the end because each deletion moves the later vectors down; going upwards would
    // skip the one that slides into the gap.
    for (int v = structure->numVectors - 1; v >= 0 && structure->vectors; --v)
        if (structure->vectors[v].atom >= first && structure->vectors[v].atom <= last)
            DeleteVector(structure, v);
}

// The site of an atom when it has a valid one, else null.
const SiteRec* SiteOfAtom(const StructureRec* structure, const AtomRec& atom)
{
    return ValidSite(structure, atom.site) ? &structure->sites[atom.site] : nullptr;
}

bool WithinTolerance(const float a[3], const float b[3], float tolerance, bool inclusive)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float d = std::fabs(a[axis] - b[axis]);
        // Written as negated comparisons so that a NaN difference counts as not within the
        // tolerance.
        if (inclusive ? !(d <= tolerance) : !(d < tolerance))
            return false;
    }
    return true;
}

} // namespace model_records
