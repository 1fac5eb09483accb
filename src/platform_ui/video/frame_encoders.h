#pragma once

#include <QByteArray>
#include <QImage>

// Frames of 32-bit ARGB images in the forms our movie containers store.

// An uncompressed 32-bit DIB: rows bottom-up, each pixel B, G, R, A.
QByteArray EncodeDibFrame(const QImage& frame);

// A baseline JPEG of the frame's colours (alpha dropped) at quality 1-100; empty when the encoder fails.
QByteArray EncodeJpegFrame(const QImage& frame, int quality);

// One frame of the Animation ('rle ') codec at depth 32. Without a previous frame (or one of another size) the
// frame is a key frame that draws every line; otherwise only the lines and pixels that differ are coded.
QByteArray EncodeAnimationFrame(const QImage& frame, const QImage* previous);
