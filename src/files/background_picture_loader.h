#pragma once

// Documents name their background picture by path; decoding it belongs to the drawing side, which installs a
// loader at start-up. The reader loads the picture once so that a document whose picture is gone or is no
// picture says so when it opens.
#include "model/model_cache.h"

#include <QString>

// The decoded picture at `path` as the renderer caches it in a structure, or null when the file is missing or
// is not a picture.
using BackgroundPictureLoader = OwnedCacheObject (*)(const QString& path);

void SetBackgroundPictureLoader(BackgroundPictureLoader loader);

// Through the installed loader; null when none is installed.
OwnedCacheObject LoadBackgroundPicture(const QString& path);
