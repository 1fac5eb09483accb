#pragma once

// The angle calculator palette, without widgets: the angle between two crystallographic vectors of the active
// structure, each a lattice direction [u v w] or the normal of a lattice plane (h k l), shown with five
// decimals; OK writes the angle to the log. It works on the structure window its palette (angle_calculator_palette.h)
// works on; one palette serves every structure window.
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <functional>

class CDialogHost;
struct StructureRec;

class CCalcAngle {
public:
    static constexpr uint32_t kCommand = CommandIds::kAngleCalculator;
    static constexpr uint32_t kTemplateId = 5560;
    // Per vector (first, second): the component edits, their captions, the two kind radios and the preset button.
    static constexpr std::array<std::array<int, 3>, 2> kEdits = {{{2307, 2308, 2309}, {2313, 2314, 2315}}};
    static constexpr std::array<std::array<int, 3>, 2> kCaptions = {{{2301, 2302, 2303}, {2304, 2305, 2306}}};
    static constexpr std::array<int, 2> kDirectionRadios = {2312, 2318};
    static constexpr std::array<int, 2> kNormalRadios = {2310, 2316};
    static constexpr std::array<int, 2> kPresetButtons = {2311, 2317};
    static constexpr std::array<int, 2> kPresetMenus = {136, 137};
    static constexpr int kResult = 2300;
    static constexpr uint32_t kFirstPresetCommand = CommandIds::kAngleVector1Along001;
    static constexpr uint32_t kLastPresetCommand = CommandIds::kAngleVector2PlaneNormal;
    // Per vector: the structure's view direction and its lattice plane's normal.
    static constexpr std::array<uint32_t, 2> kViewDirectionPresets
        = {CommandIds::kAngleVector1ViewDirection, CommandIds::kAngleVector2ViewDirection};
    static constexpr std::array<uint32_t, 2> kLatticePlanePresets
        = {CommandIds::kAngleVector1PlaneNormal, CommandIds::kAngleVector2PlaneNormal};
    static constexpr float kLimit = 1000.0f;

    CCalcAngle();

    // The structure window the calculator works on now (null for none), asked whenever it computes.
    void SetHostFinder(std::function<CDialogHost*()> find) { findHost_ = std::move(find); }
    // The kinds of the two vectors as the preferences keep them.
    void TakeStoredKinds();
    // Reads the window worked on, shows its captions and computes the angle.
    void Refresh();
    // OK: the angle goes to the log.
    void Apply();
    // Whether a preset command is offered: a plane normal only while the structure shows its lattice plane.
    bool IsPresetEnabled(uint32_t id) const;

    // Runs `changed` whenever what the palette shows changed.
    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    CNumberField<float>& Edit(int vector, int component) { return edits_[vector][component]; }
    bool IsDirection(int vector) const { return direction_[vector]; }
    void SetDirection(int vector, bool direction);
    bool IsEnabled() const { return enabled_; }
    const QString& ResultText() const { return result_; }
    // "U", "V", "W" for a direction, "h", "k", "l" for a plane normal.
    QString Caption(int vector, int component) const;

    // Computes and shows the angle in degrees; 0 (shown as "---") when either vector has no length.
    float ComputeAngle();
    // A preset of the menus: the vector takes it and the angle is computed again.
    void OnPresetCommand(uint32_t id);

private:
    StructureRec* TargetStructure() const;
    void Changed();

    std::array<std::array<CNumberField<float>, 3>, 2> edits_;
    std::array<bool, 2> direction_{true, true};
    bool enabled_ = false;
    QString result_;
    bool refreshing_ = false;
    std::function<CDialogHost*()> findHost_;
    std::function<void()> changed_;
};
