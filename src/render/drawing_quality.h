#pragma once

// Smoothing and compositing of the drawing routines by the screen-quality rule: anti-aliased below 300 pixels
// per inch and unsmoothed from 300 up while the picture is drawn in screen quality, fast otherwise.
#include "platform_ui/gdiplus/graphics.h"

// HighQuality below a plot resolution of 300, None from 300 up in screen quality; HighSpeed otherwise.
Gdiplus::SmoothingMode ScreenQualitySmoothing();
// HighQuality below a plot resolution of 300, None from 300 up, whatever the quality.
Gdiplus::SmoothingMode ResolutionSmoothing();

// Puts a saved smoothing mode back; from a plot resolution of 300 up a saved mode other than Default, HighSpeed
// and None comes back as None, so printed pictures stay unsmoothed.
void RestoreSmoothingMode(Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode saved);

// Sets a smoothing and a compositing mode for one drawing routine and puts the previous ones back (compositing
// first, then smoothing by RestoreSmoothingMode) when it ends.
class CDrawingModes {
public:
    CDrawingModes(Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode smoothing, Gdiplus::CompositingMode compositing);
    ~CDrawingModes();
    CDrawingModes(const CDrawingModes&) = delete;
    CDrawingModes& operator=(const CDrawingModes&) = delete;

private:
    Gdiplus::Graphics* graphics_;
    Gdiplus::SmoothingMode smoothing_;
    Gdiplus::CompositingMode compositing_;
};
