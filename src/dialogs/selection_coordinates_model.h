#pragma once

// What the selection coordinates dialog shows and returns, without widgets: the coordinates of the one selected
// atom or an offset for all selected atoms, fractional or Cartesian. The values typed are kept per kind (the
// atom's fractional and Cartesian coordinates and the offset), so switching back shows what was typed there.
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <array>

class CDialogHost;
struct StructureRec;

class CSelCoordsModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kEditCoordinates;
    static constexpr uint32_t kTemplateId = 5660;
    // Control ids of the layout.
    static constexpr int kAbsoluteRadio = 3400;
    static constexpr int kFractionalRadio = 3401;
    static constexpr int kCartesianRadio = 3402;
    static constexpr int kOffsetRadio = 3403;
    static constexpr std::array<int, 3> kEdits = {3404, 3405, 3406};
    static constexpr std::array<int, 3> kLabels = {3407, 3408, 3409};

    CSelCoordsModel();

    // Takes the selected atoms of the structure: one selected atom offers its coordinates, several only an
    // offset; a crystal starts fractional, a molecule Cartesian. Throws CQNXNoAtomsSelected without a selected
    // visible atom.
    void Load(const StructureRec* structure);

    CNumberField<float>& Edit(int index) { return edits_[index]; }
    int SelectedCount() const { return selected_; }
    // Whether the user may choose between coordinates and offset: only with one selected atom.
    bool ModeChoosable() const { return selected_ < 2; }
    bool IsOffset() const { return offset_; }
    bool IsFractional() const { return fractional_; }
    // The radios: the edits show the values of the new choice (in offset mode the frame only changes the
    // meaning of the typed numbers).
    void ChooseOffset(bool offset);
    void ChooseFractional(bool fractional);
    // The edits were typed in: their values belong to the present choice.
    void OnCoordinateUpdate();
    // The caption of coordinate label 0..2 for the present choice.
    QString Label(int index) const;

    // What OK returns: the offset, or the atom's fractional or Cartesian coordinates.
    std::array<float, 3> Result() const;
    // Moves the selected atoms by the offset, or places the selected atom.
    void Apply(CDialogHost& host) const;

private:
    std::array<float, 3>& Shown();
    const std::array<float, 3>& Shown() const;
    void ShowValues();

    std::array<CNumberField<float>, 3> edits_;
    std::array<float, 3> fract_{};
    std::array<float, 3> cartesian_{};
    std::array<float, 3> offsets_{};
    int selected_ = 0;
    bool offset_ = false;
    bool fractional_ = true;
};
