#pragma once

// What the plot scale dialog shows and applies, without widgets: the scale in pixels per Angstrom in its edit
// and spinner, the zoom against the scale the dialog opened with, and the new scale on OK.
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <functional>

class CDialogHost;
struct StructureRec;

class CPlotScaleModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kSetScale;
    static constexpr uint32_t kTemplateId = 5740;
    static constexpr int kScaleEdit = 4900;
    static constexpr int kZoomLabel = 4901;
    static constexpr int kSpinner = 4902;
    static constexpr float kMinScale = 0.01f;
    static constexpr float kMaxScale = 10000.0f;
    static constexpr int kSpinnerSteps = 100000;

    CPlotScaleModel();

    // Takes the structure's scale as the starting scale and shows it.
    void Load(const StructureRec* structure);
    // Runs `changed` whenever the zoom text changes with the scale.
    void OnZoomChanged(std::function<void()> changed) { zoomChanged_ = std::move(changed); }

    CNumberField<float>& ScaleEdit() { return edit_; }
    float StartScale() const { return startScale_; }
    // The scale as a percentage of the starting scale ("200%"); empty while the structure has no scale yet.
    QString ZoomText() const;

    // OK's check: the scale is a number within 0.01 to 10000 (the edit reports anything else).
    bool Validate();
    // A changed scale goes to the window's structure and the window redraws; an unchanged one does nothing.
    // Returns whether the scale changed.
    bool Apply(CDialogHost& host);

private:
    CNumberField<float> edit_;
    float startScale_ = 0;
    float shownScale_ = 0;
    std::function<void()> zoomChanged_;
};
