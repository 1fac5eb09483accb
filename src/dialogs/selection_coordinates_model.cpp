/*
 * Keeps three triples of numbers (fractional, Cartesian and offset) and two flags that decide
 * which triple the edits stand for. Shown makes that decision for reading and writing alike.
 * ShowValues copies the chosen triple into the edits and OnCoordinateUpdate copies the edits back,
 * so typed numbers have to be taken over before the choice changes. Apply hands the chosen triple
 * to the host together with both flags.
 */
#include "dialogs/selection_coordinates_model.h"

#include "app/dialog_host.h"
#include "app/selection_exceptions.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"

namespace {

constexpr int kLineCoordinatesNoSelection = 0;
// Label triples by choice: absolute fractional, absolute Cartesian, offset fractional, offset Cartesian.
constexpr uint32_t kAbsoluteFractionalLabels = 4000;
constexpr uint32_t kAbsoluteCartesianLabels = 4003;
constexpr uint32_t kOffsetFractionalLabels = 4006;
constexpr uint32_t kOffsetCartesianLabels = 4009;

} // namespace

CSelCoordsModel::CSelCoordsModel()
{
    for (CNumberField<float>& edit : edits_)
        edit.SetFormat(QStringLiteral("%.4f"));
}

void CSelCoordsModel::Load(const StructureRec* structure)
{
    // Looked up before any member is written, so the exception leaves the model as it was.
    const int first = FirstSelectedAtom(structure);
    if (first < 0)
        throw CQNXNoAtomsSelected(kExceptionMessage, 0, kLineCoordinatesNoSelection);
    selected_ = CountSelectedAtoms(structure);
    const AtomRec& atom = structure->atoms[first];
    for (int i = 0; i < 3; ++i) {
        fract_[i] = atom.fract[i];
        cartesian_[i] = atom.view[i];
    }
    offsets_ = {};
    // Several atoms have no single position to show, so they start with an offset of 0, 0, 0.
    offset_ = selected_ > 1;
    fractional_ = !structure->isMolecule;
    ShowValues();
}

// The offset flag wins: fractional_ only picks a triple when offset_ is false. The result is a
// reference, so writing through it changes the kept triple.
std::array<float, 3>& CSelCoordsModel::Shown()
{
    return offset_ ? offsets_ : fractional_ ? fract_ : cartesian_;
}

const std::array<float, 3>& CSelCoordsModel::Shown() const
{
    return offset_ ? offsets_ : fractional_ ? fract_ : cartesian_;
}

void CSelCoordsModel::ShowValues()
{
    const std::array<float, 3>& values = Shown();
    for (int i = 0; i < 3; ++i)
        edits_[i].SetValue(values[i], true);
}

void CSelCoordsModel::ChooseOffset(bool offset)
{
    // Choosing the present mode again is let through and merely refreshes the edits. With three
    // atoms selected, ChooseOffset(true) does that, while ChooseOffset(false) is ignored.
    if (offset != offset_ && !ModeChoosable())
        return;
    offset_ = offset;
    ShowValues();
}

void CSelCoordsModel::ChooseFractional(bool fractional)
{
    // The two absolute triples are not converted into each other: a number typed as fractional
    // leaves the Cartesian triple untouched.
    fractional_ = fractional;
    // An offset keeps its numbers; they only change meaning.
    if (!offset_)
        ShowValues();
}

void CSelCoordsModel::OnCoordinateUpdate()
{
    std::array<float, 3>& values = Shown();
    for (int i = 0; i < 3; ++i)
        values[i] = edits_[i].GetValue();
}

QString CSelCoordsModel::Label(int index) const
{
    if (index < 0 || index > 2)
        return QString();
    // Each choice owns three consecutive string numbers. For an offset in Cartesian terms, label 2
    // is 4009 + 2 = 4011.
    const uint32_t first = offset_ ? (fractional_ ? kOffsetFractionalLabels : kOffsetCartesianLabels)
                                   : (fractional_ ? kAbsoluteFractionalLabels : kAbsoluteCartesianLabels);
    return LoadResString(first + uint32_t(index));
}

std::array<float, 3> CSelCoordsModel::Result() const
{
    return Shown();
}

void CSelCoordsModel::Apply(CDialogHost& host) const
{
    const std::array<float, 3> values = Result();
    host.MoveSelectedAtoms(values.data(), fractional_, offset_);
}
