#include "render/narrow_line_raster.h"

#include <utility>

CNarrowLineStepper::CNarrowLineStepper(double ax, double ay, double bx, double by, double width)
{
    const double ex = bx - ax, ey = by - ay;
    const double length = std::sqrt(ex * ex + ey * ey);
    if (!(length > 0) || !(width > 0) || !std::isfinite(length))
        return;
    // The outline exactly as the span filler's area coverage takes it, corner for corner, so that both give the
    // same pixels.
    const double nx = -ey / length * width * 0.5, ny = ex / length * width * 0.5;
    double u[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
    double v[4] = {ay + ny, by + ny, by - ny, ay - ny};
    // Stepped along the longer axis, so that a column crosses the line in a few pixels.
    steep_ = std::fabs(ey) > std::fabs(ex);
    if (steep_)
        std::swap(u, v);
    double turn = 0;
    for (int k = 0; k < 4; ++k)
        turn += u[k] * v[(k + 1) % 4] - u[(k + 1) % 4] * v[k];
    // Summed along u, the area under an outline's sides is minus its area when it turns counter-clockwise.
    const double orientation = turn > 0 ? -1 : 1;
    uMin_ = std::min({u[0], u[1], u[2], u[3]});
    uMax_ = std::max({u[0], u[1], u[2], u[3]});
    // The corners at the start (0 and 3) and at the end (1 and 2): the columns wholly between the two ends.
    const double startLow = std::min(u[0], u[3]), startHigh = std::max(u[0], u[3]);
    const double endLow = std::min(u[1], u[2]), endHigh = std::max(u[1], u[2]);
    interiorLow_ = startHigh <= endLow ? startHigh : endHigh;
    interiorHigh_ = startHigh <= endLow ? endLow : startLow;
    for (int k = 0; k < 4; ++k) {
        double u0 = u[k], v0 = v[k], u1 = u[(k + 1) % 4], v1 = v[(k + 1) % 4];
        if (u0 == u1) {
            if (k % 2 == 0)
                interiorHigh_ = interiorLow_ - 1; // a long side with no run: no columns between the ends
            continue; // a side across the stepping axis holds no area under it
        }
        if (k % 2 == 0)
            longSides_[k / 2] = count_;
        double direction = 1;
        if (u0 > u1) {
            std::swap(u0, u1);
            std::swap(v0, v1);
            direction = -1;
        }
        sides_[count_++] = {u0, u1, v0, (v1 - v0) / (u1 - u0), orientation * direction};
    }
}
