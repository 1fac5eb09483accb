#include "relax/relax_text.h"

#include "core/app_messages.h"
#include "core/message.h"

#include <memory>

QString LimitRelaxText(QString text)
{
    if (text.size() >= kRelaxTextCapacity)
        text.truncate(kRelaxTextCapacity - 1);
    return text;
}

void PostRelaxText(HWND window, const QString& text)
{
    if (!window)
        return;
    CQNMsgTarget message(window, QNMsgRelaxMoleculeRequestWriteAsync, 0, 0);
    message.SetRecord(std::make_unique<MessageRecordOf<QString>>(LimitRelaxText(text)));
    message.Post();
}
