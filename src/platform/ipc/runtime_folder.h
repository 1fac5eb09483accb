#pragma once

#include <QString>

// The per-user folder that holds lock files and other rendezvous points of running instances:
// "$XDG_RUNTIME_DIR/lumenic", or, when that variable is unset, not absolute or not an existing folder,
// "lumenic-<uid>" in the temporary folder. The folder is created with mode 0700 when missing. An existing one is used
// only when it is a real folder (not a link) owned by the calling user; a looser mode is tightened to 0700. When
// "lumenic-<uid>" in the temporary folder is something else (another user made it first), a fresh private folder
// "lumenic-run-<uid>-XXXXXX" serves instead, named for the user's other instances in "$XDG_CACHE_HOME/lumenic".
//
// Returns the path without a trailing slash, or an empty string with `error` (when given) set to the errno
// of the failure (EPERM for a folder that belongs to someone else or is not a folder).
// `tried`, when given, is set to the folder that was looked at, also when it could not serve.
QString PrivateRuntimeFolder(int* error = nullptr, QString* tried = nullptr);

// Makes (or checks) one private folder as above at `path`. Returns 0 or an errno value.
int EnsurePrivateFolder(const QString& path);
