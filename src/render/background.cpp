#include "render/background.h"

#include "core/uuid.h"
#include "files/background_picture_loader.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/drawing_quality.h"
#include "render/image_buffer.h"
#include "render/image_services.h"
#include "render/render_view.h"
#include "render/render_window_host.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using Gdiplus::Color;

// A decoded background picture. The one a structure holds is drawn as it is, whatever happens to its file since.
class CBackgroundPicture : public CModelCacheObject {
public:
    std::unique_ptr<Gdiplus::Bitmap> bitmap; // null when the file could not be decoded
    uint64_t serial = 0; // tells the pictures apart in the cache key
};

uint64_t gNextPictureSerial = 1;

// Everything the cached background depends on.
struct BackgroundKey {
    CUuid window;
    uint64_t picture = 0;
    int32_t layout = -1;
    bool gradient = false;
    bool transparent = false;
    uint32_t backColor = 0xFF000000u;
    uint32_t gradientStart = 0xFF000000u;
    uint32_t gradientStop = 0xFF000000u;
    int32_t style = 0;
    float angle = 0;
    float scale = 1.0f;
    uint32_t contrast = 0xFF000000u;

    // The gradient settings count only while a gradient is drawn; the background colour always does, since a
    // picture that leaves part of the view free shows it there.
    bool Matches(const BackgroundKey& o) const
    {
        if (!(window == o.window) || picture != o.picture || layout != o.layout || transparent != o.transparent
            || backColor != o.backColor || gradient != o.gradient)
            return false;
        return !gradient
            || (gradientStart == o.gradientStart && gradientStop == o.gradientStop && style == o.style
                && angle == o.angle && scale == o.scale && contrast == o.contrast);
    }
};

struct BackgroundCache {
    BackgroundKey key;
    CImageBuffer buffer;
};

std::unique_ptr<BackgroundCache> gBackgroundCache;

std::unique_ptr<CBackgroundPicture> DecodeBackgroundPicture(const QString& path)
{
    auto picture = std::make_unique<CBackgroundPicture>();
    picture->bitmap = LoadImageFile(path);
    picture->serial = gNextPictureSerial++;
    return picture;
}

// The picture a draw shows: the one the structure holds; without one, the file its key names, decoded into
// `loaded` for this paint only (a new picture every paint, so it never matches the cache) unless `loaded` already
// holds this paint's decoding of it. Null when there is neither or the file does not decode.
CBackgroundPicture* BackgroundPictureFor(StructureRec* structure, OwnedCacheObject& loaded)
{
    if (structure->backPicture) {
        auto* held = dynamic_cast<CBackgroundPicture*>(structure->backPicture.get());
        return held && held->bitmap ? held : nullptr;
    }
    const QString& path = structure->display.backPictureKey;
    if (path.isEmpty())
        return nullptr;
    if (!loaded)
        loaded = DecodeBackgroundPicture(path);
    auto* picture = dynamic_cast<CBackgroundPicture*>(loaded.get());
    return picture && picture->bitmap ? picture : nullptr;
}

// What the document reader loads through: the same cached picture the paint would make, or nothing when the file
// is missing or no picture.
OwnedCacheObject LoadBackgroundPictureForReader(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return nullptr;
    auto picture = DecodeBackgroundPicture(path);
    if (!picture->bitmap)
        return nullptr;
    return picture;
}

Gdiplus::Rect IntegerRect(const CQNRect& rect)
{
    const Gdiplus::Rect& r = rect.IntForm();
    return Gdiplus::Rect(r.X, r.Y, r.Width, r.Height);
}

