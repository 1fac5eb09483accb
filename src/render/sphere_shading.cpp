/*
 * Paints the sprites of atom spheres, stick ends and clouds as shaded balls or dot patterns and
 * stores them in the sphere's record. The atom and stick builders choose a colour, style and
 * reflectance set and hand them to ShadeAtomSprites, which sets the sprite's rectangle and region
 * and then either draws the picture at once or stores a callback that draws a window of it later.
 * Both ways go through DrawSpritePicture. The pixel loops write into a locked rectangle of the
 * bitmap and turn to the graphics when nothing could be locked.
 */
#include "render/sphere_shading.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/drawing_resolution.h"
#include "core/linear_algebra.h"
#include "core/shared_constants.h"
#include "core/status.h"
#include "prefs/pref_types.h"
#include "render/atom_styles.h"
#include "render/image_services.h"
#include "render/sprite_cache.h"

namespace {

constexpr uint32_t kStrShadingAtom = 6597;
constexpr uint32_t kStrShadingCloud = 6598;
constexpr Gdiplus::ARGB kShadingBlack = 0xFF000000;

// The negated test sends NaN to 0 together with negative values, and 255 or more is cut off before
// the conversion, so the integer cast stays defined. Fractions are dropped: 0.5 gives 127.5 and so
// 127.
uint8_t ChannelByte(float value)
{
    const float scaled = 255.0f * value;
    if (!(scaled > 0))
        return 0;
    return scaled >= 255.0f ? 255 : uint8_t(int(scaled));
}

// The lighting model's constants for one colour and one set, worked out once per disc.
struct ShadeConstants {
    float ambient[3];
    float diffuse[3];
    float specular;
    float cutoff;
    int N;
    float L[3];
    Gdiplus::ARGB ambientArgb;

    ShadeConstants(Gdiplus::ARGB colour, const ReflectanceRec& set, const LightingRec& light)
    {
        const float ch[3] = {
            float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f};
        for (int i = 0; i < 3; ++i) {
            ambient[i] = set.kA * light.Ia * ch[i];
            diffuse[i] = set.kD * light.Ip * ch[i];
        }
        specular = set.kS * light.Ip;
        N = std::clamp(set.N, 1, 1000);
        // The smallest base whose Nth power is still about 1e-37, just inside the normal float
        // range: 0.0002 for N = 10, 0.918 for N = 1000. Shade skips the power for smaller bases.
        cutoff = std::pow(10.0f, -37.0f / float(N));
        std::copy(light.L, light.L + 3, L);
        ambientArgb
            = Gdiplus::Color::MakeARGB(255, ChannelByte(ambient[0]), ChannelByte(ambient[1]), ChannelByte(ambient[2]));
    }

