#pragma once

// A log window for tests: it keeps the lines sent to it with "LogString".
#include "core/app_messages.h"
#include "platform/messages/window.h"

#include <QString>
#include <QStringList>

class LogCollector : public CWnd {
public:
    LogCollector() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgLogString)
            lines.append(*reinterpret_cast<const QString*>(lParam));
        return 0;
    }
    QStringList lines;
};
