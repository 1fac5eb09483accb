/*
 * Converts palette places between Qt's rectangles and the stored ones.
 */
#include "dialogs/palette_window.h"

CRect PlacementToPref(const QRect& rect)
{
    if (rect.isEmpty())
        return CRect();
    // QRect's right() is the last column inside: left 10 and width 200 give 209, stored as 210.
    return CRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
}

QRect PlacementFromPref(const CRect& rect)
{
    return StoredWindowRect(rect);
}
