#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>
#include <functional>
#include <map>
#include <optional>

#include "core/qn_rect.h"
#include "platform_ui/gdiplus/image.h"

class QWidget;
namespace Gdiplus {
class Graphics;
}
class CQNPoint;

// The drawing layer's process-wide state: the six grey hatch brushes, the one-pixel bitmap for single dots, the
// registry of locked bitmap regions and the table of tool cursors. All of it is used from the UI thread.

// Makes the shared objects once (the grey brushes of g_greyHatchBrushes, the cursors, the pixel bitmap) and puts
// the text outline colour of the current render context back to its default. Calling it again does nothing.
// Returns true.
bool StartGdiPlus();
// Releases them; safe to call twice or without a start. A later StartGdiPlus makes them anew.
void StopGdiPlus();
bool IsGdiPlusStarted();

// Draws one pixel of a colour at the point's integer position through the shared one-pixel bitmap, whose
// pixel is only rewritten when the colour changes.
void PlotPixel(Gdiplus::Graphics* graphics, const CQNPoint& point, Gdiplus::ARGB color);
// How many times the pixel bitmap's pixel has been rewritten since start-up (for tests).
int PlotPixelColourChanges();

// A locked rectangle of a bitmap: its owner, the lock data and the rectangle asked for.
struct LockedBitsRec {
    Gdiplus::Bitmap* bitmap = nullptr;
    Gdiplus::BitmapData data;
    CQNRect rect;
};
// Locks (x, y, width + 1, height + 1) of the rectangle's integer form, cut to the bitmap, for reading and
// writing 32-bit ARGB, and records the lock. Null when the lock fails (the status stays in the bitmap).
LockedBitsRec* LockBitmapBits(Gdiplus::Bitmap* bitmap, const CQNRect& rect);
// Unlocks, forgets and frees the record, and empties the holder; nothing for an empty holder.
void UnlockBitmapBits(LockedBitsRec*& holder);
int LockedRegionCount();

// Cursors. The picture of a program cursor comes from a source that tests can replace; the program's own
// draws them (cursor_artwork.h).
using CursorImageSource = std::function<bool(int id, QImage* image, QPoint* hotSpot)>;
void SetCursorImageSource(CursorImageSource source); // empty: the program's own pictures
// A program cursor by resource id; false when there is no picture for it.
bool LoadCursorResource(int id, QCursor* cursor);
// Ids 2105 to 2110 are the arrow, hand, I-beam, wait and the two sizing cursors; others are program cursors.
bool LoadCursorById(int id, QCursor* cursor);
// Fills the cursor table: 2500, 2501, ... until the first id that does not load, then 2100, 2101, ... likewise.
void LoadAllCursors();
// The cursor table's entry for an id, if any.
std::optional<QCursor> FindCursor(int id);
const std::map<int, QCursor>& CursorTable();
// Sets a cursor on a widget (or as the application's override cursor when there is none) unless it is the one
// showing already. Returns the previous cursor, or nothing when nothing changed.
std::optional<QCursor> SwapCursor(const QCursor& cursor, QWidget* target = nullptr);
