#pragma once

// Where the model's warnings and alerts go. The model runs without widgets, so the application installs a
// reporter that forwards log lines to the log feed and exceptions to the alert; with none installed (as in
// this product, which has no log window, and in tests that do not look) nothing is shown.
#include "core/exception.h"
#include "core/format_string.h"
#include "platform/strings/string_table.h"

#include <QString>

#include <cstdint>

// The colour of warning lines in the log.
constexpr uint32_t kLogWarningArgb = 0xFFFF0000u;

class CModelReporter {
public:
    virtual ~CModelReporter() = default;
    // A finished log line; argb 0 is the log's ordinary colour.
    virtual void LogLine(const QString& text, uint32_t argb) = 0;
    // An alert for an exception that is reported without being thrown.
    virtual void Report(CQNException& exception) = 0;
};

// Installs the reporter (null: none); returns the previous one.
CModelReporter* SetModelReporter(CModelReporter* reporter);

void ModelLogText(const QString& text, uint32_t argb);
void ModelReportException(CQNException& exception);
bool HasModelReporter();

// A log line from a string-table format; nothing when the id has no text or no reporter listens.
template <typename... Args>
void ModelLogRes(uint32_t stringId, uint32_t argb, Args... args)
{
    if (!HasModelReporter())
        return;
    const QString format = LoadResString(stringId);
    if (!format.isEmpty())
        ModelLogText(FormatString(format, args...), argb);
}
