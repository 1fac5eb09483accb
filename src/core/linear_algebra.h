#pragma once

#include "core/matrix3x3.h"
#include "core/vector3.h"

// Angles, rounding and the small geometric algorithms of the system: angles between points and vectors, the
// eigen-decomposition of a symmetric matrix, cell matrices, lattice-plane normals and view orientations.
// Angles are in degrees except the direction angle of a 2-D line (LineAngle, radians). Everything is in float;
// trigonometric functions and square roots take a float, compute in double and return a float.

float SinF(float radians);
float CosF(float radians);
float AcosF(float value);
float AtanF(float value);

// The angle reduced to [0, 360): the whole degrees modulo 360 plus the fraction; 360 itself becomes 0.
float WrapAngle360(float angle);
// lo <= x && x <= hi.
bool IsInRange(int lo, int x, int hi);
// Nearest integer, halves away from zero (saturating at the ends of the int range; not-a-number gives 0).
int RoundHalfAway(float x);

// The angle at p2 in degrees and the three side lengths |p1 - p2|, |p2 - p3|, |p3 - p1|; the lengths are
// written whatever the angle. Collinear points with p2 between, and p2 on an end point, give 180.
void AngleAtVertex(
    const Vector3& p1, const Vector3& p2, const Vector3& p3, float& angle, float& d12, float& d23, float& d13);
// Direction of the line from (x1, y1) to (x2, y2) in radians, in [0, 2π); a zero-length line gives 3π/2.
float LineAngle(float x1, float y1, float x2, float y2);
// The angle in degrees between M u and M w, or -FLT_MAX when either has no length.
float AngleBetweenVectors(const Matrix3x3& m, const Vector3& u, const Vector3& w);

// Eigenvalues and unit eigenvectors of the symmetric matrix `a` by cyclic Jacobi rotations (at most 50 sweeps).
// The eigenvalues come unsorted; column k of `eigenvectors` belongs to eigenvalues[k]. The strictly upper
// triangle of `a` is destroyed; its diagonal and lower triangle are kept.
void JacobiEigen3(Matrix3x3& a, float eigenvalues[3], Matrix3x3& eigenvectors);

// The fractional-to-Cartesian cell matrix: columns a, b, c with c along z and b in the yz plane.
// Lengths in Ångström, angles in degrees.
void MakeCellMatrix(Matrix3x3& out, float a, float b, float c, float alpha, float beta, float gamma);
// Columns of lengths a, b, c along the reciprocal axes a* (along x), b* (in the xy plane) and c*.
void MakeReciprocalCellMatrix(Matrix3x3& out, float a, float b, float c, float alpha, float beta, float gamma);
// Fractional components of the normal of the plane (h k l) for the metric tensor g: V g⁻¹ h, pointing to the
// side of positive n · h.
void LatticePlaneNormal(const Matrix3x3& g, const Vector3& hkl, Vector3& out);
// The orientation matrix (fractional to right-handed Cartesian view coordinates) that carries direction d to
// -z. Throws CQNXInvalidMatrix, with out set to the identity, when the frame is singular.
void OrientAlongDirection(const Vector3& d, const Matrix3x3& g, Matrix3x3& out);
// As OrientAlongDirection for d1, with the part of d2 perpendicular to d1 pointing up (+y); parallel or
// antiparallel directions fall back to OrientAlongDirection(d1).
void OrientAlongDirections(const Vector3& d1, const Vector3& d2, const Matrix3x3& g, Matrix3x3& out);
