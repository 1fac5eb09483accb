#pragma once

#include "core/exception.h"

#include <QString>

#include <exception>

// Reports an exception caught at an operation's edge once through the alert, whatever its kind: the program's own
// exceptions as they are, framework exceptions (deleted here) and standard or unknown ones converted with `type`.
void ReportCaughtException(std::exception_ptr caught, ExceptionType type);

// Reports a failure to open or read the document at `path`: with the error icon, and the body names the file
// when the text of the failure does not.
void ReportDocumentError(std::exception_ptr caught, const QString& path);
// The same for the program's own exception as it stands.
void ReportDocumentError(CQNException& error, const QString& path);
