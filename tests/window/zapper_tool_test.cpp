// The zapper in a real structure window: a press and a release on an atom hide it; in the polyhedral model a
// press and release on an atom drawn as its polyhedron hide the polyhedron.
#include "tool_window_fixture.h"

#include "model/model_style.h"
#include "model/polyhedra.h"
#include "model/projection.h"

namespace {

class ZapperToolTest : public ToolWindowFixture {
protected:
    void SetUp() override
    {
        ToolWindowFixture::SetUp();
        // The zapper is not on the toolbar until the user puts it there.
        const ToolbarInitRec layout[] = {{ToolCode("rota"), true}, {ToolCode("zapr"), true}};
        frame_->Toolbar()->SetLayout(layout, 2, false);
        UseTool("zapr");
    }
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        const QPointF from(fromX, fromY), to(toX, toY);
        QMouseEvent press(
            QEvent::MouseButtonPress, from, pane_->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &press);
        QMouseEvent move(QEvent::MouseMove, to, pane_->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &move);
        QMouseEvent release(
            QEvent::MouseButtonRelease, to, pane_->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &release);
    }
};

TEST_F(ZapperToolTest, AReleaseOnThePressedAtomHidesItAndOnlyIt)
{
    const std::vector<int> atoms = PickableAtoms();
    ASSERT_GE(atoms.size(), 2u);
    const AtomRec& target = structure_->atoms[atoms[0]];
    std::set<int> hidden = HiddenAtoms(structure_); // outside the plot range
    // A release far from the atom hides nothing.
    Drag(target.pixelX, target.pixelY, 2, 2);
    EXPECT_EQ(HiddenAtoms(structure_), hidden);
    ClickAtom(atoms[0]);
    hidden.insert(atoms[0]);
    EXPECT_EQ(HiddenAtoms(structure_), hidden);
}

TEST_F(ZapperToolTest, InThePolyhedralModelTheAtomsPolyhedronGoes)
{
    structure_->model = ModelCodeOf(ModelStyle::Polyhedral);
    pane_->SetForceRender();
    pane_->grab();
    // A centre drawn only as its polyhedron, and an atom without one (zapped as an atom).
    const std::vector<int> centres = PickableAtoms([&](int i) {
        const AtomRec& a = structure_->atoms[i];
        return a.polyPtr && !PolyStyleDrawsAtom(structure_->sites[a.site].pstyl);
    });
    ASSERT_FALSE(centres.empty());
    const int centre = centres[0];
    const std::vector<int> corners = GetPolyhedronVertices(structure_->atoms[centre].polyPtr);
    ClickAtom(centre);
    const std::set<int> hidden = HiddenAtoms(structure_);
    EXPECT_TRUE(hidden.count(centre));
    for (int corner : corners)
        if (corner != centre && BondedTo(structure_, corner).size() <= 1) {
            EXPECT_TRUE(hidden.count(corner)) << corner;
        }
}

} // namespace
