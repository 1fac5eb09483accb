// Where a new structure window opens: the first at the work area's corner, later ones cascading down and to the
// right, moving to a new column at the top when the next step would leave less than half of the window on the
// screen. A window half or more on the screen stays where the cascade put it, so the next goes on from there.
#include "window/graphics_wnd.h"

#include <algorithm>

FramePlacementRec gFramePlacement;

namespace {

// Keeps the rectangle's corner inside the work area's left and top edges.
void ClampCorner(QRect& rect, const QRect& workArea)
{
    rect.moveTo(std::max(rect.left(), workArea.left()), std::max(rect.top(), workArea.top()));
}

// Whether less than half of the window's width (or, unless only across, of its height) lies on the work area.
bool LessThanHalfVisible(const QRect& rect, const QRect& workArea, bool acrossOnly)
{
    const QRect visible = rect.intersected(workArea);
    const bool across = qint64(visible.width()) * 2 < rect.width();
    return acrossOnly ? across : across || qint64(visible.height()) * 2 < rect.height();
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

    if (LessThanHalfVisible(rect, workArea, false)) {
        if (!alreadyCascaded)
            placement.cascadeColumn += captionHeight + 3;
        rect.moveTo(placement.cascadeColumn, workArea.top());
        if (LessThanHalfVisible(rect, workArea, true)) {
            placement.cascadeColumn = 0;
            rect.moveLeft(workArea.left());
        }
        ClampCorner(rect, workArea);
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
