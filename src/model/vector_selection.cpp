/*
 * Deletes the selected vectors of a structure, or sets the selection from the visibility of their
 * atoms. Both check a vector's atom index before using it.
 */
#include "model/vector_selection.h"

#include "model/record_array_checks.h"
#include "model/record_arrays.h"

namespace {

using model_records::ValidAtom;

} // namespace

int DeleteSelectedVectors(StructureRec* structure)
{
    if (!structure || !structure->vectors)
        return 0;
    int removed = 0;
    for (int j = 0; j < structure->numVectors;) {
        if (!structure->vectors[j].selected) {
            ++j;
            continue;
        }
        // Read before the deletion, after which j no longer refers to this vector; for the same
        // reason j is not advanced.
        const int atom = structure->vectors[j].atom;
        DeleteVector(structure, j);
        ++removed;
        if (!ValidAtom(structure, atom))
            continue;
        uint8_t remains = 0;
        for (int k = 0; k < structure->numVectors && !remains; ++k)
            remains = structure->vectors[k].atom == atom;
        structure->atoms[atom].hasVectors = remains;
    }
    return removed;
}

void SelectVectorsOfVisibleAtoms(StructureRec* structure)
{
    for (int j = 0; structure && structure->vectors && j < structure->numVectors; ++j) {
        VectorRec& vector = structure->vectors[j];
        // A vector whose atom index is not valid ends up deselected.
        vector.selected = ValidAtom(structure, vector.atom) && structure->atoms[vector.atom].visible;
    }
}
