#pragma once

// Whether this run shows no user interface (an automation run, or a command-line registration of the document
// types). The application sets it once, right after parsing its command line, and never changes it afterwards;
// alerts then go to standard error instead of the screen.
extern bool gConsoleMode;

#include <QString>

// Writes an alert's one-line console form to standard error.
void WriteConsoleAlert(const QString& reference, const QString& headline, const QString& body);
