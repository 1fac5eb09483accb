#pragma once

#include <exception>

// Reports an exception caught at an operation's edge once through the alert, whatever its kind: the program's own
// exceptions as they are, framework exceptions (deleted here) and standard or unknown ones converted with `type`.
void ReportCaughtException(std::exception_ptr caught, int type);
