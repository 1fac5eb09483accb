#include "relax/relax_text.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "relax/relax_data.h"

#include <memory>

QString LimitRelaxText(QString text)
{
    if (text.size() >= kRelaxTextCapacity)
        text.truncate(kRelaxTextCapacity - 1);
    return text;
}

void PostRelaxText(const RelaxMoleculeData& data, const QString& text)
{
    if (!data.window)
        return;
    CQNMsgTarget message(data.window, QNMsgRelaxMoleculeRequestWriteAsync, 0, WPARAM(data.runId));
    message.SetRecord(std::make_unique<MessageRecordOf<QString>>(LimitRelaxText(text)));
    message.Post();
}
