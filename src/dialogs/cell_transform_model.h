#pragma once

// What the cell transformation dialog offers and returns, without widgets: twelve presets for a crystal of a
// given lattice letter, and in the advanced form one of three kinds with its fields (a 3 x 3 matrix whose rows
// are the new cell's axes in the old, the Miller indices of a lattice plane to put the cell on, or the counts of
// a supercell). OK checks the values of the chosen kind; the opener then applies exactly one transformation.
#include "core/matrix3x3.h"
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <cstdint>

class CDialogHost;
struct StructureRec;

class CTransformCellModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kCellTransformation;
    static constexpr uint32_t kTemplateId = 5860;
    // Control ids of the layout.
    static constexpr int kFirstMatrixCell = 6300;
    static constexpr std::array<int, 3> kPlaneCells = {6309, 6310, 6311};
    static constexpr std::array<int, 3> kCountCells = {6312, 6313, 6314};
    static constexpr int kExpandButton = 6315;
    // The expand button's pictures while the advanced settings are hidden and while they are shown.
    static constexpr int kHiddenBitmap = 3008;
    static constexpr int kShownBitmap = 3010;
    static constexpr int kExplanation = 6316;
    static constexpr int kMatrixRadio = 6317;
    static constexpr std::array<int, 3> kAxisLabels = {6318, 6319, 6320};
    static constexpr int kGroupTitle = 6321;
    static constexpr int kPlaneRadio = 6322;
    static constexpr int kResetButton = 6323;
    static constexpr int kSupercellRadio = 6324;
    static constexpr int kPresetCombo = 6325;
    static constexpr int kAdvancedFrame = 6326;

    enum Mode : int { kModeMatrix = 1, kModePlane = 2, kModeSupercell = 3 };
    // The presets, in the order of the combo.
    enum Transforms : int {
        kCustom = 0,
        kPrimitive,
        kACentred,
        kBCentred,
        kCCentred,
        kBodyCentred,
        kFaceCentred,
        kRhombohedral,
        kPlane111,
        kPlane110,
        kSupercell2,
        kSupercell3,
        kTransformCount
    };

    explicit CTransformCellModel(char16_t latticeLetter);

    // The letter a structure's cell is offered with: its space group's, except that a rhombohedral group on
    // rhombohedral axes is primitive.
    static char16_t LatticeLetter(const StructureRec* structure);
    static QString GetTransformsName(int preset);
    static QString ToolTipText(int control);

    char16_t Letter() const { return letter_; }
    int Preset() const { return preset_; }
    void SelectPreset(int preset) { preset_ = preset; }
    // The selected preset's values go into the fields and its kind becomes the mode; "Custom" changes nothing.
    void ApplyPreset();
    // A kind radio: with untouched fields the kind's first preset fills them, else the fields stay.
    void ChooseMode(int mode);
    // Identity, then the primitive-cell preset; the fields count as untouched again.
    void Reset();
    bool IsCustomised() const { return customised_; }
    int Mode() const { return mode_; }

    // The advanced settings, and the preference that makes the next dialog open the same way.
    bool IsExpanded() const { return expanded_; }
    void ToggleAdvanced();
    // Whether a control of the advanced settings is shown in the current form and kind.
    bool IsShown(int control) const;
    QString ExplanationText() const;
    QString GroupTitle() const;
    QString AxisLabel(int index) const;

    CNumberField<float>& MatrixCell(int index) { return matrix_[index]; }
    CNumberField<int>& PlaneCell(int index) { return plane_[index]; }
    CNumberField<int>& CountCell(int index) { return counts_[index]; }

    // OK's check of the chosen kind: a matrix must keep whole lattice points, a plane needs an index that is not
    // 0, a supercell counts of at least 1 and more than one cell. A refusal is reported and the values stay.
    bool Validate();
    Matrix3x3 GetMatrix() const;
    std::array<int, 3> GetLatticePlane() const;
    std::array<int, 3> GetSupercellSize() const;
    // The chosen transformation applied to the window's crystal.
    void Apply(CDialogHost& host) const;

private:
    // A field took a new value: unless the dialog wrote it, the values are the user's own from now on.
    void OnFieldChanged();
    void SetMatrix(const Matrix3x3& matrix);
    void SetPlane(int h, int k, int l);
    void SetCounts(int x, int y, int z);

    char16_t letter_;
    int preset_ = kPrimitive;
    int mode_ = kModeMatrix;
    bool customised_ = false;
    bool updating_ = false;
    bool expanded_ = false;
    std::array<CNumberField<float>, 9> matrix_;
    std::array<CNumberField<int>, 3> plane_;
    std::array<CNumberField<int>, 3> counts_;
};
