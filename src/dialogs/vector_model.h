#pragma once

// What the vector dialogs show and apply, without widgets: a lattice direction [UVW], its Cartesian length in the
// structure's cell (or a length the user sets, which rescales [UVW] along its direction), a colour and whether the
// vector starts at its atom or passes through it. Defining adds one vector to every selected atom; editing
// changes the selected vectors. What the last OK chose is offered again for the rest of the run.
#include "core/colour.h"
#include "core/matrix3x3.h"
#include "core/number_field.h"
#include "platform/command_names.h"

#include <array>

class CDialogHost;
struct StructureRec;

class CVectorModel {
public:
    static constexpr uint32_t kDefineCommand = CommandIds::kDefineVector;
    static constexpr uint32_t kEditCommand = CommandIds::kVectorProperties;
    static constexpr uint32_t kTemplateId = 5580;
    // Control ids of the layout.
    static constexpr int kColourButton = 2600;
    static constexpr int kOverrideCheck = 2601;
    static constexpr int kOutwardRadio = 2602;
    static constexpr int kLengthEdit = 2603;
    static constexpr int kLengthSpinner = 2604;
    static constexpr int kThroughRadio = 2605;
    static constexpr std::array<int, 3> kIndexEdits = {2606, 2607, 2608};
    static constexpr int kLengthUnit = 2609;
    // Vector styles.
    static constexpr int kStyleOutward = 1;
    static constexpr int kStyleThrough = 2;
    static constexpr float kMinLength = 0.01f;
    static constexpr float kMaxLength = 10000.0f;

    // `editing`: the dialog changes the selected vectors instead of adding new ones.
    explicit CVectorModel(bool editing);

    // Takes the structure's cell and shows the values of the last OK (editing: those of the first selected
    // vector), with the length of [UVW] unless the length is overridden.
    void Load(const StructureRec* structure);

    CNumberField<float>& IndexEdit(int index) { return indices_[index]; }
    CNumberField<float>& LengthEdit() { return length_; }
    static constexpr int kLengthSpinnerSteps = 1000000;
    Vector3 Indices() const;
    bool OverrideLength() const { return override_; }
    void SetOverrideLength(bool on) { override_ = on; }
    QNGraphics::CColor Colour() const { return colour_; }
    void SetColour(QNGraphics::CColor colour) { colour_ = colour; }
    int Style() const { return style_; }
    void SetStyle(int style) { style_ = style; }

    // The length in Angstrom of [UVW] from the edits in the structure's cell.
    float CartesianLength() const;
    // An index was typed: without the override the length follows [UVW].
    void OnIndexChange();
    // A length was typed: [UVW] keeps its direction and takes that length. [0 0 0] has no direction: it is
    // reported and becomes [0 0 1]. A length the edit will refuse (outside its range, or a number not yet
    // typed out) leaves [UVW] alone, so that [UVW] still goes with the length the edit puts back.
    void OnLengthChange();

    // OK's check while the dialog is open: the typed length and indices are numbers, the length within its range
    // (each edit reports what it refuses and takes back its last valid value).
    bool Validate();
    // Keeps the values for the next dialog and as the preferred vector colour and style, then adds or changes the
    // vectors and the window redraws. New vectors go to the selected atoms in the order of the structure's drawing
    // list. Returns the number of vectors added or changed.
    int Apply(CDialogHost& host) const;
    int ApplyTo(StructureRec* structure) const;

private:
    void ShowLength();

    bool editing_;
    Matrix3x3 cell_ = Matrix3x3::Identity();
    std::array<CNumberField<float>, 3> indices_;
    CNumberField<float> length_;
    bool override_ = false;
    QNGraphics::CColor colour_{0xFF000000u};
    int style_ = kStyleOutward;
};
