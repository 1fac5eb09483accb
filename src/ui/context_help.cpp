#include "ui/context_help.h"

#include "core/message.h"
#include "platform/messages/window.h"

CContextHelpHelper::~CContextHelpHelper() = default;

uint32_t CContextHelpHelper::GetHelpCommand(LPARAM) const
{
    return kDefaultHelpCommand;
}

bool CContextHelpHelper::OnCommandHelp(LPARAM context) const
{
    const uint32_t command = GetHelpCommand(context);
    if (command == kNoHelp)
        return false;
    // To the dialog itself, whose commands not its own go on to the application; a dialog that is no window of its
    // own sends it to the main window.
    CQNMsgMenuCmd(dynamic_cast<CWnd*>(const_cast<CContextHelpHelper*>(this)), command).Send(CQNMessage::kAsync);
    return true;
}
