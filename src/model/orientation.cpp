/*
 * Keeps the orientation matrix and the positions that depend on it in step. The plot centre and
 * plane pivot are held in view coordinates, so they go back to fractional through the old inverse
 * before the matrix is replaced, and forward through the new one afterwards. SetOrientation starts
 * from a matrix and derives the view direction, while CalcOrthogonalCoordinates can rebuild the
 * matrix from that direction. RotateSelectedAtoms leaves the matrix alone and edits the atoms
 * instead, turning them in view coordinates and converting the result back to fractional.
 */
#include "model/orientation.h"

#include "core/shared_constants.h"

#include "core/core_exceptions.h"
#include "core/linear_algebra.h"
#include "core/matrix3x3.h"
#include "model/ellipsoid_geometry.h"
#include "model/float3.h"
#include "model/model_view_host.h"
#include "model/record_arrays.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kZeroFactor = 1.0f / 16384.0f;
// Compared with the determinant over the product of the column lengths, which is 1 for columns at
// right angles and 0 for columns in one plane, whatever the cell's size.
constexpr double kMinNormalisedVolume = 1e-5;
// How far off the screen's axis, against its length along it, a direction may lie and still be looked along.
constexpr float kSameDirection = 1e-3f;

void StoreOrientation(StructureRec* structure, const Matrix3x3& m)
{
    CopyMatrix3x3(structure->orientation, m.m);
}

// A sum containing NaN fails the comparison, so such a matrix also counts as absent; an infinite
// entry passes here and has to be caught by IsWellConditioned.
bool HasOrientation(const StructureRec* structure)
{
    float sum = 0;
    for (float v : structure->orientation)
        sum += std::fabs(v);
    return sum >= 0.0001f;
}

// A matrix that can be inverted without losing the crystal: finite, and its volume not lost against the lengths
// of its columns (a real cell keeps far more than this, however oblique).
bool IsFinite(const Matrix3x3& m)
{
    return std::all_of(m.m, m.m + 9, [](float v) { return std::isfinite(v); });
}

bool IsWellConditioned(const Matrix3x3& m)
{
    if (!IsFinite(m))
        return false;
    double lengths = 1;
    for (int c = 0; c < 3; ++c) {
        const Vector3 column(m(0, c), m(1, c), m(2, c));
        lengths *= double(column.Length());
    }
    // Multiplied out rather than divided, so a column of zero length needs no division. Three
    // columns of length 10 at right angles give 1000 against a limit of 0.01.
    return lengths > 0 && std::fabs(double(Determinant3x3(m))) > kMinNormalisedVolume * lengths;
}

// The view direction a rebuilt orientation looks along; one without length, or not finite, becomes the view
// along z.
void MakeViewDirectionUsable(StructureRec* structure)
{
    float* d = structure->viewDirection;
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // The negated comparison also catches NaN, and the second test catches a length that
    // overflowed to infinity.
    if (!(length > 0) || !std::isfinite(length)) {
        d[0] = d[1] = 0.0f;
        d[2] = 1.0f;
    }
}

// Whether the matrix already looks along the crystal direction d: it takes d onto the screen's -z.
bool LooksAlong(const Matrix3x3& m, const Vector3& d)
{
    const Vector3 onScreen = m * d;
    const float across = std::hypot(onScreen.x, onScreen.y);
    // The tolerance grows with the length along the axis: (0.005, 0, -10) passes because 0.005 is
    // within 0.01, while a direction towards +z or without length fails.
    return onScreen.z < 0 && across <= kSameDirection * -onScreen.z;
}

void UpdateLatticePlaneNormal(StructureRec* structure, const Matrix3x3& m)
{
    if (structure->showLatticePlane)
        StoreVector3(structure->latticePlane.normalView, m * ToVector3(structure->latticePlane.normalFract));
}

// The limit also applies to the sine of a small angle, so a turn below about 0.0035 degrees
// becomes the identity, and repeating it adds up to nothing.
float Cleaned(float factor)
{
    return std::fabs(factor) < kZeroFactor ? 0.0f : factor;
}

