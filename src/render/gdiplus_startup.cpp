/*
 * Creates, shares and releases the drawing layer's common objects, all held in one state record
 * apart from the grey brushes. Starting fills the brushes, the cursor table and the one-pixel
 * bitmap, and stopping frees them so that a later start can build them again. Dots are drawn by
 * recolouring and stretching nothing more than that one pixel, so plotting before a start or after
 * a stop draws nothing. Locked bitmap regions are owned by a list here, while callers hold plain
 * pointers into it. Cursors are loaded by id into a table, and a separate function puts one on a
 * widget or the whole application.
 */
#include "render/gdiplus_startup.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "core/qn_point.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/grey_hatch_brushes.h"
#include "render/cursor_artwork.h"
#include "render/desktop_font_smoothing.h"
#include "render/image_services.h"
#include "render/text_look.h"

namespace {

constexpr Gdiplus::ARGB kBlack = 0xFF000000;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;

struct SharedState {
    bool started = false;
    std::unique_ptr<Gdiplus::Bitmap> pixelBitmap;
    Gdiplus::ARGB pixelColour = kBlack;
    int pixelColourChanges = 0;
    std::vector<std::unique_ptr<LockedBitsRec>> locked;
    std::map<int, QCursor> cursors;
    CursorImageSource cursorSource;
};

// The record is built on the first call, so it exists whenever another function here asks for it.
SharedState& State()
{
    static SharedState state;
    return state;
}

// System cursors are equal when their shapes are. Picture cursors compare the pixmap's cache key,
// which identifies the pixel data and not its look, so two cursors made separately from the same
// image count as different.
bool SameCursor(const QCursor& a, const QCursor& b)
{
    if (a.shape() != b.shape())
        return false;
    if (a.shape() != Qt::BitmapCursor)
        return true;
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}

// Each bitmap is unlocked before its record is destroyed, so the bitmaps must still exist at this
// point. Pointers returned earlier by LockBitmapBits dangle afterwards.
void FreeLockedRegions()
{
    for (auto& record : State().locked) {
        if (record->bitmap)
            record->bitmap->UnlockBits(&record->data);
    }
    State().locked.clear();
}

} // namespace

bool StartGdiPlus()
{
    SharedState& s = State();
    if (s.started)
        return true;
    // The position in this table is the index in g_greyHatchBrushes. The first and last entries
    // use one colour for both lines and ground, which makes them plain white and plain black, with
    // the 20 to 80 percent patterns darkening between them.
    const struct {
        Gdiplus::HatchStyle style;
        Gdiplus::ARGB fore, back;
    } greys[kGreyHatchBrushCount]
        = {{Gdiplus::HatchStyleHorizontal, kWhite, kWhite}, {Gdiplus::HatchStyle20Percent, kBlack, kWhite},
            {Gdiplus::HatchStyle40Percent, kBlack, kWhite}, {Gdiplus::HatchStyle60Percent, kBlack, kWhite},
            {Gdiplus::HatchStyle80Percent, kBlack, kWhite}, {Gdiplus::HatchStyleHorizontal, kBlack, kBlack}};
    for (int i = 0; i < kGreyHatchBrushCount; ++i) {
        delete g_greyHatchBrushes[i];
        g_greyHatchBrushes[i]
            = new Gdiplus::HatchBrush(greys[i].style, Gdiplus::Color(greys[i].fore), Gdiplus::Color(greys[i].back));
    }
    LoadAllCursors();
    s.pixelBitmap = CreateArgbBitmap(1, 1);
    s.pixelBitmap->SetPixel(0, 0, Gdiplus::Color(kBlack));
    s.pixelColour = kBlack;
    s.pixelColourChanges = 0;
    FreeLockedRegions();
    CurrentTextLook().outlineColor = kDefaultOutlineColor;
    SetSystemFontSmoothing(ReadDesktopFontSmoothing());
    // The accessibility switch of the original platform has no counterpart here: nothing to read or make.
    s.started = true;
    return true;
}

void StopGdiPlus()
{
    SharedState& s = State();
    if (!s.started)
        return;
    s.pixelBitmap.reset();
    FreeLockedRegions();
    for (Gdiplus::Brush*& brush : g_greyHatchBrushes) {
        delete brush;
        brush = nullptr;
    }
    s.cursors.clear();
    // Cleared, so that a second shut-down finds nothing to free.
    s.started = false;
}

bool IsGdiPlusStarted()
{
    return State().started;
}

void PlotPixel(Gdiplus::Graphics* graphics, const CQNPoint& point, Gdiplus::ARGB color)
{
    // The bands of a frame plot pixels side by side; the one-pixel picture holds one colour at a time.
    static std::mutex plotting;
    // The lock is held through the drawing too, since another thread's recolouring in between
    // would change this dot.
    const std::lock_guard lock(plotting);
    SharedState& s = State();
    if (!graphics || !s.pixelBitmap)
        return;
    // After a start the pixel is black, so plotting black, red, red, black rewrites it twice.
    if (color != s.pixelColour) {
        s.pixelBitmap->SetPixel(0, 0, Gdiplus::Color(color));
        s.pixelColour = color;
        ++s.pixelColourChanges;
    }
    const Gdiplus::Point& at = point.IntForm();
    graphics->DrawImage(s.pixelBitmap.get(), Gdiplus::RectF(Gdiplus::REAL(at.X), Gdiplus::REAL(at.Y), 1, 1), 0, 0, 1, 1,
        Gdiplus::UnitPixel);
}

