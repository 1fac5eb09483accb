#pragma once

// Context help of a dialog: F1 and the framework's help request ask the dialog which help command stands for
// it, and that command goes to the dialog as a menu command (a dialog passes the commands it does not handle on to
// the application, where the help viewer answers it).
#include "platform/command_names.h"
#include "platform/messages/message_types.h"

#include <cstdint>

class CContextHelpHelper {
public:
    // F1 in a dialog (WM_HELP) and the help request sent for it (WM_COMMANDHELP).
    static constexpr uint32_t kWmHelp = 0x0053;
    static constexpr uint32_t kWmCommandHelp = 0x0365;
    // The dialog's own help command (ID_HELP), which F1 sends to the dialog.
    static constexpr uint32_t kHelpCommand = CommandIds::kHelpCommand;
    // The program's help (ID_DEFAULT_HELP).
    static constexpr uint32_t kDefaultHelpCommand = CommandIds::kHelpTopics;
    // A help command of -1: no help.
    static constexpr uint32_t kNoHelp = 0xFFFFFFFFu;

    virtual ~CContextHelpHelper();

    virtual uint32_t GetHelpCommand(LPARAM context) const;
    // Posts the help command for `context` as a menu command to the dialog when the dialog is a window of the
    // message layer, else to the main window; false for no help.
    bool OnCommandHelp(LPARAM context) const;
};