// An empty range, with last just below first, passes; loops over it simply do nothing.
bool IsAtomRange(const StructureRec* structure, int first, int last)
{
    return structure->atoms && first >= 0 && last < structure->numAtoms;
}

} // namespace

Matrix3x3 OrientationOf(const StructureRec* structure)
{
    Matrix3x3 m;
    CopyMatrix3x3(m.m, structure->orientation);
    return m;
}

Matrix3x3 RotationFromAngles(const float angles[3])
{
    constexpr float kRadians = kPiF / 180.0f;
    float s[3], c[3];
    for (int i = 0; i < 3; ++i) {
        const float radians = angles[i] * kRadians;
        // The cosine comes from the half angle, 1 - 2 sin²(x/2). At 90 degrees the half sine is
        // about 0.7071, which leaves only a rounding remainder that Cleaned turns into 0.
        const float half = SinF(radians / 2.0f);
        s[i] = Cleaned(SinF(radians));
        c[i] = Cleaned(1.0f - 2.0f * half * half);
    }
    const float sa = s[0], ca = c[0], sb = s[1], cb = c[1], sg = s[2], cg = c[2];
    // Angles (0, 0, 90) give the rows (0, -1, 0), (1, 0, 0), (0, 0, 1), which take the screen's x
    // axis onto its y axis.
    return {cg * cb, cg * sb * sa - sg * ca, cg * sb * ca + sg * sa, sg * cb, sg * sb * sa + cg * ca,
        sg * sb * ca - cg * sa, -sb, cb * sa, cb * ca};
}

void SetOrientation(StructureRec* structure, const Matrix3x3& newOrientation)
{
    if (!structure)
        return;
    Matrix3x3 oldInverse;
    Invert3x3(OrientationOf(structure), oldInverse);
    const Vector3 centre = oldInverse * ToVector3(structure->plotCentre);
    const Vector3 pivot = oldInverse * ToVector3(structure->planePivot);
    // Inverted before anything is stored: a matrix without an inverse leaves the record as it was.
    Matrix3x3 newInverse;
    Invert3x3(newOrientation, newInverse);
    StoreOrientation(structure, newOrientation);
    const float s = SqrtF(structure->a * (structure->a + structure->b + structure->c));
    // The inverse takes the screen's -z back to the crystal direction looked along, the same
    // convention that LooksAlong tests. The factor s sets only the length of that direction.
    StoreVector3(structure->viewDirection, newInverse * Vector3(0, 0, -s));
    StoreVector3(structure->plotCentre, newOrientation * centre);
    StoreVector3(structure->planePivot, newOrientation * pivot);
    UpdateLatticePlaneNormal(structure, newOrientation);
    for (int j = 0; j < structure->numSites && structure->sites; ++j) {
        const SiteRec& site = structure->sites[j];
        if (!site.visible || !IsAtomRange(structure, site.firstAtom, site.lastAtom))
            continue;
        for (int i = site.firstAtom; i <= site.lastAtom; ++i) {
            AtomRec& atom = structure->atoms[i];
            // Hidden atoms keep their former view position, so after a turn this field is current
            // only for shown atoms.
            if (atom.visible)
                StoreVector3(atom.view, newOrientation * ToVector3(atom.fract));
        }
    }
}

