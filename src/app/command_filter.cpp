#include "app/command_filter.h"

#include "platform/command_names.h"
#include "platform_ui/commands/cmd_ui.h"

#include <utility>

namespace {

// The product's commands as inclusive ranges.
constexpr std::pair<uint32_t, uint32_t> kProductCommands[] = {
    {CommandIds::kCheckForUpdate, CommandIds::kCheckForUpdate}, // Check for Update...
    {CommandIds::kTips, CommandIds::kTips}, // Tips
    {CommandIds::kWebSite, CommandIds::kWebSite}, // the maker's web site
    // The help pages of the dialogs and panes: their Help buttons and F1 post these, and a command left out would
    // be dropped, so no dialog could show its page.
    {CommandIds::kHelpSiteBrowser, CommandIds::kHelpViewDirection},
    {CommandIds::kToolbarIconAndText, CommandIds::kToolbarTextOnly}, // toolbar display modes and small size
    {CommandIds::kViewAlongC, CommandIds::kViewNormalTo010}, // view directions
    {CommandIds::kViewNormalTo100, CommandIds::kViewNormalTo100},
    {CommandIds::kViewNormalTo111, CommandIds::kViewNormalTo111},
    {CommandIds::kEditStructure, CommandIds::kEditStructure},
    {CommandIds::kClearSelection, CommandIds::kClearSelection}, // Clear Selection
    {CommandIds::kBallAndStick, CommandIds::kBallAndStick}, // Ball and Stick
    {CommandIds::kPolyhedral, CommandIds::kShowAxes}, // Polyhedral, Show Axes
    {CommandIds::kShowUnitCell, CommandIds::kSpaceFilling}, // Show Unit Cell, Space Filling
    {CommandIds::kStick, CommandIds::kThermalEllipsoids}, // Stick, Thermal Ellipsoids
    {CommandIds::kWireFrame, CommandIds::kWireFrame}, // Wire Frame
    {CommandIds::kAutoRotate, CommandIds::kAutoRotate}, // Auto Rotate
    {CommandIds::kRotateDown, CommandIds::kRotateUp}, // rotations
    // Auto Rotate from the toolbar's button (with Shift: every window); left out, the button would stay disabled.
    {CommandIds::kAutoRotateToolbar, CommandIds::kAutoRotateToolbar},
    {CommandIds::kSetScale, CommandIds::kSetViewDirection}, // Set Scale, Set View Direction
    {CommandIds::kFullScreen, CommandIds::kMinimise}, // Enter Full Screen, Minimise Window
    {CommandIds::kToggleGrid,
        CommandIds::kMultiWindowCommand}, // grid, site browser, notes, ruler, sidebar, toolbar; main-frame command
    {CommandIds::kTile, CommandIds::kTile}, // tile windows
    {CommandIds::kMaximiseWindow, CommandIds::kMaximiseWindow}, // Maximise Window
    {CommandIds::kViewNormalToDisplayedPlane,
        CommandIds::kConstrainViewToC}, // normal to the displayed plane, view-direction constraints
    {CommandIds::kFileOpen, CommandIds::kFileClose}, // Open, Close
    {CommandIds::kEditClear, CommandIds::kEditClear}, // Clear
    {CommandIds::kEditCopy, CommandIds::kEditCut}, // Copy, Cut
    {CommandIds::kEditPaste, CommandIds::kEditPaste}, // Paste
    {CommandIds::kSelectAll, CommandIds::kRedo}, // Select All, Undo, Redo
    {CommandIds::kAbout, CommandIds::kAppExit}, // About, Exit
    {CommandIds::kHelpTopics, CommandIds::kHelpTopics}, // Help
    // The help request of a window (ID_HELP) has a handler and no state of its own: nothing disables it, and a
    // dialog's help would otherwise go unanswered.
    {CommandIds::kHelpCommand, CommandIds::kHelpCommand},
    // The Minerals menu's examples open in windows of their own; the menu is the only way to them.
    {CommandIds::kExampleFirst, CommandIds::kExampleLast},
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
