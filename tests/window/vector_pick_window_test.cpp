// Clicking an atom vector in a real structure window: the tip, pixel tip and arrowhead size a click is tested
// against are the ones the window's own frame settled before its bands painted, so a click on the drawn head
// selects the vector, and a click away from it does not.
#include "tool_window_fixture.h"

#include "core/matrix3x3.h"
#include "core/vector3.h"
#include "render/atom_vectors.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

class VectorPickWindowTest : public ToolWindowFixture {
protected:
    // Adds a vector from the atom reaching `offset` Angstrom from it in view space (x across, y up, z towards the
    // viewer), and lets the window paint a frame with it.
    VectorRec& AddVectorAndPaint(int atom, const Vector3& offset)
    {
        const Vector3 uvw = Invert3x3OrIdentity(OrientationOf(structure_)) * offset;
        structure_->AddVector();
        VectorRec& vector = structure_->vectors[structure_->numVectors - 1];
        vector.atom = atom;
        vector.style = kVectorFromAtom;
        vector.UVW[0] = uvw.x;
        vector.UVW[1] = uvw.y;
        vector.UVW[2] = uvw.z;
        structure_->atoms[atom].hasVectors = 1;
        pane_->SetForceRender();
        pane_->RedrawPane();
        return vector;
    }
    bool AnyAtomSelected() const
    {
        return std::any_of(structure_->atoms, structure_->atoms + structure_->numAtoms,
            [](const AtomRec& a) { return a.visible && a.selected; });
    }
    bool Inside(int x, int y) const
    {
        return x >= 10 && y >= 10 && x < pane_->width() - 10 && y < pane_->height() - 10;
    }
};

TEST_F(VectorPickWindowTest, AClickOnTheDrawnHeadSelectsTheVectorAndOneAwayFromItDoesNot)
{
    UseTool("arrw");
    // The atom nearest the viewer, with a vector leaning towards the viewer, so that the head lies in front of
    // every atom, and across the picture towards its middle, so that the head is on it.
    const std::vector<int> atoms = PickableAtoms();
    ASSERT_FALSE(atoms.empty());
    const int atom = *std::max_element(atoms.begin(), atoms.end(),
        [&](int a, int b) { return structure_->atoms[a].view[2] < structure_->atoms[b].view[2]; });
    const AtomRec& from = structure_->atoms[atom];
    ASSERT_GT(structure_->spheres[from.sphere].atomRect[2], 0) << "the window drew the atom as a ball";
    const float across = from.pixelX < pane_->width() / 2 ? 1.2f : -1.2f;
    const float up = from.pixelY > pane_->height() / 2 ? 0.6f : -0.6f;
    VectorRec& vector = AddVectorAndPaint(atom, Vector3(across, up, 1.2f));
    ASSERT_GT(vector.arrowSize, 0) << "the frame settled the arrowhead's size";
    const int tipX = vector.tipPixelX, tipY = vector.tipPixelY;
    ASSERT_TRUE(Inside(tipX, tipY)) << tipX << "," << tipY;
    ASSERT_GT(std::hypot(tipX - from.pixelX, tipY - from.pixelY), AtomPickRadius(structure_, atom) + 10)
        << "the head lies clear of its atom";

    // The drawn tip pixel picks the vector, not its atom nor an atom behind the head.
    Click(tipX, tipY);
    EXPECT_TRUE(vector.selected);
    EXPECT_FALSE(AnyAtomSelected());

    // As far from the atom on the other side, and in an empty corner, no vector is picked: the first click clears
    // the selection (it picks an atom, a bond or nothing), the second leaves the vector alone.
    for (const auto& [x, y] : {std::pair{2 * from.pixelX - tipX, 2 * from.pixelY - tipY}, std::pair{3, 3}}) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < pane_->width() && y < pane_->height()) << x << "," << y;
        EXPECT_NE(PickAt(structure_, pane_->GetViewRect(), CQNPoint(float(x), float(y))).kind, kPickVector)
            << x << "," << y;
        Click(x, y);
        EXPECT_FALSE(vector.selected) << x << "," << y;
    }
}

} // namespace