// `inner` centred in `outer` (by whole pixels) and cut to it.
Gdiplus::Rect CentreAndCut(int width, int height, const Gdiplus::Rect& outer)
{
    const int x = outer.X + (outer.Width - width) / 2;
    const int y = outer.Y + (outer.Height - height) / 2;
    const int left = std::max(x, outer.X), top = std::max(y, outer.Y);
    const int right = std::min(x + width, outer.X + outer.Width), bottom = std::min(y + height, outer.Y + outer.Height);
    return Gdiplus::Rect(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
}

// Under a picture that leaves part of the view free: the gradient, or the background colour.
void FillUnderPicture(Gdiplus::Graphics* target, const StructureRec* structure, const CQNRect& view)
{
    const DisplaySettingsRec& d = structure->display;
    if (d.useBackGradientFill)
        DrawGradientFill(d.backGradientColorStart, d.backGradientColorStop, d.backGradientAngle, d.backGradientScale,
            view, target, d.backGradientStyle);
    else
        target->Clear(Color(d.backColor.GetValue()));
}

void DrawPicture(Gdiplus::Graphics* target, const StructureRec* structure, Gdiplus::Image* picture, const CQNRect& view)
{
    const Gdiplus::Rect p(
        0, 0, static_cast<Gdiplus::INT>(picture->GetWidth()), static_cast<Gdiplus::INT>(picture->GetHeight()));
    const Gdiplus::Rect r = IntegerRect(view);
    Gdiplus::Rect destination, source;
    switch (structure->display.backPicLayout) {
    case kBackPicTile:
        TileBackgroundPicture(target, picture, p, view);
        return;
    case kBackPicCentre:
        if (p.Width < r.Width || p.Height < r.Height)
            FillUnderPicture(target, structure, view);
        destination = CentreAndCut(p.Width, p.Height, r);
        source = CentreAndCut(destination.Width, destination.Height, p);
        break;
    case kBackPicScale: {
        CQNRect fitted(Gdiplus::RectF(0, 0, static_cast<float>(p.Width), static_cast<float>(p.Height)));
        fitted.FitInto(view);
        fitted.CenterIn(view);
        destination = IntegerRect(fitted);
        if (destination.X > r.X || destination.Y > r.Y || destination.Width < r.Width || destination.Height < r.Height)
            FillUnderPicture(target, structure, view);
        source = p;
        break;
    }
    case kBackPicFill:
        destination = r;
        source = p;
        break;
    default:
        target->Clear(Color(Color::White));
        return;
    }
    if (destination.Width <= 0 || destination.Height <= 0 || source.Width <= 0 || source.Height <= 0)
        return;
    const Gdiplus::Status status = target->DrawImage(
        picture, destination, source.X, source.Y, source.Width, source.Height, Gdiplus::UnitPixel, nullptr);
    if (status != Gdiplus::Ok) {
        CQNXBackgroundPic error(kExceptionMessage, static_cast<int32_t>(status), 0);
        error.ReportException();
    }
}

// The blend of a linear or reflected gradient over its rectangle: the colour changes over the middle `scale` of
// it. A scale above 1 would put the inner positions outside 0..1 and out of order, which a blend refuses (the
// reflected gradient would lose its reflection); they are held at the ends instead, so the colour changes over the
// whole rectangle, which is then larger than the view.
int GradientBlend(bool reflected, float scale, float factors[5], float positions[5])
{
    const float low = std::clamp((1 - scale) / 2, 0.0f, 0.5f), high = 1 - low;
    if (reflected) {
        const float f[5] = {0, 0, 1, 0, 0}, p[5] = {0, low, 0.5f, high, 1};
        std::copy(f, f + 5, factors);
        std::copy(p, p + 5, positions);
        return 5;
    }
    const float f[4] = {0, 0, 1, 1}, p[4] = {0, low, high, 1};
    std::copy(f, f + 4, factors);
    std::copy(p, p + 4, positions);
    return 4;
}

// The gradient rectangle: the view scaled about its centre, its edges rounded down to whole pixels.
Gdiplus::RectF GradientRect(const Gdiplus::RectF& view, float scale)
{
    const float cx = view.X + view.Width / 2, cy = view.Y + view.Height / 2;
    const float halfW = view.Width * scale / 2, halfH = view.Height * scale / 2;
    const float left = std::floor(cx - halfW), top = std::floor(cy - halfH);
    const float right = std::floor(cx + halfW), bottom = std::floor(cy + halfH);
    return Gdiplus::RectF(left, top, right - left, bottom - top);
}

} // namespace

