#pragma once

#include <QString>

// With LUMENIC_TRACE_OPENS set in the environment, what the program opens for the user (documents, help pages,
// the about box) is also written to standard error as "lumenic: " + `what`, so that a script driving the real
// window can tell what it showed.
void TraceOpen(const QString& what);
