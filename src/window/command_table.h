#pragma once

// The table behind a group of window commands: the group lists its commands as rows, and the table answers which
// ids the group carries out or keeps the state of and hands each id to the row's handler. The imaging pane's groups
// and the frame's groups share it; each kind of group says in `MayRun` when a row may run.
#include "platform_ui/commands/cmd_ui.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// One row of a group's table: the id (or the ids from `id` to `last`), what carries it out (`run`, or `runId` for
// a family of ids that one handler tells apart), what keeps its state (none: the window's default), and whether
// it is carried out also while the window shows no structure (for the groups that ask).
template <class Group> struct CommandTableRec {
    uint32_t id = 0;
    uint32_t last = 0;
    void (Group::*run)() = nullptr;
    void (Group::*runId)(uint32_t id) = nullptr;
    void (Group::*update)(CCmdUI& cmdUI) = nullptr;
    bool withoutStructure = false;
};

// A group of kind `Base` whose commands are the rows of `Group::Table()`. `Base` declares the group's interface
// (Commands, UpdatedCommands, Run, Update) and `bool MayRun(bool withoutStructure) const`.
template <class Group, class Base> class CCommandTable : public Base {
public:
    using Rec = CommandTableRec<Group>;
    using Base::Base;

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
        if (!row || !(row->run || row->runId) || !this->MayRun(row->withoutStructure))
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
