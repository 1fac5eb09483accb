#pragma once

// The command that opens one dialog or palette from a structure window: a command group of one id. Each dialog
// derives its command from it, saying when the command is enabled and how the dialog runs, and InstallDialogs
// registers it.
#include "window/command_group.h"

class CDialogCommand : public CCommandGroup {
public:
    explicit CDialogCommand(uint32_t id)
        : id_(id)
    {
    }
    bool OwnsCommand(uint32_t id) const override { return id == id_; }
    uint32_t Id() const { return id_; }

private:
    uint32_t id_;
};
