/*
 * Draws counts of distances per bin as a bar chart with axes, grid and labels, and delivers it to
 * a Graphics, a bitmap, a recorded picture, the clipboard or a file. DrawDistanceHistogram lays
 * out the plot area, then draws back to front: background, titles, X axis, Y axis, frame, bars.
 * The Y scale comes from the data: the largest bin value feeds ChooseAxisStep, whose axisMax is
 * then shared by the Y axis and the bars. DistanceBinValue converts counts for both the scale and
 * the bars, so the two stay in the same unit. The Canvas carries font, brushes and
 * resolution-dependent spacings between the helpers.
 */
#include "dialogs/distance_histogram.h"

#include "core/core_exceptions.h"
#include "core/format_string.h"
#include "core/system_colours.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "render/image_services.h"
#include "window/window_exceptions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kStrDistanceAxis = 3502;
constexpr uint32_t kStrNumberOfDistances = 3503;
constexpr uint32_t kStrNumberPerUnitVolume = 3504;

const QString kGraphFont = QStringLiteral("Arial");
constexpr float kGraphPoints = 8.0f;
const Gdiplus::Color kTickColour(0xFF7F7F7Fu);
const Gdiplus::Color kBarColour(0xFF262626u);
const Gdiplus::Color kTextColour(0xFF3F3F3Fu);
// Alpha 63 and 25 of 255 make the grid lines about a quarter and a tenth opaque, so they only tint
// what lies beneath them.
const Gdiplus::Color kMajorGridColour(63, 0, 0, 255);
const Gdiplus::Color kMinorGridColour(25, 0, 0, 255);
const Gdiplus::Color kAxisLabelColour(0xFF000000u);

// Pi as a float, computed once at start-up.
const float kPi = std::acos(-1.0f);

