// Where a new structure window opens: the first at the work area's corner, later ones cascading down and to the
// right, moving to a new column at the top when the next step would leave part of the window off the screen.
#include "window/graphics_wnd.h"

#include <algorithm>

FramePlacementRec gFramePlacement;

namespace {

// Keeps the rectangle's corner inside the work area's left and top edges.
void ClampCorner(QRect& rect, const QRect& workArea)
{
    rect.moveTo(std::max(rect.left(), workArea.left()), std::max(rect.top(), workArea.top()));
}

// Whether part of the window would lie off the work area, where the user could not reach it.
bool NotWhollyInside(const QRect& rect, const QRect& workArea, bool horizontalOnly)
{
    const bool across = rect.left() < workArea.left() || rect.right() > workArea.right();
    return horizontalOnly ? across : across || rect.top() < workArea.top() || rect.bottom() > workArea.bottom();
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

    if (NotWhollyInside(rect, workArea, false)) {
        if (!alreadyCascaded)
            placement.cascadeColumn += captionHeight + 3;
        rect.moveTo(placement.cascadeColumn, workArea.top());
        if (NotWhollyInside(rect, workArea, true)) {
            placement.cascadeColumn = 0;
            rect.moveLeft(workArea.left());
        }
        ClampCorner(rect, workArea);
    }
    return rect;
}

QRect FitFrameInside(QRect frame, const QRect& workArea)
{
    frame.setWidth(std::min(frame.width(), workArea.width()));
    frame.setHeight(std::min(frame.height(), workArea.height()));
    frame.moveLeft(std::clamp(frame.left(), workArea.left(), workArea.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), workArea.top(), workArea.bottom() + 1 - frame.height()));
    return frame;
}
