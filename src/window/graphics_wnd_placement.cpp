// Where a new structure window opens: the first at the work area's corner, later ones cascading down and to the
// right, moving to a new column at the top whenever the next step would leave part of the window off the work area.
// Once the columns reach the right edge they begin again at the left, a pixel further right than the time before, so
// that the windows of a round do not land on those of the rounds before it.
#include "window/graphics_wnd.h"

#include <algorithm>

FramePlacementRec gFramePlacement;

namespace {

// Keeps the rectangle's corner inside the work area's left and top edges.
void ClampCorner(QRect& rect, const QRect& workArea)
{
    rect.moveTo(std::max(rect.left(), workArea.left()), std::max(rect.top(), workArea.top()));
}

// Whether the window lies wholly on the work area.
bool WhollyOn(const QRect& rect, const QRect& workArea)
{
    return workArea.contains(rect);
}

// Moves the rectangle onto the work area as far as its size lets it, keeping its corner inside the left and top edges.
void KeepOn(QRect& rect, const QRect& workArea)
{
    rect.moveTo(std::min(rect.left(), workArea.right() + 1 - rect.width()),
        std::min(rect.top(), workArea.bottom() + 1 - rect.height()));
    ClampCorner(rect, workArea);
}

} // namespace

QRect PlaceNewFrame(QRect stored, const QRect& workArea, bool firstWindow, bool alreadyCascaded, int captionHeight,
    FramePlacementRec& placement)
{
    stored = stored.normalized();
    QSize size = stored.size();
    if (stored.isEmpty())
        size = QSize(CGraphicsWnd::kDefaultWidth, CGraphicsWnd::kDefaultHeight);
    QRect rect(firstWindow ? QPoint(0, 0) : placement.cascadeOrigin + QPoint(captionHeight, captionHeight), size);

    ClampCorner(rect, workArea);
    rect.setWidth(std::min(rect.width(), workArea.width()));
    rect.setHeight(std::min(rect.height(), workArea.height()));
    rect.setWidth(std::max(rect.width(), CGraphicsWnd::kMinFrameExtent));
    rect.setHeight(std::max(rect.height(), CGraphicsWnd::kMinFrameExtent));

    if (!WhollyOn(rect, workArea)) {
        const int step = captionHeight + 3;
        if (!alreadyCascaded)
            placement.cascadeColumn += step;
        rect.moveTo(workArea.left() + placement.cascadeColumn, workArea.top());
        if (!WhollyOn(rect, workArea)) {
            placement.cascadeRound = step > 1 ? (placement.cascadeRound + 1) % step : 0;
            placement.cascadeColumn = placement.cascadeRound;
            rect.moveLeft(workArea.left() + placement.cascadeColumn);
        }
        KeepOn(rect, workArea);
    }
    return rect;
}

QRect FitFrameToWorkArea(QRect frame, const QRect& workArea)
{
    frame.setWidth(std::min(frame.width(), workArea.width()));
    frame.setHeight(std::min(frame.height(), workArea.height()));
    ClampCorner(frame, workArea);
    return frame;
}
