#include "ui/splitter_wnd.h"

#include "core/app_messages.h"
#include "core/drawing_resolution.h"
#include "core/system_colours.h"
#include "platform_ui/commands/cmd_target.h"
#include "ui/colour_popup.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A frame that counts the splitter's notifications.
class SplitFrame : public CWnd {
public:
    SplitFrame() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM) override
    {
        if (message == QNMsgSplitterRecalcLayout)
            ++relayouts;
        if (message == QNMsgSplitterDoubleClick)
            ++doubleClicks;
        return 1;
    }
    int relayouts = 0;
    int doubleClicks = 0;
};

class SplitterTest : public ::testing::Test {
protected:
    // A side-by-side split whose inside rectangle is `width` - 2 pixels wide.
    ST_SplitterWnd* Make(int width, int first, int second, bool sideBySide = true)
    {
        host_ = std::make_unique<QWidget>();
        auto* splitter = new ST_SplitterWnd(0, host_.get());
        EXPECT_TRUE(splitter->CreateSplit(host_.get(), &frame_, new QWidget, new QWidget, sideBySide));
        splitter->SetPaneIdeal(0, first);
        splitter->SetPaneIdeal(1, second);
        splitter->setGeometry(0, 0, sideBySide ? width : 100, sideBySide ? 100 : width);
        host_->show(); // the first size the splitter sees is this one: the panes take their ideal sizes
        return splitter;
    }

    static int Current(const ST_SplitterWnd* s, int pane) { return s->SplitInfo(pane).currentSize; }
    // Where the bar of a side-by-side split starts: after the border and the first pane.
    static int BarAt(const ST_SplitterWnd* s) { return ST_SplitterWnd::kBorder + Current(s, 0); }

    SplitFrame frame_;
    std::unique_ptr<QWidget> host_;
};

TEST_F(SplitterTest, ProportionalModeKeepsTheShareOnResize)
{
    ST_SplitterWnd* s = Make(302, 199, 99);
    EXPECT_EQ(s->GetSplitSpace(100), 197); // 300 inside, 3-pixel gap, no border share
    ASSERT_EQ(Current(s, 0), 199);
    ASSERT_EQ(Current(s, 1), 101); // the inside extent less the first pane: the gap lies inside the second
    const float before = static_cast<float>(Current(s, 0)) / static_cast<float>(Current(s, 1));

    s->resize(602, 100);
    EXPECT_EQ(Current(s, 0) + Current(s, 1), 600);
    EXPECT_NEAR(static_cast<float>(Current(s, 0)) / static_cast<float>(Current(s, 1)), before, 0.02f);
    EXPECT_EQ(s->Pane(0)->width(), Current(s, 0));
    EXPECT_EQ(s->Pane(1)->x(), 1 + Current(s, 0) + ST_SplitterWnd::kSplitterGap);

    s->resize(242, 100);
    EXPECT_NEAR(static_cast<float>(Current(s, 0)) / static_cast<float>(Current(s, 1)), before, 0.02f);
    EXPECT_GT(frame_.relayouts, 0);
}

TEST_F(SplitterTest, AProportionalPaneSqueezedBelowItsMinimumIsHidden)
{
    ST_SplitterWnd* s = Make(302, 199, 99);
    s->SetPaneMinimum(1, 80);
    s->resize(202, 100); // 200 inside at 2:1 would leave the second pane 67: it takes its minimum from the first
    EXPECT_EQ(Current(s, 0), 120);
    EXPECT_EQ(Current(s, 1), 80);

    s->SetPaneMinimum(0, 150); // 210 at 3:2 gives 126 and 84; the first pane's minimum leaves the second 60
    s->resize(212, 100);
    EXPECT_EQ(s->HiddenPane(), 1);
    EXPECT_FALSE(s->Pane(1)->isVisible());
    EXPECT_EQ(Current(s, 0), 210);

    s->resize(402, 100);
    s->ShowPane();
    EXPECT_EQ(s->HiddenPane(), -1);
    EXPECT_TRUE(s->Pane(1)->isVisible());
    EXPECT_GE(Current(s, 1), 80);
    EXPECT_EQ(Current(s, 0) + Current(s, 1), 400);
}

