#pragma once

#include "relax/relax_atom.h"

#include <cmath>

// Positions are single precision; the terms take their differences in single precision and work on from
// there in double precision, so that results are the same whatever the build.

struct RelaxVector {
    double x = 0, y = 0, z = 0;

    double Dot(const RelaxVector& o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const { return std::sqrt(Dot(*this)); }
    RelaxVector operator+(const RelaxVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    RelaxVector operator-(const RelaxVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    RelaxVector operator*(double s) const { return {x * s, y * s, z * s}; }
    RelaxVector Cross(const RelaxVector& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    // The unit vector; a zero vector stays zero.
    RelaxVector Unit() const
    {
        const double length = Length();
        return length > 0 ? *this * (1.0 / length) : RelaxVector{};
    }
};

// From `from` to `to`, each component a single-precision difference.
inline RelaxVector RelaxBond(const RelaxAtomRec& from, const RelaxAtomRec& to)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dz = to.z - from.z;
    return {dx, dy, dz};
}

// The squared distance summed in double precision from single-precision differences.
inline double RelaxDistanceSquared(const RelaxAtomRec& a, const RelaxAtomRec& b)
{
    return RelaxBond(a, b).Dot(RelaxBond(a, b));
}

// The cosine of the angle between two vectors, 0 when either has no length.
inline double RelaxCosine(const RelaxVector& u, const RelaxVector& v)
{
    const double lengths = u.Length() * v.Length();
    return lengths > 0 ? u.Dot(v) / lengths : 0.0;
}
