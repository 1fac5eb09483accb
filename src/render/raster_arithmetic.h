#pragma once

// Arithmetic the span rasterisers share, inline: it runs several times for every pixel row or column of every
// shape.

// Whole-number floor and ceiling of values well inside the int range. The library's floor and ceil are calls on
// the baseline instruction set.
template <class Real> inline int FloorInt(Real v)
{
    const int i = int(v);
    return i - (Real(i) > v ? 1 : 0);
}

template <class Real> inline int CeilInt(Real v)
{
    const int i = int(v);
    return i + (Real(i) < v ? 1 : 0);
}

// Area of [0, u] under the ramp clamp(t, 0, 1): what a unit pixel holds of a half-plane whose edge sits u to its
// left, integrated along the edge.
template <class Real> inline Real RampArea(Real u)
{
    if (u <= 0)
        return 0;
    if (u >= 1)
        return u - Real(0.5);
    return Real(0.5) * u * u;
}
