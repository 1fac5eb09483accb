/*
 * Keeps one process-wide list of group pointers in registration order and searches it from the
 * back, so the newest owner of an id wins. Null is refused on entry, which lets the search
 * dereference every element.
 */
#include "window/command_group.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CCommandGroup*>& Groups()
{
    // Built on first use, so registration during static initialisation finds it ready.
    static std::vector<CCommandGroup*> groups;
    return groups;
}

} // namespace

void RegisterCommandGroup(CCommandGroup* group)
{
    auto& groups = Groups();
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end())
        groups.push_back(group);
}

void UnregisterCommandGroup(CCommandGroup* group)
{
    auto& groups = Groups();
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
}

CCommandGroup* FindCommandGroup(uint32_t id)
{
    const auto& groups = Groups();
    const auto found
        = std::find_if(groups.rbegin(), groups.rend(), [id](const CCommandGroup* g) { return g->OwnsCommand(id); });
    return found == groups.rend() ? nullptr : *found;
}
