#pragma once

#include <QImage>

#include <cstdlib>

// Whether two pictures of the same size show the same thing once their translucent pixels are laid on a
// background: the alphas are equal and every colour, weighted by its alpha (premultiplied), differs by at most two
// steps. A window icon reaches the window through Qt's premultiplied pixmaps, and going there and back rounds a
// colour of a translucent pixel differently from one instruction set to the next (by about 255 / alpha steps), so
// an exact comparison would depend on the processor; the premultiplied values stay within a step or two.
inline bool SameIconPicture(const QImage& first, const QImage& second)
{
    if (first.size() != second.size())
        return false;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int alpha = qAlpha(lineA[x]);
            if (qAlpha(lineB[x]) != alpha)
                return false;
            for (const int shift : {16, 8, 0}) // red, green, blue
                if (std::abs(int((lineA[x] >> shift) & 0xFF) - int((lineB[x] >> shift) & 0xFF)) * alpha > 2 * 255)
                    return false;
        }
    }
    return true;
}
