#include "app/command_filter.h"

#include "platform_ui/commands/cmd_ui.h"

#include <utility>

namespace {

// The product's commands as inclusive ranges.
constexpr std::pair<uint32_t, uint32_t> kProductCommands[] = {
    {32769, 32769}, // Check for Update...
    {32776, 32776}, // Tips
    {32783, 32783}, // the maker's web site
    {32868, 32871}, // toolbar display modes and small size
    {33068, 33076}, // view directions
    {33078, 33078}, {33081, 33081}, {33373, 33373}, {33599, 33599}, // Clear Selection
    {33668, 33668}, // Ball and Stick
    {33680, 33681}, // Polyhedral, Show Axes
    {33683, 33684}, // Show Unit Cell, Space Filling
    {33687, 33688}, // Stick, Thermal Ellipsoids
    {33692, 33692}, // Wire Frame
    {33869, 33869}, // Auto Rotate
    {33885, 33888}, // rotations
    {33896, 33896}, // Auto Rotate from the toolbar's button (with Shift: every window)
    {33891, 33892}, // Set Scale, Set View Direction
    {34068, 34069}, // Enter Full Screen, Minimise Window
    {34088, 34094}, // grid, site browser, notes, ruler, sidebar, toolbar; main-frame command
    {34097, 34097}, // tile windows
    {34102, 34102}, // Maximise Window
    {36068, 36071}, // normal to the displayed plane, view-direction constraints
    {57601, 57602}, // Open, Close
    {57632, 57632}, // Clear
    {57634, 57635}, // Copy, Cut
    {57637, 57637}, // Paste
    {57642, 57644}, // Select All, Undo, Redo
    {57664, 57665}, // About, Exit
    {57671, 57671}, // Help
};

} // namespace

bool IsProductCommand(uint32_t id)
{
    for (const auto& [first, last] : kProductCommands)
        if (id >= first && id <= last)
            return true;
    return false;
}

bool FilterCommandUI(CCmdUI* cmdUI)
{
    if (IsProductCommand(cmdUI->Id()))
        return false;
    cmdUI->Enable(false);
    cmdUI->SetCheck(0);
    return true;
}
