#pragma once

// Synchronisation of the window's view with other windows: Synchronise Windows turns the window's part in the
// synchronisation sessions on or off; Synchronise All Windows gives every structure window this one's settings and
// layout, when the preferences make all windows the target.
#include "window/frame_command_group.h"

#include <span>

class CFrameSyncCommands : public CFrameCommandTable<CFrameSyncCommands> {
public:
    using CFrameCommandTable::CFrameCommandTable;
    static std::span<const Rec> Table();

    void OnSynchroniseWindows();
    void OnSynchroniseAllWindows();
    void OnUpdateSynchroniseWindows(CCmdUI& cmdUI);
    void OnUpdateSynchroniseAllWindows(CCmdUI& cmdUI);
};
