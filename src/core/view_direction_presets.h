#pragma once

#include "core/vector3.h"

#include <array>
#include <cstdint>

// The preset view directions of the view-direction menus: a lattice direction [u v w] or the normal of a
// lattice plane (h k l), with the up vector that goes with it. Each normal's command is its direction's + 7.
struct ViewDirectionPresetRec {
    uint32_t commandId;
    Vector3 vector;
    bool isNormal;
    Vector3 up;
};

extern const std::array<ViewDirectionPresetRec, 14> kViewDirectionPresets;

namespace CUtils {

// The preset of a command. Unknown commands give false with zero vectors and `isNormal` set.
bool GetViewDirectionPreset(uint32_t commandId, Vector3& vector, bool& isNormal, Vector3& up);

} // namespace CUtils
