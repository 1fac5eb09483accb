#include "model/model_report.h"

namespace {
CModelReporter* gReporter = nullptr;
}

CModelReporter* SetModelReporter(CModelReporter* reporter)
{
    CModelReporter* previous = gReporter;
    gReporter = reporter;
    return previous;
}

bool HasModelReporter()
{
    return gReporter != nullptr;
}

void ModelLogText(const QString& text, uint32_t argb)
{
    if (gReporter)
        gReporter->LogLine(text, argb);
}

void ModelReportException(CQNException& exception)
{
    if (gReporter && !exception.reported()) {
        gReporter->Report(exception);
        exception.setReported(true);
    }
}
