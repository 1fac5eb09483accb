#pragma once

#include <QString>

// The program's version resource: the values a Windows executable carries in its version block,
// looked up by their full query path, e.g. "\StringFileInfo\080904b0\ProductVersion".
// False when the executable has no such value.
bool QueryVersionResourceValue(const QString& path, QString& value);
