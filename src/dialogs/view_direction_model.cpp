/*
 * Holds three index fields, the kind they are read as (lattice vector or plane normal) and an up
 * vector. Load fills them from a structure, ChoosePreset overwrites them all at once, and Validate
 * has to pass before Apply hands them to the host. The Alt state is shared with a keyboard hook,
 * which is given a pointer to altDown_ and this object's window handle; its messages come back
 * through WindowProc, which runs the callback set by WatchAltKey. Captions follow that stored
 * state, while tool tips and presets take the Alt state from the caller.
 */
#include "dialogs/view_direction_model.h"

#include "app/dialog_host.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core/view_direction_presets.h"
#include "core_ui/keyboard_hooks.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"
#include "render/lattice_plane.h"

#include <cmath>

namespace {

constexpr LPARAM kSyncRotation = 0x726F7420; // 'rot '
constexpr int kLineZeroDirection = 2290;

// The view command of each preset button (a, b, c, [111]); its plane normal's command is 7 further on.
constexpr std::array<uint32_t, 4> kPresetCommands
    = {CommandIds::kViewAlongA, CommandIds::kViewAlongB, CommandIds::kViewAlongC, CommandIds::kViewAlong111};
constexpr uint32_t kNormalCommandOffset = 7;
constexpr std::array<uint32_t, 4> kVectorCaptions = {1065, 1066, 1067, 7504};
constexpr std::array<uint32_t, 4> kNormalComponentCaptions = {7502, 7501, 7500, 7503};
constexpr std::array<uint32_t, 3> kVectorLabels = {1092, 1093, 1094};
constexpr std::array<uint32_t, 3> kPlaneLabels = {1095, 1096, 1097};
// Tool tips of the preset buttons while Alt is held.
constexpr uint32_t kNormalTipOffset = 15025 - 15015;
constexpr uint32_t kDirectionToolTipOffset = 8500;
constexpr uint32_t kLatticeVectorTip = 15010;
constexpr uint32_t kPlaneNormalTip = 15022;

// Gives the place of a control id in kPresetButtons, which also indexes the command and caption
// tables, so all of them must keep the same order. Returns -1 for other controls.
int PresetIndex(int button)
{
    for (size_t i = 0; i < CViewDirectionModel::kPresetButtons.size(); ++i)
        if (CViewDirectionModel::kPresetButtons[i] == button)
            return int(i);
    return -1;
}

// The structure's view direction as it is kept, at the length its last turn left it with. One that is not finite
// (a damaged document) shows as the view along z, so that no edit holds a value it cannot show.
Vector3 ShownDirection(const StructureRec* structure)
{
    if (!structure)
        return {0, 0, 1};
    const Vector3 d(structure->viewDirection[0], structure->viewDirection[1], structure->viewDirection[2]);
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z))
        return {0, 0, 1};
    return d;
}

} // namespace

CViewDirectionModel::CViewDirectionModel()
{
    // The window handle must exist before WatchAltKey passes it to the hook, as the Alt messages
    // are delivered to it.
    CreateWindowHandle(nullptr);
    for (CNumberField<float>& edit : edits_) {
        edit.SetOptions(CNumberFieldBase::kTrimZeros);
        edit.SetFormat(QStringLiteral("%.3f"));
        edit.SetRange(-kIndexLimit, kIndexLimit);
    }
}

CViewDirectionModel::~CViewDirectionModel()
{
    // The hook holds the address of altDown_, so it has to be removed before the member goes away.
    if (!hook_.IsNil())
        CUtils::RemoveKeyboardHook(hook_);
    altDown_ = false;
}

void CViewDirectionModel::Load(const StructureRec* structure)
{
    const Vector3 shown = ShownDirection(structure);
    for (int i = 0; i < 3; ++i) {
        // A component rounded to nothing shows as 0, not -0.0.
        const bool none = std::fabs(shown[i]) < 0.0005f;
        // 0.0005 is half the last digit that "%.3f" shows: -0.0004 would read as -0.000 and
        // becomes a plain 0 instead.
        edits_[i].SetValue(none ? 0.0f : shown[i], true);
    }
    // Without a preferences object the indices are read as a lattice vector.
    latticeVector_ = !g_pPreferences || g_pPreferences->ViewDirLatticePlane.Get();
}

