/*
 * Creates, replaces and shortens a structure's block of vector records, with new entries copied
 * from gDefaultVector. The block and numVectors have to change together, and each function that
 * takes a structure accepts null.
 */
#include "model/record_arrays.h"

#include "model/model_globals.h"
#include "model/record_array_checks.h"
#include "model/record_blocks.h"

VectorRec* NewVectorArray(int n)
{
    return model_blocks::NewFilledBlock(n, gDefaultVector);
}

void ReplaceVectorArray(StructureRec* structure, int n)
{
    if (!structure)
        return;
    model_blocks::FreeBlock(structure->vectors);
    model_blocks::InstallBlock(structure->vectors, structure->numVectors, NewVectorArray(n), n);
}

void SetVectorDefaults(VectorRec& vector)
{
    vector = gDefaultVector;
}

// An index out of range is ignored. The atom's hasVectors flag is not updated here;
// DeleteSelectedVectors recomputes it after each call.
void DeleteVector(StructureRec* structure, int i)
{
    if (!structure || !structure->vectors || i < 0 || i >= structure->numVectors)
        return;
    model_blocks::RemoveFromBlock(structure->vectors, structure->numVectors, i, 1);
}

void DeleteAllVectors(StructureRec* structure)
{
    if (!structure)
        return;
    model_blocks::FreeBlock(structure->vectors);
    structure->numVectors = 0;
    // With no vectors left, no atom may keep its flag.
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i)
        structure->atoms[i].hasVectors = 0;
}

bool HasSelectedVectors(const StructureRec* structure)
{
    for (int v = 0; structure && structure->vectors && v < structure->numVectors; ++v)
        if (structure->vectors[v].selected)
            return true;
    return false;
}
