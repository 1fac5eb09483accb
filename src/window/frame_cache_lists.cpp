/*
 * Ties three file caches to one owner, identified by the frame's window handle.
 */
#include "window/frame_cache_lists.h"

#include "platform/messages/window.h"

CFrameCacheLists::CFrameCacheLists(const CWnd& frame)
    : frame_(frame)
{
}

CFrameCacheLists::~CFrameCacheLists()
{
    AbandonAll();
}

intptr_t CFrameCacheLists::CacheOwnerId() const
{
    // Read afresh on each call, so it follows the frame's current handle.
    return reinterpret_cast<intptr_t>(frame_.GetSafeHwnd());
}

void CFrameCacheLists::AbandonAll()
{
    first_.AbandonAll();
    undo_.AbandonAll();
    redo_.AbandonAll();
}
