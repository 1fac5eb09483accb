#pragma once

#include "platform_ui/gdiplus/graphics.h"
#include "render/pixel_blend.h"

#include <optional>
#include <utility>
#include <vector>

// Polygons and straight lines filled straight into the bitmap of a graphics the way its painter fills them, for
// the thousands of small shapes of a frame, where the painter's set-up per call costs far more than the pixels.
// It follows the graphics' state when it is made: with antialiasing each pixel takes the exact area the shape
// covers of it, centres on whole world coordinates as the drawing layer has them; without, a pixel is covered
// when its centre is inside, a centre on an edge going to the shape left of or above it, as the painter has it;
// compositing source-over, or source-copy without antialiasing; the clip, any region. Antialiased lines up to
// one device pixel wide are drawn one pixel wide, split between the two pixels nearest the line across its run,
// as the painter draws thin pens; hard-edged ones take the painter's own one-pixel steps.
struct LinePatternView;

class CSpanFiller {
public:
    // Ready only for a graphics on a bitmap, not locked, with a whole-pixel translation, and not antialiased with
    // source-copy compositing; otherwise the caller draws through the graphics.
    explicit CSpanFiller(Gdiplus::Graphics* graphics);
    bool Ready() const { return pixels_ != nullptr; }
    // Whether a filler made now on `graphics` would draw as this one does (same bitmap, pixels, transform, modes
    // and clip).
    bool Fits(Gdiplus::Graphics* graphics) const;
    // Drops the further clip polygon.
    void ClearPolygonClip();

    // A further hard-edged clip, as the graphics' SetClip with a path intersects it: the pixels whose centres the
    // polygon (world coordinates, moved by `offset`) holds. Kept until it is set again.
    void ClipToPolygon(const Gdiplus::PointF* points, int count, const Gdiplus::PointF& offset);

    // The polygon under the alternate fill rule.
    void FillPolygon(const Gdiplus::PointF* points, int count, Gdiplus::ARGB colour);
    // A line with flat ends `width` world units wide; a line up to one unit wide is one device pixel wide, stepped
    // as the painter steps thin pens. False, with nothing drawn, for a line whose ends coincide: the caller draws
    // it through the graphics.
    bool DrawLine(const Gdiplus::PointF& a, const Gdiplus::PointF& b, float width, Gdiplus::ARGB colour);
    // A line `lineWidth` (up to one unit) wide over a halo `haloWidth` (over one and up to two units) wide between
    // the same ends, the same pixels as DrawLine drawing the halo and then the line, each pixel read and written
    // once for both. False, with nothing drawn, where the two are drawn one after the other instead: for a halo
    // of no colour, or a line between ends whose pattern is not kept.
    bool DrawHaloedLine(const Gdiplus::PointF& a, const Gdiplus::PointF& b, float haloWidth, Gdiplus::ARGB halo,
        float lineWidth, Gdiplus::ARGB line);

