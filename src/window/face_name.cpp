/*
 * Cuts by UTF-16 units: 31 fit, 32 lose one and return false.
 */
#include "window/face_name.h"

namespace {

constexpr qsizetype kFaceNameLength = 31;

} // namespace

bool CopyFaceName(QString& destination, const QString& text)
{
    destination = text.left(kFaceNameLength);
    return text.size() <= kFaceNameLength;
}
