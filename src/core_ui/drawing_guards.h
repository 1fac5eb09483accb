#pragma once

#include "platform/gdiplus/gdiplus_types.h"

#include <memory>

class QImage;
class QPainter;
class QWidget;

namespace Gdiplus {
class Graphics;
}

// Scope guards that give drawing state back unchanged however the scope is left, exceptions included.

// Borrows a painter (a device context, see device_context.h) from a window, the screen, an image or the caller,
// saves its state, and at the end restores the state and gives the painter back to where it came from.
class CSavedDCGuard {
public:
    // A window's painter; the screen's for no window. Given back with ReleaseDC.
    explicit CSavedDCGuard(const QWidget* window);
    // A painter on the image, ended when the guard gives it back.
    explicit CSavedDCGuard(QImage* image);
    // The caller's painter. With `releaseToScreen`, the painter came from GetDC(nullptr) and the guard gives it
    // back; otherwise it stays the caller's and only its state is restored.
    explicit CSavedDCGuard(QPainter* dc, bool releaseToScreen = false);
    ~CSavedDCGuard();
    CSavedDCGuard(const CSavedDCGuard&) = delete;
    CSavedDCGuard& operator=(const CSavedDCGuard&) = delete;

    // The painter to draw through; null once given back, or when none could be had.
    QPainter* Dc() const { return dc_; }
    // Restores the saved state and gives the painter back; later calls do nothing.
    void Release();

private:
    void Save();

    const QWidget* window_ = nullptr;
    QImage* image_ = nullptr;
    std::unique_ptr<QPainter> imagePainter_;
    QPainter* dc_ = nullptr;
    bool windowDC_ = false;
    bool saved_ = false;
    bool releaseToScreen_ = false;
};

// Saves the state of a graphics (transform, clip, modes) and restores it once: on Restore or at the end of the
// scope. With `owns`, the guard deletes the graphics after the restore.
class CGraphicsStateGuard {
public:
    CGraphicsStateGuard(Gdiplus::Graphics* graphics, bool owns = false);
    ~CGraphicsStateGuard();
    CGraphicsStateGuard(const CGraphicsStateGuard&) = delete;
    CGraphicsStateGuard& operator=(const CGraphicsStateGuard&) = delete;

    void Restore();

private:
    Gdiplus::Graphics* graphics_;
    bool owns_;
    Gdiplus::GraphicsState state_ = 0;
};

// Sets a smoothing mode for the scope and puts the previous one back. Drawing for 300 pixels per inch or more
// (PlotRes()) is never antialiased: every mode but Default, HighSpeed and None becomes None there.
class CSmoothingModeGuard {
public:
    CSmoothingModeGuard(Gdiplus::Graphics* graphics, Gdiplus::SmoothingMode mode);
    ~CSmoothingModeGuard();
    CSmoothingModeGuard(const CSmoothingModeGuard&) = delete;
    CSmoothingModeGuard& operator=(const CSmoothingModeGuard&) = delete;

    // The mode actually set for `requested` at the current plot resolution.
    static Gdiplus::SmoothingMode EffectiveMode(Gdiplus::SmoothingMode requested);

private:
    Gdiplus::Graphics* graphics_;
    Gdiplus::SmoothingMode saved_ = Gdiplus::SmoothingModeInvalid;
};

// A length in points converted to pixels at the graphics' vertical resolution (length × dpi / 72).
float PointsToPixelsY(Gdiplus::Graphics* graphics, float points);
