#pragma once

// What the duplicate atoms dialog asks, without widgets: whether the copies of the selected atoms are shifted
// and by how much along the view axes (x right, y up, z towards the viewer, in Angstrom). The answers are
// remembered for the rest of the program run; OK sends the offset to the structure window, which duplicates
// the selected atoms by it.
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <cstdint>

class CDialogHost;

class CDupAtomsModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kDuplicateAtoms;
    static constexpr uint32_t kTemplateId = 5610;
    static constexpr int kShiftCheck = 2900;
    static constexpr std::array<int, 3> kOffsetEdits = {2901, 2902, 2903};
    static constexpr float kLimit = 100.0f;

    // Starts from the remembered answers.
    CDupAtomsModel();

    bool Shift() const { return shift_; }
    void SetShift(bool shift) { shift_ = shift; }
    float Offset(int axis) const { return offsets_[static_cast<size_t>(axis)]; }
    // Typed text: a number is taken, text that is not one gives 0, and an entry still being typed (ending in
    // ".", "+" or "-") leaves the value as it was.
    void TypeOffset(int axis, const QString& text);
    // The offset edits are usable only while the shift box is ticked.
    bool OffsetsEnabled() const { return shift_; }
    // The first offset outside -100..100, or -1 when all are inside.
    int OffsetOutOfRange() const;

    // OK: remembers the answers and sends the offset ((0, 0, 0) without shift) to the window.
    void Apply(CDialogHost& host);
    // The offset OK sends.
    std::array<float, 3> OffsetToSend() const;

    // The answers of a fresh program run: no shift, offsets 1, 1, 0.
    static void ForgetRemembered();

private:
    bool shift_ = false;
    std::array<float, 3> offsets_{};
};
