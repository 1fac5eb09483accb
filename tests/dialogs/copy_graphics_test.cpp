// The copy graphics dialog: width, height and percentage linked by the view's aspect, and the window's command
// putting the picture of the model, at the chosen size, on the clipboard.
#include "dialogs/copy_graphics_view.h"
#include "dialogs/view_size.h"
#include "model/structure_rec.h"
#include "window/structure_window_fixture.h"

#include "command_group_runner.h"
#include "picture_likeness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Enters the number as text, as a user would. The tests then call the field's change handler or a
// spin step, which brings the linked fields into line.
void TypeValue(CNumberField<int>& edit, int value)
{
    edit.OnTextTyped(QString::number(value));
}

// Percentages apply to the loaded view size, while an edited width or height sets the other
// through the view's aspect.
TEST(CopyGraphicsModel, SizesFollowTheViewsAspect)
{
    CCopyGraphicsModel model;
    model.Load(401, 301);
    EXPECT_EQ(model.PercentEdit().GetValue(), 100);
    EXPECT_EQ(model.Width(), 401);
    EXPECT_EQ(model.Height(), 301);

    // Half of 401 by 301 is 200.5 by 150.5, and both fractions are dropped.
    TypeValue(model.PercentEdit(), 50);
    model.OnPercentChanged();
    EXPECT_EQ(model.Width(), 200); // truncated
    EXPECT_EQ(model.Height(), 150);

    CCopyGraphicsModel square;
    square.Load(400, 300);
    TypeValue(square.WidthEdit(), 800);
    square.OnWidthChanged();
    EXPECT_EQ(square.Height(), 600);
    // A height of 0 does not pull the width down with it: the 800 stays.
    TypeValue(square.HeightEdit(), 0);
    square.OnHeightChanged();
    EXPECT_EQ(square.Width(), 800);
    EXPECT_EQ(square.Height(), 0);
    // The aspect is still that of the loaded view, not of the current 800 by 0, so 30 * 400 / 300
    // gives 40.
    TypeValue(square.HeightEdit(), 30);
    square.OnHeightChanged();
    EXPECT_EQ(square.Width(), 40);

    // A spin step adds one to its field and the other follows.
    square.Step(CCopyGraphicsModel::kWidthSpin, 1);
    // 41 * 300 / 400 is 30.75, so the height stays at 30.
    EXPECT_EQ(square.Width(), 41);
    EXPECT_EQ(square.Height(), 30);
    // The percentage still stands at 100 after the edits above, and its step goes back to the
    // loaded size: 99 percent of 400 by 300, not of 41 by 30.
    square.Step(CCopyGraphicsModel::kPercentSpin, -1);
    EXPECT_EQ(square.PercentEdit().GetValue(), 99);
    EXPECT_EQ(square.Width(), 396);
    EXPECT_EQ(square.Height(), 297);
}

// Sizes beyond what an int holds stop at its limit, whichever field leads, and a spin step there goes no further;
// the clipboard copy then reports the picture too large.
TEST(CopyGraphicsModel, SizesBeyondAnIntStopAtItsLimit)
{
    constexpr int kMost = std::numeric_limits<int>::max();
    CCopyGraphicsModel model;
    model.Load(401, 301);
    // 401 * 2147483647 / 100 is about 8.6 billion, four times what an int holds, and the height
    // overshoots as well.
    TypeValue(model.PercentEdit(), kMost);
    model.OnPercentChanged();
    EXPECT_EQ(model.Width(), kMost);
    EXPECT_EQ(model.Height(), kMost);

    CCopyGraphicsModel wide;
    wide.Load(4000, 30); // the width follows the height times 133.3
    TypeValue(wide.HeightEdit(), 100000000);
    wide.OnHeightChanged();
    EXPECT_EQ(wide.Width(), kMost);
    // Adding one here would overflow a signed int, so the step has to leave the value as it is.
    wide.Step(CCopyGraphicsModel::kWidthSpin, 1);
    EXPECT_EQ(wide.Width(), kMost);

    CCopyGraphicsModel tall;
    tall.Load(30, 4000);
    TypeValue(tall.WidthEdit(), 100000000);
    tall.OnWidthChanged();
    EXPECT_EQ(tall.Height(), kMost);
    tall.Step(CCopyGraphicsModel::kHeightSpin, 1);
    EXPECT_EQ(tall.Height(), kMost);
    // The lower end is held in the same way: a step down from the smallest int stays there.
    TypeValue(tall.PercentEdit(), std::numeric_limits<int>::min());
    tall.Step(CCopyGraphicsModel::kPercentSpin, -1);
    EXPECT_EQ(tall.PercentEdit().GetValue(), std::numeric_limits<int>::min());
}

// A height of 0 gives no usable aspect, so the typed width stands alone and the height remains 0.
TEST(CopyGraphicsModel, AViewWithoutHeightLinksNothing)
{
    CCopyGraphicsModel model;
    model.Load(400, 0);
    TypeValue(model.WidthEdit(), 800);
    model.OnWidthChanged();
    EXPECT_EQ(model.Width(), 800);
    EXPECT_EQ(model.Height(), 0);
}

class CopyGraphicsTest : public StructureWindowFixture { };

TEST_F(CopyGraphicsTest, TheCommandPutsThePictureOfTheChosenSizeOnTheClipboard)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    EXPECT_TRUE(GroupEnables(frame_, CCopyGraphicsModel::kCommand));
    // An emptied clipboard ensures that the picture found later was put there by this command.
    QGuiApplication::clipboard()->clear();
    const QSizeF view = ViewSizeOf(frame_);
    QSize asked;
    const bool opened = RunGroupWithDialog<CCopyGraphics>(frame_, CCopyGraphicsModel::kCommand, [&](CCopyGraphics& d) {
        EXPECT_EQ(d.WidthEdit()->text(), QString::number(int(view.width())));
        // In Qt, setText does not emit textEdited, so the signal is sent by hand to make the
        // dialog treat the text as typed.
        d.PercentEdit()->setText(QStringLiteral("50"));
        emit d.PercentEdit()->textEdited(QStringLiteral("50"));
        d.Spin(CCopyGraphicsModel::kWidthSpin)->stepUp();
        // The spin box returns to 0 after its step: it passes on only the direction, and the
        // number lives in the edit field.
        EXPECT_EQ(d.Spin(CCopyGraphicsModel::kWidthSpin)->value(), 0);
        // The size is read before OK is clicked, while the dialog is still open.
        asked = QSize(d.Model().Width(), d.Model().Height());
        d.OkButton()->click();
    });
    ASSERT_TRUE(opened);
    // For a view 800 by 600, half the width is 400 and the spin step makes it 401; the height then
    // follows as 401 / 1.333, or 300.75, cut to 300.
    EXPECT_EQ(asked.width(), int(view.width() * 50 / 100) + 1);
    EXPECT_EQ(asked.height(), int(float(asked.width()) / float(view.width() / view.height())));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), asked);
    EXPECT_TRUE(ShowsTheWindowsModel(copied, frame_));
    EXPECT_FALSE(frame_->SuppressFrameCopy());
}

} // namespace
