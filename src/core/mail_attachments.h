#pragma once

#include <QString>

namespace CUtils {

// A mail address as the program hands it to the desktop: without the "attach" and "attachment" fields (in any
// case, possibly percent-encoded) with which mail programs would attach the user's files to a message that a
// document or page wrote. Any other address is returned unchanged.
QString WithoutMailAttachments(const QString& address);

} // namespace CUtils