    // The model sphere has radius R; (x, y) is the offset from its centre, y down.
    Gdiplus::ARGB Shade(float R, float x, float y) const
    {
        // Half-widths are rounded, so a point can lie just outside the sphere: R = 11 at (10, 5)
        // gives 121 - 100 - 25 = -4. The depth is then 0, and dividing by the real length, not by
        // R, still yields a unit normal.
        const float z2 = R * R - x * x - y * y;
        const float z = z2 > 0 ? std::sqrt(z2) : 0.0f;
        const float length = std::sqrt(x * x + y * y + z * z);
        if (!(length > 0))
            return ambientArgb;
        // Screen y runs down and the light's y runs up, hence the sign.
        const float n[3] = {x / length, -y / length, z / length};
        const float d = n[0] * L[0] + n[1] * L[1] + n[2] * L[2];
        if (d < 0.0001f)
            return ambientArgb;
        // The z component of the light mirrored about the normal, which for a unit light is its
        // cosine with the viewing direction. For L = (0, 0, 1) and n = (0.6, 0, 0.8), d is 0.8 and
        // rho is 2 x 0.8 x 0.8 - 1 = 0.28.
        const float rho = 2 * d * n[2] - L[2];
        // The fixed limit decides for N up to 6, the cutoff from 7 on. Negative values must not
        // reach the power, since an even N would turn them into a highlight: -0.5 squared is 0.25.
        const float s = rho >= 0.000001f && rho >= cutoff ? IntegerPower(rho, N) * specular : 0.0f;
        uint8_t c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = ChannelByte(d * diffuse[i] + ambient[i] + s);
        return Gdiplus::Color::MakeARGB(255, c[0], c[1], c[2]);
    }
};

// Direct writes into a bitmap's pixels, limited to a rectangle of it.
class PixelSink {
public:
    // Leaves the sink unlocked for a null bitmap, a rectangle wholly outside it or a failed lock;
    // callers test Locked() and draw through the graphics instead.
    PixelSink(Gdiplus::Bitmap* bitmap, QRect limit)
    {
        if (!bitmap)
            return;
        limit &= QRect(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
        if (limit.isEmpty())
            return;
        const Gdiplus::Rect lock(limit.x(), limit.y(), limit.width(), limit.height());
        if (bitmap->LockBits(
                &lock, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data_)
            != Gdiplus::Ok)
            return;
        bitmap_ = bitmap;
        rect_ = limit;
    }
    ~PixelSink()
    {
        if (bitmap_)
            bitmap_->UnlockBits(&data_);
    }
    bool Locked() const { return bitmap_ != nullptr; }
    // The locked rectangle of the bitmap.
    const QRect& Rect() const { return rect_; }
    void Set(int x, int y, Gdiplus::ARGB colour)
    {
        // Scan0 points at the locked rectangle's corner, not the bitmap's, so both coordinates are
        // taken relative to it. Stride counts bytes and is applied before the cast to 32-bit
        // pixels.
        if (rect_.contains(x, y))
            reinterpret_cast<uint32_t*>(
                static_cast<uint8_t*>(data_.Scan0) + ptrdiff_t(y - rect_.y()) * data_.Stride)[x - rect_.x()]
                = colour;
    }
    // Columns x0..x1 of row y, cut to the locked rectangle.
    void Span(int y, int x0, int x1, Gdiplus::ARGB colour)
    {
        if (y < rect_.top() || y > rect_.bottom())
            return;
        x0 = std::max(x0, rect_.left());
        x1 = std::min(x1, rect_.right());
        auto* row
            = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data_.Scan0) + ptrdiff_t(y - rect_.y()) * data_.Stride);
        for (int x = x0; x <= x1; ++x)
            row[x - rect_.x()] = colour;
    }

private:
    Gdiplus::Bitmap* bitmap_ = nullptr;
    Gdiplus::BitmapData data_;
    // Stays empty while nothing is locked, which makes Set and Span drop every write.
    QRect rect_;
};

// One pixel into a graphics, outside any bitmap lock.
void DrawPixel(Gdiplus::Graphics* graphics, int x, int y, Gdiplus::ARGB colour, int size = 1)
{
    if (!graphics)
        return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics->FillRectangle(&brush, Gdiplus::Rect(x, y, size, size));
}

// The pixels a graphics can still draw, in its world coordinates; everything when that is not known.
QRect VisibleWorldPixels(Gdiplus::Graphics* graphics)
{
    // Small enough that the doubled width and a later shift to a sprite's centre still fit an int.
    constexpr int kEverything = 1 << 28;
    Gdiplus::RectF visible;
    if (!graphics || graphics->GetVisibleClipBounds(&visible) != Gdiplus::Ok) {
        if (graphics)
            graphics->GetLastStatus();
        return QRect(-kEverything, -kEverything, 2 * kEverything, 2 * kEverything);
    }
    // A pixel whose square the bounds only touch may still be drawn by a filled rectangle: one more each side.
    const int left = int(std::floor(visible.X)) - 1, top = int(std::floor(visible.Y)) - 1;
    // The corners given to QRect are inclusive. Bounds from 2.5 with width 4 give left 1 and right
    // 7 + 1 = 8.
    const int right = int(std::ceil(visible.X + visible.Width)) + 1;
    const int bottom = int(std::ceil(visible.Y + visible.Height)) + 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

float UniformRandom()
{
    return float(double(QRandomGenerator::global()->generate()) * (1.0 / 4294967296.0));
}

float ZeroTinySine(float v)
{
    // The float sine of pi comes out near 1e-7 rather than 0; snapping it lets DrawDotCircleCloud
    // test a sine for equality with 0.
    return std::fabs(v) < 1.0f / 16384.0f ? 0.0f : v;
}

QString SymbolOf(const AtomSphereRec& sphere)
{
    return sphere.element.GetSymbol();
}

} // namespace

