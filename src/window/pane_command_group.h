#pragma once

// A group of the imaging pane's commands (selection, visibility, appearance ...): a class of its own that carries
// its commands out on the pane's structure through the pane's command host. Each group lists its commands in one
// table of rows; the pane owns the groups, binds every row's id and hands each triggered command to the group
// that lists it. A new set of commands is a new group, not new methods of the pane.
#include "platform_ui/commands/cmd_ui.h"
#include "window/command_table.h"
#include "window/pane_command_host.h"

#include <cstdint>
#include <vector>

class CPaneCommandGroup {
public:
    explicit CPaneCommandGroup(CPaneCommandHost& host)
        : host_(host)
    {
    }
    virtual ~CPaneCommandGroup();
    CPaneCommandGroup(const CPaneCommandGroup&) = delete;
    CPaneCommandGroup& operator=(const CPaneCommandGroup&) = delete;

    // The ids the group carries out, and those whose state (enabled, checked, text) it keeps.
    virtual std::vector<uint32_t> Commands() const = 0;
    virtual std::vector<uint32_t> UpdatedCommands() const = 0;
    // Carries command `id` out; false for an id that is not the group's, or while the pane shows no structure
    // (unless the command's row says otherwise).
    virtual bool Run(uint32_t id) = 0;
    // The state of the command; false for an id whose state the group does not keep.
    virtual bool Update(CCmdUI& cmdUI) = 0;

    // The update most commands share: enabled while the window shows a structure.
    void EnableWithStructure(CCmdUI& cmdUI);
    // Commands this window offers in its menus but never carries out (the history, the clipboard edits).
    void Disable(CCmdUI& cmdUI);

protected:
    // A row runs while the pane shows a structure, or when the row says it runs without one.
    bool MayRun(bool withoutStructure) const { return withoutStructure || host_.GetStructure(); }

    CPaneCommandHost& host_;
};

// A pane group whose commands are the rows of `Group::Table()`; a row runs only while the pane shows a structure,
// unless it says otherwise.
template <class Group> class CPaneCommandTable : public CCommandTable<Group, CPaneCommandGroup> {
public:
    using CCommandTable<Group, CPaneCommandGroup>::CCommandTable;
};
