#pragma once

// What the view direction dialog shows and applies, without widgets: three indices read as a lattice vector
// [UVW] or as the normal of a lattice plane (hkl), the up vector a preset brings, the captions and tool tips
// that follow the Alt key, and the turn of the structure window on OK.
#include "core/number_field.h"
#include "core/uuid.h"
#include "core/vector3.h"
#include "platform/command_names.h"
#include "platform/messages/window.h"

#include <QString>

#include <array>
#include <functional>

class CDialogHost;
struct StructureRec;

class CViewDirectionModel : public CWnd {
public:
    static constexpr uint32_t kCommand = CommandIds::kSetViewDirection;
    static constexpr uint32_t kTemplateId = 5890;
    // Control ids of the layout.
    static constexpr int kDirectionFrame = 6509;
    static constexpr int kPlaneNormalRadio = 6510;
    static constexpr std::array<int, 3> kIndexLabels = {6511, 6512, 6513};
    static constexpr std::array<int, 4> kPresetButtons = {6515, 6516, 6517, 6518};
    static constexpr int kPresetFrame = 6519;
    static constexpr std::array<int, 3> kIndexEdits = {6521, 6523, 6524};
    static constexpr int kLatticeVectorRadio = 6522;
    static constexpr float kIndexLimit = 100000.0f;

    CViewDirectionModel();
    ~CViewDirectionModel() override;

    // Shows the structure's view direction as it keeps it (three decimals, zeros trimmed) and the kind the
    // preferences prefer.
    void Load(const StructureRec* structure);
    // From now until the model goes, Alt key presses and releases set the Alt state and run `changed`.
    void WatchAltKey(std::function<void()> changed);

    CNumberField<float>& IndexEdit(int index) { return edits_[index]; }
    Vector3 Direction() const;
    bool IsLatticeVector() const { return latticeVector_; }
    void SetLatticeVector(bool on) { latticeVector_ = on; }
    bool AltDown() const { return altDown_; }
    const Vector3& Up() const { return up_; }

    // The caption of a preset button: a lattice vector, or with Alt held a plane normal.
    QString PresetCaption(int button) const;
    // "U", "V", "W" for a lattice vector, "h", "k", "l" for a plane.
    QString IndexLabel(int index) const;
    // The tool tip of a control, empty for none; `altDown`: whether Alt is held as the tip is asked for.
    static QString ToolTipText(int control, bool altDown);

    // A preset button (Alt held: its plane normal): its direction, kind and up vector become the dialog's.
    void ChoosePreset(int button, bool altDown);
    // OK's check: a direction of no length has no view; it is refused with a message and the indices go back
    // to [0 0 1]. Returns whether the dialog may close and apply.
    bool Validate();
    // Turns the window's structure to look along the direction with the up vector, then tells synchronised
    // windows.
    void Apply(CDialogHost& host) const;

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    std::array<CNumberField<float>, 3> edits_;
    Vector3 up_{1, 0, 0};
    bool latticeVector_ = true;
    bool altDown_ = false;
    CUuid hook_;
    std::function<void()> altChanged_;
};
