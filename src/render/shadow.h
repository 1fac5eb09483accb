#pragma once

#include <memory>
#include <vector>

#include "core/qn_point.h"
#include "core/qn_rect.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/gdiplus/pen.h"
#include "platform_ui/gdiplus/region.h"
#include "render/alpha_blur.h"

namespace Gdiplus {
class Graphics;
}

namespace QNGraphics {

// A soft drop shadow: the shape is painted once into a mask whose alpha is blurred with a kernel of
// 4 (r + 1) + 1 taps, and every draw places the mask under the shape, r pixels down and to the right at 45
// degrees, with the shape itself clipped out so that a translucent shape does not show its own shadow. The
// mask is rebuilt only after the shape changes.
class CShadow {
public:
    CShadow(float opacity, int radius);
    virtual ~CShadow();
    CShadow(const CShadow&) = delete;
    CShadow& operator=(const CShadow&) = delete;

    // Takes the other's shape sizes, radius and opacity; the mask is made again on the next draw.
    void CopyFrom(const CShadow& other);
    // Same shape size (whole pixels), radius and opacity.
    virtual bool IsSameShape(const CShadow& other) const;
    // Draws the shadow of the shape placed with its top-left corner at p. Bitmap creation failures
    // (CQNXAllocationFailed, CQNXGDIPlus) pass to the caller.
    void Draw(Gdiplus::Graphics* graphics, const CQNPoint& p);

    int Radius() const { return radius_; }
    int Reach() const { return reach_; }
    float Opacity() const { return opacity_; }
    const std::vector<int>& Kernel() const { return blur_.Kernel(); }
    int KernelSum() const { return blur_.KernelSum(); }
    const CQNRect& PaddedRect() const { return paddedRect_; }
    const CQNRect& ShapeRect() const { return shapeRect_; }
    // The blurred mask, or null before the first draw after a change.
    Gdiplus::Bitmap* Mask() const { return bitmap_.get(); }
    // The alpha the shape is painted with into the mask: opacity x 1.6, limited to 0..1, times 255.
    uint8_t MaskAlpha() const;
    // Where the mask goes for a shape at p.
    Gdiplus::PointF MaskPosition(const CQNPoint& p) const;

protected:
    virtual void RenderMask(Gdiplus::Graphics* maskGraphics, const Gdiplus::RectF& shapeInMask) = 0;
    virtual void ClipOutShape(Gdiplus::Graphics*, const CQNPoint&) { }
    void BuildKernel();
    void Blur();
    void SetShapeRect(const CQNRect& rect) { shapeRect_ = rect; }
    void DropMask() { bitmap_.reset(); }

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    CQNRect paddedRect_;
    CQNRect shapeRect_;
    int radius_ = 0;
    int reach_ = 0;
    float opacity_ = 0;
    CAlphaBlur blur_;
};

// The shadow of a rectangle (radius 1).
class CShadowRect : public CShadow {
public:
    CShadowRect(const CQNRect& rect, float opacity);

protected:
    void RenderMask(Gdiplus::Graphics* maskGraphics, const Gdiplus::RectF& shapeInMask) override;
    void ClipOutShape(Gdiplus::Graphics* graphics, const CQNPoint& p) override;
};

// The shadow of the ellipse inscribed in a rectangle (radius 1).
class CShadowEllipse : public CShadowRect {
public:
    CShadowEllipse(const CQNRect& rect, float opacity)
        : CShadowRect(rect, opacity)
    {
    }
    // Takes a new size or opacity; false when the shape stays the same (the mask is kept).
    bool SetBounds(const CQNRect& rect, float opacity);

protected:
    void RenderMask(Gdiplus::Graphics* maskGraphics, const Gdiplus::RectF& shapeInMask) override;
    void ClipOutShape(Gdiplus::Graphics* graphics, const CQNPoint& p) override;

private:
    std::unique_ptr<Gdiplus::Region> clip_;
};

// The shadow of a path, filled or stroked with a pen. The path is kept moved so that its bounds start at the
// origin: a path moved as a whole keeps its mask, while any change of its points makes a new one.
class CShadowPath : public CShadow {
public:
    CShadowPath(
        const Gdiplus::GraphicsPath* path, const Gdiplus::Pen* pen, int radius, float opacity, bool fill, bool clipOut);
    // Same base shape, and the same points, figures, pen and fill.
    bool IsSameShape(const CShadow& other) const override;
    // Takes a new shape; false (mask kept) when it is the same. Whether the shape is clipped out is taken in
    // either case, as it does not change the mask.
    bool SetPath(
        const Gdiplus::GraphicsPath* path, const Gdiplus::Pen* pen, int radius, float opacity, bool fill, bool clipOut);
    const Gdiplus::GraphicsPath* Path() const { return path_.get(); }

protected:
    void RenderMask(Gdiplus::Graphics* maskGraphics, const Gdiplus::RectF& shapeInMask) override;
    void ClipOutShape(Gdiplus::Graphics* graphics, const CQNPoint& p) override;

private:
    std::unique_ptr<Gdiplus::GraphicsPath> path_;
    std::unique_ptr<Gdiplus::Pen> pen_;
    bool fill_ = true;
    bool clipOut_ = true;
};

} // namespace QNGraphics
