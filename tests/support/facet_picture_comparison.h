#pragma once

// A picture of smoothed, outlined facets written straight into the pixels against the same facets through the
// painter, within two tolerances. Coverage rounding: the painter quantises the coverage of a partly covered pixel in
// its own steps and blends premultiplied, so each coat of such a pixel may come out a few levels of a channel apart.
// Outline ends: the painter steps a one-pixel outline in fixed point from ends it rounds to 1/64 pixel and weighs the
// first and last pixel of each edge by its own rule, so at an edge's end (on a sliver facet, along the whole edge) a
// pixel may take up to a third of full coverage more or less; such pixels are few. Channels are compared
// premultiplied: in straight form a pixel of little alpha magnifies a level of rounding many times.
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <string>

namespace testsupport {

// A third of full coverage, in levels of a channel.
constexpr int kOutlineEndTolerance = 255 / 3;

struct FacetPictureDifference {
    int atEnds = 0; // pixels beyond the coverage rounding, within the outline ends' tolerance
    int apart = 0; // pixels beyond both
    int worst = 0; // the largest difference of a channel
    std::string where; // the first pixel apart
};

inline int WorstPremultipliedDifference(QRgb a, QRgb b)
{
    const QRgb pa = qPremultiply(a), pb = qPremultiply(b);
    int worst = 0;
    for (int shift = 0; shift <= 24; shift += 8)
        worst = std::max(worst, std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF)));
    return worst;
}

inline FacetPictureDifference CompareFacetPictures(const QImage& drawn, const QImage& reference, int rounding)
{
    FacetPictureDifference d;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const int difference = WorstPremultipliedDifference(drawn.pixel(x, y), reference.pixel(x, y));
            d.worst = std::max(d.worst, difference);
            if (difference <= rounding)
                continue;
            if (difference <= kOutlineEndTolerance) {
                ++d.atEnds;
            } else if (d.apart++ == 0) {
                d.where = std::to_string(x) + "," + std::to_string(y);
            }
        }
    return d;
}

} // namespace testsupport
