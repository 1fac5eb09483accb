#include "core/view_direction_presets.h"

const std::array<ViewDirectionPresetRec, 14> kViewDirectionPresets = {{
    {33068, {0, 0, 1}, false, {0, 1, 0}}, // c
    {33069, {0, 1, 0}, false, {0, 0, 1}}, // b
    {33070, {0, 1, 1}, false, {1, 0, 0}}, // [0 1 1]
    {33071, {1, 0, 0}, false, {0, 0, 1}}, // a
    {33072, {1, 0, 1}, false, {0, 1, 0}}, // [1 0 1]
    {33073, {1, 1, 0}, false, {0, 0, 1}}, // [1 1 0]
    {33074, {1, 1, 1}, false, {0, 0, 1}}, // [1 1 1]
    {33075, {0, 0, 1}, true, {0, 1, 0}}, // N(0 0 1)
    {33076, {0, 1, 0}, true, {0, 0, 1}}, // N(0 1 0)
    {33077, {0, 1, 1}, true, {1, 0, 0}}, {33078, {1, 0, 0}, true, {0, 0, 1}}, // N(1 0 0)
    {33079, {1, 0, 1}, true, {0, 1, 0}}, {33080, {1, 1, 0}, true, {0, 0, 1}},
    {33081, {1, 1, 1}, true, {0, 0, 1}}, // N(1 1 1)
}};

namespace CUtils {

bool GetViewDirectionPreset(uint32_t commandId, Vector3& vector, bool& isNormal, Vector3& up)
{
    vector = Vector3();
    up = Vector3();
    isNormal = true;
    for (const ViewDirectionPresetRec& preset : kViewDirectionPresets) {
        if (preset.commandId == commandId) {
            vector = preset.vector;
            isNormal = preset.isNormal;
            up = preset.up;
            return true;
        }
    }
    return false;
}

} // namespace CUtils
