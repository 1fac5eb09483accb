#include "relax/relax_frame.h"

#include "core/matrix3x3.h"
#include "model/float3.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"

#include <cmath>

namespace {

// Orientations closer than this in every element count as the same.
constexpr float kOrientationTolerance = 1.0f / 1024.0f;

bool SameOrientation(const float a[9], const Matrix3x3& b)
{
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a[i] - b.m[i]) >= kOrientationTolerance)
            return false;
    return true;
}

} // namespace

void ApplyRelaxFrame(StructureRec* structure, const RelaxMoleculeData& frame)
{
    if (!structure || !structure->atoms)
        return;
    Matrix3x3 m;
    for (int i = 0; i < 9; ++i)
        m.m[i] = frame.orientation[i];
    const Matrix3x3 inverse = Invert3x3OrIdentity(m);
    const bool turned = !SameOrientation(structure->orientation, m);
    Matrix3x3 current;
    for (int i = 0; i < 9; ++i)
        current.m[i] = structure->orientation[i];
    for (const RelaxAtomRec& entry : frame.atoms) {
        if (entry.id < 0 || entry.id >= structure->numAtoms)
            continue;
        AtomRec& atom = structure->atoms[entry.id];
        const Vector3 position(entry.x, entry.y, entry.z);
        const Vector3 fract = inverse * position;
        // The ellipsoid's axes are end points: they move with the atom, so that its shape and size stay. The
        // shift is fractional, so that a turn since the frame was computed does not enter it.
        const Vector3 shift = fract - ToVector3(atom.fract);
        StoreVector3(atom.view, position);
        StoreVector3(atom.fract, fract);
        if (structure->hasADP)
            for (int k = 0; k < 3; ++k)
                StoreVector3(atom.ellipsoidAxes + 3 * k, ToVector3(atom.ellipsoidAxes + 3 * k) + shift);
        if (turned)
            StoreVector3(atom.view, current * ToVector3(atom.fract));
    }
    float centre[3] = {};
    float extent = structure->maxDim;
    MeasureStructureExtent(structure, centre, extent);
    StoreVector3(structure->plotCentre, ToVector3(centre));
    structure->maxDim = extent;
}
