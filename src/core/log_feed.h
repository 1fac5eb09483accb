#pragma once

#include "core/format_string.h"
#include "platform/messages/message_types.h"
#include "platform/strings/string_table.h"

#include <QString>

#include <cstdint>

class CWnd;

// The running report that many operations write for a log window. Every sender formats its text and sends it
// synchronously, as an application message, to the log window; with no log window (the program creates none)
// it goes to the calling thread's main frame, which ignores it, or is posted to the calling thread's own queue
// when there is no main frame. The text messages carry a pointer to the text (const QString*) in lParam; the
// posted form carries a copy that the message owns, so the sender's text may go as soon as the call returns.

// The log window; null unless someone makes one.
extern CWnd* gLogWnd;

void SendLogShow();
void SendLogSubtitleNewOutput();

// Sends an already formatted text with "LogString", "LogStringBuffer" or "LogStringColor" (wParam = the colour).
void SendLogText(uint32_t message, const QString& text, uint32_t argb = 0);

// The senders of formatted lines: the Fmt forms format `format` with the arguments (FormatString rules:
// pass text as qUtf16Printable); the Res forms take the format from the string table and send nothing when
// the id has no text. The Color forms pass their ARGB colour through unchanged (warnings use 0xFFFF0000).
template <typename... Args> void SendLogStringFmt(const QString& format, Args... args);
template <typename... Args> void SendLogStringRes(uint32_t stringId, Args... args);
template <typename... Args> void SendLogStringBufferFmt(const QString& format, Args... args);
template <typename... Args> void SendLogStringBufferRes(uint32_t stringId, Args... args);
template <typename... Args> void SendLogStringColorFmt(const QString& format, uint32_t argb, Args... args);
template <typename... Args> void SendLogStringColorRes(uint32_t stringId, uint32_t argb, Args... args);

// The ids of the text messages, for the templates below.
uint32_t LogStringMessage();
uint32_t LogStringBufferMessage();
uint32_t LogStringColorMessage();

namespace LogFeedDetail {
template <typename... Args> void SendFormatted(uint32_t message, uint32_t argb, const QString& format, Args... args)
{
    SendLogText(message, FormatString(format, args...), argb);
}

template <typename... Args> void SendResource(uint32_t message, uint32_t argb, uint32_t stringId, Args... args)
{
    const QString format = LoadResString(stringId);
    if (!format.isEmpty())
        SendFormatted(message, argb, format, args...);
}
} // namespace LogFeedDetail

template <typename... Args> void SendLogStringFmt(const QString& format, Args... args)
{
    LogFeedDetail::SendFormatted(LogStringMessage(), 0, format, args...);
}

template <typename... Args> void SendLogStringRes(uint32_t stringId, Args... args)
{
    LogFeedDetail::SendResource(LogStringMessage(), 0, stringId, args...);
}

template <typename... Args> void SendLogStringBufferFmt(const QString& format, Args... args)
{
    LogFeedDetail::SendFormatted(LogStringBufferMessage(), 0, format, args...);
}

template <typename... Args> void SendLogStringBufferRes(uint32_t stringId, Args... args)
{
    LogFeedDetail::SendResource(LogStringBufferMessage(), 0, stringId, args...);
}

template <typename... Args> void SendLogStringColorFmt(const QString& format, uint32_t argb, Args... args)
{
    LogFeedDetail::SendFormatted(LogStringColorMessage(), argb, format, args...);
}

template <typename... Args> void SendLogStringColorRes(uint32_t stringId, uint32_t argb, Args... args)
{
    LogFeedDetail::SendResource(LogStringColorMessage(), argb, stringId, args...);
}

// "LogFlush" to the log window: the lines buffered with "LogStringBuffer" are written out (lParam 1).
void SendLogFlush(LPARAM flag);
