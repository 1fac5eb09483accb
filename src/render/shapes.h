#pragma once

#include <QString>
#include <cstdint>

#include "core/qn_point.h"
#include "core/qn_rect.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/pen.h"
#include "platform_ui/gdiplus/region.h"

// Shape primitives of the drawing layer: callouts, arrows, the angle mark, two-colour dashes, round-capped
// path strokes and the shrinking of paths and regions. The atom sprites' disc region is
// Gdiplus::CreatePixelCircleRegion (platform_ui/gdiplus/pixel_circle.h).

// Which part of a callout's outline a pointer leaves from: 0 none, then clockwise from the top middle: 1 top
// middle, 2 top right, 3 right middle, 4 bottom right, 5 bottom middle, 6 bottom left, 7 left middle, 8 top left.
int CalloutPointerSector(const Gdiplus::RectF& box, const Gdiplus::PointF& target);

// Appends a callout's outline as one closed figure: a rounded box, or a capsule or disc when the corner radius
// fills it, with a pointer to the target when one is asked for and the target lies outside the box. Nothing is
// appended when a drawing call fails; its status is returned.
Gdiplus::Status BuildCalloutPath(
    Gdiplus::GraphicsPath* destination, const CQNRect& box, float cornerRadius, bool pointer, const CQNPoint& target);

// Text in a white translucent capsule with a soft shadow. In measure mode nothing is drawn and `box` gets the
// capsule's size at the origin; otherwise the capsule is drawn in `box`.
void DrawShadowedCallout(Gdiplus::Graphics* graphics, const QString& text, float opacity, CQNRect& box,
    bool measureOnly, const QString& fontName, float sizeInPoints, uint32_t flags);

// The font of a structure pane's message.
inline const QString kOverlayMessageFont = QStringLiteral("Arial");

// Where a structure pane's message goes: a shadowed callout near the bottom of the view. A message wider than 80 %
// of the view gets a callout of that width, as tall as its wrapped lines need (trimmed with an ellipsis only where the
// view cannot hold a word). `flags` receives the text flags it is drawn with.
CQNRect PlaceOverlayMessage(
    Gdiplus::Graphics* graphics, const QString& text, const CQNRect& view, float sizeInPoints, uint32_t& flags);

// The message drawn where PlaceOverlayMessage puts it, its capsule and shadow at `opacity` (0 to 1).
void DrawOverlayMessage(
    Gdiplus::Graphics* graphics, const QString& text, const CQNRect& view, float sizeInPoints, float opacity);

// A filled arrow along +x turned by `angle` degrees about its centre: a shaft (length, width) and a head
// (length, width); either may be left out by a zero size.
void FillArrow(Gdiplus::Graphics* graphics, const Gdiplus::PointF& centre, float shaftLength, float shaftWidth,
    float headLength, float headWidth, float angle, Gdiplus::ARGB colour);

// An equilateral triangle centred in the rectangle: type 1 points down-right, 2 down, any other right.
void DrawDisclosureTriangle(Gdiplus::Graphics* graphics, const CQNRect& rect, Gdiplus::ARGB colour, int type);

// The arguments of an angle mark: the arms P0-A and A-B with the angle's arc and label at A.
struct AngleMarkRec {
    Gdiplus::ARGB lineColor = 0xFF000000;
    Gdiplus::ARGB outlineColor = 0xFFFFFFFF;
    Gdiplus::ARGB labelColor = 0xFF000000;
    int32_t reserved1 = 0;
    float labelSize = 9; // points
    int32_t reserved2 = 0;
    float lineWidth = 1; // points
    int32_t reserved3 = 0;
    Gdiplus::PointF p0;
    Gdiplus::PointF a;
    Gdiplus::PointF b;
};

// The arms, the arc of the angle (the smaller side) and its value as a label along the bisector.
void DrawAngleMeasurement(Gdiplus::Graphics* graphics, bool dashed, float value, const AngleMarkRec& mark);

// The segment in `pieces` equal pieces coloured alternately, the first colour first.
void DrawTwoColorDashLine(Gdiplus::Graphics* graphics, const Gdiplus::PointF& from, float widthInPoints,
    const Gdiplus::PointF& to, Gdiplus::ARGB first, Gdiplus::ARGB second, int pieces);

// Strokes a path with round start and end caps, flat dash caps and bevelled joins (set on the pen).
Gdiplus::Status DrawPathRoundCaps(Gdiplus::Graphics* graphics, Gdiplus::Pen* pen, const Gdiplus::GraphicsPath* path);

// Scale about the centre of the bounds by (w - dx) / w and (h - dy) / h (1 for a size not above 0).
Gdiplus::Status InsetPath(Gdiplus::GraphicsPath* path, float dx, float dy);
Gdiplus::Status InsetRegion(Gdiplus::Graphics* graphics, Gdiplus::Region* region, float dx, float dy);
