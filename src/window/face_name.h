#pragma once

#include <QString>

// A font face name as the system's font records hold it: at most 31 characters (32 with the terminator). Copies
// `text` into `destination`, cut to that length; false when it had to be cut.
bool CopyFaceName(QString& destination, const QString& text);