Gdiplus::Color ButtonFace()
{
    // A COLORREF keeps red in its lowest byte, so the channels are taken apart by hand: 0x00F0E0D0
    // gives red D0, green E0, blue F0.
    const COLORREF c = GetThemeSysColor(nullptr, kColorBtnFace);
    return Gdiplus::Color(255, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Adds up one bin over the whole "to" list, whether an entry is ticked or not. An entry whose
// histogram is shorter than the bin index counts as zero, and a negative bin turns into a huge
// size_t and yields zero as well.
unsigned BinTotal(const DistanceSearchRec& record, int bin)
{
    unsigned total = 0;
    for (const ToListSite& entry : record.toList) {
        if (static_cast<size_t>(bin) < entry.histogram.size())
            total += entry.histogram[static_cast<size_t>(bin)];
    }
    return total;
}

// The painter's settings of one drawing, with the scale units of the drawing resolution.
struct Canvas {
    // Held by reference, so the Graphics must outlive the Canvas.
    Gdiplus::Graphics& g;
    // Lengths of 2, 3 and 4 screen pixels at the drawing resolution, cut to whole pixels: drawing
    // at 300 dpi against a 96 dpi screen gives 6, 9 and 12.
    int s2, s3, s4;
    // The font's pixel size without its fraction, the unit of the margins: 8 points at 96 dpi are
    // 10.67 pixels, so 10.
    float th;
    Gdiplus::Font font;
    Gdiplus::SolidBrush text{kTextColour};
    Gdiplus::StringFormat centred;

    Canvas(Gdiplus::Graphics& graphics, int drawingDpi, int screenDpi)
        : g(graphics)
        , s2(2 * drawingDpi / screenDpi)
        , s3(3 * drawingDpi / screenDpi)
        , s4(4 * drawingDpi / screenDpi)
        , th(std::trunc(Gdiplus::Font(kGraphFont, kGraphPoints).SizeInPixels(Gdiplus::REAL(drawingDpi))))
        , font(kGraphFont, kGraphPoints)
    {
        centred.SetAlignment(Gdiplus::StringAlignmentCenter);
        centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    }

    Gdiplus::RectF Measure(const QString& s)
    {
        Gdiplus::RectF box;
        g.MeasureString(s, -1, &font, Gdiplus::PointF(0, 0), nullptr, &box);
        return box;
    }
    void Line(const Gdiplus::Color& colour, float x1, float y1, float x2, float y2)
    {
        Gdiplus::Pen pen(colour);
        g.DrawLine(&pen, x1, y1, x2, y2);
    }
};

void DrawXAxis(Canvas& c, const Gdiplus::RectF& plot, const DistanceSearchRec& record)
{
    const double min = record.rangeMin, max = record.rangeMax;
    const double P = plot.Width / (max - min);
    // Takes the finest division of a unit whose parts are still wider than s4 pixels. With 30
    // pixels per unit and s4 at 4, tenths are 3 pixels and fail, fifths are 6 and are chosen.
    const int E = P / 10 > c.s4 ? 10 : P / 5 > c.s4 ? 5 : P / 4 > c.s4 ? 4 : P / 2 > c.s4 ? 2 : 1;
    const double U = max - min > 1 ? 1.0 : 0.1;
    const double u = U / E;
    double r = std::round(min / U);
    // Rounding may have gone up; stepping back makes r the whole multiple of U at or below the
    // range's start.
    if (min / U < r)
        r -= 1;
    int index = 0;
    // Walks up in minor steps to the first tick inside the range. For min 0.5, U 1 and E 5, r goes
    // 0, 0.2, 0.4, 0.6 and index ends at 3; index 0 marks whole multiples of U.
    while (min / U - r > 0.0001) {
        r += 1.0 / E;
        index = (index + 1) % E;
    }
    const QString format = u >= 1 ? QStringLiteral("%.0f") : u >= 0.1 ? QStringLiteral("%.1f") : QStringLiteral("%.2f");
    const float bottom = plot.Y + plot.Height;
    double t = r * U;
    double x = (t - min) * P + plot.X;
    // The small tolerance keeps the tick at max although repeated additions may overshoot it
    // slightly, and the guard bounds the loop for an enormous range.
    for (int guard = 0; t <= max + 1e-9 && guard < 100000; ++guard) {
        // With more than 36 pixels between minor ticks each one gets a label. Otherwise only whole
        // multiples of U qualify, thinned out as they crowd: at 12 pixels per unit the labels are
        // 0, 2, 4, at 5 pixels they are 0, 5, 10.
        bool labelled = u * P > 36;
        if (!labelled && index == 0) {
            const double whole = std::round(t);
            const bool integral = std::fabs(t - whole) < 1e-6;
            if (U * P >= 20)
                labelled = true;
            else if (U * P >= 10)
                labelled = integral && std::fmod(whole, 2.0) == 0;
            else if (U * P >= 4)
                labelled = integral && std::fmod(whole, 5.0) == 0;
            else
                labelled = integral && std::fmod(whole, 10.0) == 0;
        }
        if (record.showGrids) {
            c.g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
            c.Line(labelled && index == 0 ? kMajorGridColour : kMinorGridColour, float(x), bottom, float(x), plot.Y);
        }
        if (labelled) {
            c.Line(kTickColour, float(x), bottom, float(x), bottom + c.s3);
            const QString label = FormatString(format, t);
            const Gdiplus::RectF size = c.Measure(label);
            const float w = size.Width + c.s2;
            c.g.DrawString(label, -1, &c.font, Gdiplus::RectF(float(x) - w / 2, bottom + c.s3 + c.s2, w, size.Height),
                &c.centred, &c.text);
        }
        index = (index + 1) % E;
        t += u;
        x += u * P;
    }
}

// Finds the fewest decimals, up to 3, that show the step exactly within a small tolerance, and
// otherwise gives 4. A step of 5 needs 0, 0.2 needs 1 and 0.05 needs 2.
int StepDecimals(double step)
{
    for (int n = 0; n <= 3; ++n) {
        const double scaled = step * std::pow(10.0, n);
        if (std::fabs(scaled - std::round(scaled)) <= 0.00001)
            return n;
    }
    return 4;
}

void DrawYAxis(Canvas& c, const Gdiplus::RectF& plot, const DistanceSearchRec& record, const AxisStepRec& axis)
{
    const double Q = plot.Height / axis.axisMax;
    // The doubled percent sign survives the first formatting, so two decimals produce "%.2f",
    // which then formats each label.
    const QString format = FormatString(QStringLiteral("%%.%df"), StepDecimals(axis.step));
    const int labels = static_cast<int>(std::trunc(axis.axisMax / axis.step));
    const float bottom = plot.Y + plot.Height;
    double running = 0;
    // Counting starts at 1, so the zero at the foot of the axis gets neither tick nor label. Each
    // value is multiplied out from k, which keeps rounding errors from adding up along the axis.
    for (int k = 1; k <= labels; ++k) {
        const double v = k * axis.step;
        const float y = float(bottom - v * Q);
        const QString label = FormatString(format, v);
        const Gdiplus::RectF size = c.Measure(label);
        Gdiplus::StringFormat right;
        right.SetAlignment(Gdiplus::StringAlignmentFar);
        right.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        const float end = plot.X - c.s3 - c.s2;
        c.g.DrawString(label, -1, &c.font,
            Gdiplus::RectF(end - size.Width - 1, y - size.Height / 2, size.Width + 1, size.Height), &right, &c.text);
        c.Line(kTickColour, plot.X, y, plot.X - c.s3, y);
        running += axis.step;
        if (record.showGrids && labels >= 2) {
            const bool major = running == axis.majorStep;
            if (major)
                running = 0;
            c.g.SetSmoothingMode(Gdiplus::SmoothingModeNone);
            c.Line(major ? kMajorGridColour : kMinorGridColour, plot.X, y, plot.X + plot.Width, y);
        }
    }
}

void DrawCountLabel(Canvas& c, const Gdiplus::RectF& plot, float barLeft, float barWidth, float barTop, unsigned count)
{
    const QString text = FormatString(QStringLiteral("%d"), int(count));
    const Gdiplus::RectF size = c.Measure(text);
    // At least as wide as the text, so a label on a narrow bar overhangs it evenly on both sides.
    const float w = std::max(size.Width + c.s2, barWidth);
    float top = barTop - c.s2 - size.Height;
    // A label that would stick out above the plot goes just below the bar's top edge instead.
    if (top < plot.Y)
        top = barTop + c.s2;
    Gdiplus::SolidBrush black(kAxisLabelColour);
    c.g.DrawString(
        text, -1, &c.font, Gdiplus::RectF(barLeft + barWidth / 2 - w / 2, top, w, size.Height), &c.centred, &black);
}

void DrawBars(Canvas& c, const Gdiplus::RectF& plot, const DistanceSearchRec& record, double axisMax, int drawingDpi,
    int screenDpi)
{
    const double min = record.rangeMin, max = record.rangeMax;
    // Both values are divisors below. axisMax is still 0 when no bin has a count, and the negated
    // tests also catch NaN.
    if (!(max > min) || !(axisMax > 0))
        return;
    Gdiplus::Pen outline(kTickColour, Gdiplus::REAL(drawingDpi * 0.5 / screenDpi));
    outline.SetAlignment(Gdiplus::PenAlignmentInset);
    const double P = plot.Width / (max - min);
    // The baseline sits one pixel above the plot's lower edge, and the scale is one pixel shorter
    // to match, so a bar of axisMax ends exactly at plot.Y.
    const double R = (plot.Height - 1) / axisMax;
    const double baseline = plot.Y + plot.Height - 1;
    const double w = record.binSize * P;
    for (int bin = 0; bin < record.binCount; ++bin) {
        const double lo = min + bin * double(record.binSize);
        const double hi = lo + record.binSize;
        const float left = float(std::floor((lo - min) * P + plot.X));
        // Edges fall on whole pixels, except that a last bin reaching past the range is cut at
        // max: a bin from 9 to 12 in a range ending at 10 is drawn one unit wide.
        const float width = float(hi > max ? (max - lo) * P : std::floor(double(left) + w) - left);
        const unsigned total = BinTotal(record, bin);
        if (total == 0)
            continue;
        const double totalValue = DistanceBinValue(record, total, bin);
        const float top = float(std::ceil(baseline - totalValue * R));
        // Without element colours this is the bar itself. With them it is only a white backing,
        // laid before the coloured segments so that they cover it.
        if (record.useShadows || !record.colorByElement) {
            Gdiplus::SolidBrush fill(record.colorByElement ? Gdiplus::Color(0xFFFFFFFFu) : kBarColour);
            c.g.FillRectangle(&fill, Gdiplus::RectF(left, top, width, float(baseline) - top));
            if (record.showLabels && !record.colorByElement)
                DrawCountLabel(c, plot, left, width, top, total);
        }
        if (record.colorByElement) {
            // Segments stack upwards from the baseline in list order, y being the top of the stack
            // so far. All counts of a bin are divided by the same shell volume, so their heights
            // add up in either unit.
            double y = baseline;
            for (const ToListSite& entry : record.toList) {
                const unsigned count
                    = static_cast<size_t>(bin) < entry.histogram.size() ? entry.histogram[static_cast<size_t>(bin)] : 0;
                if (!entry.ticked || count == 0)
                    continue;
                const double h = DistanceBinValue(record, count, bin) * R;
                Gdiplus::SolidBrush fill{Gdiplus::Color(entry.argb)};
                c.g.FillRectangle(&fill, Gdiplus::RectF(left, float(y - h), width, float(h)));
                y -= h;
            }
            // By the bin's width on the axis: a 1.6-pixel bin drawn one pixel wide still gets its outline.
            if (w > 1)
                c.g.DrawRectangle(&outline, Gdiplus::RectF(left, top, width, float(baseline) - top));
            // Drawn after the segments and the outline, which would otherwise paint over the
            // number.
            if (record.showLabels)
                DrawCountLabel(c, plot, left, width, top, total);
        }
    }
}

} // namespace

AxisStepRec ChooseAxisStep(double maxValue, double axisLength, double minSpacing)
{
    // Zero, negative, NaN or infinite input has no usable logarithm, so all three fields just
    // return maxValue.
    AxisStepRec out{maxValue, maxValue, maxValue};
    if (!(maxValue > 0) || !std::isfinite(maxValue))
        return out;
    // Splits maxValue into a power of ten and a factor g from 1 up to 10, so that one table of
    // steps serves any magnitude.
    const double m = std::pow(10.0, std::floor(std::log10(maxValue)));
    const double g = maxValue / m;
    constexpr double kSteps[6] = {0.1, 0.2, 0.5, 1, 2, 5};
    constexpr double kMajors[6] = {1, 1, 1, 5, 10, 10};
    int chosen = -1;
    double leastWaste = 0;
    for (int k = 0; k < 6; ++k) {
        // For maxValue 37, length 300 and spacing 30, g is 3.7. Steps 0.1 and 0.2 need 37 and 19
        // intervals and fail; 0.5 needs 8 and 1 needs 4, both wasting 0.3, so the earlier 0.5
        // stays. The result is step 5, major step 10 and axisMax 40. The 1e-9 stops rounding noise
        // from adding an interval.
        const double n = std::ceil(g / kSteps[k] - 1e-9);
        if (n < 3 || n > 20 || !(axisLength / n > minSpacing))
            continue;
        const double waste = n * kSteps[k] - g;
        if (chosen < 0 || waste < leastWaste - 1e-9) {
            chosen = k;
            leastWaste = waste;
        }
    }
    if (chosen < 0)
        chosen = 0;
    out.step = kSteps[chosen] * m;
    out.majorStep = kMajors[chosen] * m;
    out.axisMax = std::ceil(g / kSteps[chosen] - 1e-9) * out.step;
    return out;
}

double DistanceBinValue(const DistanceSearchRec& record, unsigned count, int bin)
{
    if (!record.perUnitVolume)
        return count;
    const double lo = record.rangeMin + bin * double(record.binSize);
    const double hi = lo + record.binSize;
    // Volume between two spheres: a bin from 1 to 2 holds 4/3 pi times 7, about 29.3, so 12
    // distances give about 0.41. A bin without volume gives 0 rather than a division by zero.
    const double shell = 4.0 / 3.0 * kPi * (hi * hi * hi - lo * lo * lo);
    return shell > 0 ? count / shell : 0.0;
}

bool GetMaxBinValue(const DistanceSearchRec& record, double& max)
{
    max = 0;
    bool any = false;
    for (int bin = 0; bin < record.binCount; ++bin) {
        const unsigned total = BinTotal(record, bin);
        if (total == 0)
            continue;
        // Compares converted values, not counts, since per volume the fullest bin need not be the
        // highest: 2 distances between 0 and 1 give 0.48, more than 12 between 1 and 2.
        max = std::max(max, DistanceBinValue(record, total, bin));
        any = true;
    }
    return any;
}

void DrawDistanceHistogram(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect, const DistanceSearchRec& record,
    int drawingDpi, int screenDpi)
{
    // Must come before the Canvas, which divides by it.
    screenDpi = std::max(screenDpi, 1);
    Canvas c(graphics, drawingDpi, screenDpi);
    const Gdiplus::GraphicsState saved = graphics.Save();
    graphics.SetSmoothingMode(drawingDpi < 300 ? Gdiplus::SmoothingModeHighQuality : Gdiplus::SmoothingModeNone);
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    const float M = 5 * c.th;
    // Capping each inset at half the rectangle keeps the plot's size from going negative; it
    // shrinks to zero and the axes are skipped. With th 10, a 400 by 300 rectangle gives a 300 by
    // 200 plot at 70, 30, with the wider margins at the left and bottom for the titles.
    const float insetX = std::min(M, rect.Width / 2), insetY = std::min(M, rect.Height / 2);
    const Gdiplus::RectF plot(
        rect.X + insetX + 2 * c.th, rect.Y + insetY - 2 * c.th, rect.Width - 2 * insetX, rect.Height - 2 * insetY);

    // Clear takes no rectangle, so it colours the whole surface within the clip, not just rect.
    graphics.Clear(ButtonFace());
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFFu));
    graphics.FillRectangle(&white, plot);
    graphics.DrawString(LoadResString(kStrDistanceAxis), -1, &c.font,
        Gdiplus::RectF(plot.X, rect.Y + rect.Height - 4 * c.th, plot.Width, 4 * c.th), &c.centred, &c.text);
    {
        const Gdiplus::GraphicsState turned = graphics.Save();
        // Moves the origin to the middle of the title strip and turns it, so the text reads
        // upwards and its rectangle's width runs along the plot's height. The inner Save and
        // Restore keep the turn from reaching the axes.
        graphics.TranslateTransform(rect.X + M / 3 + M / 2, plot.Y + plot.Height / 2);
        graphics.RotateTransform(-90);
        graphics.DrawString(LoadResString(record.perUnitVolume ? kStrNumberPerUnitVolume : kStrNumberOfDistances), -1,
            &c.font, Gdiplus::RectF(-plot.Height / 2, -M / 2, plot.Height, M), &c.centred, &c.text);
        graphics.Restore(turned);
    }
    // Nothing to scale an axis by in an empty range.
    if (record.rangeMax > record.rangeMin && plot.Width > 0 && plot.Height > 0) {
        DrawXAxis(c, plot, record);
        double maxValue = 0;
        // Stays at zero when no bin has a count; the frame and X axis still appear, and DrawBars
        // returns at once.
        AxisStepRec axis;
        if (GetMaxBinValue(record, maxValue)) {
            axis = ChooseAxisStep(maxValue, plot.Height, 3 * c.th);
            // DrawXAxis leaves smoothing off after drawing grid lines, so the mode is set again
            // before the Y labels.
            graphics.SetSmoothingMode(
                drawingDpi < 300 ? Gdiplus::SmoothingModeHighQuality : Gdiplus::SmoothingModeNone);
            DrawYAxis(c, plot, record, axis);
        }
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
        Gdiplus::Pen frame(kTickColour);
        graphics.DrawRectangle(&frame, plot);
        if (!record.results.empty())
            DrawBars(c, plot, record, axis.axisMax, drawingDpi, screenDpi);
    }
    graphics.Restore(saved);
}

