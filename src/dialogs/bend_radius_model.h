#pragma once

// What the bend radius dialog asks and applies, without widgets: the radius of the cylinder around which the
// selected atoms are bent, any number (0 and negative radii are the bend's own business).
#include "dialogs/typed_value.h"
#include "platform/command_names.h"
#include "ui/qn_edit.h"

#include <QString>

#include <cfloat>
#include <cstdint>

class CGraphicsWnd;
struct StructureRec;

class CBendRadiusModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kBondLengthsOfSelection;
    static constexpr uint32_t kTemplateId = 5530;
    static constexpr int kExplanation = 2100;
    static constexpr int kRadiusEdit = 2101;

    explicit CBendRadiusModel(float radius = FLT_MAX);

    // The radius that wraps the width of the selection once around the cylinder.
    static float StartRadius(const StructureRec* structure);
    static QString Explanation();

    CQNEdit<float>& RadiusEdit() { return edit_; }
    // OK's check: the text is a number.
    bool Validate() { return CommitTypedValue(edit_); }
    float Radius() const { return edit_.GetValue(); }
    // Bends the window's selected atoms around the cylinder of the chosen radius.
    void Apply(CGraphicsWnd& window) const;

private:
    CQNEdit<float> edit_;
};
