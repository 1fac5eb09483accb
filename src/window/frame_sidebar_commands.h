#pragma once

// The Window > Sidebar commands: the sidebar shown or hidden, the site browser or the notes shown alone or toggled.
// Each keeps the preferences that say what a new window shows.
#include "window/frame_command_group.h"

#include <span>

class CFrameSidebarCommands : public CFrameCommandTable<CFrameSidebarCommands> {
public:
    using CFrameCommandTable::CFrameCommandTable;
    static std::span<const Rec> Table();

    void ToggleSidebar();
    void ToggleSiteBrowser();
    void ToggleNotes();

    // On a hidden sidebar the site browser and the notes each bring the sidebar back showing that pane alone.
    void OnUpdateSidebarRow(CCmdUI& cmdUI);
    void OnUpdateShowSidebar(CCmdUI& cmdUI);

private:
    // Shows the hidden pane `index` of `splitter` or hides it when none is hidden; whether it shows afterwards.
    bool TogglePane(ST_SplitterWnd* splitter, int index);
    // Row 0 the site browser, 1 the notes: shown alone on a hidden sidebar, hiding the sidebar when alone.
    void ToggleSidebarRow(int row);
};
