// The plot range palette on a crystal's window: the stored range shown moved into the first cell, the step
// buttons, a minimum above its maximum, Apply changing the structure's range, and clicks made while an apply ran.
#include "core/app_messages.h"
#include "dialogs/plot_range_view.h"
#include "model/structure_rec.h"
#include "platform/messages/message_spy.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class PlotRangeTest : public StructureWindowFixture {
protected:
    CPlotRange& Palette()
    {
        CPlotRangeView* view = CPlotRangeView::ShowPalette();
        EXPECT_NE(view, nullptr);
        return view->Model();
    }
    static void ExpectAxis(CPlotRange& p, int axis, float minimum, float maximum)
    {
        EXPECT_NEAR(p.Range().Minimum(axis), minimum, 1e-4f) << "axis " << axis;
        EXPECT_NEAR(p.Range().Maximum(axis), maximum, 1e-4f) << "axis " << axis;
    }
    // A left click (two for a double click) on the middle of `control`, as the window system stamps it: the
    // first press at `pressedAt` milliseconds, each following event 5 ms later.
    static void Click(QWidget* control, quint64 pressedAt, int clicks = 1)
    {
        const QPointF at = QRectF(control->rect()).center();
        quint64 stamp = pressedAt;
        for (int i = 0; i < clicks; ++i) {
            const QEvent::Type press = i == 0 ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick;
            for (const QEvent::Type type : {press, QEvent::MouseButtonRelease}) {
                const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
                event.setTimestamp(stamp);
                QApplication::sendEvent(control, &event);
                stamp += 5;
            }
        }
    }
};

TEST_F(PlotRangeTest, TheRangeIsShownFromTheFirstCellAndStepsByCells)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    s->range[0] = -0.1f;
    s->range[1] = 1.1f;
    CPlotRange& p = Palette();
    p.RefreshTarget();
    ASSERT_TRUE(p.Range().IsEnabled());
    ExpectAxis(p, 0, 0.9f, 2.1f);
    EXPECT_EQ(p.Range().CellCountText(0), "1.2");
    EXPECT_EQ(CPlotRangeView::Instance()->CellCountButton(0)->text(), "1.2");
    EXPECT_TRUE(p.Range().AtomCountText().endsWith("atoms in range")) << p.Range().AtomCountText().toStdString();

    CPlotRangeView::Instance()->Button(CPlotRangeModel::kResetRange)->click();
    ExpectAxis(p, 1, 0, 1);
    p.Range().OnButton(CPlotRangeModel::kExpandCell); // -0.5..1.5, moved up a cell
    ExpectAxis(p, 1, 0.5f, 2.5f);
    p.Range().SetRangePair(0, 0.5f, 1.3f);
    p.Range().SetRangePair(1, 0.0f, 0.8f);
    p.Range().OnButton(CPlotRangeModel::kContractCell); // collapses onto the middle of each range
    ExpectAxis(p, 0, 0.9f, 0.9f);
    ExpectAxis(p, 1, 0.4f, 0.4f);
    p.Range().OnButton(CPlotRangeModel::kOneCell);
    ExpectAxis(p, 2, 0, 0.99999f);
    p.Range().OnRangeCommand(CPlotRangeModel::kFirstRangeCommand + 2); // z: one more cell
    ExpectAxis(p, 2, 0, 1.99999f);
}

TEST_F(PlotRangeTest, AMinimumAboveItsMaximumIsTakenBackAndApplyChangesTheStructure)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    CPlotRange& p = Palette();
    p.RefreshTarget();
    p.Range().OnButton(CPlotRangeModel::kResetRange);
    p.Range().Edit(0).OnKeyDown('3');
    p.Range().Edit(0).OnTextTyped("3");
    p.Range().Edit(0).OnKeyDown('\r'); // committed with Enter
    QApplication::processEvents();
    ExpectAxis(p, 0, 1, 1);
    // The user is sent back to the minimum taken back, to correct it there.
    EXPECT_EQ(QApplication::focusWidget(), CPlotRangeView::Instance()->Edit(0));

    p.Range().OnButton(CPlotRangeModel::kResetRange);
    p.Range().OnButton(CPlotRangeModel::kExpandCell);
    const int atoms = s->numAtoms;
    CPlotRangeView::Instance()->ApplyButton()->click();
    EXPECT_NEAR(s->range[1] - s->range[0], 2.0f, 1e-4f);
    EXPECT_GT(s->numAtoms, atoms);
}

