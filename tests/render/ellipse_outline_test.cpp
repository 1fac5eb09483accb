// The outline polygon of the thermal-ellipsoid silhouette: even points for an ellipse inside the picture, and a
// bounded, cut outline for one that reaches far out of it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/shared_constants.h"
#include "render/ellipse_outline.h"

using Gdiplus::PointF;

namespace {

const Gdiplus::RectF kViewArea(0, 0, 400, 300);
constexpr float kMargin = 4;

// How far the point lies from the ellipse's curve, in pixels, measured along the ray from the centre.
float OffCurve(const ScreenEllipse& e, const PointF& p)
{
    const double dx = p.X - e.centre.X, dy = p.Y - e.centre.Y;
    const double c = std::cos(double(e.theta)), s = std::sin(double(e.theta));
    const double u = c * dx + s * dy, v = -s * dx + c * dy; // along a and along b
    const double r = std::hypot(u, v);
    const double onCurve = 1 / std::sqrt(u * u / (r * r * double(e.a) * e.a) + v * v / (r * r * double(e.b) * e.b));
    return float(std::fabs(r - onCurve));
}

bool OnBoxEdge(const PointF& p)
{
    const float l = kViewArea.X - kMargin, t = kViewArea.Y - kMargin, r = kViewArea.X + kViewArea.Width + kMargin,
                b = kViewArea.Y + kViewArea.Height + kMargin;
    return std::fabs(p.X - l) < 1e-3f || std::fabs(p.X - r) < 1e-3f || std::fabs(p.Y - t) < 1e-3f
        || std::fabs(p.Y - b) < 1e-3f;
}

} // namespace

TEST(EllipseOutline, InsideThePictureTwoPointsPerPixelOfTheLargerAxis)
{
    ScreenEllipse e;
    e.centre = PointF(200, 150);
    e.a = 60;
    e.b = 25;
    e.theta = 0.4f;
    const std::vector<PointF> outline = EllipseOutline(e, kViewArea, kMargin);
    ASSERT_EQ(outline.size(), 120u);
    EXPECT_NEAR(outline[0].X, 200 + 60 * std::cos(0.4f), 1e-3f);
    EXPECT_NEAR(outline[0].Y, 150 + 60 * std::sin(0.4f), 1e-3f);
    for (const PointF& p : outline)
        EXPECT_LT(OffCurve(e, p), 1e-3f);
}

// Ellipses of thousands to billions of pixels across that cross a 400 x 300 picture (an ellipsoid whose axes
// no longer match its atom): the outline keeps to the picture grown by the margin, has points only as dense as
// the pixels it crosses there, and follows the true curve within a quarter pixel wherever it is not cut.
TEST(EllipseOutline, HugeEllipseIsCutToThePictureWithFewPoints)
{
    const struct {
        float a, b, theta;
        PointF centre;
    } cases[] = {
        {17000, 9000, 0, PointF(-16800, 150)}, // its right end pokes into the picture
        {35000, 200, 1.2f, PointF(200, 150)}, // a long thin one across it
        {3.0e9f, 2.0e9f, 0, PointF(200, 2.0e9f + 100)}, // its top edge runs through the picture
    };
    for (const auto& c : cases) {
        ScreenEllipse e;
        e.a = c.a;
        e.b = c.b;
        e.theta = c.theta;
        e.centre = c.centre;
        SCOPED_TRACE(c.a);
        const std::vector<PointF> outline = EllipseOutline(e, kViewArea, kMargin);
        ASSERT_GE(outline.size(), 3u);
        // A convex curve inside the grown picture is no longer than the picture's perimeter, 1432 pixels, and
        // edges across it are about 2 to 4 pixels long.
        EXPECT_LT(outline.size(), 1000u);
        for (const PointF& p : outline) {
            EXPECT_GE(p.X, kViewArea.X - kMargin - 1e-3f);
            EXPECT_LE(p.X, kViewArea.X + kViewArea.Width + kMargin + 1e-3f);
            EXPECT_GE(p.Y, kViewArea.Y - kMargin - 1e-3f);
            EXPECT_LE(p.Y, kViewArea.Y + kViewArea.Height + kMargin + 1e-3f);
            if (!OnBoxEdge(p)) {
                EXPECT_LT(OffCurve(e, p), 0.26f) << p.X << "," << p.Y;
            }
        }
    }
}

// A picture wholly inside the ellipse is wholly covered; one wholly outside gets no outline.
TEST(EllipseOutline, PictureInsideOrOutsideAHugeEllipse)
{
    ScreenEllipse e;
    e.centre = PointF(200, 150);
    e.a = 1.0e6f;
    e.b = 5.0e5f;
    std::vector<PointF> outline = EllipseOutline(e, kViewArea, kMargin);
    ASSERT_GE(outline.size(), 4u);
    double area = 0;
    for (size_t k = 0; k < outline.size(); ++k) {
        const PointF& p = outline[k];
        const PointF& q = outline[(k + 1) % outline.size()];
        EXPECT_TRUE(OnBoxEdge(p)) << p.X << "," << p.Y;
        area += double(p.X) * q.Y - double(q.X) * p.Y;
    }
    EXPECT_NEAR(std::fabs(area) / 2, (400 + 2 * kMargin) * (300 + 2 * kMargin), 1.0);
    e.centre = PointF(200, 2.0e6f);
    EXPECT_TRUE(EllipseOutline(e, kViewArea, kMargin).empty());
}
