#pragma once

// Where lines of text lie in a picture, found from its pixels alone.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <QString>

#include <utility>
#include <vector>

// The runs of rows of `area` in `image` that hold a pixel other than `background`, as (first, last) rows.
inline std::vector<std::pair<int, int>> InkRuns(const QImage& image, const QRect& area, QRgb background)
{
    std::vector<std::pair<int, int>> runs;
    const QRect inside = area & image.rect();
    bool inRun = false;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool ink = false;
        for (int x = inside.left(); x <= inside.right() && !ink; ++x)
            ink = image.pixel(x, y) != background;
        if (ink && !inRun)
            runs.emplace_back(y, y);
        if (ink)
            runs.back().second = y;
        inRun = ink;
    }
    return runs;
}

// Capital words without descenders, leaving a clear gap between lines, that fill about one and a half lines of
// `width` pixels in `font`.
inline QString OneAndAHalfLines(const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QString text = QStringLiteral("MMMM");
    while (metrics.horizontalAdvance(text) < width * 3 / 2)
        text += QStringLiteral(" MMMM");
    return text;
}
