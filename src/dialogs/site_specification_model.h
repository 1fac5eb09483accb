#pragma once

// What the selected sites specification dialog shows and applies, without widgets: the element, colour, radius
// and label of the first selected atom's site, and on OK the same four for the sites of every selected atom, with
// a sphere shared by sites of the same element, radius and colour.
#include "core/colour.h"
#include "core/element.h"
#include "core/number_field.h"
#include "core/site_label.h"
#include "platform/command_names.h"

#include <QString>

class CDialogHost;
struct StructureRec;

class CSiteSpecsModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kEditSelectedSites;
    static constexpr uint32_t kTemplateId = 5670;
    // Control ids of the layout.
    static constexpr int kColourButton = 3500;
    static constexpr int kLabelEdit = 3501;
    static constexpr int kRadiusEdit = 3502;
    static constexpr int kElementEdit = 3503;
    // What changed, as "AtomInfoChanged" tells it.
    static constexpr uint32_t kElementChanged = 0x100;
    static constexpr uint32_t kColourChanged = 0x4;
    static constexpr uint32_t kRadiusChanged = 0x20;
    static constexpr uint32_t kLabelChanged = 0x2;
    static constexpr float kMinRadius = 0.01f;
    static constexpr float kMaxRadius = 100.0f;

    CSiteSpecsModel();

    // Takes the starting values from the first selected visible atom's site and sphere. Throws
    // CQNXNoAtomsSelected without one.
    void Load(const StructureRec* structure);

    CNumberField<float>& RadiusEdit() { return radius_; }
    QString ElementText() const { return elementText_; }
    void SetElementText(const QString& text) { elementText_ = text; }
    QString LabelText() const { return labelText_; }
    void SetLabelText(const QString& text) { labelText_ = text; }
    QNGraphics::CColor Colour() const { return colour_; }
    void SetColour(QNGraphics::CColor colour) { colour_ = colour; }

    // OK's check while the dialog is open: a typed radius is a number within its range (the edit reports what it
    // refuses and takes back its last valid value).
    bool Validate() { return radius_.Commit(); }
    // The bits of what the dialog's values change against the starting ones.
    uint32_t ChangeMask() const;
    // Gives the sites of the selected visible atoms the values, rebuilds and sends "AtomInfoChanged" with the
    // change mask. Nothing happens when nothing changed and at most one atom is selected. Returns whether the
    // sites were changed.
    bool Apply(CDialogHost& host) const;
    bool ApplyTo(StructureRec* structure, const QString& title) const;

private:
    CNumberField<float> radius_;
    QString elementText_;
    QString labelText_;
    QNGraphics::CColor colour_{0xFF000000u};
    // The starting values.
    int atomStyle_ = -1;
    QNTypes::CQNElement element_;
    CSiteLabel label_;
    QNGraphics::CColor startColour_{0xFF000000u};
    float startRadius_ = 0;
};
