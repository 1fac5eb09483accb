#pragma once

// What the insert space dialog asks and applies, without widgets: the width of the gap opened in a crystal at
// its lattice plane, within bounds the opener gives (kept between 0.01 and 10000 Angstrom).
#include "core/number_field.h"
#include "platform/command_names.h"

#include <cstdint>

class CDialogHost;

class CInsertSpaceModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kInsertSpace;
    static constexpr uint32_t kTemplateId = 5688;
    static constexpr int kSpinner = 3900;
    static constexpr int kWidthEdit = 3901;
    static constexpr float kLowest = 0.01f;
    static constexpr float kHighest = 10000.0f;
    static constexpr float kStep = 0.1f;

    CInsertSpaceModel();
    // Bounds in either order are put in order and into 0.01 to 10000, never equal; the value is held inside them. A
    // value or bound that is no number takes the default's (5, 0.01 or 10000).
    CInsertSpaceModel(float value, float lower, float upper);

    float Value() const { return value_; }
    float Lower() const { return lower_; }
    float Upper() const { return upper_; }

    CNumberField<float>& WidthEdit() { return edit_; }
    // The up-down control's steps over the bounds: about a tenth of an Angstrom each (at least one).
    int SpinnerSteps() const;
    // OK's check: the text is a number within the bounds (the edit reports anything else); keeps it as the value.
    bool Validate();
    // Opens the gap of the chosen width at the window's lattice plane.
    void Apply(CDialogHost& host) const;

private:
    void SetUpControls();

    float value_ = 5.0f;
    float lower_ = kLowest;
    float upper_ = kHighest;
    CNumberField<float> edit_;
};
