#pragma once

// The facets of a lit body written straight into the bitmap of a graphics, smoothed and outlined, for the draft
// frames drawn while the model turns: each triangle takes the exact area it covers of every pixel in its fill
// colour, and its three edges, antialiased lines one pixel wide in the outline colour, are blended over it in the
// same pass over the facet's pixels, in single precision relative to the facet's corner. These
// are the pixels of the graphics' FillPolygon and then DrawPolygon of the three corners with a pen at most one pixel
// wide, within the painter's own rounding of partly covered pixels; the painter's set-up for every facet would cost
// far more than the few pixels of a facet. Within a band of a frame only the band's rows are written.
#include "platform_ui/gdiplus/graphics.h"

class CSpanFiller;
struct SpanCoverageScratch;

class CFacetFiller {
public:
    // Ready for a graphics the span filler writes into (a bitmap, not locked, a whole-pixel translation), smoothed,
    // with an outline at most one device pixel wide; otherwise the caller draws through the painter. No other call
    // may draw on the graphics while this draws.
    CFacetFiller(Gdiplus::Graphics* graphics, float outlineWidth);
    bool Ready() const { return filler_ != nullptr; }
    void Draw(const Gdiplus::PointF (&corners)[3], Gdiplus::ARGB fill, Gdiplus::ARGB outline);

private:
    CSpanFiller* filler_ = nullptr;
    // The render context's coverage cells, all zero between shapes.
    SpanCoverageScratch* coverage_ = nullptr;
};
