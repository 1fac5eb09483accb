#pragma once

// What the lattice plane dialog shows and applies, without widgets: the plane's Miller indices with the
// d-spacing they give in the structure's cell, the view-direction presets as plane presets, the plane's colour
// and opacity (a slider in percent against the structure's transparency), the preview of the colour over the
// background, and on OK the plane written into the structure and shown or redrawn.
#include "core/colour.h"
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <functional>

class CDialogHost;
struct StructureRec;

class CLatticePlaneModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kLatticePlaneSettings;
    static constexpr uint32_t kShowPlaneCommand = CommandIds::kShowLatticePlane;
    static constexpr uint32_t kTemplateId = 5690;
    static constexpr int kColourButton = 4003;
    static constexpr int kDSpacingLabel = 4005;
    static constexpr std::array<int, 3> kIndexEdits = {4006, 4007, 4008};
    static constexpr int kPresetsButton = 4009;
    static constexpr int kOpacitySlider = 4011;
    static constexpr int kPreview = 4012;
    static constexpr uint32_t kFirstPreset = CommandIds::kViewAlongC;
    static constexpr uint32_t kLastPreset = CommandIds::kViewNormalTo111;
    static constexpr float kIndexLimit = 1000000.0f;

    CLatticePlaneModel();

    // Shows the structure's indices, plane colour, opacity and background.
    void Load(const StructureRec* structure);
    // Runs `changed` whenever the colour or an index changes (the d-spacing and the preview follow).
    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    CNumberField<float>& IndexEdit(int index) { return edits_[index]; }
    // "5.0000 Å" for the current indices; "---" when they are all 0 or the cell has no reciprocal.
    QString DSpacingText() const;
    // A preset command (kViewAlongC to kViewNormalTo111): its vector becomes the indices, so that a direction
    // preset and the normal preset of the same three numbers give the same plane.
    void ChoosePreset(uint32_t command);

    static int SliderFromTransparency(float transparency);
    static float TransparencyFromSlider(int position);
    int SliderPosition() const { return slider_; }
    void SetSliderPosition(int position);
    QNGraphics::CColor Colour() const { return colour_; }
    void SetColour(QNGraphics::CColor colour);
    // The plane colour at the slider's opacity, and the structure's background: what the preview shows.
    QNGraphics::CColor PlaneColourAtOpacity() const;
    QNGraphics::CColor Background() const { return background_; }

    static QString ToolTipText(int control);

    // OK's check: typed indices are numbers within their range (the edits report anything else).
    bool Validate();
    // Writes indices, colour and transparency into the window's structure; changed indices rebuild the plane.
    // A hidden plane is then turned on (which draws it), a shown one redrawn.
    void Apply(CDialogHost& host) const;

private:
    void Changed() const;

    std::array<CNumberField<float>, 3> edits_;
    const StructureRec* structure_ = nullptr;
    QNGraphics::CColor colour_{0xFF000000u};
    QNGraphics::CColor background_{0xFF000000u};
    int slider_ = 100;
    std::function<void()> changed_;
};
