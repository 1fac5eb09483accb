// The plot range palette on a crystal's window: the stored range shown moved into the first cell, the step
// buttons, a minimum above its maximum, and Apply changing the structure's range.
#include "dialogs/plot_range_view.h"
#include "model/structure_rec.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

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
