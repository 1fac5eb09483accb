#include "ui/context_help.h"

#include "core/message.h"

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
    CQNMsgMenuCmd(nullptr, command).Send(CQNMessage::kAsync);
    return true;
}