ReflectanceRec ReflectanceOf(const StructureRec* structure, ReflectanceKind kind)
{
    const DisplaySettingsRec& d = structure->display;
    return {d.diffuse[kind], d.ambient[kind], d.specular[kind], d.phong[kind]};
}

LightingRec LightingOf(const StructureRec* structure)
{
    const DisplaySettingsRec& d = structure->display;
    LightingRec light;
    light.Ia = d.intAmbient;
    light.Ip = d.intPtSource;
    std::copy(d.lightDn, d.lightDn + 3, light.L);
    return light;
}

float IntegerPower(float base, int n)
{
    float result = 1;
    // Each set bit multiplies in the matching square: n = 5, binary 101, takes base and base^4.
    // For n of 0 or less the loop is skipped and the result is 1.
    for (; n > 0; n >>= 1, base *= base)
        if (n & 1)
            result *= base;
    return result;
}

int SpriteHalfSize(float plotScale, float radius)
{
    const float product = plotScale * radius;
    if (!std::isfinite(product))
        return 1;
    // 12.3 becomes 13 and an exact 12 stays 12; zero and negative products end up as 1.
    const float whole = std::trunc(product);
    const float f = whole == product || product < 0 ? whole : whole + 1;
    // Far beyond any picture a sprite could be drawn into; keeps the integer conversion defined.
    return std::max(1, int(std::min(f, 1.0e6f)));
}

Gdiplus::ARGB ShadeSpherePoint(
    Gdiplus::ARGB colour, float r, float x, float y, const ReflectanceRec& set, const LightingRec& light)
{
    return ShadeConstants(colour, set, light).Shade(r, x, y);
}

void ShadeSpherePixels(Gdiplus::ARGB colour, int r, int cx, int cy, const ReflectanceRec& set, const LightingRec& light,
    Gdiplus::Graphics* graphics, Gdiplus::Bitmap* bitmap)
{
    const ShadeConstants k(colour, set, light);
    PixelSink sink(bitmap, QRect(cx - r, cy - r, 2 * r + 1, 2 * r + 1));
    if (set.kD < 0.01f && set.kS < 0.01f) {
        // No light reaches the sphere: a flat disc of the ambient colour.
        std::unique_ptr<Gdiplus::Region> disc = CreatePixelCircleRegion(Gdiplus::Rect(cx - r, cy - r, 2 * r, 2 * r));
        if (sink.Locked()) {
            for (const QRect& span : disc->DevicePixels(QTransform()))
                for (int y = span.top(); y <= span.bottom(); ++y)
                    sink.Span(y, span.left(), span.right(), k.ambientArgb);
        } else if (graphics) {
            Gdiplus::SolidBrush brush{Gdiplus::Color(k.ambientArgb)};
            graphics->FillRegion(&brush, disc.get());
        }
        return;
    }
    // The model sphere is one pixel larger than the disc asked for, so the outermost pixels still
    // have some depth: r = 10 gives R = 11, and at x = 10, y = 0 the depth is sqrt(21), about 4.6.
    const int R = r + 1;
    // Only the rows and columns that can show are shaded: a sprite far larger than its bitmap (a window of it)
    // costs what the bitmap holds. The locked rectangle lies within the square of side 2r + 1, which is all of the
    // disc of radius R that a bitmap keeps.
    const QRect held
        = sink.Locked() ? sink.Rect().translated(-cx, -cy) : VisibleWorldPixels(graphics).translated(-cx, -cy);
    for (int y = std::max(-R, held.top()); y <= std::min(R, held.bottom()); ++y) {
        // Half the disc's width on this row: R = 11 and y = 5 give sqrt(96) = 9.8 and so 10. The
        // squares are taken in double because an int square overflows once R passes 46340.
        const int w = RoundHalfAway(float(std::sqrt(double(R) * R - double(y) * y)));
        for (int x = std::max(-w, held.left()); x <= std::min(w, held.right()); ++x) {
            const Gdiplus::ARGB shade = k.Shade(float(R), float(x), float(y));
            if (sink.Locked()) {
                sink.Set(cx + x, cy + y, shade);
            } else {
                DrawPixel(graphics, cx + x, cy + y, shade);
            }
        }
    }
}

