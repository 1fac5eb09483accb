// What the dialog bases give every real dialog and palette: tool tips no wider than a third of the dialog (kept
// between 144 and 288 points), tips only where the dialog wants them, the program's icon, a palette's Apply
// bringing the document's window into view, and palettes leaving and coming back with the application.
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "dialogs/atom_picker_view.h"
#include "dialogs/edit_bonding_view.h"
#include "dialogs/plot_range_view.h"
#include "prefs/preferences.h"
#include "support/wait_for.h"
#include "ui/qn_palette.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tip a control shows when the pointer rests on it, as the user sees it (empty for none).
QString TipShownFor(QWidget* control)
{
    QToolTip::hideText();
    QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// At the 96 dots an inch of the tests, 144 and 288 points are 192 and 384 pixels.
constexpr int kNarrowestTip = 192;
constexpr int kWidestTip = 384;

class DialogBasesTest : public StructureWindowFixture {
protected:
    void TearDown() override
    {
        QToolTip::hideText();
        if (g_pPreferences)
            g_pPreferences->DontHidePalettes.Set(false);
        StructureWindowFixture::TearDown();
    }
};

TEST_F(DialogBasesTest, ATipIsNoWiderThanAThirdOfItsDialogWithinItsLimits)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    CEditBonding dialog(frame_);
    dialog.show();
    QApplication::processEvents();
    QPushButton* control = dialog.DistanceExplorerButton();
    const QString tip = QStringLiteral("Dismiss this dialog and open the Distance Explorer");
    ASSERT_EQ(control->toolTip(), tip);
    const QFontMetrics metrics(QToolTip::font());
    ASSERT_GT(metrics.horizontalAdvance(tip), kNarrowestTip) << "the tip is long enough to be broken";
    ASSERT_LT(metrics.horizontalAdvance(tip), kWidestTip);

    // Any width, however narrow or wide (the editor itself keeps the width it opens at).
    dialog.layout()->setSizeConstraint(QLayout::SetNoConstraint);
    dialog.setMinimumSize(0, 0);
    dialog.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    struct Case {
        int dialogWidth;
        int limit;
    };
    const int middle = (kNarrowestTip + kWidestTip) / 2;
    for (const Case& c : {Case{300, kNarrowestTip}, Case{3 * middle, middle}, Case{4000, kWidestTip}}) {
        dialog.resize(c.dialogWidth, dialog.height());
        QApplication::processEvents();
        ASSERT_EQ(dialog.contentsRect().width(), c.dialogWidth);
        const int limit = c.limit;
        const QString shown = TipShownFor(control);
        const QStringList lines = shown.split(u'\n');
        EXPECT_EQ(lines.join(u' '), tip) << "dialog " << c.dialogWidth;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), limit) << line.toStdString();
        // Each line takes as much of the tip as fits.
        for (int i = 0; i + 1 < lines.size(); ++i)
            EXPECT_GT(metrics.horizontalAdvance(lines[i] + u' ' + lines[i + 1].section(u' ', 0, 0)), limit);
        EXPECT_EQ(lines.size() > 1, metrics.horizontalAdvance(tip) > limit) << "dialog " << c.dialogWidth;
    }
}

TEST_F(DialogBasesTest, APaletteShowsTipsOnlyWhenItWantsThemAndCarriesTheProgramsIcon)
{
    for (bool wanted : {true, false}) {
        CAtomPickerView view(std::make_unique<CAtomPickerPalette>(), nullptr);
        view.Model().WantToolTips(wanted);
        ShowPalette(&view.Model(), 1);
        view.Follow();
        QApplication::processEvents();
        ASSERT_TRUE(view.isVisible());
        EXPECT_TRUE(view.testAttribute(Qt::WA_SetWindowIcon));
        EXPECT_FALSE(view.windowIcon().isNull());
        EXPECT_EQ(TipShownFor(view.SetsButton()).isEmpty(), !wanted) << "tips wanted: " << wanted;
    }
}

TEST_F(DialogBasesTest, ApplyingFromAPaletteBringsTheDocumentsWindowIntoView)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CPlotRangeView* view = CPlotRangeView::ShowPalette();
    ASSERT_NE(view, nullptr);
    view->Model().RefreshTarget();
    ASSERT_EQ(view->Model().Target(), frame_);
    frame_->GetActiveDocument()->SetModifiedFlag(false);
    frame_->hide();
    view->Model().Range().OnButton(CPlotRangeModel::kExpandCell);
    view->ApplyButton()->click();
    EXPECT_TRUE(frame_->isVisible());
    EXPECT_TRUE(frame_->GetActiveDocument()->IsModified());
}

TEST_F(DialogBasesTest, PalettesLeaveAndComeBackWithTheApplication)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    auto* main = dynamic_cast<QWidget*>(GetThreadMainWindow());
    CAtomPickerView picker(std::make_unique<CAtomPickerPalette>(), main);
    CPlotRangeView range(std::make_unique<CPlotRange>(), main);
    ShowPalette(&picker.Model(), 1);
    ShowPalette(&range.Model(), 1);
    range.close(); // closed by the user
    ASSERT_TRUE(picker.isVisible());
    ASSERT_FALSE(range.isVisible());

    // Show/Hide Palettes, as the main window hears it from the Tab key.
    const auto toggle = [] {
        CQNMsgTarget(GetThreadMainWindow(), QNMsgShowHidePalettes, 0, 0).Send(CQNMessage::kSync);
        QApplication::processEvents();
    };
    toggle();
    EXPECT_FALSE(picker.isVisible());
    toggle();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(range.isVisible()) << "a palette the user closed stays closed";

    // With "DontHidePalettes" the palettes stay on screen while the application is away.
    g_pPreferences->DontHidePalettes.Set(true);
    toggle();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_FALSE(range.isVisible());
    toggle();
    EXPECT_TRUE(picker.isVisible());
}

TEST_F(DialogBasesTest, APaletteMovedOrSizedNearAnotherPalettesEdgeSnapsOntoIt)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CPlotRangeView* range = CPlotRangeView::ShowPalette();
    CAtomPickerView* picker = CAtomPickerView::ShowPalette();
    ASSERT_TRUE(range && picker);
    range->move(40, 60);
    ASSERT_TRUE(WaitFor([&] { return range->frameGeometry().topLeft() == QPoint(40, 60); }));
    const QRect anchor = range->frameGeometry();
    const int touching = anchor.left() + anchor.width(); // the range palette's right edge, seen from outside

    // Moved by the window system to within the snapping distance right of that edge: pulled onto it.
    picker->move(touching + PaletteSnapDistance(), anchor.top() + 10);
    EXPECT_TRUE(WaitFor([&] { return picker->frameGeometry().left() == touching; }))
        << "left edge at " << picker->frameGeometry().left() << ", the anchor at " << touching;
    EXPECT_EQ(picker->frameGeometry().top(), anchor.top() + 10);
    // Dropped well away: stays where it was put.
    picker->move(touching + 30, anchor.top() + 10);
    EXPECT_TRUE(WaitFor([&] { return picker->frameGeometry().left() == touching + 30; }));

    // Sized so that its left edge comes 2 pixels short of the anchor: that edge alone moves onto it.
    const QRect before = picker->geometry();
    picker->setGeometry(before.adjusted(-28, 0, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return picker->frameGeometry().left() == touching; }))
        << "left edge at " << picker->frameGeometry().left() << ", the anchor at " << touching;
    EXPECT_EQ(picker->geometry().right(), before.right());
}

} // namespace
