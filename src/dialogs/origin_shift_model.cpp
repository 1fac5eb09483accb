/*
 * Keeps the three components of an origin shift in number edits, commits them in Validate and, in
 * Apply, moves the structure's origin by their values.
 */
#include "dialogs/origin_shift_model.h"

#include "app/dialog_host.h"
#include "model/cell_transform.h"
#include "model/selection_centroid.h"
#include "model/structure_rec.h"

CMoveOriginModel::CMoveOriginModel(float x, float y, float z)
{
    const float start[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // The range is set before the value, so that the start is held against it: 1.2 is refused.
        edits_[i].SetRange(0.0f, 1.0f);
        edits_[i].SetOptions(CNumberFieldBase::kTrimZeros);
        edits_[i].SetFormat(QStringLiteral("%f"));
        // A start value outside the cell (a selection mean beyond it) is refused: that edit shows 0.
        edits_[i].SetValue(start[i], true);
    }
}

std::array<float, 3> CMoveOriginModel::StartShift(const StructureRec* structure)
{
    float fract[3] = {0, 0, 0};
    float view[3];
    // SelectionCentroid also fills view, which is not used here; a result of 0 means there is no
    // centre to start from.
    if (!structure || SelectionCentroid(structure, fract, view) == 0)
        return {0, 0, 0};
    return {fract[0], fract[1], fract[2]};
}

bool CMoveOriginModel::Validate()
{
    // Stops at the first edit that fails: if y is refused, x is already committed and z is not yet
    // looked at.
    for (CNumberField<float>& edit : edits_)
        if (!edit.Commit())
            return false;
    return true;
}

std::array<float, 3> CMoveOriginModel::GetOrigin() const
{
    return {edits_[0].GetValue(), edits_[1].GetValue(), edits_[2].GetValue()};
}

void CMoveOriginModel::Apply(CDialogHost& host) const
{
    StructureRec* structure = host.GetStructure();
    if (!structure || structure->isMolecule)
        return;
    const std::array<float, 3> shift = GetOrigin();
    ShiftOrigin(structure, shift[0], shift[1], shift[2]);
    // Reached only after a shift was made, so a molecule does not mark the document.
    host.MarkModified();
}
