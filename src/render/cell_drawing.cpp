/*
 * Draws the unit-cell outline one cell point at a time, and the small triad of axes in a corner of
 * the paint. A segment is drawn from an end whose view z is not smaller than the other's, which
 * CellPointDrawsEdges tests before DrawCellPointEdges sets anything up. Lines go to the render
 * state's shared span filler first and to a pen when it declines. The triad is built in view
 * space, shifted as a whole to its corner and painted in order of z. While it is drawn it changes
 * the structure's perspective flag and the render state's paint size, which scope guards put back.
 */
#include "render/cell_drawing.h"

#include "core/linear_algebra.h"
#include "model/float3.h"
#include "model/orientation.h"
#include "model/projection.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/atom_labels.h"
#include "render/atom_vectors.h"
#include "render/depth_cueing.h"
#include "render/depth_sort.h"
#include "render/drawing_quality.h"
#include "render/formatted_text.h"
#include "render/line_helpers.h"
#include "render/render_state.h"
#include "render/triangle_raster.h"

#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The link test has to agree with the skip in DrawCellPointEdges's loop: a stricter test here
// would lose segments, a looser one would only cost set-up. Equal depths count as drawable in
// both.
bool CellPointDrawsEdges(const StructureRec* structure, int point)
{
    if (!structure || !structure->cellPoints || point < 0 || point >= structure->numCellPoints)
        return false;
    const CellPointRec& from = structure->cellPoints[point];
    // A labelled point counts even when it has no segment of its own, because DrawCellPointEdges
    // draws the letter too.
    if (from.labelFlag != 0)
        return true;
    for (int l = 0; l < std::min<int>(from.numLinks, 2); ++l) {
        const int other = from.links[l];
        if (other >= 0 && other < structure->numCellPoints && !(structure->cellPoints[other].view[2] > from.view[2]))
            return true;
    }
    return false;
}

void DrawCellPointEdges(Gdiplus::Graphics* graphics, StructureRec* structure, int point)
{
    // Most points of a grid draw nothing (their segments are drawn from the nearer end): they cost no set-up.
    if (!graphics || !CellPointDrawsEdges(structure, point))
        return;
    const CellPointRec& from = structure->cellPoints[point];
    const DisplaySettingsRec& d = structure->display;
    // Depth 1 is the near end of the cue. Unless both settings are on, each point keeps it, and
    // the outline has one colour whatever the points' depths.
    float depth = 1;
    if (d.unitCellOverlapCorrection && d.useDepthCueing)
        depth = NormalisedDepth(structure, from.view[2]);
    QNGraphics::CColor colour;
    float opacity = 1;
    // The opacity comes back below 1 only for a colour faded in the front zone; it then picks the
    // branch for the segments below.
    ApplyDepthCueing(structure, &colour, depth, &opacity, d.unitCellLineColor);

    const Gdiplus::SmoothingMode saved = graphics->GetSmoothingMode();
    if (!CurrentRenderState().fastRotationInUse)
        graphics->SetSmoothingMode(ResolutionSmoothing());
    const int lineWidth = std::max(CurrentRenderState().lineWidth, 1);
    const int width = CurrentRenderState().paintWidth, height = CurrentRenderState().paintHeight;
    // A frame's cell grid is tens of thousands of short edges: the span filler draws them without the painter,
    // and is made once for all of them.
    CSpanFiller& filler = CurrentSpanFiller(graphics);
    // The parameter `width` hides the paint's `width` inside this lambda: here it is the thickness
    // of the line. The pen is made only when the filler is not ready or refuses the line.
    auto line = [&](float x0, float y0, float x1, float y1, float width) {
        if (!filler.Ready()
            || !filler.DrawLine(Gdiplus::PointF(x0, y0), Gdiplus::PointF(x1, y1), width, colour.GetValue())) {
            Gdiplus::Pen pen(Gdiplus::Color(colour.GetValue()), width, Gdiplus::UnitWorld);
            graphics->DrawLine(&pen, x0, y0, x1, y1);
        }
    };
    for (int l = 0; l < std::min<int>(from.numLinks, 2); ++l) {
        const int other = from.links[l];
        if (other < 0 || other >= structure->numCellPoints)
            continue;
        const CellPointRec& to = structure->cellPoints[other];
        if (to.view[2] > from.view[2])
            continue; // drawn from the nearer end
        // Only this branch projects the ends afresh, to fractions of a pixel. The other one joins
        // the whole-pixel positions stored in the points, so these must already be placed for the
        // current view, and draws a wide edge as a single line.
        if (CurrentRenderState().plotMethod == 1 && opacity == 1) {
            float x0, y0, x1, y1;
            ProjectPointF(structure, from.view, x0, y0, width, height);
            ProjectPointF(structure, to.view, x1, y1, width, height);
            if (lineWidth < 2) {
                line(x0, y0, x1, y1, 1.0f);
                continue;
            }
            // A wide edge as parallel one-pixel lines, side by side across the edge.
            const bool acrossY = std::abs(static_cast<int>(y1) - static_cast<int>(y0))
                < std::abs(static_cast<int>(x1) - static_cast<int>(x0));
            // The offsets are whole pixels about the edge: a width of 3 gives -1, 0 and 1, and a
            // width of 4 gives -2, -1, 0 and 1, one more on the negative side. An edge with equal
            // extents in x and y is shifted in x.
            for (int k = 0; k < lineWidth; ++k) {
                const float offset = static_cast<float>(k - lineWidth / 2);
                if (acrossY)
                    line(x0, y0 + offset, x1, y1 + offset, 1.0f);
                else
                    line(x0 + offset, y0, x1 + offset, y1, 1.0f);
            }
        } else {
            line(float(from.pixelX), float(from.pixelY), float(to.pixelX), float(to.pixelY), float(lineWidth));
        }
    }
    // The caller's smoothing mode is back before the letter is drawn, so the mode chosen for the
    // lines does not reach the text.
    RestoreSmoothingMode(graphics, saved);
    // The letter takes the contrast colour at the same depth as the lines, with an opacity of its
    // own that is handed on separately.
    if (from.labelFlag) {
        QNGraphics::CColor labelColour;
        float labelOpacity = 1;
        ApplyDepthCueing(structure, &labelColour, depth, &labelOpacity, d.contrastColor);
        DrawCellCornerLabel(graphics, structure, point, labelColour.GetValue(), labelOpacity);
    }
}