namespace {

void CalcOrthogonalCoordinatesWithUp(StructureRec* structure, bool orientFromViewDirection, bool keepScreenUp)
{
    if (!structure)
        return;
    bool present = HasOrientation(structure);
    // Both an empty matrix and one with NaN fail HasOrientation. Only the finite one counts as
    // never set; the other goes on to the rebuild below.
    const bool neverSet = !present && IsFinite(OrientationOf(structure));
    if (!neverSet && !IsWellConditioned(OrientationOf(structure))) {
        // A degenerate matrix maps the crystal onto a plane or a line, and its inverse is not to be trusted: it
        // is rebuilt from the view direction, and the centre and pivot are left as they are, as for a matrix
        // never set.
        present = false;
        orientFromViewDirection = true;
    }
    Vector3 centre, pivot;
    Matrix3x3 inverse;
    // This has to happen before the rebuild overwrites the matrix, since the fractional places of
    // centre and pivot can be found only through the old inverse.
    if (present) {
        Invert3x3(OrientationOf(structure), inverse);
        centre = inverse * ToVector3(structure->plotCentre);
        pivot = inverse * ToVector3(structure->planePivot);
    }
    if (orientFromViewDirection) {
        MakeViewDirectionUsable(structure);
        Matrix3x3 metric;
        std::copy(structure->metricTensor, structure->metricTensor + 9, metric.m);
        const Vector3 look = ToVector3(structure->viewDirection);
        // Column 1 of the inverse is the crystal direction that the present matrix takes to (0, 1,
        // 0), the screen's up. The inverse is filled only when a matrix is present, hence that
        // test before it is used.
        Matrix3x3 rebuilt;
        // Kept, the crystal direction up on the screen stays up; the direction alone picks an up of its own.
        if (keepScreenUp && present && LooksAlong(OrientationOf(structure), look))
            OrientAlongDirections(look, inverse.Column(1), metric, rebuilt);
        else
            OrientAlongDirection(look, metric, rebuilt);
        StoreOrientation(structure, rebuilt);
    }
    // Read again because the matrix may have just been rebuilt.
    const Matrix3x3 m = OrientationOf(structure);
    if (present) {
        StoreVector3(structure->plotCentre, m * centre);
        StoreVector3(structure->planePivot, m * pivot);
    }
    UpdateLatticePlaneNormal(structure, m);
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (atom.visible)
            StoreVector3(atom.view, m * ToVector3(atom.fract));
    }
}

} // namespace

void CalcOrthogonalCoordinates(StructureRec* structure, bool orientFromViewDirection)
{
    CalcOrthogonalCoordinatesWithUp(structure, orientFromViewDirection, false);
}

void RecalcOrthogonalCoordinatesKeepingScreenUp(StructureRec* structure)
{
    CalcOrthogonalCoordinatesWithUp(structure, true, true);
}

void RotateStructure(StructureRec* structure, const float angles[3])
{
    if (!structure)
        return;
    // The rotation stands on the left, so it acts on view coordinates and turns about the screen's
    // axes; on the right it would act on fractional coordinates.
    SetOrientation(structure, RotationFromAngles(angles) * OrientationOf(structure));
}

