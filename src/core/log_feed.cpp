/*
 * Delivers log texts and log commands to the window in gLogWnd as synchronous messages. Texts and
 * the show and subtitle commands go through SendToLog, which hands an optional record to the
 * message target; the flush carries only a flag and is sent directly.
 */
#include "core/log_feed.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "platform/messages/window.h"

#include <cstdio>
#include <cstdlib>

CWnd* gLogWnd = nullptr;

namespace {

void SendToLog(uint32_t message, WPARAM wParam, std::unique_ptr<MessageRecord> text)
{
    // The target takes lParam before wParam.
    CQNMsgTarget target(gLogWnd, message, 0, wParam);
    target.SetRecord(std::move(text));
    target.Send(CQNMessage::kSync);
}

} // namespace

uint32_t LogStringMessage()
{
    return QNMsgLogString;
}
uint32_t LogStringBufferMessage()
{
    return QNMsgLogStringBuffer;
}
uint32_t LogStringColorMessage()
{
    return QNMsgLogStringColor;
}

void SendLogShow()
{
    SendToLog(QNMsgLogShow, 0, nullptr);
}

void SendLogSubtitleNewOutput()
{
    SendToLog(QNMsgLogSubtitleNewOutput, 0, nullptr);
}

void SendLogText(uint32_t message, const QString& text, uint32_t argb)
{
    // With LUMENIC_TRACE_LOG set, each line is also written to standard error, so that an end-to-end test can read
    // what a measurement reported.
    static const bool traced = std::getenv("LUMENIC_TRACE_LOG") != nullptr;
    if (traced) {
        std::fprintf(stderr, "lumenic: log %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    // The record holds its own QString, and argb is dropped for messages other than the colour
    // one.
    SendToLog(message, message == QNMsgLogStringColor ? argb : 0, std::make_unique<MessageRecordOf<QString>>(text));
}

void SendLogFlush(LPARAM flag)
{
    CQNMsgTarget(gLogWnd, QNMsgLogFlush, flag, 0).Send(CQNMessage::kSync);
}