// With Live Update each change goes to the structure as it is made, once: the palette's refresh after an apply
// leaves it ready for the next change, not applying again without end.
TEST_F(PlotRangeTest, LiveUpdateAppliesEachChangeOnce)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    CPlotRange& p = Palette();
    p.RefreshTarget();
    int applies = 0;
    p.OnApplied([&applies](qint64) { ++applies; });
    p.SetLiveUpdate(true);
    const int afterTurningOn = applies;
    EXPECT_LE(afterTurningOn, 1);
    const int atoms = s->numAtoms;
    p.Range().OnButton(CPlotRangeModel::kResetRange);
    p.Range().OnButton(CPlotRangeModel::kExpandCell);
    EXPECT_NEAR(s->range[1] - s->range[0], 2.0f, 1e-4f) << "the change went to the structure as it was made";
    EXPECT_GT(s->numAtoms, atoms);
    EXPECT_EQ(applies - afterTurningOn, 2) << "each button's change applied once, its three axes together";
    p.SetLiveUpdate(false);
}

// Clicks the user made on the palette while a long apply ran were queued behind it: they are thrown away, so a
// second click on Apply does not apply again; clicks made after the apply ended work.
TEST_F(PlotRangeTest, ClicksMadeWhileAnApplyRanAreThrownAwayAndLaterOnesWork)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    CPlotRange& p = Palette();
    p.RefreshTarget();
    CPlotRangeView* view = CPlotRangeView::Instance();
    p.Range().OnButton(CPlotRangeModel::kResetRange);
    ASSERT_TRUE(view->ApplyButton()->isEnabled());

    // The window hears of the apply while it runs; holding it there makes the apply last at least this long.
    static constexpr int kApplyMs = 200;
    MessageSpy spy;
    spy.SetObserver([](const SpiedMessage& m) {
        if (m.message == QNMsgOptionsApplied)
            std::this_thread::sleep_for(std::chrono::milliseconds(kApplyMs));
    });
    const auto applies = [&] { return spy.Messages(QNMsgOptionsApplied).size(); };

    constexpr quint64 kPressed = 1000000;
    Click(view->ApplyButton(), kPressed);
    ASSERT_EQ(applies(), 1u);
    const quint64 released = kPressed + 5; // the click that started the apply
    spy.SetObserver(nullptr);

    // Made while the apply ran: a second click and a double click on Apply, a click on a step button.
    Click(view->ApplyButton(), released + 1);
    Click(view->ApplyButton(), released + kApplyMs / 2, 2);
    Click(view->Button(CPlotRangeModel::kExpandCell), released + kApplyMs - 10);
    EXPECT_EQ(applies(), 1u);
    ExpectAxis(p, 0, 0, 1);
    EXPECT_FALSE(view->ApplyButton()->isDown()) << "the release of a press thrown away goes too";

    // Made after it ended; and one the program made itself, which carries no time.
    Click(view->Button(CPlotRangeModel::kExpandCell), released + 60000);
    ExpectAxis(p, 0, 0.5f, 2.5f);
    Click(view->Button(CPlotRangeModel::kResetRange), 0);
    ExpectAxis(p, 0, 0, 1);
    Click(view->Button(CPlotRangeModel::kExpandCell), released + 60050);
    ExpectAxis(p, 0, 0.5f, 2.5f);
    Click(view->ApplyButton(), released + 60100);
    EXPECT_EQ(applies(), 2u);
    EXPECT_NEAR(s->range[1] - s->range[0], 2.0f, 1e-4f);
}

// A palette made anew starts with the focus on the x minimum.
TEST_F(PlotRangeTest, ANewPaletteStartsOnTheXMinimum)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    delete CPlotRangeView::Instance();
    CPlotRangeView* view = CPlotRangeView::ShowPalette();
    ASSERT_NE(view, nullptr);
    view->Model().RefreshTarget();
    ASSERT_TRUE(view->Edit(0)->isEnabled());
    EXPECT_EQ(view->focusWidget(), view->Edit(0));
}

TEST_F(PlotRangeTest, AMoleculeOffersNothing)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    CPlotRange& p = Palette();
    p.RefreshTarget();
    EXPECT_FALSE(p.Range().IsEnabled());
    EXPECT_TRUE(p.Range().CellCountText(0).isEmpty());
    EXPECT_FALSE(CPlotRangeView::Instance()->Button(CPlotRangeModel::kExpandCell)->isEnabled());
}

} // namespace
