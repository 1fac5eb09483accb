#pragma once

#include <QByteArray>
#include <QImage>

// Encoders the image library lacks in the form this program writes: a 32-bit BMP that keeps the alpha
// channel, and GIF through giflib.

// A BMP file of 32 bits per pixel, rows bottom-up, with a version-5 header whose bit fields name the alpha
// byte, so that readers keep transparency; the resolution is stored in pixels per metre.
QByteArray EncodeBmp32(const QImage& image, float dpiX, float dpiY);

// A GIF file: colours reduced to at most 255 by median cut, pixels with alpha below 128 transparent (index
// 255). Empty on failure.
QByteArray EncodeGif(const QImage& image);
