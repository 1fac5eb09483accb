#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CUrl;

namespace CUtils {

// Hands a file, a folder or a web address to the desktop's opener (xdg-open, started with an argument list,
// never through a shell). Only existing files and folders (also as file: URLs) and http, https and mailto
// addresses are handed over, mail addresses without attachments (WithoutMailAttachments); anything else is refused,
// an address that does not parse included. On failure, with `report`, the user sees "Invalid URL"
// or "Invalid Path" with the error code; nothing is thrown. Returns true when the opener was started.
bool ShellOpen(const QString& target, bool report);

// Tells the user that `target` was not opened, in ShellOpen's words for it ("Invalid URL", or "Invalid Path" for
// a path or a file URL) with the error code; for callers that refuse or fail to open a target themselves.
void ReportShellOpenFailure(const QString& target, int error);

// Composes the address and opens it with ShellOpen, reporting failures. False, without starting anything,
// when the address cannot be composed (it has no scheme).
bool OpenURL(const CUrl& url);

// Starts `program` with `arguments` without waiting for it; false with an errno value when it cannot start.
using ShellLauncher = std::function<bool(const QString& program, const QStringList& arguments, int* error)>;

// Replaces the launcher (tests record instead of opening); returns the previous one. The default starts the
// program detached.
ShellLauncher SetShellLauncher(ShellLauncher launcher);

} // namespace CUtils
