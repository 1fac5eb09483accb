/*
 * Filters the structure windows out of the document frames, keeping their order, and takes the
 * first as the active one. Each function builds the list afresh, so no window pointers are kept
 * between calls.
 */
#include "window/all_windows.h"

#include "platform_ui/commands/cmd_target.h"
#include "prefs/preferences.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane_tools.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CGraphicsWnd*> GraphicsWnds()
{
    std::vector<CGraphicsWnd*> windows;
    for (CQNDocWnd* frame : DocumentFrames())
        if (auto* window = dynamic_cast<CGraphicsWnd*>(frame))
            windows.push_back(window);
    return windows;
}

} // namespace

CGraphicsWnd* ActiveGraphicsWnd()
{
    const std::vector<CGraphicsWnd*> windows = GraphicsWnds();
    return windows.empty() ? nullptr : windows.front();
}

CGraphicsWnd* GetNextGraphicsWnd(CGraphicsWnd* window)
{
    if (!window)
        return nullptr;
    const std::vector<CGraphicsWnd*> windows = GraphicsWnds();
    const auto it = std::find(windows.begin(), windows.end(), window);
    // A window that is no longer in the list gives null, just as the last one does, so a walk
    // simply ends there.
    return it == windows.end() || it + 1 == windows.end() ? nullptr : *(it + 1);
}

int CountGraphicsWnds()
{
    return static_cast<int>(GraphicsWnds().size());
}

void AutoRotateAll()
{
    const CGraphicsWnd* active = ActiveGraphicsWnd();
    if (!active)
        return;
    // Fixed before the loop because the active window is switched in it too. If it stands still
    // while a second one spins, the first is started and the second left alone.
    const bool target = !active->IsSpinning();
    for (CGraphicsWnd* window : GraphicsWnds()) {
        if (window->IsSpinning() != target)
            ExecuteCommand(window, kCmdAutoRotate);
    }
}

void SyncAllWindows()
{
    CGraphicsWnd* active = ActiveGraphicsWnd();
    const std::vector<CGraphicsWnd*> windows = GraphicsWnds();
    if (!active || windows.size() < 2)
        return;
    // Without preferences only the settings are copied.
    const bool layout = g_pPreferences && g_pPreferences->SyncWindows.Get();
    for (CGraphicsWnd* window : windows) {
        if (window == active)
            continue;
        window->SyncSettingsFrom(*active);
        if (layout)
            window->SyncLayoutFrom(*active, true);
    }
    active->raise();
}
