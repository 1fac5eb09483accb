#pragma once

// The distance explorer's histogram: bin values, the adaptive axis steps and the drawing of axes, grids and
// (stacked) bars through the drawing layer, into a bitmap or a recorded picture of any size.
#include "dialogs/distance_explorer_model.h"
#include "platform_ui/gdiplus/gdiplus.h"

#include <memory>

struct AxisStepRec {
    double axisMax = 0;
    double step = 0;
    double majorStep = 0;
};

// Steps of 0.1, 0.2, 0.5, 1, 2 or 5 times a power of ten: the one whose 3 to 20 labels fit the axis length at
// `minSpacing` and waste the least above maxValue (the first on a tie); the first when none fits.
AxisStepRec ChooseAxisStep(double maxValue, double axisLength, double minSpacing);

// The value of a count in bin `bin` of the record: the count, or per unit volume of the bin's shell.
double DistanceBinValue(const DistanceSearchRec& record, unsigned count, int bin);
// The largest total bin value over the bins with a count; false (max 0) when no bin has one.
bool GetMaxBinValue(const DistanceSearchRec& record, double& max);

// Draws the whole histogram into the rectangle. `drawingDpi` against `screenDpi` scales lines and spacings.
void DrawDistanceHistogram(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect, const DistanceSearchRec& record,
    int drawingDpi, int screenDpi);

// The histogram as a new bitmap or recorded picture of the size (the picture saves as SVG).
std::unique_ptr<Gdiplus::Bitmap> RenderHistogramBitmap(const DistanceSearchRec& record, int width, int height);
std::unique_ptr<Gdiplus::Metafile> RenderHistogramPicture(const DistanceSearchRec& record, int width, int height);

// Copies the bitmap to the clipboard; reports CQNXCopyGrfxNoBitmap when that fails. Returns whether it worked.
bool CopyHistogramToClipboard(const DistanceSearchRec& record, int width, int height);
// Saves the bitmap (or, with `picture`, the recorded picture) with the encoder of the path's extension; reports
// CQNXFileGrfxWriteErr when the file cannot be written. Returns whether it was.
bool SaveHistogram(const DistanceSearchRec& record, int width, int height, const QString& path, bool picture);
