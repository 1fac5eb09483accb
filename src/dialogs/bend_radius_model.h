#pragma once

// What the bend radius dialog asks and applies, without widgets: the radius of the cylinder around which the
// selected atoms are bent, any number (0 and negative radii are the bend's own business).
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <cfloat>
#include <cstdint>

class CDialogHost;
struct StructureRec;

class CBendRadiusModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kBendStructure;
    static constexpr uint32_t kTemplateId = 5530;
    static constexpr int kExplanation = 2100;
    static constexpr int kRadiusEdit = 2101;

    explicit CBendRadiusModel(float radius = FLT_MAX);

    // The radius that wraps the width of the selection once around the cylinder.
    static float StartRadius(const StructureRec* structure);
    static QString Explanation();

    CNumberField<float>& RadiusEdit() { return edit_; }
    // OK's check: the text is a number.
    bool Validate() { return edit_.Commit(); }
    float Radius() const { return edit_.GetValue(); }
    // Bends the window's selected atoms around the cylinder of the chosen radius and fits the view to the bent
    // structure; nothing changes when fewer than two atoms are selected.
    void Apply(CDialogHost& host) const;

private:
    CNumberField<float> edit_;
};