void DrawStippledDisc(
    int cx, int cy, int r, float density, Gdiplus::ARGB colour, Gdiplus::Graphics* graphics, Gdiplus::Bitmap* bitmap)
{
    const int R = r + 1;
    // Integer division: 300 over 96 gives dots of 3 pixels, and a plot resolution below the
    // screen's gives 0, which step raises to 1.
    const int ratio = ScreenRes() > 0 ? PlotRes() / ScreenRes() : 1;
    const int step = std::max(1, ratio);
    // Below screen resolution the dots are limited to the disc's square; otherwise only the bitmap limits them.
    const QRect limit = ratio == 0
        ? QRect(cx - R, cy - R, 2 * R + 1, 2 * R + 1)
        : QRect(0, 0, bitmap ? int(bitmap->GetWidth()) : 0, bitmap ? int(bitmap->GetHeight()) : 0);
    PixelSink sink(bitmap, limit);
    const double R2 = double(R) * R;
    for (int y = -R; y <= R; y += step) {
        const int m = RoundHalfAway(float(std::sqrt(R2 - double(y) * y)));
        for (int x = -m; x <= m; x += step) {
            // Squared height of the sphere above this point as a share of R squared; rounding m
            // can put a point just outside, hence the floor at 0. Halfway to the rim the root is
            // 0.87, so a density of 0.5 draws there with probability 0.43.
            const double depth2 = std::max(0.0, (R2 - double(x) * x - double(y) * y) / R2);
            const float p = float(std::sqrt(depth2)) * density;
            if (!(p > UniformRandom()))
                continue;
            if (sink.Locked()) {
                for (int dy = 0; dy < step; ++dy)
                    sink.Span(cy + y + dy, cx + x, cx + x + step - 1, colour);
            } else {
                DrawPixel(graphics, cx + x, cy + y, colour, step);
            }
        }
    }
}

