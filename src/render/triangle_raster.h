#pragma once

// Flat triangles filled straight into the bitmap of a graphics, for meshes of many small facets: no painter, no
// antialiasing, and the shared-edge rule, so that the facets of a mesh meet without seams and no pixel is
// covered twice. A pixel is covered when its centre lies in the triangle; centres are the whole world
// coordinates of the drawing layer, and a centre on an edge belongs to the triangle on its right (or below a
// level edge), exactly as the layer's hard-edged fill rule (span_raster.h) decides.
#include "platform/gdiplus/graphics.h"

class CTriangleFiller {
public:
    // Ready only for a graphics on a bitmap, not locked, with a whole-pixel translation and a clip of at most one
    // rectangle; the caller otherwise draws with the reference painter (FillTriangleReference).
    explicit CTriangleFiller(Gdiplus::Graphics* graphics);
    bool Ready() const { return pixels_ != nullptr; }
    // Source-over with the colour's own alpha (straight ARGB, as the bitmap holds it).
    void Fill(const Gdiplus::PointF& a, const Gdiplus::PointF& b, const Gdiplus::PointF& c, Gdiplus::ARGB colour);

private:
    QImage* pixels_ = nullptr;
    double dx_ = 0;
    double dy_ = 0;
    QRect limit_;
};

// The same pixels through the graphics' painter: the triangle filled hard-edged about the same centres.
void FillTriangleReference(Gdiplus::Graphics* graphics, const Gdiplus::PointF& a, const Gdiplus::PointF& b,
    const Gdiplus::PointF& c, Gdiplus::ARGB colour);

// Straight-alpha source-over of one colour onto one pixel.
uint32_t BlendOver(uint32_t destination, Gdiplus::ARGB colour);
