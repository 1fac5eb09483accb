// The distance histogram: the axis steps, and the picture rendered offscreen and saved as PNG and SVG.
#include "dialogs/distance_histogram.h"
#include "render/image_services.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DistanceHistogram, AxisStepsWasteLeastAndFitTheAxis)
{
    struct Case {
        double maxValue, length, spacing;
        double axisMax, step, major;
    };
    const Case cases[] = {
        {7, 300, 20, 7, 0.5, 1}, // 0.5 and 1 waste nothing: the earlier wins
        {7, 150, 20, 7, 1, 5}, // only tall enough for 7 labels
        {0.35, 400, 10, 0.35, 0.05, 0.1}, {43, 400, 10, 45, 5, 10},
        {7, 10, 20, 7, 0.1, 1}, // nothing fits: the first candidate
    };
    for (const Case& c : cases) {
        const AxisStepRec axis = ChooseAxisStep(c.maxValue, c.length, c.spacing);
        EXPECT_NEAR(axis.axisMax, c.axisMax, 1e-9) << c.maxValue << " on " << c.length;
        EXPECT_NEAR(axis.step, c.step, 1e-9) << c.maxValue << " on " << c.length;
        EXPECT_NEAR(axis.majorStep, c.major, 1e-9) << c.maxValue << " on " << c.length;
    }
}

// Two elements stacked in one bin: 2 of the first (red), 3 of the second (blue).
DistanceSearchRec StackedRecord()
{
    DistanceSearchRec record;
    record.perUnitVolume = false;
    record.rangeMin = 0;
    record.rangeMax = 4;
    record.binSize = 0.5f;
    record.binCount = 8;
    ToListSite red, blue;
    red.element = QNTypes::CQNElement(QStringLiteral("Fe"));
    red.argb = 0xFFFF0000u;
    blue.element = QNTypes::CQNElement(QStringLiteral("O"));
    blue.argb = 0xFF0000FFu;
    red.histogram.assign(8, 0);
    blue.histogram.assign(8, 0);
    red.histogram[4] = 2;
    blue.histogram[4] = 3;
    record.toList = {red, blue};
    record.results.resize(5);
    return record;
}

// The column of the lowest pixel of the colour (rows scanned from the bottom up); -1 when there is none.
int FindColumn(const QImage& image, QRgb colour)
{
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return x;
    return -1;
}

// Per unit volume a count is divided by the volume of its bin's shell, 4/3 pi (hi^3 - lo^3), with pi taken as a float.
TEST(DistanceHistogram, PerUnitVolumeDividesByTheShellWithPiAsAFloat)
{
    DistanceSearchRec record = StackedRecord();
    record.perUnitVolume = true;
    const double floatPi = double(3.14159274101257324f); // pi rounded to the nearest float
    struct Case {
        unsigned count;
        int bin;
        double lo, hi;
    };
    for (const Case& c : {Case{5, 4, 2.0, 2.5}, Case{1, 0, 0.0, 0.5}, Case{7, 7, 3.5, 4.0}}) {
        const double shell = 4.0 / 3.0 * floatPi * (c.hi * c.hi * c.hi - c.lo * c.lo * c.lo);
        EXPECT_DOUBLE_EQ(DistanceBinValue(record, c.count, c.bin), c.count / shell) << c.bin;
    }
    double max = 0;
    ASSERT_TRUE(GetMaxBinValue(record, max));
    EXPECT_DOUBLE_EQ(max, 5 / (4.0 / 3.0 * floatPi * (2.5 * 2.5 * 2.5 - 8.0)));
}

TEST(DistanceHistogram, StackedBarsInTheElementColoursSavedAtTheAskedSize)
{
    const DistanceSearchRec record = StackedRecord();
    double max = 0;
    ASSERT_TRUE(GetMaxBinValue(record, max));
    EXPECT_EQ(max, 5.0);

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("histogram.png"));
    ASSERT_TRUE(SaveHistogram(record, 420, 310, png, false));
    std::unique_ptr<Gdiplus::Bitmap> loaded = LoadImageFile(png);
    ASSERT_NE(loaded, nullptr);
    const QImage image = loaded->ToQImage();
    ASSERT_EQ(image.size(), QSize(420, 310));

    // Red at the bottom of the bar, blue above it in the same column, 3/2 as tall.
    const int x = FindColumn(image, qRgb(255, 0, 0));
    ASSERT_GE(x, 0);
    int redTop = image.height(), redBottom = -1, blueTop = image.height(), blueBottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb p = image.pixel(x + 1, y);
        if (p == qRgb(255, 0, 0)) {
            redTop = std::min(redTop, y);
            redBottom = std::max(redBottom, y);
        } else if (p == qRgb(0, 0, 255)) {
            blueTop = std::min(blueTop, y);
            blueBottom = std::max(blueBottom, y);
        }
    }
    ASSERT_GE(redBottom, 0);
    ASSERT_GE(blueBottom, 0);
    EXPECT_LT(blueBottom, redTop);
    EXPECT_NEAR(double(blueBottom - blueTop + 1) / double(redBottom - redTop + 1), 1.5, 0.15);

    // Without colour by element the bar is one dark colour.
    DistanceSearchRec plain = record;
    plain.colorByElement = false;
    const QImage one = RenderHistogramBitmap(plain, 420, 310)->ToQImage();
    EXPECT_EQ(FindColumn(one, qRgb(255, 0, 0)), -1);
    EXPECT_GE(FindColumn(one, qRgb(0x26, 0x26, 0x26)), 0);

    // The recorded picture saves as SVG.
    const QString svg = dir.filePath(QStringLiteral("histogram.svg"));
    ASSERT_TRUE(SaveHistogram(record, 420, 310, svg, true));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));
}

// Bars narrower than two pixels: whether a bar is outlined goes by the bin's width on the axis, not by the whole
// pixels its left and right edges round to, so a 1.6-pixel bin that starts on a whole pixel is outlined too.
TEST(DistanceHistogram, NarrowElementBarsAreOutlinedByTheirBinWidth)
{
    DistanceSearchRec record = StackedRecord();
    record.binSize = 0.02f; // 320 pixels of plot over 4 A: 1.6 pixels a bin
    record.binCount = 200;
    for (ToListSite& entry : record.toList)
        entry.histogram.assign(200, 0);
    // Bin 10 starts 16 pixels into the plot, on a whole pixel, and rounds to one pixel wide.
    record.toList[0].histogram[10] = 4;
    const QImage image = RenderHistogramBitmap(record, 420, 310)->ToQImage();
    // Between the plot's frame and its right half, a row low in the bar: nothing but the bar is drawn there.
    const int y = 230;
    int greys = 0;
    QString row;
    for (int x = 75; x < 200; ++x) {
        const QRgb p = image.pixel(x, y);
        if (p == qRgb(255, 255, 255))
            continue;
        row += QStringLiteral("%1:(%2,%3,%4) ").arg(x).arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
        if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))
            ++greys; // the outline's grey
    }
    EXPECT_GT(greys, 0) << row.toStdString();
}

TEST(DistanceHistogram, AnEmptyRangeDrawsNoBarsOrAxes)
{
    DistanceSearchRec record = StackedRecord();
    record.rangeMin = 3;
    record.rangeMax = 2;
    const QImage image = RenderHistogramBitmap(record, 300, 200)->ToQImage();
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(FindColumn(image, qRgb(255, 0, 0)), -1);
    EXPECT_EQ(FindColumn(image, qRgb(0x7F, 0x7F, 0x7F)), -1);
}

} // namespace
