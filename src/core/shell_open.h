#pragma once

#include "core/process_utils.h"

#include <QString>
#include <QStringList>

#include <functional>

class CUrl;

namespace CUtils {

// Told, on the thread that asked for the open, that the opener started for it ended in failure: its exit status
// (xdg-open's 3 when the desktop has no program for the target).
using ShellOpenerFailed = std::function<void(int exitCode)>;

// Hands a file, a folder or a web address to the desktop's opener (xdg-open, started with an argument list,
// never through a shell). Only existing files and folders (also as file: URLs) and http, https and mailto
// addresses are handed over, mail addresses without attachments (WithoutMailAttachments); anything else is refused,
// an address that does not parse included. On failure, with `report`, the user sees "Invalid URL"
// or "Invalid Path" with the error code; nothing is thrown. Returns true when the opener was started. An opener
// that fails after it started is heard once it ends, from the event loop: `openerFailed` is told when given, else,
// with `report`, the user sees the same alert with the opener's exit status as the code.
bool ShellOpen(const QString& target, bool report, ShellOpenerFailed openerFailed = nullptr);

// Tells the user that `target` was not opened, in ShellOpen's words for it ("Invalid URL", or "Invalid Path" for
// a path or a file URL) with the error code; for callers that refuse or fail to open a target themselves.
void ReportShellOpenFailure(const QString& target, int error);

// Composes the address and opens it with ShellOpen, reporting failures. False, without starting anything,
// when the address cannot be composed (it has no scheme).
bool OpenURL(const CUrl& url);

// Starts `program` with `arguments` without waiting for it; false with an errno value when it cannot start.
// `onExit` is told its exit status once it ends, on any thread.
using ShellLauncher = std::function<bool(
    const QString& program, const QStringList& arguments, int* error, const ProcessExitHandler& onExit)>;

// Replaces the launcher (tests record instead of opening); returns the previous one. The default starts the
// program detached.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

} // namespace CUtils
