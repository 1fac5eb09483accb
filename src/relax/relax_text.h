#pragma once

#include "core/format_string.h"
#include "platform/messages/message_types.h"

#include <QString>

// The engine's message texts fit a buffer of 256 characters: longer ones are cut to 255.
constexpr int kRelaxTextCapacity = 256;

QString LimitRelaxText(QString text);

// printf-style formatting of an engine text (see FormatString).
template <typename... Args> QString FormatRelaxText(const QString& format, Args... args)
{
    return LimitRelaxText(FormatString(format, args...));
}

struct RelaxMoleculeData;

// Posts "RelaxMoleculeRequestWrite" to the block's window with the text as its record, which then belongs to the
// receiver (wParam is the block's run id, lParam points at a QString). Nothing without a window.
void PostRelaxText(const RelaxMoleculeData& data, const QString& text);
