#pragma once

#include "platform/system/win_types.h"

#include <cstdint>

#include "core/system_colours.h"

namespace Gdiplus {
class Brush;
}

namespace QNGraphics {

// A 32-bit ARGB colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7; alpha 255 is opaque.
// Operations that read channels as fractions divide the byte by 255 in float; operations that store a fraction
// multiply by 255 in float, truncate toward zero and clamp to 0..255.
class CColor {
public:
    constexpr CColor() = default;
    constexpr explicit CColor(uint32_t argb)
        : argb_(argb)
    {
    }
    static constexpr CColor FromARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        return CColor((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
    }

    constexpr uint32_t GetValue() const { return argb_; }
    void SetValue(uint32_t argb) { argb_ = argb; }
    constexpr uint8_t GetA() const { return uint8_t(argb_ >> 24); }
    constexpr uint8_t GetR() const { return uint8_t(argb_ >> 16); }
    constexpr uint8_t GetG() const { return uint8_t(argb_ >> 8); }
    constexpr uint8_t GetB() const { return uint8_t(argb_); }

    constexpr bool operator==(const CColor&) const = default;

    // Opaque colour from the high byte of each 16-bit channel.
    CColor& SetRGB16(unsigned red, unsigned green, unsigned blue);
    // Opaque colour from the theme's system colour `colorId` (a Windows COLOR_* index).
    CColor& SetThemeSysColor(int colorId, HTHEME theme);
    // 0xFF888888.
    CColor& SetGray();

    // Rec. 709 luminance quantised to 1/255: white is exactly 1, black 0.
    float GetLuminance() const;
    // The luminance byte before the division by 255.
    int GetLuminanceByte() const;

    // Composites this colour over `beneath`; the weights are not renormalised and the result is opaque.
    CColor& BlendOver(CColor beneath);
    // Moves red, green and blue toward black (Darken) or white (Lighten); the amount is clamped to [0, 1] and
    // alpha is kept.
    CColor& Darken(float amount);
    CColor& Lighten(float amount);

    // Hue in degrees [0, 360), lightness and saturation in [0, 1]; greys have hue 0 and saturation 0.
    // Any pointer may be null.
    void GetHLS(float* hue, float* lightness, float* saturation) const;
    // Opaque colour from HLS: the hue is wrapped into [0, 360), lightness and saturation clamped to [0, 1].
    CColor& SetHLS(float hue, float lightness, float saturation);

    // Ordering for colour lists: greys first by lightness, then colours by hue, lightness and saturation.
    bool HLSLess(const CColor& other) const;

    // Index into g_greyHatchBrushes of the black-and-white brush standing for this colour in greyscale
    // drawing: 0 (solid white) for the lightest colours to 5 (solid black) for the darkest.
    int GetGreyHatchIndex() const;
    // The shared brush of GetGreyHatchIndex (null until the drawing layer has made the brushes). Both are defined
    // by the widget layer (core_ui/colour_hatch.cpp), beside the brushes.
    Gdiplus::Brush* GetGreyHatchBrush() const;

private:
    uint32_t argb_ = 0;
};

} // namespace QNGraphics

// Each fraction to a byte (×255 in float, truncated, clamped to 0..255), packed as ARGB.
void PackColor(QNGraphics::CColor& colour, float alpha, float red, float green, float blue);
// Sets red, green and blue like PackColor; the alpha byte stays as it was.
void SetColorRGBf(QNGraphics::CColor& colour, float red, float green, float blue);
// One channel of the HLS-to-RGB conversion.
float HLSChannel(float m1, float m2, float hue);
// The colour made lighter (lightnessPercent > 0) or darker (< 0) and less saturated (saturationPercent < 0);
// a positive saturation percentage leaves the saturation unchanged.
COLORREF AdjustColorLightSat(COLORREF colour, int lightnessPercent, int saturationPercent);
