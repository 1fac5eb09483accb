/*
 * Turns a preset or typed numbers into one of three changes to a crystal's cell: a matrix
 * transformation, a change to a lattice plane, or a supercell. ApplyPreset fills the fields of one
 * kind and sets mode_, which then decides what is shown, validated and applied. The fields' change
 * listeners mark the preset as custom once the user edits, while updating_ mutes them during the
 * model's own writes. Validate must succeed before Apply, which takes the field values without
 * checking them.
 */
#include "dialogs/cell_transform_model.h"

#include "app/dialog_host.h"
#include "dialogs/dialog_exceptions.h"
#include "dialogs/typed_value.h"
#include "model/cell_transform.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"
#include "spacegroup/spacegroup.h"

#include <cmath>

#include <QScopedValueRollback>

namespace {

// Indexed by preset number, so the order must follow the preset enumeration.
constexpr std::array<uint32_t, CTransformCellModel::kTransformCount> kTransformNames
    = {3006, 3018, 3000, 3003, 3005, 3004, 3010, 3022, 3020, 3019, 3023, 3024};
// Indexed by the distance from kACentred, so kACentred + 3 means a change to I; the presets must
// keep this order.
constexpr std::array<char16_t, 5> kCentredTargets = {u'A', u'B', u'C', u'I', u'F'};
// The rhombohedral preset: these combinations of the rows of the primitive-cell matrix.
constexpr Matrix3x3 kRhombohedralRows(1, -1, 0, -1, 0, 1, -1, -1, -1);
constexpr uint32_t kTransformToolTipOffset = 8500;

struct ModeTexts {
    uint32_t explanation;
    uint32_t title;
    uint32_t firstAxisLabel; // 0: none
};
constexpr ModeTexts kMatrixTexts{3007, 3014, 0};
constexpr ModeTexts kPlaneTexts{3008, 3015, 1095};
constexpr ModeTexts kSupercellTexts{3009, 3016, 1068};

bool IsAnyOf(int control, const std::array<int, 3>& ids)
{
    return control == ids[0] || control == ids[1] || control == ids[2];
}

} // namespace

CTransformCellModel::CTransformCellModel(char16_t latticeLetter)
    : letter_(latticeLetter)
{
    // The listeners capture this, so the model must stay at one address while its fields live.
    for (CNumberField<float>& cell : matrix_) {
        cell.SetFormat(QStringLiteral("%0#.1f"));
        cell.SetChangeListener([this] { OnFieldChanged(); });
    }
    for (CNumberField<int>& cell : plane_)
        cell.SetChangeListener([this] { OnFieldChanged(); });
    for (CNumberField<int>& cell : counts_)
        cell.SetChangeListener([this] { OnFieldChanged(); });
    // Without preferences the dialog starts collapsed.
    expanded_ = g_pPreferences && g_pPreferences->CellXformAdvanced.Get();
    preset_ = kPrimitive;
    ApplyPreset();
}

char16_t CTransformCellModel::LatticeLetter(const StructureRec* structure)
{
    if (!structure)
        return u'P';
    const char16_t letter = structure->spacegroup.GetLatticeLetter();
    // An R lattice described on a rhombohedral cell is already primitive, so it counts as P and
    // needs no centring matrix.
    if (letter == u'R' && IsRhombohedralCell(structure->alpha, structure->beta, structure->gamma))
        return u'P';
    return letter;
}

QString CTransformCellModel::GetTransformsName(int preset)
{
    // An unknown number gets the name of the custom entry instead of reading past the table.
    const bool known = preset >= 0 && preset < kTransformCount;
    return LoadResString(kTransformNames[known ? preset : kCustom]);
}

QString CTransformCellModel::ToolTipText(int control)
{
    return LoadResString(uint32_t(control) + kTransformToolTipOffset);
}

