#include <gtest/gtest.h>

#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "relax/relax_frame.h"

#include <algorithm>

namespace {

struct FrameCase {
    const char* what;
    float structureOrientation[9]; // the structure's orientation when the frame is applied
    float frameOrientation[9]; // the orientation the frame was computed in
};

// A relaxation frame moves an atom; its ellipsoid keeps its axes, only its place changes, whether or not the
// structure was turned since the frame was computed.
TEST(RelaxFrame, EllipsoidAxesMoveWithTheirAtomOnce)
{
    const FrameCase cases[] = {
        {"not turned", {5, 0, 0, 0, 5, 0, 0, 0, 5}, {5, 0, 0, 0, 5, 0, 0, 0, 5}},
        {"turned a quarter about z", {0, -1, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    };
    const float offsets[9] = {0.1f, 0, 0, 0, 0.2f, 0, 0, 0, 0.3f};
    for (const FrameCase& c : cases) {
        StructureRec s;
        s.isMolecule = 1;
        s.hasADP = 1;
        std::copy(c.structureOrientation, c.structureOrientation + 9, s.orientation);
        s.atoms = NewAtomArray(1, 0, 0, 0, s.numAtoms);
        AtomRec& atom = s.atoms[0];
        const float fract[3] = {1, 2, 3};
        std::copy(fract, fract + 3, atom.fract);
        for (int r = 0; r < 3; ++r) {
            atom.view[r] = 0;
            for (int k = 0; k < 3; ++k)
                atom.view[r] += c.structureOrientation[3 * r + k] * fract[k];
        }
        for (int i = 0; i < 9; ++i)
            atom.ellipsoidAxes[i] = fract[i % 3] + offsets[i];

        RelaxMoleculeData frame;
        std::copy(c.frameOrientation, c.frameOrientation + 9, frame.orientation);
        RelaxAtomRec moved;
        moved.id = 0;
        // One and a half, two and three fractional units under the frame's orientation.
        const float target[3] = {1.5f, 2, 3};
        float position[3] = {};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                position[r] += c.frameOrientation[3 * r + k] * target[k];
        moved.x = position[0];
        moved.y = position[1];
        moved.z = position[2];
        frame.atoms.push_back(moved);
        ApplyRelaxFrame(&s, frame);

        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(s.atoms[0].fract[k], target[k], 1e-5f) << c.what;
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(s.atoms[0].ellipsoidAxes[i], target[i % 3] + offsets[i], 1e-5f) << c.what << " end " << i;
    }
}

} // namespace
