/*
 * Divides a widget between two panes, side by side or stacked, with a movable bar between them,
 * and lets the second pane be another splitter. Pane sizes live in splitInfo_ and flow one way: a
 * resize, a drag or a pane being hidden or shown changes them, RecalcLayout settles them, and
 * PlacePanes turns them into widget geometry. CreateSplit has to succeed first, since layout and
 * dragging do nothing before it. At most one pane is hidden at a time, its index in hidden_, with
 * -1 when both are shown. A drag moves only the tracker; the sizes change when the button is
 * released.
 */
#include "ui/splitter_wnd.h"

#include "core/app_messages.h"
#include "core/drawing_resolution.h"
#include "core/message.h"
#include "core/system_colours.h"

#include "ui/colour_popup.h"
#include "ui/report_guard.h"
#include "ui/split_tracker.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

QColor SystemQColour(int index)
{
    // The conversion is needed because a COLORREF keeps red in its lowest byte, while the value Qt
    // takes here keeps blue there and alpha in the highest.
    return QColor::fromRgba(ColorRefToColor(GetThemeSysColor(nullptr, index)).GetValue());
}

} // namespace

ST_SplitterWnd::ST_SplitterWnd(int nestingLevel, QWidget* parent)
    : QWidget(parent)
    , nestingLevel_(nestingLevel)
{
}

ST_SplitterWnd::~ST_SplitterWnd() = default; // nested splitters are child widgets and go with this one

bool ST_SplitterWnd::CreateSplit(QWidget* parent, CWnd* frame, QWidget* firstPane, QWidget* secondPane, bool sideBySide)
{
    if (created_)
        return false;
    sideBySide_ = sideBySide;
    if (parent)
        setParent(parent);
    // The frame is the window that gets the notifications. It differs from the window parent
    // chosen below when this splitter is nested, as a nested one hangs under the outer splitter
    // but still reports to the frame.
    frame_ = frame ? frame->GetSafeHwnd() : nullptr;
    CWnd* parentWnd = nullptr;
    if (auto* parentSplitter = dynamic_cast<ST_SplitterWnd*>(parent))
        parentWnd = parentSplitter;
    else
        parentWnd = frame;
    if (!GetSafeHwnd() && !CreateWindowHandle(parentWnd, kWindowChild))
        return false;
    QWidget* given[2] = {firstPane, secondPane};
    for (int i = 0; i < 2; ++i) {
        panes_[i] = given[i];
        if (given[i]) {
            // Changing the parent hides a widget in Qt, so the pane has to be shown again
            // afterwards.
            given[i]->setParent(this);
            given[i]->resize(100, 100);
            given[i]->show();
            splitInfo_[i] = {0, 100, 100};
        } else {
            splitInfo_[i] = {0, 100, 0};
        }
    }
    // Without mouse tracking, Qt sends move events only while a button is down, and the cursor
    // could not change when the pointer merely passes over the bar.
    setMouseTracking(true);
    created_ = true;
    return true;
}

// Puts a new stacked splitter in the second pane's place. The slot changes only after the nested
// splitter is created, so a failure leaves this one as it was and returns null. The replaced pane
// is hidden, not deleted, and the slot keeps its sizes. No layout is run here: the nested splitter
// gets its rectangle at the next RecalcLayout.
ST_SplitterWnd* ST_SplitterWnd::AddSubSplitter(QWidget* firstPane, QWidget* secondPane)
{
    auto* nested = new ST_SplitterWnd(nestingLevel_ + 1);
    CWnd* frame = FromHandlePermanent(frame_);
    if (!nested->CreateSplit(this, frame, firstPane, secondPane, false)) {
        delete nested;
        return nullptr;
    }
    if (QWidget* old = panes_[1])
        old->hide();
    panes_[1] = nested;
    nested->show();
    secondNested_ = nested;
    return nested;
}

