#pragma once

#include "core/qn_point.h"

#include <QRect>

class QImage;
class QPaintDevice;
class QPainter;
class QWidget;
namespace Gdiplus {
class Graphics;
}

// Conversions between points (1/72 inch) and device pixels, which all text and pen sizes go through. Each sets
// the float form of `out` to the exact value and its integer forms to the value rounded half away from zero; a
// single length is passed and read in y.

// The primary screen's pixels per inch in device pixels: its logical resolution times its device pixel ratio, so that
// on a desktop scaled by 2 a point of text in the windows' own pictures is as many pixels as in the toolkit's text.
int DeviceScreenResolution();
// A widget's rectangle in the device pixels it shows at devicePixelRatio, where its own pictures are drawn.
QRect ToDevicePixels(const QRect& logical, qreal devicePixelRatio);
// A widget's point in those device pixels, and a device pixel's point in the widget, each to the nearest pixel.
QPoint ToDevicePixels(const QPointF& logical, qreal devicePixelRatio);
QPoint ToLogicalPixels(const QPointF& device, qreal devicePixelRatio);
// The widget's size in the device pixels it shows at.
QSize DeviceSize(const QWidget& widget);
// A picture with the widget's device pixels drawn over the widget from its top left corner, each of its pixels on
// one of the device's.
void DrawDevicePicture(QPainter& painter, const QImage& picture, qreal devicePixelRatio);
// The logical resolution of a paint device, or of the primary screen for none.
void GetScreenDpi(const QPaintDevice* device, float* dpiX, float* dpiY);
// With the resolution of a window's screen, or of the main window's (the primary screen's) for none.
CQNPoint& PointsToPixels(CQNPoint& out, const QWidget* window, const CQNPoint& points);
CQNPoint& PixelsToPoints(CQNPoint& out, const QWidget* window, const CQNPoint& pixels);
// A length in points along x, in pixels (not rounded) at the resolution of the main window's screen.
float PointsToPixelsX(float points);
// With the resolution of a graphics.
CQNPoint& PointsToPixelsForGraphics(CQNPoint& out, Gdiplus::Graphics* graphics, const CQNPoint& points);
CQNPoint& PixelsToPointsForGraphics(CQNPoint& out, Gdiplus::Graphics* graphics, const CQNPoint& pixels);
