#pragma once

// Where the model's log lines go: to the log feed, or to an installed reporter instead (tests install one to
// read the lines). Alerts do not pass through here: the model reports its exceptions with ReportException.
#include "core/format_string.h"
#include "platform/strings/string_table.h"

#include <QString>

#include <cstdint>

// The colour of warning lines in the log.
constexpr uint32_t kLogWarningArgb = 0xFFFF0000u;

class CModelReporter {
public:
    virtual ~CModelReporter() = default;
    // A finished log line; argb 0 is the log's ordinary colour (a plain line rather than a coloured one).
    virtual void LogLine(const QString& text, uint32_t argb) = 0;
};

// Installs the reporter (null: none); returns the previous one.
CModelReporter* SetModelReporter(CModelReporter* reporter);

void ModelLogText(const QString& text, uint32_t argb);

// A log line from a string-table format; nothing when the id has no text.
template <typename... Args> void ModelLogRes(uint32_t stringId, uint32_t argb, Args... args)
{
    const QString format = LoadResString(stringId);
    if (!format.isEmpty())
        ModelLogText(FormatString(format, args...), argb);
}