void DrawDotCircleCloud(int cx, int cy, int r, float density, Gdiplus::ARGB colour, const float light[3],
    Gdiplus::Graphics* graphics, Gdiplus::Bitmap* bitmap)
{
    // Angle between the light and the viewing axis. The clamp keeps acos from returning NaN when
    // rounding leaves light[2] slightly beyond 1.
    const float theta0 = std::acos(std::clamp(light[2], -1.0f, 1.0f));
    const float planar = std::sqrt(light[0] * light[0] + light[1] * light[1]);
    // The circles' axis in the view plane lies across the light's on-screen direction.
    const float ax = planar > 0.001f ? light[0] / planar : 1.0f;
    const float ay = planar > 0.001f ? light[1] / planar : 0.0f;
    const float u[3] = {-ay, ax, 0};
    // Cross product of the light and u. With a unit light, u and v are perpendicular unit vectors
    // that span the plane of every circle.
    const float v[3]
        = {light[1] * u[2] - light[2] * u[1], light[2] * u[0] - light[0] * u[2], light[0] * u[1] - light[1] * u[0]};
    // Latitudes run from -theta0, where a circle just reaches the view plane from behind, to a
    // quarter turn, the pole facing the light. Light straight from the viewer starts at the
    // equator; light from the side starts at the far pole.
    const float span = kHalfPiF + std::fabs(theta0);
    // Circles lie about 1 / density pixels apart along the arc: r = 100, theta0 = 0 and density
    // 0.5 give 78.5, so 78. A count of 0 must leave here, before delta divides by it.
    const int n = int(float(r) * span * density);
    if (n <= 0)
        return;
    const float delta = span / float(n);
    PixelSink sink(bitmap, QRect(cx - r, cy - r, 2 * r + 1, 2 * r + 1));
    auto put = [&](float px, float py) {
        const int x = cx + RoundHalfAway(px), y = cy - RoundHalfAway(py);
        if (sink.Locked())
            sink.Set(x, y, colour);
        else
            DrawPixel(graphics, x, y, colour);
    };
    for (int k = 1; k <= n; ++k) {
        const float alpha = -theta0 + float(k) * delta;
        // Signed distance of the circle's plane from the sphere's centre, measured along the
        // light; rho is then the circle's radius.
        const float h = float(r) * ZeroTinySine(std::sin(alpha));
        const float rho = std::sqrt(std::max(0.0f, float(r) * r - h * h));
        // Rounds the dot count to the nearest even number: 10.9 gives 10 and 11 gives 12. Being
        // even, it puts a dot at each end of the u axis, at i = 0 and i = B / 2.
        const int B = 2 * int((2 * kPiF * rho * density + 1) / 2);
        if (B <= 5)
            continue;
        const float centre[3] = {light[0] * h, light[1] * h, light[2] * h};
        for (int i = 0; i < B; ++i) {
            const float t = 2 * kPiF * float(i) / float(B);
            const float c = ZeroTinySine(std::cos(t)), s = ZeroTinySine(std::sin(t));
            const float p[3] = {centre[0] + rho * (c * u[0] + s * v[0]), centre[1] + rho * (c * u[1] + s * v[1]),
                centre[2] + rho * (c * u[2] + s * v[2])};
            // The ends of the axis in the view plane lie at the circle centre's depth.
            const bool axisEnd = s == 0;
            if (axisEnd ? centre[2] > 0 : p[2] > 0)
                put(p[0], p[1]);
        }
    }
}

void GetAtomBondSpecStyle(const StructureRec* structure, const AtomSphereRec& sphere, Gdiplus::ARGB* colour, int* style)
{
    for (int i = 0; i < structure->numBondSpecs && i < StructureRec::kMaxBondSpecs; ++i) {
        const BondSpecRec& spec = structure->bondSpecs[i];
        if (spec.style == 0 || (spec.elementFrom != sphere.element && spec.elementTo != sphere.element))
            continue;
        *colour = spec.color1.GetValue();
        // Bond styles 1, 3 and 5 end in sphere style 14; 2, 4, 6, 7 and 8 in style 0, for which no
        // sprite is built; 12 in style 3; the rest in style 6. Bond styles 3 and 10 replace the
        // specification's colour with the sphere's own.
        switch (spec.style) {
        case 1:
        case 3:
        case 5:
            *style = 14;
            if (spec.style == 3)
                *colour = sphere.color.GetValue();
            break;
        case 2:
        case 4:
        case 6:
        case 7:
        case 8:
            *style = 0;
            break;
        case 12:
            *style = 3;
            break;
        default:
            *style = 6;
            if (spec.style == 10)
                *colour = sphere.color.GetValue();
            break;
        }
        return;
    }
    *style = sphere.style;
    *colour = structure->display.bondColor1.GetValue();
}

