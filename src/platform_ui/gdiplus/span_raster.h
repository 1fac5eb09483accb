#pragma once

#include <QPainterPath>
#include <QRegion>
#include <QTransform>

namespace Gdiplus {

// Hard-edged coverage of shapes in device pixels. A pixel (i, j) belongs to a shape when its centre
// (i + 0.5, j + 0.5) lies inside it (an edge through a centre counts on its left and top sides only), which is
// the rule the painter uses for unsmoothed fills; clips, regions and hit tests all go through here, so that what
// is clipped and what is picked are the same pixels.
QRegion RasterizePath(const QPainterPath& devicePath);
QRegion RasterizeRect(const QRectF& deviceRect);

// The region's spans mapped by a transform: exact for whole-pixel translations, otherwise the spans' outline is
// mapped and rasterised again.
QRegion TransformSpans(const QRegion& spans, const QTransform& transform);

// A region large enough to stand for "everything" (2^22 pixels each way from the origin).
const QRegion& InfiniteSpans();

// Whether a transform is a pure translation by whole pixels.
bool IsWholePixelTranslation(const QTransform& transform);

} // namespace Gdiplus