void CViewDirectionModel::WatchAltKey(std::function<void()> changed)
{
    altChanged_ = std::move(changed);
    // The hook is added once; a further call just replaces the callback.
    if (hook_.IsNil())
        CUtils::AddKeyboardHook(hook_, &altDown_, GetSafeHwnd());
}

Vector3 CViewDirectionModel::Direction() const
{
    return {edits_[0].GetValue(), edits_[1].GetValue(), edits_[2].GetValue()};
}

QString CViewDirectionModel::PresetCaption(int button) const
{
    const int index = PresetIndex(button);
    if (index < 0)
        return QString();
    return LoadResString(altDown_ ? kNormalComponentCaptions[index] : kVectorCaptions[index]);
}

QString CViewDirectionModel::IndexLabel(int index) const
{
    if (index < 0 || index > 2)
        return QString();
    return LoadResString(latticeVector_ ? kVectorLabels[index] : kPlaneLabels[index]);
}

QString CViewDirectionModel::ToolTipText(int control, bool altDown)
{
    // Each kind radio says what choosing it does.
    if (control == kLatticeVectorRadio)
        return LoadResString(kLatticeVectorTip);
    if (control == kPlaneNormalRadio)
        return LoadResString(kPlaneNormalTip);
    // Preset 6515 gives 6515 + 8500 = 15015, and with Alt held 10 more, 15025. The edits take the
    // same sum without the Alt step.
    uint32_t id = uint32_t(control) + kDirectionToolTipOffset;
    if (altDown && PresetIndex(control) >= 0)
        id += kNormalTipOffset;
    return LoadResString(id);
}

void CViewDirectionModel::ChoosePreset(int button, bool altDown)
{
    // An unknown button or a command without a preset leaves the indices, the kind and the up
    // vector as they were.
    const int index = PresetIndex(button);
    if (index < 0)
        return;
    const uint32_t command = kPresetCommands[index] + (altDown ? kNormalCommandOffset : 0);
    Vector3 direction;
    Vector3 up;
    bool isNormal = false;
    if (!CUtils::GetViewDirectionPreset(command, direction, isNormal, up))
        return;
    for (int i = 0; i < 3; ++i)
        edits_[i].SetValue(direction[i], true);
    // up_ changes nowhere else, so typed indices are applied with the initial 1 0 0 until a preset
    // has been chosen.
    up_ = up;
    latticeVector_ = !isNormal;
}

bool CViewDirectionModel::Validate()
{
    const Vector3 d = Direction();
    // The comparison is exact: 0 0 0 is refused, but 0 0 0.001 passes. The length itself does not
    // matter here.
    if (d.x != 0 || d.y != 0 || d.z != 0)
        return true;
    CQNXZeroVector error(kExceptionMessage, 0, kLineZeroDirection);
    error.ReportException();
    // The fields hold a valid direction afterwards, yet the result stays false, so the user sees
    // the replacement and has to press OK again.
    for (int i = 0; i < 3; ++i)
        edits_[i].SetValue(i == 2 ? 1.0f : 0.0f, true);
    return false;
}

void CViewDirectionModel::Apply(CDialogHost& host) const
{
    const Vector3 d = Direction();
    const float direction[3] = {d.x, d.y, d.z};
    const float up[3] = {up_.x, up_.y, up_.z};
    // The host expects the opposite flag, true for a plane normal. The direction goes out as
    // typed, not scaled to unit length.
    host.TurnToViewDirection(direction, !latticeVector_, up);
    // Sent after the turn, so that whoever handles it finds the new view direction in place.
    CQNMsgTarget(host.WindowHandle(), QNMsgCrystalSyncAction, kSyncRotation, 0).Send(CQNMessage::kSync);
}

LRESULT CViewDirectionModel::WindowProc(uint32_t message, WPARAM, LPARAM)
{
    if (message != QNMsgAltKeyEvt && message != QNMsgAltKeyEvtAsync)
        return 0;
    // altDown_ is not set from the message; the hook writes it through its pointer, and the
    // callback just redraws what depends on it.
    if (altChanged_)
        altChanged_();
    return 1;
}
