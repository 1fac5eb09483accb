/*
 * Builds six groups on one shared host and asks them in the order All() gives. The first group
 * that lists an id, or that answers for its state, ends the search.
 */
#include "window/frame_command_groups.h"

#include <algorithm>

CFrameCommandGroups::CFrameCommandGroups(CFrameCommandHost& host)
    : window(host)
    , sidebar(host)
    , transfer(host)
    , video(host)
    , relaxation(host)
    , sync(host)
{
}

std::array<CFrameCommandGroup*, 6> CFrameCommandGroups::All()
{
    return {&window, &sidebar, &transfer, &video, &relaxation, &sync};
}

CFrameCommandGroup* CFrameCommandGroups::FindRunning(uint32_t id)
{
    for (CFrameCommandGroup* group : All()) {
        // Commands() returns a new vector each time; the local copy keeps begin and end in the
        // same one.
        const std::vector<uint32_t> ids = group->Commands();
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            return group;
    }
    return nullptr;
}

bool CFrameCommandGroups::Update(CCmdUI& cmdUI)
{
    const std::array<CFrameCommandGroup*, 6> groups = All();
    // Stops at the first true, so later groups cannot overwrite the state.
    return std::any_of(
        groups.begin(), groups.end(), [&cmdUI](CFrameCommandGroup* group) { return group->Update(cmdUI); });
}
