#pragma once

// The window's movie command: an object movie of the model recorded through the window's video controller.
#include "window/frame_command_group.h"

#include <span>

class CFrameVideoCommands : public CFrameCommandTable<CFrameVideoCommands> {
public:
    using CFrameCommandTable::CFrameCommandTable;
    static std::span<const Rec> Table();

    void OnRecordObjectMovie();
    void OnUpdateRecordObjectMovie(CCmdUI& cmdUI);
};
