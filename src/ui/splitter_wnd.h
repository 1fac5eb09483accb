#pragma once

#include "platform/messages/window.h"
#include "ui/split_tracker.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

class CWnd;

// A static two-pane splitter: side by side or stacked, optionally with a nested splitter in its second pane. It
// can hide and show a pane, keeps the panes' share on resizing in one of three modes, hides a pane that would be
// dragged or squeezed below its minimum (unless it is marked never-hide, then it stays at its minimum), and
// tells its frame when its layout changed ("SplitterRecalcLayout") or its bar was double-clicked
// ("SplitterDoubleClick").
class ST_SplitterWnd : public QWidget, public CWnd {
public:
    // {minimum, ideal, current} size of one pane along one direction, in pixels.
    struct RowColInfo {
        int minSize = 0;
        int idealSize = 0;
        int currentSize = 0;
    };

    enum FixedPane : int { kProportional = 0, kKeepFirst = 1, kKeepSecond = 2 };

    static constexpr int kSplitterGap = 3;
    static constexpr int kBorder = 1;
    static constexpr int kBorderShare = 0;

    explicit ST_SplitterWnd(int nestingLevel = 0, QWidget* parent = nullptr);
    ~ST_SplitterWnd() override;

    // Makes the split inside `parent` (a widget) for `frame` (the window that hears of layout changes; may be
    // null). A missing pane gets ideal 100 and minimum 0; given panes start at 100 x 100 pixels.
    bool CreateSplit(QWidget* parent, CWnd* frame, QWidget* firstPane, QWidget* secondPane, bool sideBySide);
    // A nested stacked splitter in the second pane, owned by this one.
    ST_SplitterWnd* AddSubSplitter(QWidget* firstPane, QWidget* secondPane);

    bool IsCreated() const { return created_; }
    bool IsSideBySide() const { return sideBySide_; }
    int NestingLevel() const { return nestingLevel_; }
    QWidget* Pane(int index) const { return panes_[index]; }
    ST_SplitterWnd* SubSplitter() const { return secondNested_; }

    RowColInfo& SplitInfo(int pane) { return splitInfo_[pane]; }
    const RowColInfo& SplitInfo(int pane) const { return splitInfo_[pane]; }
    const RowColInfo& CrossInfo() const { return crossInfo_; }
    void SetPaneMinimum(int pane, int minimum) { splitInfo_[pane].minSize = minimum; }
    void SetPaneIdeal(int pane, int ideal) { splitInfo_[pane].idealSize = ideal; }
    void SetNeverHide(int pane, bool on) { neverHide_[pane] = on; }
    void SetFixedPane(int mode) { fixedPane_ = mode; }
    int FixedPaneMode() const { return fixedPane_; }
    void SetLocked(bool on) { locked_ = on; }
    bool IsLocked() const { return locked_; }
    int HiddenPane() const { return hidden_; }
    // The hidden pane was hidden by the layout for want of room, not asked for. It stays hidden until ShowPane
    // (its owner still counts it as wanted).
    bool IsHiddenForSpace() const { return hiddenForSpace_; }
    float Ratio() const { return ratio_; }

    // The room along the split for one pane beside another of `otherSize`.
    int GetSplitSpace(int otherSize) const;
    // The smallest extent along the split that shows the panes at their minimums.
    int GetMinExtent() const;

    // Hide or bring back a pane (column when side by side, row when stacked); only one can be hidden.
    void HidePane(int index, bool relayout);
    void ShowPane();
    void HideColumn(int index, bool relayout) { HidePane(index, relayout); }
    void HideRow(int index, bool relayout) { HidePane(index, relayout); }
    void ShowColumn() { ShowPane(); }
    void ShowRow() { ShowPane(); }

    void RecalcLayout();
    // The bar let go at `position` (this widget's coordinates along the split): the first pane's new size, held to
    // the never-hide panes' minimums, or the pane hidden that it would leave below its minimum. The layout that
    // follows (RecalcLayout, while tracking) places the panes.
    void TrackSplit(int position);
    // The user's drag of the bar: while the button is down only the tracker follows the pointer (MoveTracker, kept
    // inside the splitter); StopTracking, at the release, hides it, sizes the panes for where it was left
    // (TrackSplit) and lays them out. Starting is ignored while locked.
    void StartTracking();
    void MoveTracker(int position);
    void StopTracking();
    bool IsTracking() const { return tracking_; }
    // Where the tracker is drawn while the user drags (null before the first drag).
    const QWidget* Tracker() const { return tracker_; }

    // Windows registered as part of a pane, for GetActivePane.
    void RegisterPaneWindow(int pane, QWidget* window);
    // The pane of the frame's active view (the widget that last had the keys in this splitter's window), else of
    // the focused widget: 0 or 1 in `pane` (-1 with null when neither).
    QWidget* GetActivePane(int* pane) const;
    // The width of the outline that makes the background: twice the border, scaled as the renderer scales points.
    static int OutlineWidth();

    // What WM_SIZE does: the ratio is taken before the new layout, the inside rectangle after it.
    void OnSize(int width, int height);
    void OnEnterSizeMove();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QRect InsideRect() const;
    // Where pane `index` goes in the current layout (before a nested splitter grows over the border).
    QRect PaneRect(int index) const;
    int Along(const QRect& r) const { return sideBySide_ ? r.width() : r.height(); }
    int Across(const QRect& r) const { return sideBySide_ ? r.height() : r.width(); }
    bool OnBar(const QPoint& point) const;
    // Where the bar starts along the split, after the first pane.
    int BarPosition() const;
    // The bar's rectangle at `position` along the split.
    QRect BarRect(int position) const;
    void TakeRatio();
    void LayoutProportional(int d, int c, int delta);
    void LayoutFixed(int d, int c, int delta);
    void PlacePanes();
    void NotifyFrame(uint32_t message);
    void HideForSpace(int index);

    ST_SplitterWnd* firstNested_ = nullptr;
    ST_SplitterWnd* secondNested_ = nullptr;
    std::array<RowColInfo, 2> splitInfo_{};
    RowColInfo crossInfo_{};
    int hidden_ = -1;
    bool hiddenForSpace_ = false;
    std::array<bool, 2> neverHide_{false, false};
    int nestingLevel_ = 0;
    bool sideBySide_ = true;
    std::array<std::vector<QPointer<QWidget>>, 2> paneWindows_;
    bool created_ = false;
    int fixedPane_ = kProportional;
    QRect insideRect_;
    float ratio_ = 1.0f;
    bool tracking_ = false;
    bool locked_ = false;

    std::array<QPointer<QWidget>, 2> panes_;
    HWND frame_ = nullptr;
    int dragOffset_ = 0;
    CSplitTracker* tracker_ = nullptr;
    int trackerPosition_ = 0;
};
