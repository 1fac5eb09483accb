#pragma once

// Handing the window's crystal to a sibling program (Transfer to the powder or the single-crystal program) and
// linking the single-crystal program that already runs, so that its view turns with this window's.
#include "app/crystal_sync_helper.h"
#include "window/frame_command_group.h"

#include <QString>

#include <span>
#include <utility>
#include <vector>

class CFrameTransferCommands : public CFrameCommandTable<CFrameTransferCommands> {
public:
    using CFrameCommandTable::CFrameCommandTable;
    // What was handed to the siblings goes with the window.
    ~CFrameTransferCommands() override;
    static std::span<const Rec> Table();

    // Writes the crystal into a new private transfer folder and starts the sibling program of `command` with it
    // and a new session; false when it did not start (the reason reported). The folder goes when the session
    // ends (the sibling said goodbye); a window that closes leaves it to the sibling.
    bool TransferToSibling(uint32_t command);
    // Links this window to the single-crystal sibling program that already runs, without a file: a session with
    // its main window, opened by an 'init' record, after which the two views turn together. A sibling already
    // linked is left as it is; no running sibling, or one without a window, is reported.
    void LinkRunningMonolite();
    // The link command's state: synchronisation is on and the single-crystal sibling program runs.
    bool CanLinkRunningSibling() const;
    const std::vector<std::pair<SyncGuid, QString>>& TransferFolders() const { return transferFolders_; }
    // The folders of the sessions that ended go.
    void RemoveEndedTransfers();

    void OnTransfer(uint32_t command);
    void OnUpdateTransfer(CCmdUI& cmdUI);
    void OnUpdateLinkRunningSibling(CCmdUI& cmdUI);

private:
    std::vector<std::pair<SyncGuid, QString>> transferFolders_;
};