void DrawViewBackground(Gdiplus::Graphics* graphics, StructureRec* structure, const CQNRect& view, bool transparent,
    OwnedCacheObject* decoded)
{
    if (!graphics || !structure)
        return;
    if (!gBackgroundCache)
        gBackgroundCache = std::make_unique<BackgroundCache>();
    const DisplaySettingsRec& d = structure->display;

    OwnedCacheObject loaded;
    CBackgroundPicture* picture = transparent ? nullptr : BackgroundPictureFor(structure, decoded ? *decoded : loaded);
    const bool plain = !picture && !d.useBackGradientFill;

    BackgroundCache& cache = *gBackgroundCache;
    const CRenderView* window = RenderWindowHost().ViewShowing(structure);
    if (plain || (window && window->IsExportingOrPrinting())) {
        // Straight to the target; the next cached draw starts afresh.
        if (!cache.buffer.IsFixed() && cache.buffer.GetBitmap())
            gBackgroundCache = std::make_unique<BackgroundCache>();
        if (picture)
            DrawPicture(graphics, structure, picture->bitmap.get(), view);
        else
            FillPlainBackground(graphics, structure, view, transparent);
        return;
    }

    BackgroundKey key;
    key.window = structure->guid;
    key.picture = picture ? picture->serial : 0;
    key.layout = d.backPicLayout;
    key.gradient = d.useBackGradientFill != 0;
    key.transparent = transparent;
    key.backColor = d.backColor.GetValue();
    key.gradientStart = d.backGradientColorStart.GetValue();
    key.gradientStop = d.backGradientColorStop.GetValue();
    key.style = d.backGradientStyle;
    key.angle = d.backGradientAngle;
    key.scale = d.backGradientScale;
    key.contrast = d.contrastColor.GetValue();

    const Gdiplus::Rect r = IntegerRect(view);
    const Gdiplus::Rect& used = cache.buffer.UsedRect().IntForm();
    const bool valid
        = cache.buffer.GetBitmap() && cache.key.Matches(key) && used.Width == r.Width && used.Height == r.Height;
    if (!valid) {
        cache.buffer.AllocateForGraphics(view, graphics);
        cache.key = key;
        std::unique_ptr<Gdiplus::Graphics> target(cache.buffer.GetGraphics());
        if (!target)
            return;
        if (picture)
            DrawPicture(target.get(), structure, picture->bitmap.get(), view);
        else
            FillPlainBackground(target.get(), structure, view, transparent);
        cache.buffer.SetDirty(true);
    }
    Gdiplus::Bitmap* bitmap = cache.buffer.GetBitmap();
    if (!bitmap || r.Width <= 0 || r.Height <= 0)
        return;
    // The background replaces whatever the target held, as a direct draw would.
    const Gdiplus::CompositingMode saved = graphics->GetCompositingMode();
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics->DrawImage(bitmap, std::round(view.FloatForm().X), std::round(view.FloatForm().Y), 0.0f, 0.0f,
        static_cast<float>(r.Width), static_cast<float>(r.Height), Gdiplus::UnitPixel);
    graphics->SetCompositingMode(saved);
}

bool PlainOpaqueBackground(StructureRec* structure, bool transparent, Gdiplus::ARGB& colour, OwnedCacheObject* decoded)
{
    if (!structure || transparent || structure->display.useBackGradientFill)
        return false;
    OwnedCacheObject loaded;
    if (BackgroundPictureFor(structure, decoded ? *decoded : loaded))
        return false;
    colour = structure->display.backColor.GetValue();
    if ((colour >> 24) != 255)
        return false;
    if (gBackgroundCache && !gBackgroundCache->buffer.IsFixed() && gBackgroundCache->buffer.GetBitmap())
        gBackgroundCache = std::make_unique<BackgroundCache>();
    return true;
}

void ClearToColour(Gdiplus::Graphics* graphics, Gdiplus::ARGB colour)
{
    if (!graphics)
        return;
    Gdiplus::Bitmap* bitmap = graphics->Target();
    const std::optional<QRegion>& clip = graphics->DeviceClip();
    if (!bitmap || bitmap->IsLocked() || (clip && clip->rectCount() > 1)) {
        graphics->Clear(Color(colour));
        return;
    }
    // The graphics' painter is ended first, so that the pixels are the bitmap's own and nothing drawn waits.
    QImage& pixels = bitmap->Pixels();
    QRect box(0, 0, pixels.width(), pixels.height());
    if (clip)
        box &= clip->boundingRect();
    if (box.isEmpty())
        return;
    uchar* bits = pixels.bits();
    const qsizetype stride = pixels.bytesPerLine();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + qsizetype(y) * stride);
        std::fill(row + box.left(), row + box.right() + 1, colour);
    }
}