void DrawCellOverModel(Gdiplus::Graphics* graphics, StructureRec* structure, const CQNRect& paint)
{
    if (!graphics || !structure)
        return;
    // The points' pixels count from the corner of the paint rectangle, hence the translation;
    // saving and restoring the state keeps it from adding up over successive calls.
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->TranslateTransform(paint.FloatForm().X, paint.FloatForm().Y);
    for (int i = 0; i < structure->numCellPoints; ++i)
        DrawCellPointEdges(graphics, structure, i);
    graphics->Restore(state);
}

void DrawAxesTriad(Gdiplus::Graphics* graphics, StructureRec* structure, float scale, const CQNRect& paint)
{
    // Both scales are divisors further down. Written as a negated comparison, the test also turns
    // away a NaN.
    if (!graphics || !structure || !(structure->plotScale > 0) || !(scale > 0))
        return;
    const DisplaySettingsRec& d = structure->display;
    // The letters are picked by point index, 1 to 3. The first character only fills place 0, since
    // the origin gets no letter.
    const QString labels = d.axialVectorChoice == 1 ? QStringLiteral("oxyz") : QStringLiteral("0abc");
    const uint8_t perspective = structure->display.usePerspective;
    // The flag is changed in the structure itself because the projection and the arrow drawing are
    // handed the structure, not a flag.
    structure->display.usePerspective = 0;
    // The structure's own perspective comes back however the drawing ends, an exception included.
    const auto restorePerspective
        = qScopeGuard([structure, perspective] { structure->display.usePerspective = perspective; });

    // The arm length is in pixels, the head's sizes are divided by the plot scale. With `scale` 1
    // and a plot scale of 20, the head radius is 0.2 and the head length 0.7, which is 14 pixels
    // on the screen.
    const float e = 36 * scale;
    const float headRadius = 4 * scale / structure->plotScale; // Angstrom
    const float headLength = 3.5f * headRadius;
    const float lineWidth = std::max(1.0f, scale);
    const Matrix3x3 orientation = OrientationOf(structure);
    const float lengths[3] = {structure->a, structure->b, structure->c};

    // Origin and the three tips in view space, placed so that their mean sits at the plot centre's depth and
    // projects 50 x scale pixels from the left and bottom edges.
    std::array<Vector3, 4> points;
    // Dividing by the cell length makes the arms equally long whatever the cell. With a plot scale
    // of 20 and an axis of 6, the tip lies at fraction 36 / 20 / 6 = 0.3. An axis without a length
    // keeps its tip at the origin instead of dividing by zero.
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 fract;
        fract[axis] = lengths[axis] > 0 ? e / structure->plotScale / lengths[axis] : 0;
        points[axis + 1] = orientation * fract;
    }
    Vector3 mean;
    for (const Vector3& p : points)
        mean += p;
    mean = mean / 4.0f;
    const int width = paint.IntForm().Width, height = paint.IntForm().Height;
    const float margin = std::trunc(50 * scale);
    // Turns a pixel position into view coordinates, with y pointing up. For a paint of 800 by 600,
    // a margin of 50 and a plot scale of 20, the target lies (50 - 400) / 20 = -17.5 and (300 -
    // 550) / 20 = -12.5 from the plot centre.
    const Vector3 target(structure->plotCentre[0] + (margin - static_cast<float>(width) * 0.5f) / structure->plotScale,
        structure->plotCentre[1]
            + (static_cast<float>(height) * 0.5f - (static_cast<float>(height) - margin)) / structure->plotScale,
        structure->plotCentre[2]);
    // One common shift moves the mean onto the target and leaves the triad's shape and directions
    // as they are.
    for (Vector3& p : points)
        p += target - mean;

    const Gdiplus::GraphicsState state = graphics->Save();
    const int savedWidth = CurrentRenderState().paintWidth, savedHeight = CurrentRenderState().paintHeight;
    // Made before the state is touched, so that an early exit also restores the paint size and the
    // transform.
    const auto restorePaint = qScopeGuard([graphics, state, savedWidth, savedHeight] {
        CurrentRenderState().paintWidth = savedWidth;
        CurrentRenderState().paintHeight = savedHeight;
        graphics->Restore(state);
    });
    graphics->TranslateTransform(paint.FloatForm().X, paint.FloatForm().Y);
    // DrawAxisArrow takes no paint size as an argument, so the render state has to hold this
    // rectangle's size while the heads are drawn.
    CurrentRenderState().paintWidth = width;
    CurrentRenderState().paintHeight = height;
    auto pixel = [&](const Vector3& v) {
        float view[3];
        StoreVector3(view, v);
        int x = 0, y = 0;
        ProjectPoint(structure, view, x, y, width, height);
        return Gdiplus::Point(x, y);
    };
    const Matrix3x3 inverse = Invert3x3OrIdentity(orientation);
    const Gdiplus::Point origin = pixel(points[0]);

    // Smaller z is farther away and comes first. Index 0 stands for the origin and draws all three
    // shafts at its turn, so heads behind the origin are painted before the shafts and heads in
    // front of it after them. Equal depths keep the index order.
    std::array<int, 4> order = {0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return points[a].z < points[b].z; });
    for (int index : order) {
        if (index == 0) {
            for (int axis = 0; axis < 3; ++axis) {
                // The shaft stops where the head begins: 1 - 14 / 36 leaves about 0.61 of the arm,
                // or 22 of its 36 pixels. The scale cancels out, so the share is the same at any
                // size.
                const Vector3 shaftEnd = points[0] + (points[axis + 1] - points[0]) * (1 - 3.5f * 4 * scale / e);
                DrawSolidLine(pixel(shaftEnd), d.axisColor[axis].GetValue(), lineWidth, graphics, origin);
            }
            continue;
        }
        const int axis = index - 1;
        const Gdiplus::ARGB colour = d.axisColor[axis].GetValue();
        const Gdiplus::Point tip = pixel(points[index]);
        // The letter sits on the arm's line, 1.3 arm lengths from the origin: with the origin at x
        // = 50 and the tip at 80, it is centred on 89.
        auto label = [&] {
            const QString letter = labels.mid(index, 1);
            // Pixels of a degenerate cell can be pinned at the integer limits: their difference needs more bits.
            const float ax
                = static_cast<float>(origin.X) + 1.3f * static_cast<float>(int64_t(tip.X) - int64_t(origin.X));
            const float ay
                = static_cast<float>(origin.Y) + 1.3f * static_cast<float>(int64_t(tip.Y) - int64_t(origin.Y));
            Gdiplus::SizeF size;
            MeasureFormattedText(
                graphics, letter, 8, QStringLiteral("Arial"), kTextAnchorCenter | kTextNoWrap, &size, true);
            const float x = std::trunc(ax);
            const float y = std::trunc(ay) - std::trunc(size.Height / 2);
            DrawFormattedText(graphics, letter, -1, QStringLiteral("Arial"), 8, kTextAnchorCenter | kTextNoWrap, colour,
                x, y, nullptr, true, false, nullptr);
        };
        // A letter beyond a tip that points at the viewer is drawn before the head, which may then
        // cover it; otherwise it is drawn after the head and stays on top.
        const bool tipNearer = points[index].z > points[0].z;
        if (tipNearer)
            label();
        // The arrow is given in fractional coordinates, so the shifted view-space points go back
        // through the inverse orientation.
        const Vector3 fractOrigin = inverse * points[0];
        const Vector3 fractDirection = inverse * (points[index] - points[0]);
        float o[3], dir[3];
        StoreVector3(o, fractOrigin);
        StoreVector3(dir, fractDirection);
        DrawAxisArrow(graphics, structure, o, dir, headRadius, headLength, d.axisColor[axis]);
        if (!tipNearer)
            label();
    }
}
