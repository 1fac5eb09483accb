#include "ui/adjust_windows.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(AdjustWindows, ControlsFollowTheirAnchorsFromTheirRegisteredPlace)
{
    QWidget window;
    window.resize(200, 100);
    auto* centred = new QWidget(&window);
    auto* corner = new QWidget(&window);
    auto* wide = new QWidget(&window);
    const QRect start(10, 10, 20, 20);
    for (QWidget* w : {centred, corner, wide})
        w->setGeometry(start);
    CAdjustWindows layout(&window);
    layout.Add(centred, CAdjustWindows::kCentreX | CAdjustWindows::kCentreY);
    layout.Add(corner, CAdjustWindows::kRight);
    layout.Add(corner, CAdjustWindows::kBottom); // twice: both edges
    layout.Add(wide, CAdjustWindows::kStretchX | CAdjustWindows::kBottom);
    layout.Add(nullptr, CAdjustWindows::kRight);
    EXPECT_EQ(layout.Entries().size(), 3u);

    struct Case {
        QSize size;
        QRect centred, corner, wide;
    };
    const Case cases[] = {
        {{205, 105}, {12, 12, 20, 20}, {15, 15, 20, 20}, {10, 15, 25, 20}}, // odd growth: the half truncates
        {{195, 95}, {8, 8, 20, 20}, {5, 5, 20, 20}, {10, 5, 15, 20}}, // shrinking moves left and up
        {{200, 100}, start, start, start}, // back: no drift
    };
    for (const Case& c : cases) {
        window.resize(c.size);
        layout.Adjust();
        EXPECT_EQ(centred->geometry(), c.centred) << c.size.width();
        EXPECT_EQ(corner->geometry(), c.corner) << c.size.width();
        EXPECT_EQ(wide->geometry(), c.wide) << c.size.width();
    }

    // A callback may change the result; a removed control stays where it is.
    layout.Remove(centred);
    layout.Add(wide, 0);
    CAdjustWindows other(&window);
    other.Add(centred, CAdjustWindows::kRight, nullptr, [](CAdjustWindows::Entry* e) { e->working.setTop(0); });
    window.resize(210, 100);
    other.Adjust();
    EXPECT_EQ(centred->geometry(), QRect(20, 0, 20, 30));
}

// An entry measures from its reference parent (else the control's own parent) as it stands when captured, and from
// then on Adjust moves the control by the parent's change since that capture.
TEST(AdjustWindows, AnEntryMeasuresFromItsCapture)
{
    QWidget window;
    window.resize(200, 100);
    auto* control = new QWidget(&window);
    control->setGeometry(10, 20, 30, 40);
    CAdjustWindows::Entry entry(control, CAdjustWindows::kRight, nullptr, {});
    EXPECT_EQ(entry.reference, &window);
    EXPECT_EQ(entry.referenceClient, QRect(0, 0, 200, 100));
    EXPECT_EQ(entry.lastClient, entry.referenceClient);
    EXPECT_EQ(entry.referenceControl, QRect(10, 20, 30, 40));
    EXPECT_EQ(entry.working, entry.referenceControl);

    QWidget other;
    other.resize(300, 150);
    window.resize(250, 100);
    control->move(60, 20);
    entry.Capture(&other);
    EXPECT_EQ(entry.reference, &other);
    EXPECT_EQ(entry.referenceClient, QRect(0, 0, 300, 150));
    EXPECT_EQ(entry.referenceControl.size(), QSize(30, 40));
}

// A control measured from a reference parent that is not its own parent is laid out in that parent's coordinates
// and placed in its own parent's, and is redrawn before Adjust returns.
TEST(AdjustWindows, AControlMeasuredFromAnotherParentKeepsItsPlaceInItsOwn)
{
    struct PaintCounter : QWidget {
        using QWidget::QWidget;
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    QWidget window;
    window.resize(200, 100);
    auto* panel = new QWidget(&window);
    panel->setGeometry(50, 40, 140, 50);
    auto* control = new PaintCounter(panel);
    control->setGeometry(10, 10, 20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CAdjustWindows layout(&window);
    layout.Add(control, CAdjustWindows::kRight | CAdjustWindows::kBottom, &window);
    ASSERT_EQ(layout.Entries().size(), 1u);
    EXPECT_EQ(layout.Entries().front().referenceControl, QRect(60, 50, 20, 20));

    struct Case {
        QSize size;
        QRect placed; // in the panel
    };
    const Case cases[] = {{{230, 110}, {40, 20, 20, 20}}, {{190, 95}, {0, 5, 20, 20}}, {{200, 100}, {10, 10, 20, 20}}};
    for (const Case& c : cases) {
        window.resize(c.size);
        const int paintsBefore = control->paints;
        layout.Adjust();
        EXPECT_EQ(control->geometry(), c.placed) << c.size.width();
        EXPECT_GT(control->paints, paintsBefore) << "redrawn at once, " << c.size.width();
    }
}

} // namespace
