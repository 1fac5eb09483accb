/*
 * Converts colours between packed ARGB bytes, float fractions and HLS, and builds blending,
 * darkening, lightening and ordering on those conversions. Fractions are stored through
 * FractionToByte, which truncates, so a trip through HLS and back may lower a channel by one.
 * AdjustColorLightSat makes that trip for a COLORREF, and SetHLS leaves the single channels to
 * HLSChannel.
 */
#include "core/colour.h"

#include "core/linear_algebra.h"

namespace {

// A fraction to a byte: ×255 in float, truncated toward zero, clamped to 0..255 (not-a-number gives 0).
uint32_t FractionToByte(float value)
{
    const float scaled = value * 255.0f;
    // Negated so that not-a-number, which fails every comparison, returns here instead of reaching
    // the cast, where the result would be undefined.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

float ByteToFraction(uint32_t byte)
{
    return static_cast<float>(byte) / 255.0f;
}

float Clamp01(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

} // namespace

void PackColor(QNGraphics::CColor& colour, float alpha, float red, float green, float blue)
{
    colour.SetValue((FractionToByte(alpha) << 24) | (FractionToByte(red) << 16) | (FractionToByte(green) << 8)
        | FractionToByte(blue));
}

void SetColorRGBf(QNGraphics::CColor& colour, float red, float green, float blue)
{
    colour.SetValue((colour.GetValue() & 0xFF000000u) | (FractionToByte(red) << 16) | (FractionToByte(green) << 8)
        | FractionToByte(blue));
}

// A ramp around the hue circle: it climbs from m1 to m2 over 0 to 60 degrees, holds m2 until 180,
// falls back to m1 by 240 and stays there. With m1 0 and m2 1, hue 30 gives 0.5.
float HLSChannel(float m1, float m2, float hue)
{
    const float h = WrapAngle360(hue);
    if (h < 60.0f)
        return m1 + (m2 - m1) * h / 60.0f;
    if (h < 180.0f)
        return m2;
    if (h < 240.0f)
        return m1 + (m2 - m1) * (240.0f - h) / 60.0f;
    return m1;
}

COLORREF AdjustColorLightSat(COLORREF colour, int lightnessPercent, int saturationPercent)
{
    QNGraphics::CColor c = QNGraphics::CColor::FromARGB(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    float h = 0.0f;
    float l = 0.0f;
    float s = 0.0f;
    c.GetHLS(&h, &l, &s);
    const float p = static_cast<float>(lightnessPercent);
    // A positive percentage closes that share of the gap to white, a negative one scales toward
    // black: lightness 0.4 becomes 0.7 at 50 and 0.2 at -50. SetHLS clamps whatever overshoots.
    if (lightnessPercent > 0)
        l = l + (1.0f - l) * p / 100.0f;
    else if (lightnessPercent < 0)
        l = l * (p + 100.0f) / 100.0f;
    if (saturationPercent < 0)
        s = s * (static_cast<float>(saturationPercent) + 100.0f) / 100.0f;
    c.SetHLS(h, l, s);
    return RGB(c.GetR(), c.GetG(), c.GetB());
}

namespace QNGraphics {

CColor& CColor::SetRGB16(unsigned red, unsigned green, unsigned blue)
{
    argb_ = 0xFF000000u + (((red >> 8) & 0xFF) << 16) + (((green >> 8) & 0xFF) << 8) + ((blue >> 8) & 0xFF);
    return *this;
}

CColor& CColor::SetThemeSysColor(int colorId, HTHEME theme)
{
    const COLORREF c = GetThemeSysColor(theme, colorId);
    argb_ = 0xFF000000u + (uint32_t(GetRValue(c)) << 16) + (uint32_t(GetGValue(c)) << 8) + GetBValue(c);
    return *this;
}

CColor& CColor::SetGray()
{
    argb_ = 0xFF888888u;
    return *this;
}

int CColor::GetLuminanceByte() const
{
    // Truncated, not rounded: pure red gives 54.213 and so 54.
    const float l
        = (ByteToFraction(GetR()) * 0.2126f + ByteToFraction(GetG()) * 0.7152f + ByteToFraction(GetB()) * 0.0722f)
        * 255.0f;
    return static_cast<int>(l) & 0xFF;
}

float CColor::GetLuminance() const
{
    return static_cast<float>(GetLuminanceByte()) / 255.0f;
}

CColor& CColor::BlendOver(CColor beneath)
{
    const float a1 = ByteToFraction(GetA());
    // The lower colour counts only where the upper one lets it through. With both alphas near one
    // half the weights are about 0.5 and 0.25, and the missing quarter comes out as black.
    const float w2 = ByteToFraction(beneath.GetA()) * (1.0f - a1);
    const float red = ByteToFraction(beneath.GetR()) * w2 + ByteToFraction(GetR()) * a1;
    const float green = ByteToFraction(beneath.GetG()) * w2 + ByteToFraction(GetG()) * a1;
    const float blue = ByteToFraction(beneath.GetB()) * w2 + ByteToFraction(GetB()) * a1;
    PackColor(*this, 1.0f, red, green, blue);
    return *this;
}

CColor& CColor::Darken(float amount)
{
    const float keep = 1.0f - Clamp01(amount);
    SetColorRGBf(*this, ByteToFraction(GetR()) * keep, ByteToFraction(GetG()) * keep, ByteToFraction(GetB()) * keep);
    return *this;
}

CColor& CColor::Lighten(float amount)
{
    const float a = Clamp01(amount);
    // Scaling by 1 - a and adding a moves each channel that share of the way to 1: 0.2 lightened
    // by 0.5 gives 0.6.
    const float keep = 1.0f - a;
    SetColorRGBf(
        *this, ByteToFraction(GetR()) * keep + a, ByteToFraction(GetG()) * keep + a, ByteToFraction(GetB()) * keep + a);
    return *this;
}

void CColor::GetHLS(float* hue, float* lightness, float* saturation) const
{
    const float r = ByteToFraction(GetR());
    const float g = ByteToFraction(GetG());
    const float b = ByteToFraction(GetB());
    float max = g > r ? g : r;
    if (b > max)
        max = b;
    float min = g < r ? g : r;
    if (b < min)
        min = b;
    const float l = (max + min) * 0.5f;
    float h = 0.0f;
    float s = 0.0f;
    // Greys skip this block, whose divisions by delta would be by zero. Unequal channels also keep
    // both saturation divisors above zero.
    if (max != min) {
        const float delta = max - min;
        s = l <= 0.5f ? delta / (max + min) : delta / (2.0f - (max + min));
        // Counts hue in steps of 60 degrees from the largest channel: red at 0, green at 2, blue
        // at 4. Magenta (255, 0, 255) gives -1, then -60 degrees, which the wrap turns into 300.
        if (r == max)
            h = (g - b) / delta;
        else if (g == max)
            h = (b - r) / delta + 2.0f;
        else
            h = (r - g) / delta + 4.0f;
        h = WrapAngle360(h * 60.0f);
    }
    if (hue)
        *hue = h;
    if (lightness)
        *lightness = l;
    if (saturation)
        *saturation = s;
}

CColor& CColor::SetHLS(float hue, float lightness, float saturation)
{
    const float h = WrapAngle360(hue);
    const float l = Clamp01(lightness);
    const float s = Clamp01(saturation);
    // m2 and m1 are the largest and smallest channel values, and their mean is the lightness: l
    // 0.5 with s 1 gives 1 and 0.
    const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float m1 = 2.0f * l - m2;
    // Red and blue read the ramp 120 degrees ahead of and behind the hue. Hue 0 reads it at 120, 0
    // and 240, giving m2, m1, m1: red.
    if (s == 0.0f)
        PackColor(*this, 1.0f, l, l, l);
    else
        PackColor(*this, 1.0f, HLSChannel(m1, m2, h + 120.0f), HLSChannel(m1, m2, h), HLSChannel(m1, m2, h - 120.0f));
    return *this;
}

// Alpha plays no part, so colours that differ only in alpha are equivalent under this ordering.
bool CColor::HLSLess(const CColor& other) const
{
    float h1 = 0.0f, l1 = 0.0f, s1 = 0.0f;
    float h2 = 0.0f, l2 = 0.0f, s2 = 0.0f;
    GetHLS(&h1, &l1, &s1);
    other.GetHLS(&h2, &l2, &s2);
    const bool grey1 = s1 == 0.0f;
    const bool grey2 = s2 == 0.0f;
    if (grey1 != grey2)
        return grey1;
    if (grey1)
        return l1 < l2;
    if (h1 != h2)
        return h1 < h2;
    if (l1 != l2)
        return l1 < l2;
    return s1 < s2;
}

} // namespace QNGraphics