int PlotPixelColourChanges()
{
    return State().pixelColourChanges;
}

LockedBitsRec* LockBitmapBits(Gdiplus::Bitmap* bitmap, const CQNRect& rect)
{
    if (!bitmap)
        return nullptr;
    const Gdiplus::Rect& r = rect.IntForm();
    // The lock takes one more row and column than the rectangle, cut to the bitmap so that a rectangle reaching
    // its last row and column still locks.
    const QRect wanted = QRect(r.X, r.Y, r.Width + 1, r.Height + 1)
                             .intersected(QRect(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight())));
    // On a 100 by 50 bitmap, a 10 by 10 rectangle at (90, 40) asks for 11 by 11 and is cut to 10
    // by 10, while one starting at x = 100 leaves nothing to lock.
    if (wanted.isEmpty())
        return nullptr;
    auto record = std::make_unique<LockedBitsRec>();
    record->bitmap = bitmap;
    record->rect = rect;
    const Gdiplus::Rect lockRect(wanted.x(), wanted.y(), wanted.width(), wanted.height());
    if (bitmap->LockBits(&lockRect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
            Gdiplus::PixelFormat32bppARGB, &record->data)
        != Gdiplus::Ok)
        return nullptr;
    // The list owns the record through a pointer, so the address returned stays valid when the
    // list grows.
    State().locked.push_back(std::move(record));
    return State().locked.back().get();
}

void UnlockBitmapBits(LockedBitsRec*& holder)
{
    if (!holder)
        return;
    auto& locked = State().locked;
    // The holder is matched by address without being dereferenced, so one whose record was already
    // freed by StopGdiPlus is just emptied.
    auto it = std::find_if(locked.begin(), locked.end(), [&](const auto& r) { return r.get() == holder; });
    if (it != locked.end()) {
        if ((*it)->bitmap)
            (*it)->bitmap->UnlockBits(&(*it)->data);
        locked.erase(it);
    }
    holder = nullptr;
}

int LockedRegionCount()
{
    return int(State().locked.size());
}

void SetCursorImageSource(CursorImageSource source)
{
    State().cursorSource = std::move(source);
}

bool LoadCursorResource(int id, QCursor* cursor)
{
    QImage image;
    QPoint hot;
    const CursorImageSource& source = State().cursorSource;
    // A replacement source is used alone, without falling back to the built-in artwork. Success
    // with a null image still counts as a failure, which also ends the run in LoadAllCursors.
    if (!(source ? source(id, &image, &hot) : DrawCursorArtwork(id, &image, &hot)) || image.isNull())
        return false;
    if (cursor)
        *cursor = QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
    return true;
}

bool LoadCursorById(int id, QCursor* cursor)
{
    static const std::pair<int, Qt::CursorShape> kSystem[] = {{2105, Qt::ArrowCursor}, {2106, Qt::PointingHandCursor},
        {2107, Qt::IBeamCursor}, {2108, Qt::WaitCursor}, {2109, Qt::SizeVerCursor}, {2110, Qt::SizeHorCursor}};
    for (const auto& [systemId, shape] : kSystem) {
        if (systemId == id) {
            if (cursor)
                *cursor = QCursor(shape);
            return true;
        }
    }
    return LoadCursorResource(id, cursor);
}

void LoadAllCursors()
{
    // A run ends at its first id that fails, so a replacement source must refuse some id after
    // each start. The second run reaches the system shapes at 2105 only if 2100 to 2104 all load.
    for (int first : {2500, 2100}) {
        QCursor cursor;
        for (int id = first; LoadCursorById(id, &cursor); ++id)
            State().cursors[id] = cursor;
    }
}

std::optional<QCursor> FindCursor(int id)
{
    const auto& table = State().cursors;
    const auto it = table.find(id);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

const std::map<int, QCursor>& CursorTable()
{
    return State().cursors;
}

std::optional<QCursor> SwapCursor(const QCursor& cursor, QWidget* target)
{
    if (target) {
        const QCursor previous = target->cursor();
        if (SameCursor(previous, cursor))
            return std::nullopt;
        target->setCursor(cursor);
        return previous;
    }
    const QCursor* current = QGuiApplication::overrideCursor();
    if (current && SameCursor(*current, cursor))
        return std::nullopt;
    // With no override in place the arrow is reported as the previous cursor, so the caller has
    // something to put back.
    const QCursor previous = current ? *current : QCursor(Qt::ArrowCursor);
    // Qt keeps override cursors on a stack. Changing the top entry, and pushing only when there is
    // none, keeps repeated swaps from piling up entries.
    if (current)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    return previous;
}
