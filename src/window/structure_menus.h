#pragma once

// The structure window's menu bar, kept as data in one table: popups, separators and command items, each item's
// text being the string-table entry under its command id (popup titles under their own ids). An item's text
// after a tab names its accelerator, which the item's shortcut follows.
#include "platform/command_names.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCmdTarget;
class CWnd;
class QMenu;
class QMenuBar;

namespace StructureMenus {

// Positions of the popups the menu rules name.
constexpr int kFilePopup = 0;
constexpr int kEditPopup = 1;
constexpr int kTransformPopup = 4;

constexpr uint32_t kCmdSave = CommandIds::kSave;
constexpr uint32_t kCmdSaveDiagnostics = CommandIds::kSaveDiagnostics;
constexpr uint32_t kCmdAutoRotate = CommandIds::kAutoRotate;
constexpr uint32_t kCmdAutoRotateAll = CommandIds::kAutoRotateAll;

// Every command id the menus carry, in table order.
std::vector<uint32_t> CommandIds();

// Fills `bar` with the table; every item posts its command to `window`, and each popup updates its items through
// the target `targetOf` gives when it opens, after `beforeUpdate` (popup, position on the bar) for those of the bar.
void Build(QMenuBar* bar, CWnd* window, const std::function<CCmdTarget*()>& targetOf,
    const std::function<void(QMenu*, int)>& beforeUpdate);

// The Shift variants of the popup at `index` of the bar, as it opens: Save becomes Save Diagnostics in the file
// popup, Auto Rotate becomes Auto Rotate All in the transform popup, and back without Shift. `spinning`: the
// active window auto-rotates.
void ApplyShiftVariants(QMenu* popup, int index, bool shiftHeld, bool spinning);

} // namespace StructureMenus