TEST_F(SplitterTest, KeepSecondModeShrinksTheFirstPaneThenHidesTheSecond)
{
    ST_SplitterWnd* s = Make(402, 297, 100);
    s->SetFixedPane(ST_SplitterWnd::kKeepSecond);
    s->SetNeverHide(0, true);
    s->SetPaneMinimum(0, 150);
    s->SetPaneMinimum(1, 60);
    s->resize(352, 100);
    EXPECT_EQ(Current(s, 0), 247);
    EXPECT_EQ(Current(s, 1), s->GetSplitSpace(247));

    // The first pane stops at its minimum; the second gives way, and once below its own minimum goes.
    s->resize(252, 100);
    EXPECT_EQ(Current(s, 0), 150);
    EXPECT_EQ(Current(s, 1), 97);
    s->resize(202, 100);
    EXPECT_EQ(s->HiddenPane(), 1);
    EXPECT_TRUE(s->IsHiddenForSpace());
    EXPECT_EQ(Current(s, 0), 200);

    // Room again: a pane the layout hid does not come back by itself, at any size; only ShowPane brings it back.
    for (const int width : {402, 502, 1002}) {
        s->resize(width, 100);
        EXPECT_EQ(s->HiddenPane(), 1) << width;
        EXPECT_FALSE(s->Pane(1)->isVisible()) << width;
        EXPECT_EQ(Current(s, 0), width - 2) << width;
    }
    s->ShowPane();
    EXPECT_EQ(s->HiddenPane(), -1);
    EXPECT_FALSE(s->IsHiddenForSpace());
    EXPECT_GE(Current(s, 1), 60);
    EXPECT_TRUE(s->Pane(1)->isVisible());
    EXPECT_EQ(Current(s, 1), s->GetSplitSpace(Current(s, 0)));
}

// A layout takes the first pane's size as the one to come back to and leaves the second pane's as its owner set
// it; while the first pane is hidden, the second pane's is taken instead.
TEST_F(SplitterTest, ALayoutKeepsTheFirstPanesSizeToComeBackTo)
{
    ST_SplitterWnd* s = Make(302, 199, 99);
    s->SetFixedPane(ST_SplitterWnd::kKeepSecond);
    s->SplitInfo(1).idealSize = 140;
    s->resize(402, 100);
    EXPECT_EQ(s->SplitInfo(0).idealSize, Current(s, 0));
    EXPECT_EQ(s->SplitInfo(1).idealSize, 140);

    s->HidePane(0, true);
    EXPECT_EQ(s->SplitInfo(1).idealSize, 400);
}

// A hidden pane keeps the size it had as the one it comes back at, whichever pane it is and whatever the window did
// meanwhile; one that has had no size yet keeps the size it was given.
TEST_F(SplitterTest, AHiddenPaneComesBackAtTheSizeItHad)
{
    for (const int pane : {0, 1}) {
        SCOPED_TRACE(pane);
        ST_SplitterWnd* s = Make(402, 199, 199);
        s->SetFixedPane(pane == 1 ? ST_SplitterWnd::kKeepSecond : ST_SplitterWnd::kKeepFirst);
        s->SplitInfo(pane).idealSize = 50; // what the owner once asked for
        const int had = Current(s, pane);
        ASSERT_NE(had, 50);
        s->HidePane(pane, true);
        EXPECT_EQ(Current(s, 1 - pane), 400);
        s->resize(502, 100);
        s->resize(452, 100);
        s->ShowPane();
        EXPECT_EQ(Current(s, pane), had);
        EXPECT_EQ(Current(s, 1 - pane), s->GetSplitSpace(had));
    }

    host_ = std::make_unique<QWidget>();
    auto* unlaid = new ST_SplitterWnd(0, host_.get());
    ASSERT_TRUE(unlaid->CreateSplit(host_.get(), &frame_, new QWidget, nullptr, true)); // an empty second pane
    unlaid->SetFixedPane(ST_SplitterWnd::kKeepSecond);
    unlaid->SetPaneIdeal(1, 120);
    unlaid->HidePane(1, false);
    unlaid->setGeometry(0, 0, 402, 100);
    host_->show();
    unlaid->ShowPane();
    EXPECT_EQ(Current(unlaid, 1), 120);
}

