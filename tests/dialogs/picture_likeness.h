#pragma once

// Whether a picture made from a structure window shows what the window shows: both are shrunk to a coarse grid of
// block averages, which a change of size or smoothing hardly moves but a blank or different picture does.
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

// The mean difference per colour channel (0 to 255) between the block averages of two pictures.
inline double BlockDifference(const QImage& first, const QImage& second)
{
    const QSize grid(16, 12);
    const QImage a
        = first.convertToFormat(QImage::Format_RGB32).scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b
        = second.convertToFormat(QImage::Format_RGB32).scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double total = 0;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * grid.width() * grid.height());
}

// Whether `picture` is far closer to the window's own picture than a picture of its background alone is.
inline ::testing::AssertionResult ShowsTheWindowsModel(const QImage& picture, CGraphicsWnd* window)
{
    const QImage shown = window->GetImagingPane()->grab().toImage();
    QImage blank(shown.size(), QImage::Format_RGB32);
    blank.fill(shown.pixel(0, 0));
    const double toModel = BlockDifference(picture, shown);
    const double toBlank = BlockDifference(blank, shown);
    if (toModel * 3 < toBlank)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the picture is " << toModel << " from the window's, a blank one "
                                         << toBlank;
}