QRect ST_SplitterWnd::InsideRect() const
{
    return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

int ST_SplitterWnd::GetSplitSpace(int otherSize) const
{
    const QRect inside = InsideRect();
    // For whole numbers this comparison means zero or less.
    if (inside.width() <= FLT_EPSILON || inside.height() <= FLT_EPSILON)
        return 0;
    // Gives the length left for one pane when the other takes otherSize. Applied twice it returns
    // the starting value, so either pane's size can be worked out from the other's.
    return Along(inside) - kSplitterGap - 2 * kBorderShare - otherSize;
}

// The smallest length along the split that the panes can live with. A pane kept at its size counts
// with its current size, the others with their minimum; with one pane hidden, neither it nor the
// bar takes any room.
int ST_SplitterWnd::GetMinExtent() const
{
    if (!created_)
        return 0;
    const int edge = kBorder; // the same both ways: the border is as wide as it is high
    if (hidden_ >= 0)
        return splitInfo_[1 - hidden_].minSize + 2 * edge;
    int sum = 0;
    for (int i = 0; i < 2; ++i) {
        const bool kept = (fixedPane_ == kKeepFirst && i == 0) || (fixedPane_ == kKeepSecond && i == 1);
        sum += kept ? splitInfo_[i].currentSize : splitInfo_[i].minSize;
    }
    return sum + kSplitterGap + 2 * edge + 2 * kBorderShare;
}

// Does nothing while either pane is already hidden, so the two cannot both disappear. The focus is
// moved before the pane is hidden, so that the keys go to the other pane rather than to whatever
// Qt would pick.
void ST_SplitterWnd::HidePane(int index, bool relayout)
{
    if (hidden_ >= 0 || index < 0 || index > 1)
        return;
    hiddenForSpace_ = false;
    if (QWidget* focus = QApplication::focusWidget(); focus && panes_[index] && panes_[index]->isAncestorOf(focus)) {
        if (QWidget* other = panes_[1 - index])
            other->setFocus();
    }
    if (QWidget* pane = panes_[index])
        pane->hide();
    // The size the pane comes back at (ShowPane); one that has had no size yet keeps the size it was given.
    RowColInfo& info = splitInfo_[index];
    if (info.currentSize > 0)
        info.idealSize = info.currentSize;
    hidden_ = index;
    if (relayout)
        RecalcLayout();
}

// Used by the layout methods when a pane no longer fits. It passes no relayout because it runs
// inside RecalcLayout, which would otherwise call itself. The flag is set after HidePane, which
// clears it.
void ST_SplitterWnd::HideForSpace(int index)
{
    if (hidden_ >= 0)
        return;
    HidePane(index, false);
    hiddenForSpace_ = hidden_ >= 0;
}

void ST_SplitterWnd::ShowPane()
{
    hiddenForSpace_ = false;
    if (hidden_ < 0)
        return;
    const int restored = hidden_;
    hidden_ = -1;
    if (QWidget* pane = panes_[restored])
        pane->show();
    RowColInfo& other = splitInfo_[1 - restored];
    // The pane that stayed visible had taken the whole length, so its wanted size is cut back to
    // what remains beside the returning pane, though not below its minimum.
    other.idealSize = std::max(GetSplitSpace(splitInfo_[restored].idealSize), other.minSize);
    RecalcLayout();
}

void ST_SplitterWnd::TakeRatio()
{
    const int a = splitInfo_[0].currentSize;
    const int b = splitInfo_[1].currentSize;
    // First size over second, so 300 and 100 give 3. A pane without any length, such as a hidden
    // one, gives 1 and avoids a division by zero.
    ratio_ = (a >= 1 && b >= 1) ? static_cast<float>(a) / static_cast<float>(b) : 1.0f;
}

// Works out both sizes, places the panes and then tells the frame, in that order, so the frame
// finds the final geometry. A minimized window is left alone and its panes keep their sizes.
void ST_SplitterWnd::RecalcLayout()
{
    if (!created_)
        return;
    if (QWidget* top = window(); top && top->isMinimized())
        return;
    const QRect inside = InsideRect();
    if (width() <= FLT_EPSILON || height() <= FLT_EPSILON || inside.width() <= 0 || inside.height() <= 0)
        return;
    // Nested splitters settle at their present size first; if PlacePanes then gives one a new
    // rectangle, its resizeEvent lays it out again.
    for (ST_SplitterWnd* nested : {firstNested_, secondNested_})
        if (nested)
            nested->RecalcLayout();

    if (crossInfo_.idealSize < crossInfo_.minSize)
        crossInfo_.idealSize = 0;
    crossInfo_.currentSize = Across(inside);

    const int d = Along(inside);
    // The length at the last OnSize, or 0 before the first one. With 0 there is nothing to measure
    // a change from, and the layout methods start from the ideal sizes instead.
    const int c = std::max(0, insideRect_.isNull() ? 0 : Along(insideRect_));
    const int delta = d - c;
    for (RowColInfo& info : splitInfo_)
        info.idealSize = std::max(info.idealSize, info.minSize);

    if (hidden_ < 0) {
        // This branch runs when StopTracking applies a finished drag: the first pane takes the
        // size TrackSplit chose and the second takes the rest, whatever the resize mode.
        if (tracking_) {
            splitInfo_[0].currentSize = splitInfo_[0].idealSize;
            splitInfo_[1].idealSize = splitInfo_[1].currentSize = GetSplitSpace(splitInfo_[0].idealSize);
        } else if (fixedPane_ == kProportional) {
            LayoutProportional(d, c, delta);
        } else {
            LayoutFixed(d, c, delta);
        }
    }
    // Tested afresh rather than as an else, because the layout methods above may just have hidden
    // a pane. The remaining pane then gets the whole inside length, bar included.
    if (hidden_ >= 0) {
        splitInfo_[hidden_].currentSize = 0;
        splitInfo_[1 - hidden_].currentSize = d;
    }
    PlacePanes();
    // The size to come back to: the first pane's, or the second's while the first is hidden. Keep-first mode
    // measures each change of the second pane from its own size, so there the second pane's is kept too, or every
    // resize would start again from the size it had before the last one.
    const int tracked = hidden_ == 0 ? 1 : 0;
    splitInfo_[tracked].idealSize = splitInfo_[tracked].currentSize;
    if (fixedPane_ == kKeepFirst && hidden_ < 0)
        splitInfo_[1].idealSize = splitInfo_[1].currentSize;
    NotifyFrame(QNMsgSplitterRecalcLayout);
}

// Shares the new length in the old proportion. Sizes 300 and 100 with 40 more to share give a
// ratio of 3 and a total of 440, hence 330 and 110. The pane with the larger ideal size is rounded
// and the other takes the remainder, so that the two add up to the total exactly.
void ST_SplitterWnd::LayoutProportional(int d, int c, int delta)
{
    RowColInfo& a = splitInfo_[0];
    RowColInfo& b = splitInfo_[1];
    int p0 = a.idealSize;
    int p1 = b.idealSize;
    if (c > 0) {
        TakeRatio();
        const float ratio = ratio_;
        const int total = std::min(d, a.currentSize + b.currentSize + delta);
        if (a.idealSize > b.idealSize) {
            p0 = static_cast<int>(std::lround(total * ratio / (ratio + 1.0f)));
            p1 = total - p0;
        } else {
            p1 = static_cast<int>(std::lround(total / (ratio + 1.0f)));
            p0 = total - p1;
        }
    }
    // A pane below its minimum first borrows from the other; if that leaves the lender too small,
    // the lender is hidden. With minimums of 100 and a total of 150, an even split of 75 and 75
    // becomes 100 and 50, and the second pane goes.
    if (p0 < a.minSize) {
        p1 -= a.minSize - p0;
        p0 = a.minSize;
    } else if (p1 < b.minSize) {
        p0 -= b.minSize - p1;
        p1 = b.minSize;
    }
    if (p0 < a.minSize) {
        p0 = a.minSize;
        HideForSpace(0);
    } else if (p1 < b.minSize && hidden_ < 0) {
        HideForSpace(1);
    }
    p0 = std::clamp(p0, 0, std::max(d, 0));
    if (hidden_ < 0) {
        a.currentSize = p0;
        // The two sizes add up to the full inside length, without the bar taken off; PaneRect cuts
        // the second pane at the inside edge.
        b.currentSize = d - p0;
    }
}

// Gives the whole change in length to the varying pane and recomputes the kept one from what is
// left. If the varying pane had 300 and the window grows by 40, it gets 340 and the kept pane
// comes out as before.
void ST_SplitterWnd::LayoutFixed(int d, int c, int delta)
{
    const int k = fixedPane_ == kKeepFirst ? 0 : 1;
    const int v = 1 - k;
    RowColInfo& kept = splitInfo_[k];
    RowColInfo& varying = splitInfo_[v];
    int size = varying.idealSize;
    if (c > 0) {
        size += delta;
        if (size < varying.minSize) {
            size = varying.minSize;
            if (!neverHide_[v])
                HideForSpace(v);
        }
    }
    size = std::clamp(size, 0, std::max(d, 0));
    // HideForSpace may have hidden the varying pane just above; RecalcLayout then gives the kept
    // pane all the room.
    if (hidden_ == v)
        return;
    varying.currentSize = size;
    kept.currentSize = std::max(GetSplitSpace(size), 0);
    // Reached when even the varying pane's size leaves too little for the kept one. A kept pane
    // that may not be hidden takes its minimum, and the varying pane gets the rest or is hidden in
    // its turn.
    if (kept.currentSize < kept.minSize) {
        if (neverHide_[k]) {
            kept.currentSize = kept.minSize;
            varying.currentSize = GetSplitSpace(kept.minSize);
            if (varying.currentSize < varying.minSize)
                HideForSpace(v);
        } else {
            HideForSpace(k);
        }
    }
}

QRect ST_SplitterWnd::PaneRect(int index) const
{
    const QRect inside = InsideRect();
    int pos = sideBySide_ ? inside.left() : inside.top();
    for (int i = 0; i < index; ++i)
        if (i != hidden_)
            pos += splitInfo_[i].currentSize + kSplitterGap;
    // Left plus width rather than right(), which in QRect is the last pixel inside and so one
    // less.
    const int end = sideBySide_ ? inside.left() + inside.width() : inside.top() + inside.height();
    const int size = std::max(0, std::min(splitInfo_[index].currentSize, end - pos));
    return sideBySide_ ? QRect(pos, inside.top(), size, inside.height())
                       : QRect(inside.left(), pos, inside.width(), size);
}

void ST_SplitterWnd::PlacePanes()
{
    for (int i = 0; i < 2; ++i) {
        QWidget* pane = panes_[i];
        if (i == hidden_) {
            if (pane)
                pane->hide();
            continue;
        }
        QRect r = PaneRect(i);
        if (pane) {
            // A nested splitter insets its contents by kBorder itself and gets no border from this
            // one, so it is given the border's room as well. Its inside area then matches the
            // pane's rectangle.
            if (dynamic_cast<ST_SplitterWnd*>(pane))
                r.adjust(-kBorder, -kBorder, kBorder, kBorder);
            if (pane->geometry() != r)
                pane->setGeometry(r);
            // A child of a hidden splitter reports itself as not visible, so the test makes sense
            // only once the splitter is visible.
            if (!pane->isVisible() && isVisible())
                pane->show();
        }
    }
}

void ST_SplitterWnd::NotifyFrame(uint32_t message)
{
    if (!frame_)
        return;
    CQNMsgTarget(frame_, message, reinterpret_cast<LPARAM>(this), 0).Send(CQNMessage::kSync);
}

// Turns the dropped bar position, in client coordinates, into the first pane's size. Dropping the
// bar within a pane's minimum hides that pane, unless neverHide_ forbids it, in which case the bar
// stops at the minimum.
void ST_SplitterWnd::TrackSplit(int position)
{
    int s = position - (sideBySide_ ? InsideRect().left() : InsideRect().top());
    const int m0 = splitInfo_[0].minSize;
    const int m1 = splitInfo_[1].minSize;
    if (s < m0) {
        if (!neverHide_[0]) {
            // currentSize still holds the length from before the drag, so that is what HidePane
            // stores as the size to come back at.
            HidePane(0, true);
            return;
        }
        s = m0;
    }
    if (std::max(GetSplitSpace(s), 0) < m1) {
        if (!neverHide_[1]) {
            HidePane(1, true);
            return;
        }
        // If the panes share 400 and the second needs at least 100, a drop at 350 is pulled back
        // to 300.
        s = std::max(GetSplitSpace(m1), neverHide_[0] ? m0 : 0);
        splitInfo_[0].currentSize = s;
        splitInfo_[1].idealSize = splitInfo_[1].currentSize = m1;
    }
    splitInfo_[0].idealSize = s;
}

void ST_SplitterWnd::StartTracking()
{
    if (locked_ || !created_ || hidden_ >= 0)
        return;
    tracking_ = true;
    if (!tracker_)
        tracker_ = new CSplitTracker(this);
    MoveTracker(BarPosition());
}

void ST_SplitterWnd::MoveTracker(int position)
{
    if (!tracking_ || !tracker_)
        return;
    const QRect inside = InsideRect();
    const int first = sideBySide_ ? inside.left() : inside.top();
    const int last = first + Along(inside) - kSplitterGap;
    // The upper limit leaves room for the bar itself. It is raised to the lower one if the
    // splitter is narrower than the bar, since std::clamp requires limits in order.
    trackerPosition_ = std::clamp(position, first, std::max(first, last));
    tracker_->ShowAt(BarRect(trackerPosition_));
}

void ST_SplitterWnd::StopTracking()
{
    if (!tracking_)
        return;
    if (tracker_)
        tracker_->hide();
    if (!locked_) {
        TrackSplit(trackerPosition_);
        RecalcLayout();
    }
    // Cleared only after the layout, which reads it to take the dragged sizes as they are. If the
    // splitter was locked during the drag, the drag ends without changing them.
    tracking_ = false;
}

void ST_SplitterWnd::RegisterPaneWindow(int pane, QWidget* window)
{
    if (pane >= 0 && pane <= 1 && window)
        paneWindows_[pane].emplace_back(window);
}

// Returns the focused widget itself, not the pane, and stores the pane's index or -1. The windows
// given to RegisterPaneWindow decide the side, and a registered window also stands for its
// descendants.
QWidget* ST_SplitterWnd::GetActivePane(int* pane) const
{
    // The frame's active view (the widget that last had the keys in this window, kept while another window has
    // them), else the widget that has the keys now.
    QWidget* active = window()->focusWidget();
    if (!active)
        active = QApplication::focusWidget();
    const auto holds = [active](const std::vector<QPointer<QWidget>>& list) {
        return std::any_of(list.begin(), list.end(),
            [active](const QPointer<QWidget>& w) { return w && (w == active || w->isAncestorOf(active)); });
    };
    int found = -1;
    if (active) {
        // The first pane is asked first. A second pane with no registered windows takes any other
        // focused widget.
        if (holds(paneWindows_[0]))
            found = 0;
        else if (paneWindows_[1].empty() || holds(paneWindows_[1]))
            found = 1;
    }
    if (pane)
        *pane = found;
    return found < 0 ? nullptr : active;
}

void ST_SplitterWnd::OnSize(int width, int height)
{
    if (created_ && width > 0 && height > 0) {
        ratio_ = 1.0f;
        if (fixedPane_ == kProportional)
            TakeRatio();
        RecalcLayout();
        // Stored after the layout, which compares the new length with this one. Set earlier, it
        // would make the change come out as 0. Empty sizes are skipped above, so the last usable
        // length survives them.
        insideRect_ = InsideRect();
    }
}

void ST_SplitterWnd::OnEnterSizeMove()
{
    if (fixedPane_ == kProportional)
        TakeRatio();
}

void ST_SplitterWnd::resizeEvent(QResizeEvent*)
{
    RunReported([&] { OnSize(width(), height()); });
}

int ST_SplitterWnd::BarPosition() const
{
    return (sideBySide_ ? InsideRect().left() : InsideRect().top()) + splitInfo_[0].currentSize;
}

QRect ST_SplitterWnd::BarRect(int position) const
{
    const QRect inside = InsideRect();
    return sideBySide_ ? QRect(position, inside.top(), kSplitterGap, inside.height())
                       : QRect(inside.left(), position, inside.width(), kSplitterGap);
}

bool ST_SplitterWnd::OnBar(const QPoint& point) const
{
    if (!created_ || hidden_ >= 0)
        return false;
    const int start = BarPosition();
    const int at = sideBySide_ ? point.x() : point.y();
    return at >= start && at < start + kSplitterGap;
}

int ST_SplitterWnd::OutlineWidth()
{
    // The renderer's point scale is 72 on the screen and grows with the resolution it draws at.
    const float pointScale = gScreenRes > 0 && gPlotRes > 0 ? 72.0f * float(gPlotRes) / float(gScreenRes) : 72.0f;
    // On the screen this is twice kBorder. With gPlotRes at 192 and gScreenRes at 96 the scale is
    // 144, which gives four times kBorder.
    return std::max(0, int(std::lround(2.0f * float(std::max(kBorder, kBorder)) * pointScale / 72.0f)));
}

void ST_SplitterWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background: an outline of the whole client area in the window colour, drawn inside it.
    const QColor window = SystemQColour(kColorWindow);
    const int w = std::min({OutlineWidth(), width(), height()});
    if (w > 0) {
        painter.fillRect(QRect(0, 0, width(), w), window);
        painter.fillRect(QRect(0, height() - w, width(), w), window);
        painter.fillRect(QRect(0, 0, w, height()), window);
        painter.fillRect(QRect(width() - w, 0, w, height()), window);
    }
    if (!created_)
        return;
    // The bar between two shown panes, in the button colour.
    if (hidden_ < 0) {
        const QRect first = PaneRect(0);
        // Taken from the first pane's clipped rectangle, plus 1 because right() and bottom() name
        // the last pixel inside.
        painter.fillRect(BarRect(sideBySide_ ? first.right() + 1 : first.bottom() + 1), SystemQColour(kColorBtnFace));
    }
    // Each shown pane's border: shadow at top and left, highlight at bottom and right.
    for (int i = 0; i < 2; ++i) {
        if (i == hidden_ || dynamic_cast<ST_SplitterWnd*>(panes_[i].data()))
            continue;
        // The lines lie kBorder outside the pane, where the child widget does not cover them. They
        // reach into the bar's strip, so they are drawn after the bar.
        const QRect r = PaneRect(i).adjusted(-kBorder, -kBorder, kBorder, kBorder);
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        painter.setPen(SystemQColour(kColorBtnShadow));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(SystemQColour(kColorBtnHighlight));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

void ST_SplitterWnd::mousePressEvent(QMouseEvent* event)
{
    RunReported([&] {
        if (locked_ || event->button() != Qt::LeftButton || !OnBar(event->position().toPoint()))
            return;
        const int at = sideBySide_ ? event->position().toPoint().x() : event->position().toPoint().y();
        // Remembers where on the bar it was gripped, so that it does not jump to the pointer. With
        // the bar at 302 and a press at 304 the offset is 2, and moving to 350 puts the tracker at
        // 348.
        dragOffset_ = at - BarPosition();
        StartTracking();
    });
}

void ST_SplitterWnd::mouseMoveEvent(QMouseEvent* event)
{
    RunReported([&] {
        if (locked_)
            return;
        const QPoint point = event->position().toPoint();
        if (tracking_) {
            MoveTracker((sideBySide_ ? point.x() : point.y()) - dragOffset_);
            return;
        }
        if (OnBar(point))
            setCursor(sideBySide_ ? Qt::SplitHCursor : Qt::SplitVCursor);
        else
            unsetCursor();
    });
}

void ST_SplitterWnd::mouseReleaseEvent(QMouseEvent* event)
{
    RunReported([&] {
        if (event->button() != Qt::LeftButton)
            return;
        // Read before StopTracking clears it, so that the end of a drag is announced only if there
        // was one, and after the new sizes are in place.
        const bool dragged = tracking_;
        StopTracking();
        if (dragged)
            CQNMsgChild(this, QNMsgExitSizeMove, 6).Send(CQNMessage::kSync);
    });
}

void ST_SplitterWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Because this replaces Qt's default handler, which would pass the event on to
    // mousePressEvent, the second click of a double click starts no drag.
    RunReported([&] {
        if (event->button() == Qt::LeftButton)
            NotifyFrame(QNMsgSplitterDoubleClick);
    });
}
