#pragma once

// What the origin shift dialog asks and applies, without widgets: the fractional vector by which a crystal's
// cell origin moves, each component within 0 to 1, starting at the centre of the selected atoms.
#include "core/number_field.h"
#include "platform/command_names.h"

#include <array>
#include <cstdint>

class CDialogHost;
struct StructureRec;

class CMoveOriginModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kMoveOriginToSelection;
    static constexpr uint32_t kTemplateId = 5710;
    static constexpr std::array<int, 3> kShiftEdits = {4500, 4501, 4502};

    CMoveOriginModel(float x = 0, float y = 0, float z = 0);

    // The mean fractional position of the selected atoms, (0, 0, 0) without a selection.
    static std::array<float, 3> StartShift(const StructureRec* structure);

    CNumberField<float>& ShiftEdit(int axis) { return edits_[axis]; }
    // OK's check: every text is a number within 0 to 1 (the edits report anything else).
    bool Validate();
    std::array<float, 3> GetOrigin() const;
    // Moves the origin of the window's crystal by the chosen shift; a molecule or no structure stays as it is.
    void Apply(CDialogHost& host) const;

private:
    std::array<CNumberField<float>, 3> edits_;
};
