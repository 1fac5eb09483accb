#pragma once

// The structure window's commands on itself: full screen, minimise, maximise, and showing its toolbar and ruler.
#include "window/frame_command_group.h"

#include <span>

class CFrameWindowCommands : public CFrameCommandTable<CFrameWindowCommands> {
public:
    using CFrameCommandTable::CFrameCommandTable;
    static std::span<const Rec> Table();

    // The pane that toggled its ruler sees to the window itself.
    bool FocusesGraphicsPaneAfter(uint32_t id) const override;

    void OnFullScreen();
    void OnMinimise();
    void OnMaximise();
    void OnShowRuler();
    void OnShowToolbar();

    void OnUpdateFullScreen(CCmdUI& cmdUI);
    void OnUpdateMinimise(CCmdUI& cmdUI);
    void OnUpdateMaximise(CCmdUI& cmdUI);
    void OnUpdateShowRuler(CCmdUI& cmdUI);
    void OnUpdateShowToolbar(CCmdUI& cmdUI);
};