namespace {

// Draws the whole sprite of half size f with its top-left corner at -origin of `graphics` (whose bitmap is
// `bitmap`): the same pixels, moved, that a whole sprite would hold. Shapes are drawn in the whole sprite's
// coordinates through a whole-pixel move of the graphics, so their integer arithmetic is the whole sprite's;
// what writes the bitmap directly is given bitmap coordinates.
void DrawSpritePicture(Gdiplus::Graphics& graphics, Gdiplus::Bitmap* bitmap, QPoint origin, int f,
    const AtomSphereRec& sphere, Gdiplus::ARGB colour, int style, const ReflectanceRec& set, StructureRec* structure)
{
    graphics.Clear(Gdiplus::Color(kShadingBlack));
    const int side = 2 * f + 1;
    const Gdiplus::Rect box(0, 0, side, side);
    // This writer works in bitmap coordinates and takes the shifted centre, so it must run before
    // the graphics is moved: f = 2000 with origin (1900, 1800) puts the centre at (100, 200).
    if (style == 13 || style == 14) {
        ShadeSpherePixels(colour, f, f - origin.x(), f - origin.y(), set, LightingOf(structure), &graphics, bitmap);
        graphics.Flush();
        return;
    }
    graphics.TranslateTransform(Gdiplus::REAL(-origin.x()), Gdiplus::REAL(-origin.y()));
    switch (style) {
    case 15:
        DrawHalvedSphere(structure, &graphics, colour, 0xFFFFFFFF, box, 15, false, nullptr);
        break;
    case 19:
        DrawQuarteredSphere({colour, 0xFFFFFFFF, box, 19, false, nullptr}, &graphics, structure);
        break;
    default: {
        AtomStyleArgs args;
        args.structure = structure;
        args.colour = colour;
        args.style = style;
        args.radius = sphere.displayRadius;
        args.z = structure->frontZ;
        args.centre = Gdiplus::Point(f, f);
        args.clip = SpriteRegion(sphere.atomRgn);
        if (style == 12 && !origin.isNull()) {
            // The dots are written straight into the bitmap, at bitmap coordinates.
            graphics.ResetTransform();
            // A copy is moved because the region itself belongs to the sphere, and later paints
            // need it in place. args.clip is a bare pointer to the copy, which must live until
            // DrawAtomStyled returns.
            std::unique_ptr<Gdiplus::Region> clip(args.clip ? args.clip->Clone() : nullptr);
            if (clip)
                clip->Translate(-origin.x(), -origin.y());
            args.clip = clip.get();
            args.centre = Gdiplus::Point(f - origin.x(), f - origin.y());
            DrawAtomStyled(bitmap, &graphics, args);
            break;
        }
        DrawAtomStyled(bitmap, &graphics, args);
        break;
    }
    }
    graphics.Flush();
}

} // namespace

void ShadeAtomSprites(AtomSphereRec& sphere, Gdiplus::ARGB colour, int style, const ReflectanceRec& set,
    Gdiplus::Graphics* target, StructureRec* structure)
{
    if (style == 0)
        return;
    CProgress<float> progress(kStrShadingAtom, 0.0f, 0.0f, 100.0f, qUtf16Printable(SymbolOf(sphere)));
    const int f = SpriteHalfSize(structure->plotScale, sphere.displayRadius);
    const int side = 2 * f + 1;
    sphere.atomRect[0] = sphere.atomRect[1] = 0;
    sphere.atomRect[2] = sphere.atomRect[3] = side;
    // The new region has to exist before the drawing, which reads it as its clip. A sprite of 3 x
    // 3 pixels (f = 1) goes without one.
    sphere.atomRgn.reset();
    if (f > 1)
        sphere.atomRgn = std::make_shared<CSpriteRegion>(side, side);
    if (qint64(side) * side > kWholeSpritePixelLimit) {
        // Only a small part of so large a sphere can be on the picture: each paint shades the part it shows. The
        // sphere record outlives its cache, which is freed before the record changes or goes.
        const AtomSphereRec* owner = &sphere;
        // The lambda copies the colour, style and reflectance set but keeps pointers to the record
        // and the structure. Light and depth are therefore read at paint time, and the structure
        // too must outlive this entry.
        sphere.offAtom = std::make_shared<CSpriteBitmap>(
            side, [=](const QRect& window, Gdiplus::Graphics* drawing) -> std::unique_ptr<Gdiplus::Bitmap> {
                auto bitmap = CreateBitmapForGraphics(window.width(), window.height(), drawing);
                Gdiplus::Graphics graphics(bitmap.get());
                DrawSpritePicture(graphics, bitmap.get(), window.topLeft(), f, *owner, colour, style, set, structure);
                return bitmap;
            });
        return;
    }
    auto bitmap = std::make_shared<CSpriteBitmap>(CreateBitmapForGraphics(side, side, target));
    sphere.offAtom = bitmap;
    Gdiplus::Graphics graphics(bitmap->Get());
    DrawSpritePicture(graphics, bitmap->Get(), QPoint(0, 0), f, sphere, colour, style, set, structure);
}

