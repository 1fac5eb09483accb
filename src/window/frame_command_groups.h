#pragma once

// The structure window's own command groups, made for one window and asked in turn for its commands and their
// states. The window keeps creation, layout and the dispatch of its commands; what its commands do lives here.
#include "window/frame_command_group.h"
#include "window/frame_relaxation_commands.h"
#include "window/frame_sidebar_commands.h"
#include "window/frame_sync_commands.h"
#include "window/frame_transfer_commands.h"
#include "window/frame_video_commands.h"
#include "window/frame_window_commands.h"

#include <array>
#include <cstdint>

class CFrameCommandGroups {
public:
    explicit CFrameCommandGroups(CFrameCommandHost& host);

    CFrameWindowCommands window;
    CFrameSidebarCommands sidebar;
    CFrameTransferCommands transfer;
    CFrameVideoCommands video;
    CFrameRelaxationCommands relaxation;
    CFrameSyncCommands sync;

    std::array<CFrameCommandGroup*, 6> All();
    // The group that carries command `id` out, or null.
    CFrameCommandGroup* FindRunning(uint32_t id);
    // The state of command `id` from the group that keeps it; false when none does.
    bool Update(CCmdUI& cmdUI);
};
