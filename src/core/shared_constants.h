#pragma once

// Angular and other numeric constants shared by geometry and drawing code.
//
// The float constants are their double counterparts rounded to the nearest float, never quotients or products
// computed in float: 180.0f / kPiF is one unit in the last place below kRadToDegF. The values are written as
// constant expressions so that code running during static initialisation sees them too.

inline constexpr double kPi = 3.141592653589793;
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr double kHalfPi = kPi * 0.5;
inline constexpr float kHalfPiF = static_cast<float>(kHalfPi);
inline constexpr double kTwoPi = kPi * 2.0;
inline constexpr float kTwoPiF = static_cast<float>(kTwoPi);
inline constexpr double kDegToRad = kPi / 180.0;
inline constexpr float kDegToRadF = static_cast<float>(kDegToRad);
inline constexpr double kRadToDeg = 180.0 / kPi;
inline constexpr float kRadToDegF = static_cast<float>(kRadToDeg);

// sqrtf(2.0f) * 0.5f; the atom sprite shading relies on this float.
inline constexpr float kHalfSqrt2F = 1.41421354f * 0.5f;
// log10(16.0) rounded to float: the hexadecimal digit count of n is trunc(log10(n) / kLog10Of16F) + 1.
inline constexpr float kLog10Of16F = static_cast<float>(1.2041199826559248);

// Half the width of a sizing frame in pixels, read once at program start for snapping and docking palettes.
extern const int kHalfFrameWidth;

// Half of a sizing-frame metric, rounding toward zero.
constexpr int HalfFrameWidth(int sizingFrameMetric)
{
    return sizingFrameMetric / 2;
}

// The sizing-frame metric of the system (the window manager draws the real frames; this is the width a
// Windows 6.1 desktop reports for a sizable window).
int SizingFrameMetric();
