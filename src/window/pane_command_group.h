#pragma once

// A group of the imaging pane's commands (selection, visibility, appearance ...): a class of its own that carries
// its commands out on the pane's structure through the pane's command host. Each group lists its commands in one
// table of rows; the pane owns the groups, binds every row's id and hands each triggered command to the group
// that lists it. A new set of commands is a new group, not new methods of the pane.
#include "platform_ui/commands/cmd_ui.h"
#include "window/pane_command_host.h"

#include <algorithm>
#include <cstdint>
#include <span>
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
    // True: the pane runs the group's commands as structure commands (the drag ends, the picture holds still,
    // pending messages are delivered and the pane takes the focus). False: the group does its own preparation.
    virtual bool RunsAsStructureCommand() const { return true; }

    // The update most commands share: enabled while the window shows a structure.
    void EnableWithStructure(CCmdUI& cmdUI);
    // Commands this window offers in its menus but never carries out (the history, the clipboard edits).
    void Disable(CCmdUI& cmdUI);

protected:
    CPaneCommandHost& host_;
};

// One row of a group's table: the id (or the ids from `id` to `last`), what carries it out (`run`, or `runId` for
// a family of ids that one handler tells apart), what keeps its state (none: the window's default), and whether
// it is carried out also while the pane shows no structure.
template <class Group> struct PaneCommandRec {
    uint32_t id = 0;
    uint32_t last = 0;
    void (Group::*run)() = nullptr;
    void (Group::*runId)(uint32_t id) = nullptr;
    void (Group::*update)(CCmdUI& cmdUI) = nullptr;
    bool withoutStructure = false;
};

// A group whose commands are the rows of `Group::Table()`.
template <class Group> class CPaneCommandTable : public CPaneCommandGroup {
public:
    using Rec = PaneCommandRec<Group>;
    using CPaneCommandGroup::CPaneCommandGroup;

    std::vector<uint32_t> Commands() const override
    {
        std::vector<uint32_t> ids;
        for (const Rec& row : Group::Table())
            if (row.run || row.runId)
                AppendIds(row, ids);
        return ids;
    }
    std::vector<uint32_t> UpdatedCommands() const override
    {
        std::vector<uint32_t> ids;
        for (const Rec& row : Group::Table())
            if (row.update)
                AppendIds(row, ids);
        return ids;
    }
    bool Run(uint32_t id) override
    {
        const Rec* row = Find(id);
        if (!row || !(row->run || row->runId) || (!row->withoutStructure && !host_.GetStructure()))
            return false;
        Group& group = static_cast<Group&>(*this);
        if (row->run)
            (group.*row->run)();
        else
            (group.*row->runId)(id);
        return true;
    }
    bool Update(CCmdUI& cmdUI) override
    {
        const Rec* row = Find(cmdUI.Id());
        if (!row || !row->update)
            return false;
        (static_cast<Group&>(*this).*row->update)(cmdUI);
        return true;
    }

protected:
    static const Rec* Find(uint32_t id)
    {
        for (const Rec& row : Group::Table())
            if (id >= row.id && id <= std::max(row.id, row.last))
                return &row;
        return nullptr;
    }

private:
    static void AppendIds(const Rec& row, std::vector<uint32_t>& ids)
    {
        for (uint32_t id = row.id; id <= std::max(row.id, row.last); ++id)
            ids.push_back(id);
    }
};
