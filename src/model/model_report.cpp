/*
 * Passes a log line to the installed reporter, or else to the log feed, where argb 0 selects the
 * plain message.
 */
#include "model/model_report.h"

#include "core/log_feed.h"

namespace {
CModelReporter* gReporter = nullptr;
}

CModelReporter* SetModelReporter(CModelReporter* reporter)
{
    CModelReporter* previous = gReporter;
    gReporter = reporter;
    return previous;
}

void ModelLogText(const QString& text, uint32_t argb)
{
    if (gReporter)
        gReporter->LogLine(text, argb);
    else
        SendLogText(argb != 0 ? LogStringColorMessage() : LogStringMessage(), text, argb);
}