std::unique_ptr<Gdiplus::Bitmap> RenderHistogramBitmap(const DistanceSearchRec& record, int width, int height)
{
    // The surface is at least one pixel each way, while the drawing below still gets the requested
    // size.
    std::unique_ptr<Gdiplus::Bitmap> bitmap = CreateArgbBitmap(std::max(width, 1), std::max(height, 1));
    Gdiplus::Graphics graphics(bitmap.get());
    DrawDistanceHistogram(graphics, Gdiplus::RectF(0, 0, Gdiplus::REAL(width), Gdiplus::REAL(height)), record, 96, 96);
    return bitmap;
}

std::unique_ptr<Gdiplus::Metafile> RenderHistogramPicture(const DistanceSearchRec& record, int width, int height)
{
    auto picture = std::make_unique<Gdiplus::Metafile>(std::max(width, 1), std::max(height, 1));
    {
        // The Graphics records into the picture and must be destroyed before the picture is used,
        // since that is what completes the recording; hence the inner block.
        Gdiplus::Graphics graphics(picture.get());
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        DrawDistanceHistogram(
            graphics, Gdiplus::RectF(0, 0, Gdiplus::REAL(width), Gdiplus::REAL(height)), record, 96, 96);
    }
    return picture;
}

bool CopyHistogramToClipboard(const DistanceSearchRec& record, int width, int height)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap = RenderHistogramBitmap(record, width, height);
    if (bitmap && CopyImageToClipboard(bitmap.get()))
        return true;
    // The exception object is only reported, not thrown, so callers learn of the failure from the
    // return value.
    CQNXCopyGrfxNoBitmap(kExceptionMessage, 0, 357).ReportException();
    return false;
}

bool SaveHistogram(const DistanceSearchRec& record, int width, int height, const QString& path, bool picture)
{
    // The rendered image is a temporary that lives until the end of the full expression, so the
    // raw pointer stays valid throughout the save.
    const bool saved = picture ? SaveImageToFile(RenderHistogramPicture(record, width, height).get(), path)
                               : SaveImageToFile(RenderHistogramBitmap(record, width, height).get(), path);
    if (!saved)
        CQNXFileGrfxWriteErr(kExceptionMessage, 0, 368).ReportException();
    return saved;
}
