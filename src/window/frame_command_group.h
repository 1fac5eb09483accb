#pragma once

// A group of the structure window's own commands (window, sidebar, transfer, video, relaxation, sync): a class of
// its own that carries its commands out and keeps their states through the window's command host. Each group lists
// its commands in one table of rows; the window owns the groups and hands each of its commands to the group that
// lists it. A new set of the window's commands is a new group, not new methods of the window.
#include "platform_ui/commands/cmd_ui.h"
#include "window/command_table.h"
#include "window/frame_command_host.h"

#include <cstdint>
#include <vector>

class CFrameCommandGroup {
public:
    explicit CFrameCommandGroup(CFrameCommandHost& host)
        : host_(host)
    {
    }
    virtual ~CFrameCommandGroup();
    CFrameCommandGroup(const CFrameCommandGroup&) = delete;
    CFrameCommandGroup& operator=(const CFrameCommandGroup&) = delete;

    // The ids the group carries out, and those whose state (enabled, checked, text) it keeps.
    virtual std::vector<uint32_t> Commands() const = 0;
    virtual std::vector<uint32_t> UpdatedCommands() const = 0;
    // Carries command `id` out; false for an id that is not the group's.
    virtual bool Run(uint32_t id) = 0;
    // The state of the command; false for an id whose state the group does not keep.
    virtual bool Update(CCmdUI& cmdUI) = 0;
    // True: after the command the graphics pane takes the focus and the window repaints. False for a command that
    // sees to the focus and the repaint itself.
    virtual bool FocusesGraphicsPaneAfter(uint32_t) const { return true; }

protected:
    // The window's commands run whenever their state lets them, with or without a structure.
    bool MayRun(bool) const { return true; }

    CFrameCommandHost& host_;
};

// A frame group whose commands are the rows of `Group::Table()`.
template <class Group> class CFrameCommandTable : public CCommandTable<Group, CFrameCommandGroup> {
public:
    using CCommandTable<Group, CFrameCommandGroup>::CCommandTable;
};
