#pragma once

#include <QImage>
#include <optional>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

// A 5 x 5 colour matrix acting on the row vector (r, g, b, a, 1) of a pixel, channels as fractions 0..1.
struct ColorMatrix {
    REAL m[5][5];
};

// How a drawn picture's pixels are changed: a colour key that makes a range of colours transparent, a colour
// matrix, and a wrap mode that repeats the picture where the source rectangle reaches beyond it.
class ImageAttributes {
public:
    ImageAttributes() = default;
    ImageAttributes* Clone() const { return new ImageAttributes(*this); }

    Status SetColorMatrix(const ColorMatrix* matrix);
    Status ClearColorMatrix();
    Status SetColorKey(const Color& low, const Color& high);
    Status ClearColorKey();
    Status SetWrapMode(WrapMode mode, const Color& color = Color(0xFF000000), bool clamp = false);
    Status Reset();
    Status GetLastStatus()
    {
        Status s = last_;
        last_ = Ok;
        return s;
    }

    bool HasWrapMode() const { return wrap_.has_value(); }
    WrapMode GetWrapMode() const { return wrap_.value_or(WrapModeClamp); }
    bool ChangesPixels() const { return matrix_.has_value() || keyLow_.has_value(); }
    // The source rectangle of a picture as drawn: wrapped where it reaches beyond the picture when a wrap mode
    // is set (transparent there otherwise), then keyed and put through the matrix.
    QImage Apply(const QImage& source, const QRect& sourceRect) const;
    // One pixel through the colour key and the matrix (the reference that Apply follows).
    ARGB ApplyToPixel(ARGB pixel) const;

private:
    std::optional<ColorMatrix> matrix_;
    std::optional<ARGB> keyLow_, keyHigh_;
    std::optional<WrapMode> wrap_;
    Status last_ = Ok;
};

} // namespace Gdiplus
