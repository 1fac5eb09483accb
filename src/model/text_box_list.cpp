/*
 * Appends default text boxes to a structure and tells whether anything is selected among its text
 * boxes, vectors and atoms.
 */
#include "model/record_arrays.h"

#include "model/model_globals.h"

TextBoxRec* AddTextBox(StructureRec* structure)
{
    if (!structure)
        return nullptr;
    TextBoxRec& box = structure->textBoxes.emplace_back();
    SetTextBoxDefaults(box);
    return &box;
}

bool HasSelectedTextBoxes(const StructureRec* structure)
{
    return structure && structure->CountSelectedTextBoxes() > 0;
}

bool HasSelection(const StructureRec* structure)
{
    return HasSelectedTextBoxes(structure) || HasSelectedVectors(structure) || HasSelectedAtoms(structure);
}
