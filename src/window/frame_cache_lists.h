#pragma once

// The structure window's three lists of file-cache entries: a first list, then the undo and the redo lists that
// the imaging pane's history restore works on. The window owns them and abandons them, in that order, when it
// goes; the windows hear "CacheUpdated" with the window's identifier for each list that held entries.
#include "files/file_cache.h"

class CWnd;

class CFrameCacheLists : public IFileCacheOwner {
public:
    explicit CFrameCacheLists(const CWnd& frame);
    ~CFrameCacheLists() override;
    CFrameCacheLists(const CFrameCacheLists&) = delete;
    CFrameCacheLists& operator=(const CFrameCacheLists&) = delete;

    intptr_t CacheOwnerId() const override;

    CFileCache& First() { return first_; }
    CFileCache& Undo() { return undo_; }
    CFileCache& Redo() { return redo_; }

    void AbandonAll();

private:
    const CWnd& frame_;
    CFileCache first_{this};
    CFileCache undo_{this};
    CFileCache redo_{this};
};
