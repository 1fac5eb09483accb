/*
 * Recolours and tiles a picture's pixels before it is drawn. The setters store optional settings,
 * and Apply produces a new image of the requested source rectangle: it finds the source pixel for
 * each position, wrapping when asked, and passes it through ApplyToPixel. There the colour key
 * comes first, and a keyed-out pixel skips the matrix.
 */
#include "platform_ui/gdiplus/image_attributes.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {
namespace {

// Maps an index outside the picture back into 0..size-1; size must be positive. With size 4, -1
// becomes 3 and 5 becomes 1. Flipped, the period is 8 and the second half runs backwards, so 4
// becomes 3, 5 becomes 2 and -1 becomes 0.
int WrapIndex(int v, int size, bool flip)
{
    const int period = flip ? 2 * size : size;
    int m = v % period;
    if (m < 0)
        m += period;
    return flip && m >= size ? period - 1 - m : m;
}

} // namespace

Status ImageAttributes::SetColorMatrix(const ColorMatrix* matrix)
{
    if (!matrix)
        return last_ = InvalidParameter;
    matrix_ = *matrix;
    return Ok;
}

Status ImageAttributes::ClearColorMatrix()
{
    matrix_.reset();
    return Ok;
}

Status ImageAttributes::SetColorKey(const Color& low, const Color& high)
{
    // Both bounds are set and cleared together, because ApplyToPixel tests only the lower one
    // before reading both.
    keyLow_ = low.GetValue();
    keyHigh_ = high.GetValue();
    return Ok;
}

Status ImageAttributes::ClearColorKey()
{
    keyLow_.reset();
    keyHigh_.reset();
    return Ok;
}

Status ImageAttributes::SetWrapMode(WrapMode mode, const Color&, bool)
{
    wrap_ = mode;
    return Ok;
}

Status ImageAttributes::Reset()
{
    matrix_.reset();
    keyLow_.reset();
    keyHigh_.reset();
    wrap_.reset();
    return Ok;
}

ARGB ImageAttributes::ApplyToPixel(ARGB pixel) const
{
    if (keyLow_) {
        bool inside = true;
        // Red, green and blue must each lie within their bounds, ends included; alpha is ignored.
        for (int shift : {16, 8, 0}) {
            const uint32_t c = (pixel >> shift) & 0xFF;
            inside = inside && c >= ((*keyLow_ >> shift) & 0xFF) && c <= ((*keyHigh_ >> shift) & 0xFF);
        }
        if (inside)
            return 0;
    }
    if (!matrix_)
        return pixel;
    // The constant 1 makes the matrix's last row an offset: with an identity matrix but 0.2 in row
    // 4, column 0, a red of 51 becomes 102.
    const double in[5] = {((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0, (pixel & 0xFF) / 255.0,
        (pixel >> 24) / 255.0, 1.0};
    uint32_t out[4];
    for (int column = 0; column < 4; ++column) {
        double v = 0;
        for (int row = 0; row < 5; ++row)
            v += in[row] * matrix_->m[row][column];
        // Clamping keeps a result above 255 or below 0 from spilling into the neighbouring
        // channels when they are packed.
        out[column] = uint32_t(std::clamp(int(std::lround(v * 255)), 0, 255));
    }
    return (out[3] << 24) | (out[0] << 16) | (out[1] << 8) | out[2];
}

QImage ImageAttributes::Apply(const QImage& source, const QRect& sourceRect) const
{
    // The key and the matrix work on straight colour values, so premultiplied or other formats are
    // converted first.
    const QImage src
        = source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    QImage out(sourceRect.size(), QImage::Format_ARGB32);
    // An empty source rectangle ends here with a null image.
    if (out.isNull())
        return out;
    // Clamp mode and no mode act alike: positions outside the picture become transparent, without
    // passing through the key or matrix.
    const bool wrapping = wrap_.has_value() && *wrap_ != WrapModeClamp;
    const bool flipX = wrap_ == WrapModeTileFlipX || wrap_ == WrapModeTileFlipXY;
    const bool flipY = wrap_ == WrapModeTileFlipY || wrap_ == WrapModeTileFlipXY;
    const int w = src.width(), h = src.height();
    for (int y = 0; y < sourceRect.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        int sy = sourceRect.y() + y;
        const bool rowInside = sy >= 0 && sy < h;
        if (!rowInside && wrapping && h > 0)
            sy = WrapIndex(sy, h, flipY);
        for (int x = 0; x < sourceRect.width(); ++x) {
            int sx = sourceRect.x() + x;
            const bool colInside = sx >= 0 && sx < w;
            if (!colInside && wrapping && w > 0)
                sx = WrapIndex(sx, w, flipX);
            if ((!rowInside || !colInside) && !wrapping) {
                line[x] = 0;
                continue;
            }
            const ARGB pixel = reinterpret_cast<const uint32_t*>(src.constScanLine(sy))[sx];
            line[x] = ApplyToPixel(pixel);
        }
    }
    return out;
}

} // namespace Gdiplus