void ShadeAtomSprite(Gdiplus::Graphics* target, StructureRec* structure, AtomSphereRec& sphere)
{
    ShadeAtomSprites(
        sphere, sphere.color.GetValue(), sphere.style, ReflectanceOf(structure, kReflectAtom), target, structure);
}

void ShadeStickSprite(Gdiplus::Graphics* target, StructureRec* structure, AtomSphereRec& sphere)
{
    Gdiplus::ARGB colour = 0;
    int style = 0;
    GetAtomBondSpecStyle(structure, sphere, &colour, &style);
    if (style == 0) {
        sphere.displayRadius = 0;
        return;
    }
    ReflectanceRec set = ReflectanceOf(structure, kReflectBond);
    // With kS at 0, a bond diffuse value under 0.01 is enough by itself for the flat ambient disc
    // in ShadeSpherePixels.
    set.kS = 0;
    ShadeAtomSprites(sphere, colour, style, set, target, structure);
}

void ShadeCloudSprite(Gdiplus::Graphics* target, StructureRec* structure, AtomSphereRec& sphere)
{
    CProgress<float> progress(kStrShadingCloud, 0.0f, 0.0f, 100.0f, qUtf16Printable(SymbolOf(sphere)));
    const DisplaySettingsRec& d = structure->display;
    // Clouds scale the sphere's radius, not its displayRadius, which ShadeStickSprite may have set
    // to 0.
    const int f = SpriteHalfSize(structure->plotScale, d.cloudSphereRadFrac * sphere.radius);
    const int side = 2 * f + 1;
    sphere.cloudRect[0] = sphere.cloudRect[1] = 0;
    sphere.cloudRect[2] = sphere.cloudRect[3] = side;
    sphere.cloudRgn.reset();
    sphere.cloudRgn = std::make_shared<CSpriteRegion>(side, side);
    sphere.offCloud.reset();
    auto bitmap = std::make_shared<CSpriteBitmap>(CreateBitmapForGraphics(side, side, target));
    sphere.offCloud = bitmap;
    {
        // The enclosing block ends this graphics before the cached bitmap is made, so that copy
        // takes the finished pixels.
        Gdiplus::Graphics graphics(bitmap->Get());
        graphics.Clear(Gdiplus::Color(kShadingBlack));
        // Transparency thins the two dot patterns; the shaded ball below does not use it.
        const float density = 1 - d.cloudSphereTransparency;
        switch (d.cloudSphereType) {
        case QNTypes::kSurfaceStipple:
            DrawStippledDisc(f, f, f, density, 0xFFFFFFFF, &graphics, bitmap->Get());
            break;
        case QNTypes::kSurfaceDotCircles:
            DrawDotCircleCloud(f, f, f, density, 0xFFFFFFFF, d.lightDn, &graphics, bitmap->Get());
            break;
        default: {
            const Gdiplus::ARGB colour
                = d.cloudSameSphereColor ? d.cloudSphereColor.GetValue() : sphere.color.GetValue();
            ShadeSpherePixels(colour, f, f, f, ReflectanceOf(structure, kReflectCloud), LightingOf(structure),
                &graphics, bitmap->Get());
            break;
        }
        }
        graphics.Flush();
    }
    sphere.offCloud2.reset();
    sphere.offCloud2 = std::make_shared<CSpriteCachedBitmap>(new Gdiplus::CachedBitmap(bitmap->Get(), target));
}
