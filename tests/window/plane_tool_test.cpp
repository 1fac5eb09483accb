// The lattice-plane tool in a real structure window: choosing it shows the plane, a drag along the plane's normal
// moves it by the drag's length along the normal, and a drag far past the atoms stops it inside them.
#include "tool_window_fixture.h"

#include "app/win_qn_doc.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "window/plane_tool.h"

namespace {

class PlaneToolTest : public ToolWindowFixture {
protected:
    void Drag(int fromX, int fromY, int toX, int toY, int steps)
    {
        const QPointF from(fromX, fromY);
        QMouseEvent press(
            QEvent::MouseButtonPress, from, pane_->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &press);
        for (int k = 1; k <= steps; ++k) {
            const QPointF at(fromX + (toX - fromX) * k / steps, fromY + (toY - fromY) * k / steps);
            QMouseEvent move(
                QEvent::MouseMove, at, pane_->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pane_, &move);
        }
        const QPointF to(toX, toY);
        QMouseEvent release(
            QEvent::MouseButtonRelease, to, pane_->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &release);
    }
    // The plane's centre in fractional coordinates.
    Vector3 CentreFract() const
    {
        Vector3 c;
        for (int v = 0; v < structure_->numPlaneVertices; ++v) {
            const float* f = structure_->latticePlane.vertices[v].fract;
            c += Vector3(f[0], f[1], f[2]);
        }
        return c / float(structure_->numPlaneVertices);
    }
    float PivotAlongNormal() const
    {
        const float *p = structure_->planePivot, *n = structure_->latticePlane.normalView;
        return p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
    }
};

TEST_F(PlaneToolTest, ChoosingTheToolShowsThePlaneAndADragMovesItAlongItsNormal)
{
    ASSERT_FALSE(structure_->showLatticePlane);
    UseToolPutOnToolbar("plan");
    ASSERT_TRUE(structure_->showLatticePlane);
    ASSERT_GE(structure_->numPlaneVertices, 3);
    frame_->GetDocument()->SetModifiedFlag(false);

    // 20 pixels along the normal's projection on the screen (screen y grows downwards).
    const float* n = structure_->latticePlane.normalView;
    const float across = std::hypot(n[0], n[1]);
    ASSERT_GT(across, 0.1f);
    const int dx = int(std::lround(20 * n[0] / across)), dy = int(std::lround(-20 * n[1] / across));
    const float before = PivotAlongNormal();
    const float s = structure_->plotScale;
    const CQNRect view = pane_->GetViewRect();
    const int cx = view.IntForm().Width / 2, cy = view.IntForm().Height / 2;
    Drag(cx, cy, cx + dx, cy + dy, 4);
    const float expected = (float(dx) * n[0] - float(dy) * n[1]) / s;
    EXPECT_NEAR(PivotAlongNormal() - before, expected, 1e-3f);
    EXPECT_TRUE(frame_->IsModified());

    // Far past the atoms: the plane's centre stays inside their region, 0.01 in from its faces.
    Drag(cx, cy, cx + 50 * dx, cy + 50 * dy, 100);
    float low[3], high[3];
    GetVisibleAtomBounds(structure_, low, high);
    const Vector3 centre = CentreFract();
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(centre[k], low[k] + 0.01f - 1e-4f) << k;
        EXPECT_LT(centre[k], high[k] - 0.01f + 1e-4f) << k;
    }
    EXPECT_GT(PivotAlongNormal() - before, expected);
}

} // namespace

namespace {

// Show Lattice Plane (which the product leaves disabled; its handler is driven through the pane's own command map)
// places the plane of the structure's indices; hidden while the plane tool is chosen, the pointer tools' default
// takes over.
TEST_F(PlaneToolTest, ShowingThePlanePlacesItAndHidingItGivesUpThePlaneTool)
{
    ASSERT_FALSE(structure_->showLatticePlane);
    structure_->numPlaneVertices = 0;
    ASSERT_TRUE(RunOnPane(CommandIds::kShowLatticePlane));
    EXPECT_TRUE(structure_->showLatticePlane);
    EXPECT_GE(structure_->numPlaneVertices, 3) << "a shown plane has its corners";

    UseToolPutOnToolbar("plan");
    ASSERT_EQ(frame_->Toolbar()->GetSelectedTool(), ToolCode("plan"));
    const uint32_t viewTool = frame_->Toolbar()->GetDefaultTool();
    ASSERT_EQ(viewTool, ToolCode("rota"));
    ASSERT_TRUE(RunOnPane(CommandIds::kShowLatticePlane));
    EXPECT_FALSE(structure_->showLatticePlane);
    EXPECT_EQ(frame_->Toolbar()->GetSelectedTool(), viewTool);
}

} // namespace

namespace {

// View Normal to Best-Fit Plane (left disabled by the product; its handler is driven): with three atoms selected the
// plane through them is shown and the view looks along its normal; with fewer the command is refused and the view
// stays.
TEST_F(PlaneToolTest, TheBestFitPlaneCommandLooksAlongThePlanesNormal)
{
    const std::vector<int> atoms = PickableAtoms();
    ASSERT_GE(atoms.size(), 3u);
    for (int i = 0; i < 3; ++i)
        structure_->atoms[atoms[size_t(i)]].selected = 1;
    ASSERT_TRUE(RunOnPane(CommandIds::kViewNormalToBestFitPlane));
    EXPECT_TRUE(structure_->showLatticePlane);
    // The plane's normal now points out of the screen: the three atoms lie at one depth.
    const float* n = structure_->latticePlane.normalView;
    EXPECT_NEAR(std::fabs(n[2]), 1.0f, 1e-3f) << n[0] << " " << n[1] << " " << n[2];
    const float depth = structure_->atoms[atoms[0]].view[2];
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(structure_->atoms[atoms[size_t(i)]].view[2], depth, 1e-3f) << i;
}

} // namespace