// Keep-first mode: the first pane keeps its size through a run of resizes and the second takes every change.
TEST_F(SplitterTest, KeepFirstModeKeepsTheFirstPaneThroughSuccessiveResizes)
{
    ST_SplitterWnd* s = Make(402, 149, 249);
    s->SetFixedPane(ST_SplitterWnd::kKeepFirst);
    s->resize(412, 100);
    const int first = Current(s, 0);
    ASSERT_GT(first, 100);
    for (const int width : {452, 502, 482, 352}) {
        s->resize(width, 100);
        EXPECT_EQ(Current(s, 0), first) << width;
        EXPECT_EQ(Current(s, 0), s->GetSplitSpace(Current(s, 1))) << width;
    }
}

// While the button is down only the tracker follows the pointer, kept inside the splitter; the panes are sized once,
// where the bar is let go. A second pane that the bar passes below its minimum and comes back from stays.
TEST_F(SplitterTest, ADragMovesOnlyTheTrackerUntilTheRelease)
{
    ST_SplitterWnd* s = Make(302, 149, 149);
    s->SetPaneMinimum(1, 50);
    const int relayoutsBefore = frame_.relayouts;
    const QPoint bar(BarAt(s) + 1, 50); // one pixel into the three-pixel bar
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, bar);
    ASSERT_TRUE(s->IsTracking());
    ASSERT_NE(s->Tracker(), nullptr);
    EXPECT_TRUE(s->Tracker()->isVisible());
    EXPECT_EQ(s->Tracker()->geometry(), QRect(BarAt(s), 1, ST_SplitterWnd::kSplitterGap, 98));

    struct Step {
        int x;
        int trackerAt;
    };
    const Step steps[] = {
        {1 + 120 + 1, 1 + 120},
        {1 + 280 + 1, 1 + 280}, // would leave the second pane 17
        {500, 300 - ST_SplitterWnd::kSplitterGap + 1}, // beyond the splitter: the tracker stops at its edge
        {-40, 1},
        {1 + 200 + 1, 1 + 200},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.x);
        QTest::mouseMove(s, QPoint(step.x, 70));
        EXPECT_EQ(s->Tracker()->x(), step.trackerAt);
        EXPECT_EQ(Current(s, 0), 149);
        EXPECT_EQ(s->HiddenPane(), -1);
        EXPECT_EQ(s->Pane(0)->width(), 149);
    }
    EXPECT_EQ(frame_.relayouts, relayoutsBefore);

    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(1 + 200 + 1, 70));
    EXPECT_FALSE(s->IsTracking());
    EXPECT_FALSE(s->Tracker()->isVisible());
    EXPECT_EQ(Current(s, 0), 200);
    EXPECT_EQ(Current(s, 1), s->GetSplitSpace(200));
    EXPECT_EQ(s->Pane(0)->width(), 200);
    EXPECT_EQ(frame_.relayouts, relayoutsBefore + 1);
}

// Let go where it leaves a pane below its minimum, the bar hides that pane at once, unless the pane is never hidden:
// then the bar stops at the pane's minimum.
TEST_F(SplitterTest, LettingTheBarGoBelowAMinimumHidesThatPane)
{
    struct Case {
        bool neverHideSecond;
        int hidden;
        int first;
    };
    for (const Case c : {Case{false, 1, 300}, Case{true, -1, 300 - ST_SplitterWnd::kSplitterGap - 50}}) {
        SCOPED_TRACE(c.neverHideSecond);
        ST_SplitterWnd* s = Make(302, 149, 149);
        s->SetPaneMinimum(1, 50);
        s->SetNeverHide(1, c.neverHideSecond);
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, QPoint(BarAt(s), 50));
        QTest::mouseMove(s, QPoint(1 + 260, 50)); // leaves the second pane 37
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(1 + 260, 50));
        EXPECT_EQ(s->HiddenPane(), c.hidden);
        EXPECT_EQ(Current(s, 0), c.first);
    }
    // Hiding while a pane is hidden changes nothing.
    ST_SplitterWnd* s = Make(302, 149, 149);
    s->HidePane(1, true);
    s->HidePane(0, true);
    EXPECT_EQ(s->HiddenPane(), 1);
}