void CTransformCellModel::ApplyPreset()
{
    if (preset_ == kCustom || preset_ >= kTransformCount)
        return;
    // Without this the writes below would reach OnFieldChanged and turn the chosen preset into the
    // custom one.
    QScopedValueRollback updating(updating_, true);
    // The comparisons rely on the enumeration's order: matrix presets up to kRhombohedral, then
    // the planes up to kPlane110, then the supercells.
    if (preset_ <= kRhombohedral) {
        Matrix3x3 matrix = Matrix3x3::Identity();
        bool made = true;
        if (preset_ == kPrimitive)
            made = letter_ == u'P' || CentringToPrimitiveMatrix(letter_, matrix);
        else if (preset_ == kRhombohedral) {
            Matrix3x3 primitive;
            // For an R lattice the test stops at the letter and the matrix stays the identity.
            // Other letters go to the primitive cell first, and the preset's rows are then applied
            // to that result.
            made = letter_ == u'R' || CentringToPrimitiveMatrix(letter_, primitive);
            if (made && letter_ != u'R')
                matrix = kRhombohedralRows * primitive;
        } else
            made = CentringChangeMatrix(letter_, kCentredTargets[size_t(preset_ - kACentred)], matrix);
        // A letter without a centring matrix keeps whatever the fields hold.
        if (!made)
            return;
        SetMatrix(matrix);
        mode_ = kModeMatrix;
    } else if (preset_ <= kPlane110) {
        // Gives the plane (1, 1, 1) or (1, 1, 0).
        SetPlane(1, 1, preset_ == kPlane111 ? 1 : 0);
        mode_ = kModePlane;
    } else {
        const int n = preset_ == kSupercell2 ? 2 : 3;
        SetCounts(n, n, n);
        mode_ = kModeSupercell;
    }
}

void CTransformCellModel::ChooseMode(int mode)
{
    // Set before the early return, so the kind changes even when the user's own numbers are kept.
    mode_ = mode;
    // After an edit by the user, switching kinds must not overwrite the fields with a default
    // preset; Reset lifts this.
    if (customised_)
        return;
    preset_ = mode == kModePlane ? kPlane111 : mode == kModeSupercell ? kSupercell2 : kPrimitive;
    ApplyPreset();
}

void CTransformCellModel::Reset()
{
    {
        QScopedValueRollback updating(updating_, true);
        // ApplyPreset leaves the fields alone when the letter has no centring matrix, so the
        // identity goes in first; otherwise the user's old numbers would survive the reset.
        SetMatrix(Matrix3x3::Identity());
    }
    preset_ = kPrimitive;
    ApplyPreset();
    customised_ = false;
}

void CTransformCellModel::ToggleAdvanced()
{
    expanded_ = !expanded_;
    if (g_pPreferences)
        g_pPreferences->CellXformAdvanced.Set(expanded_);
}

bool CTransformCellModel::IsShown(int control) const
{
    // The preset combo and the expand button stay visible when collapsed, as they are the way to
    // choose a preset and to open the rest.
    if (control == kPresetCombo || control == kExpandButton)
        return true;
    if (!expanded_)
        return false;
    if (control >= kFirstMatrixCell && control < kFirstMatrixCell + 9)
        return mode_ == kModeMatrix;
    if (control == kResetButton)
        return mode_ == kModeMatrix;
    if (IsAnyOf(control, kAxisLabels))
        return mode_ != kModeMatrix;
    if (IsAnyOf(control, kPlaneCells))
        return mode_ == kModePlane;
    if (IsAnyOf(control, kCountCells))
        return mode_ == kModeSupercell;
    return true;
}

QString CTransformCellModel::ExplanationText() const
{
    const ModeTexts& texts = mode_ == kModeMatrix ? kMatrixTexts : mode_ == kModePlane ? kPlaneTexts : kSupercellTexts;
    return LoadResString(texts.explanation);
}

QString CTransformCellModel::GroupTitle() const
{
    const ModeTexts& texts = mode_ == kModeMatrix ? kMatrixTexts : mode_ == kModePlane ? kPlaneTexts : kSupercellTexts;
    return LoadResString(texts.title);
}

QString CTransformCellModel::AxisLabel(int index) const
{
    // The matrix kind hides the labels; they keep the plane's letters.
    const ModeTexts& texts = mode_ == kModeSupercell ? kSupercellTexts : kPlaneTexts;
    // The three labels are consecutive strings: index 2 loads 1097 for a plane and 1070 for a
    // supercell.
    return LoadResString(texts.firstAxisLabel + uint32_t(index));
}