void FillPlainBackground(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const CQNRect& view, bool transparent)
{
    if (!graphics || !structure)
        return;
    const DisplaySettingsRec& d = structure->display;
    if (!transparent && d.useBackGradientFill) {
        DrawGradientFill(d.backGradientColorStart, d.backGradientColorStop, d.backGradientAngle, d.backGradientScale,
            view, graphics, d.backGradientStyle);
        return;
    }
    uint32_t colour = d.backColor.GetValue();
    if (transparent)
        colour &= 0x00FFFFFFu;
    graphics->Clear(Color(colour));
}

void DrawGradientFill(QNGraphics::CColor start, QNGraphics::CColor stop, float angle, float scale, const CQNRect& view,
    Gdiplus::Graphics* graphics, int32_t style)
{
    if (!graphics)
        return;
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    const Gdiplus::RectF& r = view.FloatForm();
    const Color c1(start.GetValue()), c2(stop.GetValue());
    const Gdiplus::RectF g = GradientRect(r, scale);

    if (style == kGradientRadial || style == kGradientDiamond) {
        const float cx = r.X + r.Width / 2, cy = r.Y + r.Height / 2;
        graphics->Clear(c2);
        if (g.Width > 0 && g.Height > 0) {
            std::unique_ptr<Gdiplus::PathGradientBrush> brush;
            if (style == kGradientRadial) {
                // Rounding G's edges down leaves it up to a pixel off the view's centre: the ellipse keeps G's
                // size and goes back on the centre, so the rings stay round about it.
                Gdiplus::GraphicsPath path;
                path.AddEllipse(Gdiplus::RectF(cx - g.Width / 2, cy - g.Height / 2, g.Width, g.Height));
                brush = std::make_unique<Gdiplus::PathGradientBrush>(&path);
            } else {
                const Gdiplus::PointF corners[4]
                    = {{g.X, g.Y}, {g.X + g.Width, g.Y}, {g.X + g.Width, g.Y + g.Height}, {g.X, g.Y + g.Height}};
                brush = std::make_unique<Gdiplus::PathGradientBrush>(corners, 4);
                brush->TranslateTransform(cx, cy);
                brush->RotateTransform(angle + 45);
                brush->TranslateTransform(-cx, -cy);
            }
            brush->SetCenterColor(c1);
            Gdiplus::INT count = 1;
            brush->SetSurroundColors(&c2, &count);
            graphics->FillRectangle(brush.get(), IntegerRect(view));
        }
    } else if (!(g.Width > 0 && g.Height > 0)) {
        // A scale that leaves no rectangle gives no brush, and the view would keep whatever it held: the ramp has
        // shrunk to nothing, so the stop colour fills it, as around a radial or diamond gradient.
        graphics->Clear(c2);
    } else {
        // The ramp spans the gradient rectangle and repeats beyond it.
        Gdiplus::LinearGradientBrush brush(g, c1, c2, angle + 90, false);
        brush.SetWrapMode(Gdiplus::WrapModeTile);
        float factors[5], positions[5];
        const int count = GradientBlend(style == kGradientReflected, scale, factors, positions);
        brush.SetBlend(factors, positions, count);
        graphics->FillRectangle(&brush, r);
    }
    RestoreSmoothingMode(graphics, smoothing);
}

void TileBackgroundPicture(
    Gdiplus::Graphics* graphics, Gdiplus::Image* picture, const Gdiplus::Rect& pictureRect, const CQNRect& view)
{
    if (!graphics || !picture)
        return;
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTile, Color(Color::Black));
    const Gdiplus::RectF& r = view.FloatForm();
    if (r.Width <= 0 || r.Height <= 0)
        return;
    graphics->DrawImage(picture, r, static_cast<float>(pictureRect.X), static_cast<float>(pictureRect.Y), r.Width,
        r.Height, Gdiplus::UnitPixel, &attributes);
}

void FreeBackgroundCache()
{
    gBackgroundCache.reset();
}

bool IsBackgroundCached()
{
    return gBackgroundCache && gBackgroundCache->buffer.GetBitmap();
}

void InstallBackgroundPictureLoader()
{
    SetBackgroundPictureLoader(LoadBackgroundPictureForReader);
}