    // For drawers that shade their own pixels: where a world point lands on the device (a pixel's centre is its
    // index + 0.5 there), whether edges take area coverage and whether pixels are copied rather than blended.
    double DeviceShiftX() const { return dx_ + shift_; }
    double DeviceShiftY() const { return dy_ + shift_; }
    bool Antialiased() const { return antialias_; }
    bool Copying() const { return copy_; }
    struct Run {
        int from, to;
    };
    static constexpr int kRunCapacity = 64;
    // The pixel columns [from, to) of a row that the clip (region and polygon) lets through, in order.
    int VisibleRuns(int row, int from, int to, Run* runs) const { return ClipRuns(row, from, to, runs, kRunCapacity); }
    // The first and one past the last row any shape can reach.
    int FirstRow() const { return limit_.top(); }
    int EndRow() const { return limit_.bottom() + 1; }
    int FirstColumn() const { return limit_.left(); }
    int EndColumn() const { return limit_.right() + 1; }
    uint32_t* RowPixels(int y) const { return Row(y); }
    // Whether the clip (region and polygon) lets a pixel through.
    bool PixelVisible(int x, int y) const;
    // Whether the clip is more than the rectangle from FirstColumn, FirstRow to EndColumn, EndRow.
    bool ClipsWithinItsBounds() const { return !regionRects_.empty() || !clip_.empty(); }
    // One pixel of a row: copied, or blended with `coverage` (0..255) of the colour's alpha.
    void PutPixel(uint32_t* line, int x, Gdiplus::ARGB colour, int coverage) const
    {
        PutCoveredPixel(line, x, colour, coverage, copy_);
    }

private:
    struct DevicePoint {
        double x, y;
    };
    // Where a polygon's edges cross the level yc, unsorted; each edge holds its end of smaller y and not the
    // other, or with `closedAtEnd` its end of larger y and not the other.
    static int RowCrossings(const DevicePoint* points, int count, double yc, bool closedAtEnd, double* out);
    void FillDevice(const DevicePoint* points, int count, Gdiplus::ARGB colour);
    void AccumulateEdge(double x0, double y0, double x1, double y1, int left, int top, int columns, int rows);
    void ThinLine(DevicePoint a, DevicePoint b, Gdiplus::ARGB colour);
    // An antialiased line over one and up to two pixels wide, the same pixels as its outline through FillDevice.
    void NarrowLine(DevicePoint a, DevicePoint b, float width, Gdiplus::ARGB colour);
    void HardThinLine(DevicePoint a, DevicePoint b, Gdiplus::ARGB colour);
    // Calls blend(row, x, coverage) for each pixel of a kept line pattern the clip lets through.
    template <class BlendPixelAt> void BlendPattern(const LinePatternView& view, BlendPixelAt&& blend) const;
    // Cuts a line to a pixel beyond the bitmap on every side; false when nothing of it is left.
    bool ClipToDevice(DevicePoint& a, DevicePoint& b) const;
    int ClipRuns(int row, int from, int to, Run* runs, int capacity) const;
    bool InLimit(int x, int y) const
    {
        return x >= limit_.left() && x <= limit_.right() && y >= limit_.top() && y <= limit_.bottom();
    }
    void Put(uint32_t* line, int x, Gdiplus::ARGB colour, int coverage) const
    {
        PutCoveredPixel(line, x, colour, coverage, copy_);
    }
    // Pixels [from, to) of a row wholly covered.
    void FillRun(uint32_t* line, int from, int to, Gdiplus::ARGB colour) const;
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bits_ + qsizetype(y) * stride_); }

    // What the filler was made from, for Fits.
    const Gdiplus::Graphics* graphics_ = nullptr;
    const Gdiplus::Bitmap* bitmap_ = nullptr;
    QTransform transform_;
    Gdiplus::SmoothingMode smoothing_ = Gdiplus::SmoothingModeDefault;
    Gdiplus::CompositingMode compositing_ = Gdiplus::CompositingModeSourceOver;
    Gdiplus::PixelOffsetMode offset_ = Gdiplus::PixelOffsetModeDefault;
    std::optional<QRegion> deviceClip_;
    QSize size_;

    QImage* pixels_ = nullptr;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    double dx_ = 0;
    double dy_ = 0;
    double shift_ = 0; // where antialiasing moves vector drawing on the device
    bool antialias_ = false;
    bool copy_ = false;
    bool directNarrowLines_ = true;
    QRect limit_;
    std::vector<QRect> regionRects_; // the clip when it is more than one rectangle
    std::vector<DevicePoint> clip_; // the further clip polygon on the device, closed
    int clipTop_ = 0; // its first pixel row
    std::vector<int> clipRowStart_; // where each row's runs start in clipRuns_, and where the last ends
    std::vector<Run> clipRuns_;
    // Scratch of ClipToPolygon: where each row's crossings start (and the last ends), where the next goes, the
    // crossings.
    std::vector<int> rowFill_;
    std::vector<int> rowNext_;
    std::vector<double> rowCrossings_;
};

// A span filler for the graphics as it stands, kept from the previous call while the graphics and its state are
// unchanged, without a clip polygon: for drawers called once per tiny shape (a cell-edge segment, a bond), where
// making a filler each time costs more than the pixels. Valid until the next call on the same thread.
CSpanFiller& CurrentSpanFiller(Gdiplus::Graphics* graphics);