bool CTransformCellModel::Validate()
{
    if (mode_ == kModeMatrix) {
        // Typed text is committed before the values are read, and just for the current kind, so
        // bad input left in hidden fields does not block OK. The first field that fails ends the
        // check.
        for (CNumberField<float>& cell : matrix_)
            if (!CommitTypedValue(cell))
                return false;
        if (!CheckTransformLatticePoints(letter_, GetMatrix())) {
            CQNXCellXformBadMatrix(kExceptionMessage, 0, 0).ReportException();
            return false;
        }
    } else if (mode_ == kModePlane) {
        for (CNumberField<int>& cell : plane_)
            if (!CommitTypedValue(cell))
                return false;
        const std::array<int, 3> hkl = GetLatticePlane();
        // Indices of 0, 0, 0 name no plane; a single zero, as in (1, 1, 0), is fine.
        if (hkl[0] == 0 && hkl[1] == 0 && hkl[2] == 0) {
            CQNXCellXformBadPlane(kExceptionMessage, 0, 0).ReportException();
            return false;
        }
    } else {
        for (CNumberField<int>& cell : counts_)
            if (!CommitTypedValue(cell))
                return false;
        const std::array<int, 3> n = GetSupercellSize();
        // With each count at least 1, a sum of 3 can only be 1 x 1 x 1, which would change
        // nothing; 2 x 1 x 1 sums to 4 and passes.
        if (n[0] < 1 || n[1] < 1 || n[2] < 1 || n[0] + n[1] + n[2] <= 3) {
            CQNXCellXformBadSupercell(kExceptionMessage, 0, 0).ReportException();
            return false;
        }
    }
    return true;
}

Matrix3x3 CTransformCellModel::GetMatrix() const
{
    Matrix3x3 matrix;
    for (int i = 0; i < 9; ++i)
        matrix.m[i] = matrix_[i].GetValue();
    return matrix;
}

std::array<int, 3> CTransformCellModel::GetLatticePlane() const
{
    return {plane_[0].GetValue(), plane_[1].GetValue(), plane_[2].GetValue()};
}

std::array<int, 3> CTransformCellModel::GetSupercellSize() const
{
    return {counts_[0].GetValue(), counts_[1].GetValue(), counts_[2].GetValue()};
}

void CTransformCellModel::Apply(CDialogHost& host) const
{
    StructureRec* structure = host.GetStructure();
    // The host is not marked modified when there is no crystal to change.
    if (!structure || structure->isMolecule)
        return;
    if (mode_ == kModeMatrix)
        ApplyCellTransform(structure, GetMatrix());
    else if (mode_ == kModePlane) {
        const std::array<int, 3> hkl = GetLatticePlane();
        TransformToLatticePlane(structure, hkl[0], hkl[1], hkl[2]);
    } else {
        const std::array<int, 3> n = GetSupercellSize();
        MakeSupercell(structure, n[0], n[1], n[2]);
    }
    host.MarkModified();
}

void CTransformCellModel::SetMatrix(const Matrix3x3& matrix)
{
    for (int i = 0; i < 9; ++i)
        matrix_[i].SetValue(matrix.m[i], true);
}

void CTransformCellModel::SetPlane(int h, int k, int l)
{
    plane_[0].SetValue(h, true);
    plane_[1].SetValue(k, true);
    plane_[2].SetValue(l, true);
}

void CTransformCellModel::SetCounts(int x, int y, int z)
{
    counts_[0].SetValue(x, true);
    counts_[1].SetValue(y, true);
    counts_[2].SetValue(z, true);
}

void CTransformCellModel::OnFieldChanged()
{
    // What the dialog writes itself is no edit of the user's.
    if (!updating_) {
        QScopedValueRollback updating(updating_, true);
        // Typing into a field while kPrimitive is chosen moves the preset to kCustom, for which
        // ApplyPreset does nothing, so the typed number stays.
        preset_ = kCustom;
        customised_ = true;
    }
}