bool RotateSelectedAtoms(StructureRec* structure, const float angles[3])
{
    if (!structure)
        return false;
    CModelViewHost& host = ModelViewHost();
    // Without symmetry a site's atoms can follow a selected one by a plain shift, which the loop
    // below relies on. Molecules and P 1 crystals need no conversion.
    if (!structure->isMolecule && !structure->spacegroup.IsP1()) {
        if (!host.HasWindow(structure) || !host.DiscardSymmetry(structure))
            return false;
    }
    const int selected = CountSelectedAtoms(structure);
    // Nothing to turn is not a failure, and leaving here also keeps the division by the count
    // below from being one by zero.
    if (!structure->zSortItems || structure->numZSortItems <= 0 || selected == 0)
        return true;
    const Matrix3x3 rotation = RotationFromAngles(angles);
    const Matrix3x3 m = OrientationOf(structure);
    Matrix3x3 inverse;
    Invert3x3(m, inverse);

    // Gives the atom index of a z-sort item, or -1 for other kinds, indices outside the array and
    // unselected atoms. Both passes below use it, so the atoms averaged are the ones turned.
    auto atomOfItem = [&](int item) -> int {
        const ZSortItemRec& z = structure->zSortItems[item];
        if (z.kind != kZSortAtom || z.index < 0 || z.index >= structure->numAtoms)
            return -1;
        return structure->atoms[z.index].selected ? z.index : -1;
    };
    Vector3 centroid;
    for (int item = 0; item < structure->numZSortItems; ++item) {
        const int a = atomOfItem(item);
        if (a >= 0)
            centroid += ToVector3(structure->atoms[a].view);
    }
    // The sum runs over z-sort items but the divisor comes from CountSelectedAtoms, so this is the
    // mean only if each selected atom has exactly one item.
    centroid = centroid / static_cast<float>(selected);

    if (!structure->isMolecule) {
        for (int s = 0; s < structure->numSites && structure->sites; ++s) {
            const SiteRec& site = structure->sites[s];
            if (!IsAtomRange(structure, site.firstAtom, site.lastAtom))
                continue;
            int count = 0;
            for (int i = site.firstAtom; i <= site.lastAtom; ++i)
                count += structure->atoms[i].visible && structure->atoms[i].selected;
            // Turning one atom shifts its whole site by the same amount, so two selected atoms of
            // a site would each move the other as well. All sites are checked before the first
            // atom moves.
            if (count > 1) {
                CQNXBadRotation error(kExceptionMessage, 0, 220);
                host.Report(error);
                return false;
            }
        }
    }

    const Matrix3x3 rotationT = rotation.Transposed();
    for (int item = 0; item < structure->numZSortItems; ++item) {
        const int a = atomOfItem(item);
        if (a < 0)
            continue;
        AtomRec& atom = structure->atoms[a];
        // Taken before any write, because the shift for the whole site is measured from it.
        const Vector3 oldFract = ToVector3(atom.fract);
        const Vector3 view = rotation * (ToVector3(atom.view) - centroid) + centroid;
        StoreVector3(atom.view, view);
        const Vector3 newFract = inverse * view;
        const Vector3 delta = newFract - oldFract;
        const bool hasSite = structure->sites && atom.site >= 0 && atom.site < structure->numSites;
        SiteRec* site = hasSite ? &structure->sites[atom.site] : nullptr;
        const bool siteRange = site && IsAtomRange(structure, site->firstAtom, site->lastAtom);
        if (structure->isMolecule || !siteRange) {
            StoreVector3(atom.fract, newFract);
        } else {
            // The range normally includes the turned atom, which lands on newFract again. If it
            // goes from 0.20 to 0.25, a copy at 1.20 goes to 1.25.
            for (int i = site->firstAtom; i <= site->lastAtom; ++i) {
                AtomRec& copy = structure->atoms[i];
                const Vector3 moved = ToVector3(copy.fract) + delta;
                StoreVector3(copy.fract, moved);
                StoreVector3(copy.view, m * moved);
            }
        }
        if (!site)
            continue;
        // Whole cells are dropped towards zero, so the sign stays: 1.3 becomes 0.3 and -1.3
        // becomes -0.3.
        for (int k = 0; k < 3; ++k)
            site->fract[k] = newFract[k] - std::trunc(newFract[k]);
        if (!structure->hasADP)
            continue;
        const int first = siteRange ? site->firstAtom : a;
        const int last = siteRange ? site->lastAtom : a;
        // Three axis vectors in fractional coordinates, relative to the atom's centre. Atoms store
        // absolute end points instead, so the last loop adds each atom's own position.
        float axes[9];
        if (site->adpType == 2 || site->adpType == 3) {
            Matrix3x3 u;
            std::copy(site->U, site->U + 9, u.m);
            const Matrix3x3 turned = rotationT * u * rotation;
            std::copy(turned.m, turned.m + 9, site->U);
            ComputeEllipsoidAxes(structure, atom.site, axes);
        } else {
            for (int e = 0; e < 3; ++e) {
                // The stored end point still belongs to the old position, so it is shifted along
                // first; subtracting the new centre then leaves the unturned axis. With the atom
                // going from 0.2 to 0.3, an end at 0.25 becomes 0.35 and the offset stays 0.05.
                const Vector3 end = ToVector3(atom.ellipsoidAxes + 3 * e) + delta;
                const Vector3 w = rotation * (m * end - view);
                StoreVector3(axes + 3 * e, inverse * w);
            }
        }
        for (int i = first; i <= last; ++i) {
            AtomRec& copy = structure->atoms[i];
            for (int e = 0; e < 3; ++e)
                for (int k = 0; k < 3; ++k)
                    copy.ellipsoidAxes[3 * e + k] = copy.fract[k] + axes[3 * e + k];
        }
    }
    return true;
}