// A locked splitter does not start a drag.
TEST_F(SplitterTest, ALockedBarDoesNotMove)
{
    ST_SplitterWnd* s = Make(302, 149, 149);
    s->SetLocked(true);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, QPoint(BarAt(s), 50));
    EXPECT_FALSE(s->IsTracking());
    QTest::mouseMove(s, QPoint(1 + 200, 50));
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(1 + 200, 50));
    EXPECT_EQ(Current(s, 0), 149);
}

TEST_F(SplitterTest, StackedSplitsAndNestedSplittersLayOutAlongTheirHeight)
{
    ST_SplitterWnd* s = Make(302, 199, 99);
    ST_SplitterWnd* nested = s->AddSubSplitter(new QWidget, new QWidget);
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->IsSideBySide());
    EXPECT_EQ(nested->NestingLevel(), 1);
    s->resize(602, 300);
    EXPECT_EQ(nested->height(), 300); // grown by the border around the inside height
    EXPECT_EQ(nested->SplitInfo(0).currentSize + nested->SplitInfo(1).currentSize, 298);
    EXPECT_GT(nested->GetMinExtent(), 0);
}

TEST_F(SplitterTest, TheBackgroundIsAnOutlineInTheWindowColourThatGrowsWithThePointScale)
{
    const QColor window = QColor::fromRgba(ColorRefToColor(GetThemeSysColor(nullptr, kColorWindow)).GetValue());
    const int keptPlot = gPlotRes, keptScreen = gScreenRes;
    // Without pane windows nothing covers the splitter's own drawing; the first pane's border is the outer ring.
    for (const int scale : {1, 3}) {
        SCOPED_TRACE(scale);
        gScreenRes = 96;
        gPlotRes = 96 * scale;
        QWidget host;
        auto* splitter = new ST_SplitterWnd(0, &host);
        ASSERT_TRUE(splitter->CreateSplit(&host, nullptr, nullptr, nullptr, true));
        splitter->setGeometry(0, 0, 200, 100);
        host.show();
        const QImage picture = splitter->grab().toImage();
        const int width = 2 * scale;
        for (int x = 1; x < width; ++x)
            EXPECT_EQ(picture.pixelColor(x, 50), window) << "x " << x;
        EXPECT_EQ(picture.pixelColor(100, width - 1), window);
        EXPECT_EQ(picture.pixelColor(198, 50), window);
        EXPECT_EQ(picture.pixelColor(100, 98), window);
    }
    gPlotRes = keptPlot;
    gScreenRes = keptScreen;
}

// A double click on the bar tells the frame once; one with the other button tells it nothing.
TEST_F(SplitterTest, ADoubleClickOnTheBarTellsTheFrame)
{
    ST_SplitterWnd* s = Make(302, 199, 99);
    const QPoint bar(1 + Current(s, 0) + 1, 50);
    QTest::mouseDClick(s, Qt::RightButton, Qt::NoModifier, bar);
    EXPECT_EQ(frame_.doubleClicks, 0);
    QTest::mouseDClick(s, Qt::LeftButton, Qt::NoModifier, bar);
    EXPECT_EQ(frame_.doubleClicks, 1);
}

TEST_F(SplitterTest, TheActivePaneIsTheFramesActiveViewBeforeTheFocus)
{
    ST_SplitterWnd* s = Make(302, 150, 147);
    auto* first = new QLineEdit(s->Pane(0));
    first->show();
    s->RegisterPaneWindow(0, s->Pane(0));
    host_->activateWindow();
    QApplication::setActiveWindow(host_.get());
    first->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), first);
    int pane = -1;
    EXPECT_EQ(s->GetActivePane(&pane), first);
    EXPECT_EQ(pane, 0);
    // The keys go to another window: the frame's active view stays the first pane's.
    QWidget other;
    auto* elsewhere = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    elsewhere->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), elsewhere);
    EXPECT_EQ(s->GetActivePane(&pane), first);
    EXPECT_EQ(pane, 0);
    // A frame with no active view: the focus decides, and a widget in no first-pane list counts as the second's.
    QWidget bare;
    auto* lone = new ST_SplitterWnd(0, &bare);
    ASSERT_TRUE(lone->CreateSplit(&bare, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(lone->GetActivePane(&pane), elsewhere);
    EXPECT_EQ(pane, 1);
}

} // namespace
